#pragma once
// Shaders by name. A shader here is a description: its properties with their types and defaults, its keyword sets
// (each keyword set picks at most one of its keywords, and the picked keywords select the variant a backend
// compiles), its passes, render queue and LOD with a fallback. The engine's own shaders and those the game's
// content names are registered in code at start-up; a backend brings the programs behind them.
//
// Global values (SetGlobalFloat, ...) are read by every draw whose material does not set the property itself.
// Global keywords join the material keywords when a variant is selected.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/property_sheet.hpp"

namespace engine {

struct ShaderPropertyDesc
{
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // for every type but textures
    ShaderValue default_value = 0.0f;
    // for textures: "white", "black", "grey" or "bump"
    std::string default_texture = "white";
};

struct ShaderDesc
{
    std::string name;
    std::vector<ShaderPropertyDesc> properties;
    // Each set lists keywords of which at most one is on; "_" in a set stands for "none of them".
    std::vector<std::vector<std::string>> keyword_sets;
    std::vector<std::string> passes = {"Forward"};
    // 2000 geometry, 2450 alpha test, 3000 transparent, 4000 overlay
    int render_queue = 2000;
    // cost level: drawn only while the global (and the shader's) maximum LOD is at least this
    int lod = 100;
    // the shader drawn instead when the LOD is too high; empty: nothing is drawn then
    std::string fallback;
};

class Shader;

// One program a backend compiles: a shader and the keywords that are on, sorted by name.
struct ShaderVariant
{
    const Shader* shader = nullptr;
    std::vector<std::string> keywords;

    ShaderVariant() = default;
    ShaderVariant(const Shader* shader_value, std::vector<std::string> keyword_list);

    // "name|KEYWORD_A KEYWORD_B": one key per compiled program
    std::string Key() const;
    bool operator==(const ShaderVariant& other) const { return shader == other.shader && keywords == other.keywords; }
};

class Shader
{
public:
    static constexpr int kNoLodLimit = INT_MAX;
    static constexpr std::string_view kErrorShaderName = "Hidden/InternalErrorShader";

    // lookup
    // The shader of that name; for an unknown name an error (once per name) and the error shader.
    static Shader* Find(std::string_view name);
    // The shader of that name, or null without a message.
    static Shader* TryFind(std::string_view name);
    // Adds a description, or replaces the one with the same name (pointers to it stay valid).
    static Shader* Register(ShaderDesc description);
    // The magenta shader drawn where a shader is missing.
    static Shader* ErrorShader();
    static std::vector<Shader*> All();
    static int PropertyToID(std::string_view name) { return PropertyToId(name); }

    // this shader
    const std::string& Name() const { return desc_.name; }
    const ShaderDesc& Description() const { return desc_; }
    // false for the error shader
    bool IsSupported() const { return !is_error_; }
    int PassCount() const { return static_cast<int>(desc_.passes.size()); }
    // -1 when there is no pass of that name
    int FindPass(std::string_view pass_name) const;
    int RenderQueue() const { return desc_.render_queue; }
    int Lod() const { return desc_.lod; }
    // a cap for this shader alone; kNoLodLimit leaves only the global one
    int maximum_lod = kNoLodLimit;

    bool HasProperty(int id) const { return property_index_.contains(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToId(name)); }
    const ShaderPropertyDesc* FindProperty(int id) const;
    int PropertyCount() const { return static_cast<int>(desc_.properties.size()); }
    // The declared default of a property (the default texture for a texture property); null when undeclared.
    const ShaderValue* DefaultValue(int id) const;

    bool DeclaresKeyword(std::string_view keyword) const;
    // This shader, or the first of its fallbacks whose LOD fits under the caps; null when none fits.
    const Shader* ForCurrentLod() const;
    // The keywords of the variant drawn for a material with these keywords on (the global keywords join in):
    // per keyword set, its first keyword that is on. Sorted by name.
    std::vector<std::string> SelectKeywords(const std::vector<std::string>& material_keywords) const;
    // Every variant of the shader (the product of its keyword sets), at most kMaxVariants.
    std::vector<ShaderVariant> AllVariants() const;
    static constexpr int kMaxVariants = 256;

    // global values
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalInt(std::string_view name, int value);
    static void SetGlobalInt(int id, int value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalVector(int id, const Vector4& value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalColor(int id, const Color& value);
    // a null texture clears the value
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> texture);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value);
    static void SetGlobalMatrix(int id, const Matrix4x4& value);
    static float GetGlobalFloat(std::string_view name);
    static int GetGlobalInt(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
    static Matrix4x4 GetGlobalMatrix(std::string_view name);
    static const PropertySheet& Globals();

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static const std::vector<std::string>& GlobalKeywords();
    // grows with every change of the global keywords
    static std::uint64_t GlobalKeywordVersion();

    // Shaders whose LOD is above this are not drawn (their fallback is). The quality tier sets it.
    static int global_maximum_lod;

    // Hands every variant of every shader to the backend to compile now rather than at first use.
    static void WarmupAllShaders();

    // Clears the global values and keywords and the LOD caps, and forgets which missing names were reported (tests).
    static void ResetGlobals();

    explicit Shader(ShaderDesc description, bool is_error = false);

private:
    void Index();

    ShaderDesc desc_;
    bool is_error_ = false;
    std::unordered_map<int, std::size_t> property_index_;
    std::vector<ShaderValue> defaults_;
};

// A list of variants to compile up front (when a scene starts), so that the first frame that needs them does not
// stall.
class ShaderVariantCollection
{
public:
    std::string name;

    // false when the variant is already listed or has no shader
    bool Add(const ShaderVariant& variant);
    bool Remove(const ShaderVariant& variant);
    bool Contains(const ShaderVariant& variant) const;
    void Clear();
    int ShaderCount() const;
    int VariantCount() const { return static_cast<int>(variants_.size()); }
    const std::vector<ShaderVariant>& Variants() const { return variants_; }

    // Hands every listed variant to the backend to compile.
    void WarmUp();
    // true once WarmUp ran and nothing was added since
    bool IsWarmedUp() const { return warmed_up_; }

private:
    std::vector<ShaderVariant> variants_;
    bool warmed_up_ = false;
};

namespace detail {
// The engine's own shaders and those the game's content names (shader_library.cpp).
std::vector<ShaderDesc> BuiltinShaders();
} // namespace detail

} // namespace engine
