// JSON codecs of the math types: objects of their components, as the editor and the save slots write them.
#include "engine/core/math.hpp"
#include "engine/data/json.hpp"

#include <initializer_list>
#include <utility>

namespace engine {

namespace {

// Writes and reads the math types as flat objects of float members through two shared helpers.
// Each codec only lists its component names, paired with values for writing and with pointers to
// the fields for reading. The order of a list is the order of the members in the JSON, and the
// names in the write and read lists of a type must match, or a component would be silently skipped
// on reading.
void WriteComponents(Json& json, std::initializer_list<std::pair<std::string_view, float>> components)
{
    Json::object_t& members = json_detail::MakeObject(json, components.size());
    for (const auto& [name, value] : components) {
        json_detail::WriteFloat(members.emplace_back(std::string(name), Json()).second, value);
    }
}

// Each float is read straight into its field, so an error in y still leaves a new x in place.
// Reading {"y": 2} into (1, 5, 3) gives (1, 2, 3).
void ReadComponents(const Json& json, JsonReader& reader,
                    std::initializer_list<std::pair<std::string_view, float*>> components)
{
    if (!reader.ExpectObject(json)) {
        return;
    }
    // Lookups are cheapest when the list follows the order of the JSON, as it does for objects
    // written here.
    json_detail::MemberCursor cursor(json);
    for (const auto& [name, value] : components) {
        if (reader.Stopped()) {
            return;
        }
        if (const Json* member = cursor.Find(name)) {
            const JsonReader::Scope scope(reader, name);
            json_detail::ReadFloat(*member, reader, *value);
        }
    }
}

} // namespace

void JsonCodec<Vector2>::Write(Json& json, const Vector2& v)
{
    WriteComponents(json, {{"x", v.x}, {"y", v.y}});
}
void JsonCodec<Vector2>::Read(const Json& json, Vector2& v, JsonReader& reader)
{
    ReadComponents(json, reader, {{"x", &v.x}, {"y", &v.y}});
}

void JsonCodec<Vector3>::Write(Json& json, const Vector3& v)
{
    WriteComponents(json, {{"x", v.x}, {"y", v.y}, {"z", v.z}});
}
void JsonCodec<Vector3>::Read(const Json& json, Vector3& v, JsonReader& reader)
{
    ReadComponents(json, reader, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
}

void JsonCodec<Vector4>::Write(Json& json, const Vector4& v)
{
    WriteComponents(json, {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
}
void JsonCodec<Vector4>::Read(const Json& json, Vector4& v, JsonReader& reader)
{
    ReadComponents(json, reader, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
}

void JsonCodec<Quaternion>::Write(Json& json, const Quaternion& q)
{
    WriteComponents(json, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}
void JsonCodec<Quaternion>::Read(const Json& json, Quaternion& q, JsonReader& reader)
{
    // The four numbers are stored as read, with no normalising, so the length is up to the data.
    ReadComponents(json, reader, {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}});
}

void JsonCodec<Color>::Write(Json& json, const Color& c)
{
    WriteComponents(json, {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
}
void JsonCodec<Color>::Read(const Json& json, Color& c, JsonReader& reader)
{
    ReadComponents(json, reader, {{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}});
}

} // namespace engine
