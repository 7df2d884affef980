#include "engine/data/utf8.hpp"

#include <cstdint>

namespace engine {

namespace {

// Length of the well-formed sequence that starts at text[at], or 0 when none does (Unicode's table of well-formed
// byte sequences: the second byte's range depends on the first).
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at);
    if (first < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) {
            low = 0xA0; // below: overlong
        } else if (first == 0xED) {
            high = 0x9F; // above: surrogates
        }
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) {
            low = 0x90; // below: overlong
        } else if (first == 0xF4) {
            high = 0x8F; // above: beyond U+10FFFF
        }
    } else {
        return 0; // a continuation byte, an overlong two-byte lead (C0, C1) or F5..FF
    }
    if (text.size() - at < length) {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Bytes taken by the code point at text[at]: a malformed byte is taken alone.
std::size_t Step(std::string_view text, std::size_t at)
{
    const std::size_t length = SequenceLength(text, at);
    return length == 0 ? 1 : length;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += Step(text, at)) {
        ++count;
    }
    return count;
}

std::string Utf8Truncate(std::string_view text, std::size_t max_code_points)
{
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < max_code_points; ++count) {
        at += Step(text, at);
    }
    return std::string(text.substr(0, at));
}

} // namespace engine
