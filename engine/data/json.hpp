#pragma once
// JSON reading and writing of records over nlohmann's ordered JSON: objects keep the order their keys were written
// in, so a record's JSON lists its fields in declaration order.
//
// Reading is forgiving about shape and strict about types: a key the record does not know is ignored, a key that is
// missing leaves the field at its default, and a value of the wrong type is an error that names the file and the
// place ("content/Resources/SO_Library.json: items[3].price: expected a number, got string") and leaves that field
// as it was. Floats are written in the shortest form that reads back to the same float (0.1f as 0.1); a NaN or an
// infinity is written as null, and null read into a float or double keeps its default.
//
// JsonCodec<T> is the customisation point: other modules specialise it for their own types (asset references,
// object references inside templates) and reach their own context through JsonReader::user.

#include "engine/data/reflect.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Keyframe;
class AnimationCurve;

// State of one read: where the data came from, where in it the reader is, and what went wrong so far.
class JsonReader
{
public:
    // source names the data in messages (usually the file path); empty for text without a file.
    explicit JsonReader(std::string_view source = {}, bool stop_at_first_error = false);

    // Marks the member or element being read for the length of a scope; a key must outlive the scope (field names
    // and the keys of the JSON being read do).
    class Scope
    {
    public:
        Scope(JsonReader& reader, std::string_view key) : reader_(reader) { reader.path_.push_back({key, 0, false}); }
        Scope(JsonReader& reader, std::size_t index) : reader_(reader) { reader.path_.push_back({{}, index, true}); }
        ~Scope() { reader_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        JsonReader& reader_;
    };

    const std::string& Source() const { return source_; }
    // The place being read, as "items[3].price"; empty at the top.
    std::string Path() const;
    // "source: path" (only the source at the top), naming the field being read in a loader's warning.
    std::string Place() const;

    // Records "source: path: message".
    void Error(std::string_view message);
    // Records "expected <what>, got <type of the value>".
    void ExpectedError(std::string_view what, const Json& got);
    // True when the value is an object (or an array); otherwise records the error and returns false.
    bool ExpectObject(const Json& json);
    bool ExpectArray(const Json& json);

    // Codecs stop reading once this is true (the reader was told to stop at the first error and one was recorded).
    bool Stopped() const { return stop_at_first_error_ && error_count_ > 0; }
    bool HasErrors() const { return error_count_ > 0; }
    std::size_t ErrorCount() const { return error_count_; }
    // The first errors, in the order found (a read of badly broken data keeps only the first kMaxKeptErrors).
    const std::vector<std::string>& Errors() const { return errors_; }
    // All kept errors, one a line.
    std::string ErrorText() const;

    static constexpr std::size_t kMaxKeptErrors = 50;

    // Context for codecs defined elsewhere (a template's object table, an asset loader); borrowed, never owned.
    void* user = nullptr;

private:
    struct Segment
    {
        std::string_view key;
        std::size_t index;
        bool is_index;
    };

    std::string source_;
    std::vector<Segment> path_;
    std::vector<std::string> errors_;
    std::size_t error_count_ = 0;
    bool stop_at_first_error_ = false;
};

// How a type is written to and read from JSON. A type with no specialisation does not compile when serialised.
//     static void Write(Json& json, const T& value);                      // json arrives as null
//     static void Read(const Json& json, T& value, JsonReader& reader);   // leaves value as it was on an error
template <class T, class = void> struct JsonCodec;

template <class T>
concept HasJsonCodec = requires(Json& json, const Json& cjson, T& value, JsonReader& reader)
{
    JsonCodec<T>::Write(json, std::as_const(value));
    JsonCodec<T>::Read(cjson, value, reader);
};

namespace json_detail {

// Number rules shared by every integer and floating-point type; each returns true when it stored a value.
bool ReadSigned(const Json& json, JsonReader& reader, std::int64_t min, std::int64_t max, std::int64_t& out);
bool ReadUnsigned(const Json& json, JsonReader& reader, std::uint64_t max, std::uint64_t& out);
bool ReadFloat(const Json& json, JsonReader& reader, float& out);
bool ReadDouble(const Json& json, JsonReader& reader, double& out);
void WriteFloat(Json& json, float value);
void WriteDouble(Json& json, double value);

// Finds the members of an object by key; cheap when the keys are asked for in the order they are stored in, as
// they are when the JSON was written from the same record.
class MemberCursor
{
public:
    explicit MemberCursor(const Json& object) : members_(object.get_ref<const Json::object_t&>()) {}
    const Json* Find(std::string_view key);

private:
    const Json::object_t& members_;
    std::size_t next_ = 0;
};

// Starts an object or array in json and returns its storage, for writers that append.
Json::object_t& MakeObject(Json& json, std::size_t capacity);
Json::array_t& MakeArray(Json& json, std::size_t capacity);

} // namespace json_detail

template <> struct JsonCodec<bool>
{
    static void Write(Json& json, const bool& value) { json = value; }
    static void Read(const Json& json, bool& value, JsonReader& reader)
    {
        if (json.is_boolean()) {
            value = json.get<bool>();
        } else {
            reader.ExpectedError("a boolean", json);
        }
    }
};

// Every integer type: a value out of the type's range is an error, as is a number with a fraction.
template <class T> struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static void Write(Json& json, const T& value)
    {
        if constexpr (std::is_signed_v<T>) {
            json = static_cast<std::int64_t>(value);
        } else {
            json = static_cast<std::uint64_t>(value);
        }
    }
    static void Read(const Json& json, T& value, JsonReader& reader)
    {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t read = 0;
            if (json_detail::ReadSigned(json, reader, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                        read)) {
                value = static_cast<T>(read);
            }
        } else {
            std::uint64_t read = 0;
            if (json_detail::ReadUnsigned(json, reader, std::numeric_limits<T>::max(), read)) {
                value = static_cast<T>(read);
            }
        }
    }
};

template <> struct JsonCodec<float>
{
    static void Write(Json& json, const float& value) { json_detail::WriteFloat(json, value); }
    static void Read(const Json& json, float& value, JsonReader& reader)
    {
        json_detail::ReadFloat(json, reader, value);
    }
};

template <> struct JsonCodec<double>
{
    static void Write(Json& json, const double& value) { json_detail::WriteDouble(json, value); }
    static void Read(const Json& json, double& value, JsonReader& reader)
    {
        json_detail::ReadDouble(json, reader, value);
    }
};

// Enumerations are written as their integer value; the owner checks that a value read is one it knows.
template <class T> struct JsonCodec<T, std::enable_if_t<std::is_enum_v<T>>>
{
    using Underlying = std::underlying_type_t<T>;
    static void Write(Json& json, const T& value)
    {
        JsonCodec<Underlying>::Write(json, static_cast<Underlying>(value));
    }
    static void Read(const Json& json, T& value, JsonReader& reader)
    {
        Underlying raw = static_cast<Underlying>(value);
        JsonCodec<Underlying>::Read(json, raw, reader);
        value = static_cast<T>(raw);
    }
};

template <> struct JsonCodec<std::string>
{
    static void Write(Json& json, const std::string& value) { json = value; }
    static void Read(const Json& json, std::string& value, JsonReader& reader)
    {
        if (json.is_string()) {
            value = json.get_ref<const std::string&>();
        } else {
            reader.ExpectedError("a string", json);
        }
    }
};

// A field that holds free-form JSON keeps it as it is.
template <> struct JsonCodec<Json>
{
    static void Write(Json& json, const Json& value) { json = value; }
    static void Read(const Json& json, Json& value, JsonReader&) { value = json; }
};

// A list is replaced by the elements read; an element read with an error keeps its type's default.
template <class T, class Allocator>
requires HasJsonCodec<T>
struct JsonCodec<std::vector<T, Allocator>>
{
    static void Write(Json& json, const std::vector<T, Allocator>& value)
    {
        Json::array_t& items = json_detail::MakeArray(json, value.size());
        for (const auto& element : value) {
            JsonCodec<T>::Write(items.emplace_back(), element);
        }
    }
    static void Read(const Json& json, std::vector<T, Allocator>& value, JsonReader& reader)
    {
        if (!reader.ExpectArray(json)) {
            return;
        }
        std::vector<T, Allocator> result;
        result.reserve(json.size());
        std::size_t index = 0;
        for (const Json& item : json) {
            if (reader.Stopped()) {
                return;
            }
            T element{};
            {
                const JsonReader::Scope scope(reader, index);
                JsonCodec<T>::Read(item, element, reader);
            }
            result.push_back(std::move(element));
            ++index;
        }
        value = std::move(result);
    }
};

// A fixed array reads as many elements as both sides have: elements beyond the JSON keep their values and extra
// JSON elements are ignored, as missing and unknown keys are for records.
template <class T, std::size_t N>
requires HasJsonCodec<T>
struct JsonCodec<std::array<T, N>>
{
    static void Write(Json& json, const std::array<T, N>& value)
    {
        Json::array_t& items = json_detail::MakeArray(json, N);
        for (const auto& element : value) {
            JsonCodec<T>::Write(items.emplace_back(), element);
        }
    }
    static void Read(const Json& json, std::array<T, N>& value, JsonReader& reader)
    {
        if (!reader.ExpectArray(json)) {
            return;
        }
        const std::size_t count = json.size() < N ? json.size() : N;
        for (std::size_t i = 0; i < count && !reader.Stopped(); ++i) {
            const JsonReader::Scope scope(reader, i);
            JsonCodec<T>::Read(json[i], value[i], reader);
        }
    }
};

// Records: an object with one member per field, in declaration order.
template <class T> struct JsonCodec<T, std::enable_if_t<IsReflected<T>>>
{
    static void Write(Json& json, const T& value)
    {
        Json::object_t& members = json_detail::MakeObject(json, FieldCount<T>);
        ForEachField(value, [&members](std::string_view name, const auto& field) {
            auto& member =
                members.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple());
            JsonCodec<std::remove_cvref_t<decltype(field)>>::Write(member.second, field);
        });
    }
    static void Read(const Json& json, T& value, JsonReader& reader)
    {
        if (!reader.ExpectObject(json)) {
            return;
        }
        json_detail::MemberCursor cursor(json);
        ForEachField(value, [&cursor, &reader](std::string_view name, auto& field) {
            if (reader.Stopped()) {
                return;
            }
            if (const Json* member = cursor.Find(name)) {
                const JsonReader::Scope scope(reader, name);
                JsonCodec<std::remove_cvref_t<decltype(field)>>::Read(*member, field, reader);
            }
        });
    }
};

// Vectors and quaternions as {"x", "y", "z", "w"}, colours as {"r", "g", "b", "a"}; missing components keep theirs.
#define KV_DECLARE_JSON_CODEC(Type)                                                                                    \
    template <> struct JsonCodec<Type>                                                                                 \
    {                                                                                                                  \
        static void Write(Json& json, const Type& value);                                                              \
        static void Read(const Json& json, Type& value, JsonReader& reader);                                           \
    };
KV_DECLARE_JSON_CODEC(Vector2)
KV_DECLARE_JSON_CODEC(Vector3)
KV_DECLARE_JSON_CODEC(Vector4)
KV_DECLARE_JSON_CODEC(Quaternion)
KV_DECLARE_JSON_CODEC(Color)
// Animation curves as {"keys": [{"time", "value", "in_tangent", "out_tangent"}, ...]} in time order; an infinite
// tangent (a stepped key) is written "Infinity" or "-Infinity". Keys read are sorted by time; a key whose time or
// value is not a finite number, or whose time another key already has, is an error and is left out. A curve without
// "keys" keeps its own.
KV_DECLARE_JSON_CODEC(Keyframe)
KV_DECLARE_JSON_CODEC(AnimationCurve)
#undef KV_DECLARE_JSON_CODEC

template <class T> Json ToJson(const T& value)
{
    Json json;
    JsonCodec<T>::Write(json, value);
    return json;
}

// Reads json into value; true when this read found no error (value may be partly updated either way).
template <class T> bool FromJson(const Json& json, T& value, JsonReader& reader)
{
    const std::size_t errors_before = reader.ErrorCount();
    JsonCodec<T>::Read(json, value, reader);
    return reader.ErrorCount() == errors_before;
}

// Text of json, compact for a negative indent; never throws (text that is not UTF-8 is written with U+FFFD).
std::string DumpJson(const Json& json, int indent = -1);

template <class T> std::string WriteJson(const T& value, int indent = -1)
{
    return DumpJson(ToJson(value), indent);
}

// Parses text; on failure sets *error (when given) to "source: parse error at line L, column C: ...".
std::optional<Json> ParseJson(std::string_view text, std::string* error, std::string_view source = {});

// Parses text and reads it into value; on failure *error holds every problem found, one a line, each naming source.
template <class T> bool ReadJson(std::string_view text, T& value, std::string* error, std::string_view source = {})
{
    const std::optional<Json> json = ParseJson(text, error, source);
    if (!json) {
        return false;
    }
    JsonReader reader(source);
    if (FromJson(*json, value, reader)) {
        return true;
    }
    if (error) {
        *error = reader.ErrorText();
    }
    return false;
}

// Reads and parses a file; the path names it in every message.
bool ReadJsonFile(const std::filesystem::path& path, Json& json, std::string* error);

template <class T>
requires(!std::is_same_v<T, Json>) bool ReadJsonFile(const std::filesystem::path& path, T& value, std::string* error)
{
    Json json;
    if (!ReadJsonFile(path, json, error)) {
        return false;
    }
    JsonReader reader(path.string());
    if (FromJson(json, value, reader)) {
        return true;
    }
    if (error) {
        *error = reader.ErrorText();
    }
    return false;
}

} // namespace engine
