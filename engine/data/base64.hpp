#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks: the outer layer of the save slots.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);

// Strict: the length must be a multiple of four, every character from the alphabet, "=" only as the last one or two
// characters and the unused bits of the last group zero. Anything else is nullopt, never a best guess, so that a
// damaged slot is noticed rather than read as other data.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace engine
