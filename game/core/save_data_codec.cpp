/*
 * Turns record text into Base64 and back, and keeps stored texts that could not be read. Decoding
 * and parsing throw on bad input, whereas keeping a broken text reports nothing but the key that
 * holds it.
 */
#include "core/save_data_codec.hpp"

#include "engine/data/base64.hpp"
#include "engine/data/preferences.hpp"
#include "engine/data/utf8.hpp"

namespace TQ {

std::string SaveDataCodec::Encode(std::string_view text)
{
    return engine::Base64Encode(text);
}

std::string SaveDataCodec::Decode(std::string_view text)
{
    std::optional<std::string> bytes = engine::Base64Decode(text);
    if (!bytes) {
        throw std::runtime_error("the stored text is not Base64");
    }
    if (!engine::IsValidUtf8(*bytes)) {
        throw std::runtime_error("the stored bytes are not UTF-8 text");
    }
    // The move takes the string out of the optional; returning it plainly would copy it.
    return std::move(*bytes);
}

std::string SaveDataCodec::CorruptedCopyKey(std::string_view corrupted_key, int n)
{
    return n == 0 ? std::string(corrupted_key) : std::string(corrupted_key) + "_" + std::to_string(n);
}

std::string SaveDataCodec::KeepCorrupted(std::string_view corrupted_key, std::string_view stored)
{
    if (engine::TrimAsciiSpace(stored).empty()) {
        return std::string(corrupted_key);
    }
    int used = 0;
    // Counts the copies without a gap from copy 0, so the scan ends at the first free key or at 5.
    while (used < kKeptCopies && engine::Preferences::HasKey(CorruptedCopyKey(corrupted_key, used))) {
        ++used;
    }
    if (used > 0) {
        // a world left before it saved reads the same broken text again
        std::string newest = CorruptedCopyKey(corrupted_key, used - 1);
        // Only the newest copy is compared, so a text equal to an older one is stored again.
        if (engine::Preferences::GetStoredText(newest) == stored) {
            return newest;
        }
    }
    if (used == kKeptCopies) {
        // Shifts upward from the oldest: copy 1 goes to 0, and so on until 4 goes to 3. The
        // reverse order would spread the newest text over all of them. Copy 4 is then free to be
        // overwritten.
        for (int n = 1; n < kKeptCopies; ++n) {
            engine::Preferences::SetString(CorruptedCopyKey(corrupted_key, n - 1),
                                           engine::Preferences::GetStoredText(CorruptedCopyKey(corrupted_key, n)));
        }
        used = kKeptCopies - 1;
    }
    std::string key = CorruptedCopyKey(corrupted_key, used);
    engine::Preferences::SetString(key, stored);
    return key;
}

engine::Json SaveDataCodec::Parse(std::string_view json, std::string_view source)
{
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJson(json, &error, source);
    if (!parsed) {
        throw std::runtime_error(error);
    }
    return std::move(*parsed);
}

void SaveDataCodec::RequireObject(const engine::Json& json, std::string_view source)
{
    // A JSON null fails here too, which is why Read tests for null first.
    if (!json.is_object()) {
        throw std::runtime_error(std::string(source) + ": expected a record, got " + json.type_name());
    }
}

} // namespace TQ
