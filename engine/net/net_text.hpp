#pragma once
// Names that travel through the room service (nicknames, room names).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A name as the service shows it: malformed UTF-8 bytes become '?', control characters become spaces, and only
// the first max_characters code points remain (never half a character).
std::string CleanName(std::string_view text, std::size_t max_characters);

// A text from a peer as a log line may quote it: on one line and unambiguous. Backslashes and double quotes are
// escaped, control characters and malformed UTF-8 bytes become \xNN, and past max_bytes it is cut (at a whole
// character) and ends in "...".
std::string LogText(std::string_view text, std::size_t max_bytes = 80);

} // namespace engine
