#pragma once
// PNG files for test fixtures: 16-bit greyscale height maps and 8-bit RGBA images, written without a library
// (the image data goes into stored, uncompressed deflate blocks).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kvtest {

inline std::uint32_t PngCrc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xffffffffu)
{
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc;
}

inline void PngPut32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline void PngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PngPut32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PngPut32(out, PngCrc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// bit_depth 8 or 16; color_type 0 grey, 2 RGB, 4 grey + alpha, 6 RGBA; rows: the samples of each row, big-endian
// for 16 bits, top row first
inline std::vector<std::uint8_t> EncodePng(int width, int height, int bit_depth, int color_type,
                                           const std::vector<std::uint8_t>& rows)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PngPut32(header, static_cast<std::uint32_t>(width));
    PngPut32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<std::uint8_t>(bit_depth));
    header.push_back(static_cast<std::uint8_t>(color_type));
    header.insert(header.end(), {0, 0, 0});
    PngChunk(out, "IHDR", header);

    const std::size_t row_bytes = height > 0 ? rows.size() / static_cast<std::size_t>(height) : 0;
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes),
                   rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * row_bytes));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xff));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xff));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    PngPut32(z, (b << 16) | a);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

// A square 16-bit greyscale PNG; values row by row from the top row.
inline std::vector<std::uint8_t> HeightMapPng(int side, const std::vector<std::uint16_t>& values)
{
    std::vector<std::uint8_t> rows;
    for (const std::uint16_t v : values) {
        rows.push_back(static_cast<std::uint8_t>(v >> 8));
        rows.push_back(static_cast<std::uint8_t>(v & 0xff));
    }
    return EncodePng(side, side, 16, 0, rows);
}

// An 8-bit RGBA PNG; rgba row by row from the top row.
inline std::vector<std::uint8_t> RgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    return EncodePng(width, height, 8, 6, rgba);
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kvtest
