// JSON codecs of animation curves and their keys, as the editor writes them.
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/curve.hpp"
#include "engine/data/json.hpp"

namespace engine {

namespace {

// Turns an animation curve into an object with one "keys" array and back, going through the codec
// of a single key. Finite tangents travel as numbers and infinite ones as these two words, since a
// JSON number cannot hold an infinity. The curve reader sets time and value to NaN before each key
// and relies on the key codec leaving absent members untouched, which is how it tells a missing
// member from one that was given.
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

// A tangent: a number, or an infinite slope by name; null keeps it.
void WriteTangent(Json& json, float value)
{
    // Tested before WriteFloat, which would write an infinity as null; null keeps the default on
    // reading, so a stepped key would come back flat.
    if (std::isinf(value)) {
        json = std::string(value > 0 ? kInfinity : kMinusInfinity);
    } else {
        json_detail::WriteFloat(json, value);
    }
}

// The two words are matched exactly, case included; other text is an error and leaves value alone.
void ReadTangent(const Json& json, JsonReader& reader, float& value)
{
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text == kInfinity) {
            value = std::numeric_limits<float>::infinity();
        } else if (text == kMinusInfinity) {
            value = -std::numeric_limits<float>::infinity();
        } else {
            reader.Error("expected a number, \"Infinity\" or \"-Infinity\", got \"" + text + "\"");
        }
        return;
    }
    json_detail::ReadFloat(json, reader, value);
}

} // namespace

void JsonCodec<Keyframe>::Write(Json& json, const Keyframe& key)
{
    Json::object_t& members = json_detail::MakeObject(json, 4);
    // Appends without looking for duplicates, as the four names differ; each reference is used
    // before the next append could move the members.
    json_detail::WriteFloat(members.emplace_back("time", Json()).second, key.time);
    json_detail::WriteFloat(members.emplace_back("value", Json()).second, key.value);
    WriteTangent(members.emplace_back("in_tangent", Json()).second, key.in_tangent);
    WriteTangent(members.emplace_back("out_tangent", Json()).second, key.out_tangent);
}

void JsonCodec<Keyframe>::Read(const Json& json, Keyframe& key, JsonReader& reader)
{
    if (!reader.ExpectObject(json)) {
        return;
    }
    json_detail::MemberCursor cursor(json);
    const std::pair<std::string_view, float*> numbers[] = {{"time", &key.time}, {"value", &key.value}};
    for (const auto& [name, value] : numbers) {
        // An absent member is not an error here: the field keeps what the caller put in it.
        if (const Json* member = cursor.Find(name)) {
            const JsonReader::Scope scope(reader, name);
            json_detail::ReadFloat(*member, reader, *value);
        }
    }
    const std::pair<std::string_view, float*> tangents[] = {{"in_tangent", &key.in_tangent},
                                                            {"out_tangent", &key.out_tangent}};
    for (const auto& [name, value] : tangents) {
        if (const Json* member = cursor.Find(name)) {
            const JsonReader::Scope scope(reader, name);
            ReadTangent(*member, reader, *value);
        }
    }
}

void JsonCodec<AnimationCurve>::Write(Json& json, const AnimationCurve& curve)
{
    Json::object_t& members = json_detail::MakeObject(json, 1);
    JsonCodec<std::vector<Keyframe>>::Write(members.emplace_back("keys", Json()).second, curve.keys);
}

void JsonCodec<AnimationCurve>::Read(const Json& json, AnimationCurve& curve, JsonReader& reader)
{
    if (!reader.ExpectObject(json)) {
        return;
    }
    const auto keys = json.find("keys");
    if (keys == json.end()) {
        return;
    }
    const JsonReader::Scope scope(reader, "keys");
    if (!reader.ExpectArray(*keys)) {
        return;
    }
    AnimationCurve read;
    for (std::size_t i = 0; i < keys->size() && !reader.Stopped(); ++i) {
        const JsonReader::Scope element(reader, i);
        // Compared after the read, so an error in a tangent drops the key too.
        const std::size_t errors = reader.ErrorCount();
        Keyframe key;
        // a key needs its time and value; the tangents default to flat
        key.time = std::numeric_limits<float>::quiet_NaN();
        key.value = std::numeric_limits<float>::quiet_NaN();
        JsonCodec<Keyframe>::Read((*keys)[i], key, reader);
        if (reader.ErrorCount() != errors) {
            continue;
        }
        // {"value": 2} leaves time at NaN and ends here, as does a null time.
        if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
            reader.Error("a key needs a finite \"time\" and \"value\"");
            continue;
        }
        // With times 0, 1 and 1, the third key is refused and the first one at 1 stays.
        if (read.AddKey(key) < 0) {
            reader.Error("a second key at time " + std::to_string(key.time) + " is left out");
        }
    }
    // Replaces the old keys even when some entries were left out; an empty array leaves no keys.
    curve = std::move(read);
}

} // namespace engine
