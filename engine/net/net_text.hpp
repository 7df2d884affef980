#pragma once
// Names that travel through the room service (nicknames, room names).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A name as the service shows it: malformed UTF-8 bytes become '?', control characters become spaces, and only
// the first max_characters code points remain (never half a character).
std::string CleanName(std::string_view text, std::size_t max_characters);

} // namespace engine
