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
    return std::move(*bytes);
}

void SaveDataCodec::KeepCorrupted(std::string_view corrupted_key, std::string_view stored)
{
    if (engine::TrimAsciiSpace(stored).empty() ||
        !engine::TrimAsciiSpace(engine::Preferences::GetString(corrupted_key)).empty()) {
        return;
    }
    engine::Preferences::SetString(corrupted_key, stored);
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
    if (!json.is_object()) {
        throw std::runtime_error(std::string(source) + ": expected a record, got " + json.type_name());
    }
}

} // namespace TQ
