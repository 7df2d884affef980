#pragma once
// Materials: a shader with values for its properties and a set of keywords. Materials are shared between
// renderers (std::shared_ptr); a renderer's GetMaterials() gives it copies of its own. A property block holds
// per-renderer values on top of the shared material without copying it.
//
// Reading a property the material does not hold gives the shader's declared default; a property neither set nor
// declared reads as zero with a warning naming the material. Setting any name is allowed (a shader may read values
// it does not declare).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/property_sheet.hpp"
#include "engine/render/shader.hpp"

namespace engine {

class Material
{
public:
    // A null shader gives the error shader.
    explicit Material(const Shader* shader);
    // Found by name (the error shader, with an error, for an unknown name).
    explicit Material(std::string_view shader_name);
    // A copy: shader, values, keywords and queue; the name as well.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    // the resource path it was loaded from ("Materials/Wood", "Models/Town/Saloon#Glass"), kept by copies; empty
    // for a material made in code. Scene data refers to the material by it.
    std::string resource_path;

    const Shader* GetShader() const { return shader_; }
    // Keeps the values and keywords.
    void SetShader(const Shader* shader);

    // properties
    bool HasProperty(std::string_view property) const { return HasProperty(PropertyToId(property)); }
    // declared by the shader, or set on this material
    bool HasProperty(int id) const;
    void SetFloat(std::string_view property, float value) { SetFloat(PropertyToId(property), value); }
    void SetFloat(int id, float value);
    void SetInt(std::string_view property, int value) { SetInt(PropertyToId(property), value); }
    void SetInt(int id, int value);
    void SetColor(std::string_view property, const Color& value) { SetColor(PropertyToId(property), value); }
    void SetColor(int id, const Color& value);
    void SetVector(std::string_view property, const Vector4& value) { SetVector(PropertyToId(property), value); }
    void SetVector(int id, const Vector4& value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture)
    {
        SetTexture(PropertyToId(property), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetMatrix(std::string_view property, const Matrix4x4& value) { SetMatrix(PropertyToId(property), value); }
    void SetMatrix(int id, const Matrix4x4& value);

    float GetFloat(std::string_view property) const { return GetFloat(PropertyToId(property)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view property) const { return GetInt(PropertyToId(property)); }
    int GetInt(int id) const;
    Color GetColor(std::string_view property) const { return GetColor(PropertyToId(property)); }
    Color GetColor(int id) const;
    Vector4 GetVector(std::string_view property) const { return GetVector(PropertyToId(property)); }
    Vector4 GetVector(int id) const;
    // the texture set, else the shader's default texture; null for a property neither set nor declared
    std::shared_ptr<Texture> GetTexture(std::string_view property) const { return GetTexture(PropertyToId(property)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    Matrix4x4 GetMatrix(std::string_view property) const { return GetMatrix(PropertyToId(property)); }
    Matrix4x4 GetMatrix(int id) const;

    // "_Color" and "_MainTex"
    Color MainColor() const;
    void SetMainColor(const Color& color);
    std::shared_ptr<Texture> MainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> texture);

    // the values set on this material (not the shader's defaults)
    const PropertySheet& Properties() const { return properties_; }
    // Takes the values and keywords of another material; the shader stays.
    void CopyPropertiesFromMaterial(const Material& other);

    // keywords
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& ShaderKeywords() const { return keywords_; }
    void SetShaderKeywords(std::vector<std::string> keywords);

    // -1 uses the shader's queue
    int RenderQueue() const;
    void SetRenderQueue(int queue);

    int PassCount() const { return shader_->PassCount(); }
    // -1 when the shader has no pass of that name
    int FindPass(std::string_view pass_name) const { return shader_->FindPass(pass_name); }
    // Makes this material's pass the one Graphics::DrawMeshNow draws with; false for a pass it does not have.
    bool SetPass(int pass) const;

    // The variant this material draws with now: its shader (or the fallback the LOD caps pick; null when none
    // fits) and the keywords selected from its own and the global ones.
    const ShaderVariant& ActiveVariant() const;

    // grows with every change of shader, values or keywords
    std::uint64_t Version() const { return version_; }

private:
    void Changed();
    const ShaderValue* Lookup(int id, const char* wanted) const;

    const Shader* shader_;
    PropertySheet properties_;
    std::vector<std::string> keywords_;
    int render_queue_ = -1;
    std::uint64_t version_ = 1;

    // variant cache
    mutable ShaderVariant variant_;
    mutable std::uint64_t variant_version_ = 0;
    mutable std::uint64_t variant_global_version_ = 0;
    mutable int variant_lod_ = -1;
    mutable int variant_shader_lod_ = -1;
};

// Per-renderer values applied on top of the renderer's materials.
class MaterialPropertyBlock
{
public:
    void SetFloat(std::string_view property, float value) { sheet_.Set(property, value); }
    void SetInt(std::string_view property, int value) { sheet_.Set(property, value); }
    void SetColor(std::string_view property, const Color& value) { sheet_.Set(property, value); }
    void SetVector(std::string_view property, const Vector4& value) { sheet_.Set(property, value); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture)
    {
        sheet_.Set(property, std::move(texture));
    }
    void SetMatrix(std::string_view property, const Matrix4x4& value) { sheet_.Set(property, value); }
    float GetFloat(std::string_view property) const { return sheet_.GetFloat(PropertyToId(property)); }
    Color GetColor(std::string_view property) const { return sheet_.GetColor(PropertyToId(property)); }
    Vector4 GetVector(std::string_view property) const { return sheet_.GetVector(PropertyToId(property)); }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const
    {
        return sheet_.GetTexture(PropertyToId(property));
    }
    bool IsEmpty() const { return sheet_.Empty(); }
    void Clear() { sheet_.Clear(); }
    const PropertySheet& Sheet() const { return sheet_; }

private:
    PropertySheet sheet_;
};

} // namespace engine
