#pragma once
// The text encoding shared by the save slots and the play-time profile: the record's JSON (fields in declaration
// order), as UTF-8 bytes, in standard Base64. Decoding throws std::runtime_error with the reason, so that the one
// place that reads stored text can catch it, keep the original and go on with defaults.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/data/json.hpp"

namespace TQ {

class SaveDataCodec
{
public:
    // Base64 of the text's UTF-8 bytes
    static std::string Encode(std::string_view text);
    // the UTF-8 text behind Base64; throws when the text is not Base64 or the bytes are not UTF-8
    static std::string Decode(std::string_view text);

    // Reads a record's JSON into record; throws when the text is not JSON, is not an object, or holds a value of
    // the wrong type. A JSON null leaves record as it is and returns false (nothing stored), else true.
    template <class T> static bool Read(std::string_view json, T& record, std::string_view source)
    {
        const engine::Json parsed = Parse(json, source);
        if (parsed.is_null()) {
            return false;
        }
        RequireObject(parsed, source);
        engine::JsonReader reader(source);
        T read = record;
        if (!engine::FromJson(parsed, read, reader)) {
            throw std::runtime_error(reader.ErrorText());
        }
        record = std::move(read);
        return true;
    }

    // Keeps the stored text of a record that failed to load under corrupted_key. The first copy stays: after it the
    // game went on from the defaults, so a later failure is of a record saved since, while the copy is the player's
    // own save. A blank text has nothing to keep and never replaces a copy.
    static void KeepCorrupted(std::string_view corrupted_key, std::string_view stored);

    // Parses text as JSON; throws with the parser's message.
    static engine::Json Parse(std::string_view json, std::string_view source);
    static void RequireObject(const engine::Json& json, std::string_view source);
};

} // namespace TQ
