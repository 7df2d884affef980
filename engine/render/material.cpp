/*
 * Stores a shader with property values, keywords and a queue, and works out which shader variant
 * to draw with. Setters write the property sheet and call Changed(), which raises version_;
 * ActiveVariant() compares that number to know when its cached variant is stale. Getters go
 * through Lookup(), which tries the material's own values before the shader's defaults. shader_ is
 * never null, because the error shader stands in for a null one.
 */
#include "engine/render/material.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/render_pipeline.hpp"

namespace engine {

namespace {
const int kColorId = PropertyToId("_Color");
const int kMainTexId = PropertyToId("_MainTex");
} // namespace

// The name comes from shader_ and not from the argument, which may be null.
Material::Material(const Shader* shader) : shader_(shader != nullptr ? shader : Shader::ErrorShader())
{
    name = shader_->Name();
}

Material::Material(std::string_view shader_name) : Material(Shader::Find(shader_name))
{
}

// The version and the variant cache are not copied; the copy starts with the default ones and
// builds its own variant on first use. Textures are held by shared_ptr, so both materials refer to
// the same ones.
Material::Material(const Material& other)
    : name(other.name), resource_path(other.resource_path), shader_(other.shader_), properties_(other.properties_),
      keywords_(other.keywords_), render_queue_(other.render_queue_)
{
}

// Every change to the shader, values, keywords or queue has to end here, or ActiveVariant() and
// others watching Version() would go on using old state.
void Material::Changed()
{
    ++version_;
}

void Material::SetShader(const Shader* shader)
{
    shader_ = shader != nullptr ? shader : Shader::ErrorShader();
    Changed();
}

bool Material::HasProperty(int id) const
{
    return shader_->HasProperty(id) || properties_.Has(id);
}

void Material::SetFloat(int id, float value)
{
    properties_.Set(id, value);
    Changed();
}
void Material::SetInt(int id, int value)
{
    properties_.Set(id, value);
    Changed();
}
void Material::SetColor(int id, const Color& value)
{
    properties_.Set(id, value);
    Changed();
}
void Material::SetVector(int id, const Vector4& value)
{
    properties_.Set(id, value);
    Changed();
}
void Material::SetTexture(int id, std::shared_ptr<Texture> texture)
{
    properties_.Set(id, std::move(texture));
    Changed();
}
void Material::SetMatrix(int id, const Matrix4x4& value)
{
    properties_.Set(id, value);
    Changed();
}

// Warns only when neither the material nor the shader has the property. A value of another type is
// still returned, so the getters check the type themselves and fall back without a warning; wanted
// only fills in the message.
const ShaderValue* Material::Lookup(int id, const char* wanted) const
{
    if (const ShaderValue* v = properties_.Find(id)) {
        return v;
    }
    if (const ShaderValue* v = shader_->DefaultValue(id)) {
        return v;
    }
    Log::Warning("Material '" + name + "' (shader '" + shader_->Name() + "') has no " + wanted + " property '" +
                 PropertyName(id) + "'");
    return nullptr;
}

float Material::GetFloat(int id) const
{
    float out = 0.0f;
    if (const ShaderValue* v = Lookup(id, "float")) {
        shader_value::ToFloat(*v, out);
    }
    return out;
}

int Material::GetInt(int id) const
{
    if (const ShaderValue* v = Lookup(id, "int")) {
        if (const int* i = std::get_if<int>(v)) {
            return *i;
        }
        // A float is cut towards zero, so 2.9 reads as 2.
        if (const float* f = std::get_if<float>(v)) {
            return static_cast<int>(*f);
        }
    }
    return 0;
}

Color Material::GetColor(int id) const
{
    Color out(0, 0, 0, 0);
    if (const ShaderValue* v = Lookup(id, "colour")) {
        shader_value::ToColor(*v, out);
    }
    return out;
}

// Reads through GetColor(), so a missing property is reported as a colour and gives four zeros.
Vector4 Material::GetVector(int id) const
{
    const Color c = GetColor(id);
    return {c.r, c.g, c.b, c.a};
}

std::shared_ptr<Texture> Material::GetTexture(int id) const
{
    if (const ShaderValue* v = Lookup(id, "texture")) {
        if (const auto* t = std::get_if<std::shared_ptr<Texture>>(v)) {
            return *t;
        }
    }
    return nullptr;
}

Matrix4x4 Material::GetMatrix(int id) const
{
    if (const ShaderValue* v = Lookup(id, "matrix")) {
        if (const auto* m = std::get_if<Matrix4x4>(v)) {
            return *m;
        }
    }
    // A missing property or one of another type reads as the identity matrix, not as zeros.
    return Matrix4x4::identity;
}

Color Material::MainColor() const
{
    return GetColor(kColorId);
}

void Material::SetMainColor(const Color& color)
{
    SetColor(kColorId, color);
}

std::shared_ptr<Texture> Material::MainTexture() const
{
    return GetTexture(kMainTexId);
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture)
{
    SetTexture(kMainTexId, std::move(texture));
}

// The render queue is taken as well, while name and resource_path stay. Copying from itself
// returns early and leaves the version alone.
void Material::CopyPropertiesFromMaterial(const Material& other)
{
    if (&other == this) {
        return;
    }
    properties_ = other.properties_;
    keywords_ = other.keywords_;
    render_queue_ = other.render_queue_;
    Changed();
}

void Material::EnableKeyword(std::string_view keyword)
{
    // Keeps the list free of duplicates, which DisableKeyword() relies on as it erases a single
    // match. Enabling a keyword twice does not raise the version, so the cached variant stays
    // valid.
    if (!IsKeywordEnabled(keyword)) {
        keywords_.emplace_back(keyword);
        Changed();
    }
}

void Material::DisableKeyword(std::string_view keyword)
{
    const auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end()) {
        keywords_.erase(it);
        Changed();
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const
{
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetShaderKeywords(std::vector<std::string> keywords)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first: B, A, B becomes
    // A, B.
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    keywords_ = std::move(keywords);
    Changed();
}

int Material::RenderQueue() const
{
    // 0 is a queue of its own; only a negative value, stored as -1, hands the choice to the
    // shader.
    return render_queue_ >= 0 ? render_queue_ : shader_->RenderQueue();
}

void Material::SetRenderQueue(int queue)
{
    render_queue_ = queue < 0 ? -1 : queue;
    Changed();
}

bool Material::SetPass(int pass) const
{
    // On a bad pass the active pass is left as it was, so callers need to look at the result
    // before drawing.
    if (pass < 0 || pass >= shader_->PassCount()) {
        Log::Warning("Material '" + name + "': shader '" + shader_->Name() + "' has no pass " + std::to_string(pass));
        return false;
    }
    detail::SetActivePass(this, pass);
    return true;
}

const ShaderVariant& Material::ActiveVariant() const
{
    const std::uint64_t global_version = Shader::GlobalKeywordVersion();
    // Four inputs decide the variant: this material's version, the global keywords' version and
    // the two LOD caps, which are compared by value. version_ starts at 1 and variant_version_ at
    // 0, so the first call always builds.
    if (variant_version_ != version_ || variant_global_version_ != global_version ||
        variant_lod_ != Shader::global_maximum_lod || variant_shader_lod_ != shader_->maximum_lod) {
        const Shader* drawn = shader_->ForCurrentLod();
        // No shader within the caps gives an empty variant, and that is cached like any other.
        variant_ = drawn != nullptr ? ShaderVariant(drawn, drawn->SelectKeywords(keywords_)) : ShaderVariant();
        variant_version_ = version_;
        variant_global_version_ = global_version;
        variant_lod_ = Shader::global_maximum_lod;
        variant_shader_lod_ = shader_->maximum_lod;
    }
    // The reference points at the cache, so a later call after a change overwrites what it refers
    // to.
    return variant_;
}

} // namespace engine
