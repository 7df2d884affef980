/*
 * Maps property names to integer ids and stores variant values under them. One table for the whole
 * process hands out the ids, so an id means the same name in every sheet. A sheet is a vector
 * sorted by id, which Set keeps in order and Find searches by halving. The typed getters go
 * through Find and return the fallback when the value is absent or of a type they can't convert.
 */
#include "engine/render/property_sheet.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/render/texture.hpp"

namespace engine {

namespace {

// The two members mirror each other: names[id] is the text and ids[text] is its position, so both
// must grow together.
struct PropertyNames
{
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names()
{
    static PropertyNames names;
    return names;
}

} // namespace

ShaderPropertyType TypeOf(const ShaderValue& value)
{
    // The case numbers are the positions of the alternatives in ShaderValue, so reordering that
    // variant means reordering these cases too.
    switch (value.index()) {
    case 0:
        return ShaderPropertyType::Float;
    case 1:
        return ShaderPropertyType::Int;
    case 2:
        return ShaderPropertyType::Color;
    case 3:
        return ShaderPropertyType::Vector;
    case 4:
        return ShaderPropertyType::Texture;
    default:
        return ShaderPropertyType::Matrix;
    }
}

std::string_view ShaderPropertyTypeName(ShaderPropertyType type)
{
    switch (type) {
    case ShaderPropertyType::Float:
        return "float";
    case ShaderPropertyType::Int:
        return "int";
    case ShaderPropertyType::Color:
        return "colour";
    case ShaderPropertyType::Vector:
        return "vector";
    case ShaderPropertyType::Texture:
        return "texture";
    case ShaderPropertyType::Matrix:
        return "matrix";
    }
    return "?";
}

int PropertyToId(std::string_view name)
{
    PropertyNames& table = Names();
    const std::string key(name);
    if (const auto it = table.ids.find(key); it != table.ids.end()) {
        return it->second;
    }
    // The next free position becomes the id: the first name gets 0, the second 1. Names are never
    // removed, so an id stays valid. Looking up a value by an unknown name registers that name as
    // well.
    const int id = static_cast<int>(table.names.size());
    table.names.push_back(key);
    table.ids.emplace(key, id);
    return id;
}

const std::string& PropertyName(int id)
{
    static const std::string none;
    const PropertyNames& table = Names();
    if (id < 0 || id >= static_cast<int>(table.names.size())) {
        return none;
    }
    return table.names[static_cast<std::size_t>(id)];
}

void PropertySheet::Set(int id, ShaderValue value)
{
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, int key) { return e.first < key; });
    if (it != entries_.end() && it->first == id) {
        it->second = std::move(value);
    } else {
        // Inserting before the first larger id keeps the order Find depends on: with ids 2, 5 and
        // 9 stored, 7 goes in before 9.
        entries_.insert(it, Entry(id, std::move(value)));
    }
}

const ShaderValue* PropertySheet::Find(int id) const
{
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, int key) { return e.first < key; });
    if (it != entries_.end() && it->first == id) {
        return &it->second;
    }
    return nullptr;
}

void PropertySheet::Remove(int id)
{
    std::erase_if(entries_, [id](const Entry& e) { return e.first == id; });
}

namespace shader_value {

// Writes out only on success, which lets GetFloat preload it with the fallback and ignore the
// result.
bool ToFloat(const ShaderValue& value, float& out)
{
    if (const float* f = std::get_if<float>(&value)) {
        out = *f;
        return true;
    }
    if (const int* i = std::get_if<int>(&value)) {
        out = static_cast<float>(*i);
        return true;
    }
    return false;
}

bool ToColor(const ShaderValue& value, Color& out)
{
    if (const Color* c = std::get_if<Color>(&value)) {
        out = *c;
        return true;
    }
    if (const Vector4* v = std::get_if<Vector4>(&value)) {
        // Components carry over by position: x, y, z, w become r, g, b, a, and GetVector maps them
        // back the same way.
        out = Color(v->x, v->y, v->z, v->w);
        return true;
    }
    return false;
}

} // namespace shader_value

float PropertySheet::GetFloat(int id, float fallback) const
{
    float out = fallback;
    if (const ShaderValue* v = Find(id)) {
        shader_value::ToFloat(*v, out);
    }
    return out;
}

int PropertySheet::GetInt(int id, int fallback) const
{
    if (const ShaderValue* v = Find(id)) {
        if (const int* i = std::get_if<int>(v)) {
            return *i;
        }
        if (const float* f = std::get_if<float>(v)) {
            // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
            return static_cast<int>(*f);
        }
    }
    return fallback;
}

Color PropertySheet::GetColor(int id, const Color& fallback) const
{
    Color out = fallback;
    if (const ShaderValue* v = Find(id)) {
        shader_value::ToColor(*v, out);
    }
    return out;
}

Vector4 PropertySheet::GetVector(int id, const Vector4& fallback) const
{
    Color c;
    if (const ShaderValue* v = Find(id); v != nullptr && shader_value::ToColor(*v, c)) {
        return {c.r, c.g, c.b, c.a};
    }
    return fallback;
}

std::shared_ptr<Texture> PropertySheet::GetTexture(int id) const
{
    if (const ShaderValue* v = Find(id)) {
        if (const auto* t = std::get_if<std::shared_ptr<Texture>>(v)) {
            return *t;
        }
    }
    // Null stands both for a missing value and for a stored empty texture; Has tells them apart.
    return nullptr;
}

Matrix4x4 PropertySheet::GetMatrix(int id, const Matrix4x4& fallback) const
{
    if (const ShaderValue* v = Find(id)) {
        if (const auto* m = std::get_if<Matrix4x4>(v)) {
            return *m;
        }
    }
    return fallback;
}

} // namespace engine
