#pragma once
// Named shader values: the properties of a material, of a property block and the global values. A name is
// turned into a small integer id once (PropertyToId) so that hot code sets and reads by id.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Texture;

enum class ShaderPropertyType
{
    Float,
    Int,
    Color,
    Vector,
    Texture,
    Matrix
};

// One value; a texture value may be empty (no texture set).
using ShaderValue = std::variant<float, int, Color, Vector4, std::shared_ptr<Texture>, Matrix4x4>;

ShaderPropertyType TypeOf(const ShaderValue& value);
std::string_view ShaderPropertyTypeName(ShaderPropertyType type);

// The id of a property name; the same name always gives the same id within a run.
int PropertyToId(std::string_view name);
// The name behind an id ("" for an id never handed out).
const std::string& PropertyName(int id);

// Values by property id, kept sorted by id.
class PropertySheet
{
public:
    using Entry = std::pair<int, ShaderValue>;

    void Set(int id, ShaderValue value);
    void Set(std::string_view name, ShaderValue value) { Set(PropertyToId(name), std::move(value)); }
    // null when the id holds no value
    const ShaderValue* Find(int id) const;
    const ShaderValue* Find(std::string_view name) const { return Find(PropertyToId(name)); }
    bool Has(int id) const { return Find(id) != nullptr; }
    void Remove(int id);
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& Entries() const { return entries_; }

    // typed reads: the value converted where it makes sense (int <-> float, colour <-> vector), else fallback
    float GetFloat(int id, float fallback = 0.0f) const;
    int GetInt(int id, int fallback = 0) const;
    Color GetColor(int id, const Color& fallback = Color(0, 0, 0, 0)) const;
    Vector4 GetVector(int id, const Vector4& fallback = Vector4::zero) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    Matrix4x4 GetMatrix(int id, const Matrix4x4& fallback = Matrix4x4::identity) const;

private:
    std::vector<Entry> entries_;
};

namespace shader_value {
// Conversions used by every typed read (materials, blocks, globals).
bool ToFloat(const ShaderValue& value, float& out);
bool ToColor(const ShaderValue& value, Color& out);
} // namespace shader_value

} // namespace engine
