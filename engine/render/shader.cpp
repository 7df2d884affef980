/*
 * Owns the registered shaders, holds the global property values and keywords, and works out which
 * shader and keywords a draw uses. The registry and the globals are built on first use; registered
 * shaders are not removed, and registering a known name rewrites the same object, so pointers from
 * Find() stay good. ForCurrentLod() follows fallbacks by name until a shader fits the LOD caps,
 * and SelectKeywords() chooses from each keyword set by the material's and the global keywords.
 * Warm-up passes variants to the backend, either all that AllVariants() lists or those gathered in
 * a ShaderVariantCollection.
 */
#include "engine/render/shader.hpp"

#include <algorithm>
#include <set>

#include "engine/core/log.hpp"
#include "engine/render/backend.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// The vector owns the shaders, while by_name and error point at them. Each shader has its own heap
// allocation, so the pointers survive growth of the vector and the move of the registry itself.
struct Registry
{
    std::vector<std::unique_ptr<Shader>> shaders;
    std::unordered_map<std::string, Shader*> by_name;
    std::set<std::string, std::less<>> reported_missing;
    Shader* error = nullptr;
};

ShaderDesc ErrorShaderDesc()
{
    ShaderDesc desc;
    desc.name = std::string(Shader::kErrorShaderName);
    // A LOD of 0 passes every cap of 0 or more in ForCurrentLod().
    desc.lod = 0;
    return desc;
}

Registry& GetRegistry()
{
    // Nothing run in here may call GetRegistry(), as re-entering the initialisation of a static is
    // undefined. The Shader constructor therefore must not look up other shaders.
    static Registry registry = [] {
        Registry r;
        auto error = std::make_unique<Shader>(ErrorShaderDesc(), true);
        // The raw pointer and the name are taken before the unique_ptr is moved into the vector,
        // after which error is null.
        r.error = error.get();
        r.by_name.emplace(error->Name(), error.get());
        r.shaders.push_back(std::move(error));
        for (ShaderDesc& desc : detail::BuiltinShaders()) {
            auto shader = std::make_unique<Shader>(std::move(desc));
            r.by_name[shader->Name()] = shader.get();
            r.shaders.push_back(std::move(shader));
        }
        return r;
    }();
    return registry;
}

struct GlobalState
{
    PropertySheet values;
    std::vector<std::string> keywords;
    // Starts at 1, so a user that stores 0 for "not computed yet" sees a difference at the first
    // comparison.
    std::uint64_t keyword_version = 1;
};

GlobalState& GetGlobals()
{
    static GlobalState globals;
    return globals;
}

std::shared_ptr<Texture> DefaultTexture(std::string_view name)
{
    if (name == "black") {
        return Texture2D::BlackTexture();
    }
    if (name == "grey" || name == "gray") {
        return Texture2D::GrayTexture();
    }
    if (name == "bump") {
        return Texture2D::NormalTexture();
    }
    // White is also the answer for an empty or unknown name, so a declared texture property gets a
    // default either way.
    return Texture2D::WhiteTexture();
}

} // namespace

ShaderVariant::ShaderVariant(const Shader* shader_value, std::vector<std::string> keyword_list)
    : shader(shader_value), keywords(std::move(keyword_list))
{
    // Brings the list into one fixed form, so that variants with the same keywords compare equal:
    // {B, A, B} becomes {A, B}. The sort must come first because std::unique removes only
    // neighbouring repeats.
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
}

std::string ShaderVariant::Key() const
{
    std::string key = shader != nullptr ? shader->Name() : std::string("<none>");
    key += '|';
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (i > 0) {
            key += ' ';
        }
        key += keywords[i];
    }
    return key;
}

Shader::Shader(ShaderDesc description, bool is_error) : desc_(std::move(description)), is_error_(is_error)
{
    Index();
}

// Must run after each change of desc_. Position i means the same property in desc_.properties and
// in defaults_, so the loop has to append exactly one default per property. If a name occurs
// twice, the later entry is the one found by id.
void Shader::Index()
{
    property_index_.clear();
    defaults_.clear();
    for (std::size_t i = 0; i < desc_.properties.size(); ++i) {
        const ShaderPropertyDesc& p = desc_.properties[i];
        property_index_[PropertyToId(p.name)] = i;
        if (p.type == ShaderPropertyType::Texture) {
            defaults_.emplace_back(DefaultTexture(p.default_texture));
        } else {
            defaults_.push_back(p.default_value);
        }
    }
    // Guarantees at least one pass, so pass 0 exists for every shader.
    if (desc_.passes.empty()) {
        desc_.passes.push_back("Forward");
    }
}

// Does not return null: an unknown name yields the error shader. The error is logged once per
// name, until the name is registered or ResetGlobals() clears the record, so a lookup repeated
// each frame does not flood the log.
Shader* Shader::Find(std::string_view name)
{
    if (Shader* shader = TryFind(name)) {
        return shader;
    }
    Registry& registry = GetRegistry();
    if (!registry.reported_missing.contains(name)) {
        registry.reported_missing.emplace(name);
        Log::Error("Shader '" + std::string(name) + "' not found; its materials draw with the error shader");
    }
    return registry.error;
}

Shader* Shader::TryFind(std::string_view name)
{
    Registry& registry = GetRegistry();
    const auto it = registry.by_name.find(std::string(name));
    return it == registry.by_name.end() ? nullptr : it->second;
}

// A new name adds a shader and a known one is redefined. An empty name or the error shader's name
// changes nothing and returns the error shader.
Shader* Shader::Register(ShaderDesc description)
{
    Registry& registry = GetRegistry();
    if (description.name.empty()) {
        Log::Error("Shader::Register: a shader description without a name");
        return registry.error;
    }
    if (Shader* existing = TryFind(description.name)) {
        if (existing == registry.error) {
            Log::Warning("Shader::Register: the error shader cannot be replaced");
            return existing;
        }
        // Rewritten in place, so holders of the pointer get the new definition, and maximum_lod
        // keeps its value. Pointers from FindProperty() and DefaultValue() obtained earlier are no
        // longer valid, since Index() rebuilds what they point into.
        existing->desc_ = std::move(description);
        existing->Index();
        return existing;
    }
    registry.reported_missing.erase(description.name);
    auto shader = std::make_unique<Shader>(std::move(description));
    Shader* raw = shader.get();
    registry.by_name[raw->Name()] = raw;
    registry.shaders.push_back(std::move(shader));
    return raw;
}

Shader* Shader::ErrorShader()
{
    return GetRegistry().error;
}

std::vector<Shader*> Shader::All()
{
    std::vector<Shader*> all;
    for (const auto& s : GetRegistry().shaders) {
        all.push_back(s.get());
    }
    return all;
}

int Shader::FindPass(std::string_view pass_name) const
{
    for (std::size_t i = 0; i < desc_.passes.size(); ++i) {
        if (desc_.passes[i] == pass_name) {
            return static_cast<int>(i);
        }
    }
    // Names must match exactly; -1 means no such pass, and of two equal names the first is
    // returned.
    return -1;
}

const ShaderPropertyDesc* Shader::FindProperty(int id) const
{
    const auto it = property_index_.find(id);
    return it == property_index_.end() ? nullptr : &desc_.properties[it->second];
}

const ShaderValue* Shader::DefaultValue(int id) const
{
    const auto it = property_index_.find(id);
    return it == property_index_.end() ? nullptr : &defaults_[it->second];
}

bool Shader::DeclaresKeyword(std::string_view keyword) const
{
    for (const auto& set : desc_.keyword_sets) {
        if (std::find(set.begin(), set.end(), keyword) != set.end()) {
            return true;
        }
    }
    return false;
}

// Each shader on the chain is measured against the smaller of the global cap and its own. With a
// global cap of 200, a shader of LOD 300 gives way to its fallback of LOD 150. Null means that
// nothing fits, and callers must handle it.
const Shader* Shader::ForCurrentLod() const
{
    const Shader* shader = this;
    // a chain longer than the registry would be a loop of fallbacks
    for (std::size_t guard = 0; shader != nullptr && guard <= GetRegistry().shaders.size(); ++guard) {
        const int cap = std::min(global_maximum_lod, shader->maximum_lod);
        if (shader->desc_.lod <= cap) {
            return shader;
        }
        // TryFind() rather than Find(), so an unregistered fallback ends the chain without a log
        // entry and without the error shader.
        shader = shader->desc_.fallback.empty() ? nullptr : TryFind(shader->desc_.fallback);
    }
    return nullptr;
}

// Takes at most one keyword from each set. For the sets {_, FOG} and {LOW, HIGH}, asking for HIGH
// selects {HIGH} and asking for nothing selects {LOW}.
std::vector<std::string> Shader::SelectKeywords(const std::vector<std::string>& material_keywords) const
{
    std::vector<std::string> selected;
    const auto& globals = GetGlobals().keywords;
    for (const auto& set : desc_.keyword_sets) {
        bool picked = false;
        // The order within the set decides, not who asked: if the material enables HIGH and the
        // globals enable LOW, the set {LOW, HIGH} gives LOW.
        for (const std::string& keyword : set) {
            if (keyword == "_") {
                continue;
            }
            const bool on =
                std::find(material_keywords.begin(), material_keywords.end(), keyword) != material_keywords.end() ||
                std::find(globals.begin(), globals.end(), keyword) != globals.end();
            if (on) {
                selected.push_back(keyword);
                picked = true;
                break;
            }
        }
        // A set of several keywords without "_" always has one on: its first when none is asked for.
        const bool optional = set.size() == 1 || std::find(set.begin(), set.end(), "_") != set.end();
        if (!picked && !optional && !set.empty()) {
            selected.push_back(set.front());
        }
    }
    // The same order that ShaderVariant keeps, so the result can be compared directly with a
    // variant's list.
    std::sort(selected.begin(), selected.end());
    return selected;
}

// Builds the product of the keyword sets, one set at a time. {A} and {_, B, C} give 2 x 3 = 6
// lists: {}, {B}, {C}, {A}, {A, B} and {A, C}.
std::vector<ShaderVariant> Shader::AllVariants() const
{
    // Starts with one empty combination, not with none: each set multiplies what is there, and a
    // shader without sets still has its one plain variant.
    std::vector<std::vector<std::string>> combos{{}};
    for (const auto& set : desc_.keyword_sets) {
        std::vector<std::string> options;
        bool has_none = set.size() == 1; // a single keyword is "on or off"
        for (const std::string& keyword : set) {
            if (keyword == "_") {
                has_none = true;
            } else {
                options.push_back(keyword);
            }
        }
        std::vector<std::vector<std::string>> next;
        for (const auto& combo : combos) {
            if (has_none) {
                next.push_back(combo);
            }
            for (const std::string& option : options) {
                // Capping at each set keeps the work bounded, since ten sets of four keywords
                // would already make over a million lists. Which variants are left out depends on
                // the order of the sets.
                if (static_cast<int>(next.size()) >= kMaxVariants) {
                    break;
                }
                auto extended = combo;
                extended.push_back(option);
                next.push_back(std::move(extended));
            }
        }
        combos = std::move(next);
    }
    std::vector<ShaderVariant> variants;
    for (auto& combo : combos) {
        // Needed besides the cap above, because combinations kept without a keyword are added
        // there unchecked and can push the list past the limit.
        if (static_cast<int>(variants.size()) >= kMaxVariants) {
            break;
        }
        variants.emplace_back(this, std::move(combo));
    }
    return variants;
}

// global values

int Shader::global_maximum_lod = Shader::kNoLodLimit;

// In each of these pairs the overload by name turns the name into an id and forwards, so both
// write the same entry.
void Shader::SetGlobalFloat(std::string_view name, float value)
{
    SetGlobalFloat(PropertyToId(name), value);
}
void Shader::SetGlobalFloat(int id, float value)
{
    GetGlobals().values.Set(id, value);
}
void Shader::SetGlobalInt(std::string_view name, int value)
{
    SetGlobalInt(PropertyToId(name), value);
}
void Shader::SetGlobalInt(int id, int value)
{
    GetGlobals().values.Set(id, value);
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& value)
{
    SetGlobalVector(PropertyToId(name), value);
}
void Shader::SetGlobalVector(int id, const Vector4& value)
{
    GetGlobals().values.Set(id, value);
}
void Shader::SetGlobalColor(std::string_view name, const Color& value)
{
    SetGlobalColor(PropertyToId(name), value);
}
void Shader::SetGlobalColor(int id, const Color& value)
{
    GetGlobals().values.Set(id, value);
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture)
{
    SetGlobalTexture(PropertyToId(name), std::move(texture));
}
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> texture)
{
    GetGlobals().values.Set(id, std::move(texture));
}
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& value)
{
    SetGlobalMatrix(PropertyToId(name), value);
}
void Shader::SetGlobalMatrix(int id, const Matrix4x4& value)
{
    GetGlobals().values.Set(id, value);
}

float Shader::GetGlobalFloat(std::string_view name)
{
    return GetGlobals().values.GetFloat(PropertyToId(name));
}
int Shader::GetGlobalInt(std::string_view name)
{
    return GetGlobals().values.GetInt(PropertyToId(name));
}
Vector4 Shader::GetGlobalVector(std::string_view name)
{
    return GetGlobals().values.GetVector(PropertyToId(name));
}
Color Shader::GetGlobalColor(std::string_view name)
{
    return GetGlobals().values.GetColor(PropertyToId(name));
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name)
{
    return GetGlobals().values.GetTexture(PropertyToId(name));
}
Matrix4x4 Shader::GetGlobalMatrix(std::string_view name)
{
    return GetGlobals().values.GetMatrix(PropertyToId(name));
}
const PropertySheet& Shader::Globals()
{
    // A reference to the live sheet, so later SetGlobal calls show through it.
    return GetGlobals().values;
}

void Shader::EnableKeyword(std::string_view keyword)
{
    auto& keywords = GetGlobals().keywords;
    if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end()) {
        keywords.emplace_back(keyword);
        // The version moves only when the list really changed. Enabling a keyword that is already
        // on therefore does not make users of the version redo their selection.
        ++GetGlobals().keyword_version;
    }
}

void Shader::DisableKeyword(std::string_view keyword)
{
    auto& keywords = GetGlobals().keywords;
    const auto it = std::find(keywords.begin(), keywords.end(), keyword);
    if (it != keywords.end()) {
        // One erase is enough, because EnableKeyword() keeps the list free of repeats.
        keywords.erase(it);
        ++GetGlobals().keyword_version;
    }
}

bool Shader::IsKeywordEnabled(std::string_view keyword)
{
    const auto& keywords = GetGlobals().keywords;
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

const std::vector<std::string>& Shader::GlobalKeywords()
{
    return GetGlobals().keywords;
}

std::uint64_t Shader::GlobalKeywordVersion()
{
    return GetGlobals().keyword_version;
}

void Shader::WarmupAllShaders()
{
    // Covers every registered shader with up to kMaxVariants variants each, so the cost grows
    // quickly with the number of keyword sets.
    for (const auto& shader : GetRegistry().shaders) {
        for (const ShaderVariant& variant : shader->AllVariants()) {
            Graphics::Backend().WarmUp(variant);
        }
    }
}

// Returns values, keywords, LOD caps and the record of missing names to their starting state,
// while the shaders stay registered with their definitions.
void Shader::ResetGlobals()
{
    GlobalState& globals = GetGlobals();
    globals.values.Clear();
    if (!globals.keywords.empty()) {
        globals.keywords.clear();
        // Counted up rather than set back to 1: a repeated number could match one stored earlier
        // and make an outdated keyword selection look current.
        ++globals.keyword_version;
    }
    global_maximum_lod = kNoLodLimit;
    GetRegistry().reported_missing.clear();
    for (const auto& shader : GetRegistry().shaders) {
        shader->maximum_lod = kNoLodLimit;
    }
}

// variant collections

bool ShaderVariantCollection::Add(const ShaderVariant& variant)
{
    if (variant.shader == nullptr) {
        Log::Warning("ShaderVariantCollection '" + name + "': a variant without a shader is not added");
        return false;
    }
    // The variant's fields may have been edited since it was built, so it is built again to sort
    // its keywords before the search and before it is stored.
    const ShaderVariant normalised(variant.shader, variant.keywords);
    if (Contains(normalised)) {
        return false;
    }
    variants_.push_back(normalised);
    // The newcomer has not been sent to the backend yet. Remove() leaves the flag alone, as what
    // remains was already warmed up if the flag was set.
    warmed_up_ = false;
    return true;
}

bool ShaderVariantCollection::Remove(const ShaderVariant& variant)
{
    const ShaderVariant normalised(variant.shader, variant.keywords);
    const auto it = std::find(variants_.begin(), variants_.end(), normalised);
    if (it == variants_.end()) {
        return false;
    }
    variants_.erase(it);
    return true;
}

bool ShaderVariantCollection::Contains(const ShaderVariant& variant) const
{
    const ShaderVariant normalised(variant.shader, variant.keywords);
    return std::find(variants_.begin(), variants_.end(), normalised) != variants_.end();
}

void ShaderVariantCollection::Clear()
{
    variants_.clear();
    warmed_up_ = false;
}

int ShaderVariantCollection::ShaderCount() const
{
    // Several variants of one shader count once, since the set holds shader pointers.
    std::set<const Shader*> shaders;
    for (const auto& v : variants_) {
        shaders.insert(v.shader);
    }
    return static_cast<int>(shaders.size());
}

// Sends all the variants on each call without looking at the flag, so a second call passes them to
// the backend again.
void ShaderVariantCollection::WarmUp()
{
    for (const ShaderVariant& variant : variants_) {
        Graphics::Backend().WarmUp(variant);
    }
    warmed_up_ = true;
}

} // namespace engine
