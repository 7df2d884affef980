/*
 * Converts between raw bytes and Base64 text by packing groups into a 24-bit integer: three bytes
 * on one side, four 6-bit characters on the other. Encoding indexes the alphabet, and decoding
 * uses a reverse table built from that same alphabet at compile time, so the two directions cannot
 * disagree.
 */
#include "engine/data/base64.hpp"

#include <array>
#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values are 0 to 63, so this marker cannot collide with one.
constexpr std::uint8_t kNotBase64 = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotBase64);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

// Goes through an unsigned type so that bytes from 0x80 up are not sign-extended into the rest of
// a group.
std::uint8_t Byte(std::string_view text, std::size_t i)
{
    return static_cast<std::uint8_t>(text[i]);
}

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (Byte(bytes, i) << 16) | (Byte(bytes, i + 1) << 8) | Byte(bytes, i + 2);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    const std::size_t tail = bytes.size() - i;
    if (tail == 1) {
        // The single byte "M" (0x4D) becomes 0x4D0000, whose top two 6-bit values are 19 and 16,
        // giving "TQ==".
        const std::uint32_t group = Byte(bytes, i) << 16;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += "==";
    } else if (tail == 2) {
        const std::uint32_t group = (Byte(bytes, i) << 16) | (Byte(bytes, i + 1) << 8);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // A non-empty text has at least four characters here, so looking at the second to last is
        // within bounds.
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Characters of this group that carry data; in the last group the padding does not.
        const std::size_t data = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint8_t value = 0;
            if (k < data) {
                // "=" is not in the table's alphabet, so padding anywhere but the counted end
                // positions is rejected here.
                value = kDecode[Byte(text, i + k)];
                if (value == kNotBase64) {
                    return std::nullopt;
                }
            }
            // Padding positions shift in zeros, keeping the data bits aligned at the top of the
            // 24.
            group = (group << 6) | value;
        }
        bytes += static_cast<char>((group >> 16) & 0xFF);
        if (data >= 3) {
            bytes += static_cast<char>((group >> 8) & 0xFF);
        }
        if (data == 4) {
            bytes += static_cast<char>(group & 0xFF);
        }
        // The bits below the last whole byte must be zero: otherwise two texts would decode to the same bytes.
        if ((data == 2 && (group & 0xFFFF) != 0) || (data == 3 && (group & 0xFF) != 0)) {
            // "TR==" ends here: its group is 0x4D1000, with a stray bit below the byte "M", while
            // "TQ==" gives 0x4D0000 and passes. Bytes already appended are discarded with the
            // result.
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace engine
