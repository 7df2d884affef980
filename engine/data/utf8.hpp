#pragma once
// UTF-8 checks for text that comes from outside (stored slots, player names from peers).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Well-formed UTF-8 only: no overlong forms, no surrogates (U+D800..U+DFFF), nothing above U+10FFFF, no sequence
// cut short.
bool IsValidUtf8(std::string_view text);

// Number of code points; each byte that does not start a well-formed sequence counts as one.
std::size_t Utf8Length(std::string_view text);

// The first max_code_points code points of text, never cutting a sequence in two (player names are limited to 20
// characters, not 20 bytes). Bytes that are not well-formed count as one code point each, as in Utf8Length.
std::string Utf8Truncate(std::string_view text, std::size_t max_code_points);

// ASCII white space (space, tab, line breaks, form feed, vertical tab); multi-byte characters never are.
constexpr bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text without the ASCII white space at its ends.
constexpr std::string_view TrimAsciiSpace(std::string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace engine
