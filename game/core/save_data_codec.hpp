#pragma once
// The text encoding shared by the save slots and the play-time profile: the record's JSON (fields in declaration
// order), as UTF-8 bytes, in standard Base64. Decoding throws std::runtime_error with the reason, so that the one
// place that reads stored text can catch it, keep the original and go on with defaults.

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/json.hpp"

namespace TQ {

namespace save_data_detail {
template <class T> struct ElementOf
{
    using Type = void;
};
template <class E, class A> struct ElementOf<std::vector<E, A>>
{
    using Type = E;
};
template <class E, std::size_t N> struct ElementOf<std::array<E, N>>
{
    using Type = E;
};
template <class T> struct Pointee
{
    using Type = void;
};
template <class E> struct Pointee<std::shared_ptr<E>>
{
    using Type = E;
};
} // namespace save_data_detail

class SaveDataCodec
{
public:
    // Base64 of the text's UTF-8 bytes
    static std::string Encode(std::string_view text);
    // the UTF-8 text behind Base64; throws when the text is not Base64 or the bytes are not UTF-8
    static std::string Decode(std::string_view text);

    // Reads a record's JSON into record; throws when the text is not JSON, is not an object, lacks one of the
    // record's keys (MissingKey) or holds a value of the wrong type. A JSON null leaves record as it is and returns
    // false (nothing stored), else true.
    template <class T> static bool Read(std::string_view json, T& record, std::string_view source)
    {
        const engine::Json parsed = Parse(json, source);
        if (parsed.is_null()) {
            return false;
        }
        RequireObject(parsed, source);
        RequireKeys<T>(parsed, source, "");
        engine::JsonReader reader(source);
        T read = record;
        if (!engine::FromJson(parsed, read, reader)) {
            throw std::runtime_error(reader.ErrorText());
        }
        record = std::move(read);
        return true;
    }

    // The first key of T's stored form that json lacks, as its place ("stats.boosts[1].value"): the keys of nested
    // records, of every element of a list and of a value written as an object (a position's x, y and z). Empty when
    // nothing is missing (a record's optional keys may be); a value of another shape is left to the reader, which
    // reports it.
    template <class T> static std::string MissingKey(const engine::Json& json, const std::string& place);
    // A record lists in kOptionalKeys the keys that older saves lack; such a key may be missing and reads as the
    // field's default.
    template <class T> static bool IsOptionalKey(std::string_view name)
    {
        if constexpr (requires { T::kOptionalKeys; }) {
            for (const std::string_view key : T::kOptionalKeys) {
                if (key == name) {
                    return true;
                }
            }
        }
        return false;
    }
    // Throws naming the source and the place when json lacks one of T's keys.
    template <class T>
    static void RequireKeys(const engine::Json& json, std::string_view source, const std::string& place)
    {
        if (const std::string missing = MissingKey<T>(json, place); !missing.empty()) {
            throw std::runtime_error(std::string(source) + ": the record lacks \"" + missing + "\"");
        }
    }

    // Keeps the stored text of a record that failed to load, and answers the key that holds it. Every broken text
    // is kept: the first under corrupted_key, later ones under corrupted_key + "_1" ... "_4", oldest first; a sixth
    // pushes the oldest out, so the last kKeptCopies stay. The same text read again is not copied twice, and a blank
    // text has nothing to keep (the answer is then corrupted_key).
    static std::string KeepCorrupted(std::string_view corrupted_key, std::string_view stored);
    static constexpr int kKeptCopies = 5;
    // corrupted_key for copy 0, corrupted_key + "_" + n after it
    static std::string CorruptedCopyKey(std::string_view corrupted_key, int n);

    // Parses text as JSON; throws with the parser's message.
    static engine::Json Parse(std::string_view json, std::string_view source);
    static void RequireObject(const engine::Json& json, std::string_view source);
};

template <class T> std::string SaveDataCodec::MissingKey(const engine::Json& json, const std::string& place)
{
    using Element = typename save_data_detail::ElementOf<T>::Type;
    using Pointee = typename save_data_detail::Pointee<T>::Type;
    if constexpr (!std::is_void_v<Pointee>) {
        return MissingKey<Pointee>(json, place);
    } else if constexpr (!std::is_void_v<Element>) {
        if (!json.is_array()) {
            return {};
        }
        for (std::size_t i = 0; i < json.size(); ++i) {
            std::string missing = MissingKey<Element>(json[i], place + "[" + std::to_string(i) + "]");
            if (!missing.empty()) {
                return missing;
            }
        }
        return {};
    } else if constexpr (engine::IsReflected<T>) {
        if (!json.is_object()) {
            return {};
        }
        std::string missing;
        const T sample{};
        engine::ForEachField(sample, [&](std::string_view name, const auto& field) {
            if (!missing.empty()) {
                return;
            }
            const std::string at = place.empty() ? std::string(name) : place + "." + std::string(name);
            const auto member = json.find(std::string(name));
            if (member == json.end() && IsOptionalKey<T>(name)) {
                return;
            }
            missing = member == json.end() ? at : MissingKey<std::remove_cvref_t<decltype(field)>>(*member, at);
        });
        return missing;
    } else {
        if (!json.is_object()) {
            return {};
        }
        engine::Json written;
        engine::JsonCodec<T>::Write(written, T{});
        if (written.is_object()) {
            for (const auto& [key, value] : written.items()) {
                if (!json.contains(key)) {
                    return place + "." + key;
                }
            }
        }
        return {};
    }
}

} // namespace TQ
