/*
 * Makes text that may hold arbitrary bytes fit to show or log. Both functions walk it one UTF-8
 * sequence at a time through SequenceLength, so a cut never splits a character; CleanName replaces
 * what it cannot show, while LogText escapes it.
 */
#include "engine/net/net_text.hpp"

#include <cstdint>

namespace engine {

namespace {

// The length of the well-formed sequence at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The smallest code point that needs this length. It rejects overlong forms: C0 AF decodes to
    // 0x2F, below 0x80.
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::string CleanName(std::string_view text, std::size_t max_characters)
{
    std::string result;
    std::size_t characters = 0;
    // The limit counts characters, not bytes, so the result can be longer than max_characters
    // bytes. A malformed byte counts as one.
    for (std::size_t i = 0; i < text.size() && characters < max_characters; ++characters) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            result.push_back('?');
            ++i;
        } else if (length == 1 && (static_cast<std::uint8_t>(text[i]) < 0x20 || text[i] == 0x7F)) {
            result.push_back(' ');
            ++i;
        } else {
            result.append(text.substr(i, length));
            i += length;
        }
    }
    return result;
}

std::string LogText(std::string_view text, std::size_t max_bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        const auto byte = static_cast<std::uint8_t>(text[i]);
        std::string piece;
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7F))) {
            piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else if (byte == '\\' || byte == '"') {
            piece = {'\\', static_cast<char>(byte)};
        } else {
            piece.assign(text.substr(i, length));
        }
        // Escapes count at their written size and are never cut. With a limit of 5, "abc" and a
        // byte 01 give "abc...", as 3 + 4 exceeds 5; the dots come on top of the limit.
        if (result.size() + piece.size() > max_bytes) {
            result += "...";
            break;
        }
        result += piece;
        i += length == 0 ? 1 : length;
    }
    return result;
}

} // namespace engine
