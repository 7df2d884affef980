/*
 * Turns a 16-bit greyscale PNG into a square grid of heights and samples that grid. Load resolves
 * a resource path to a file, ReadFile reads its bytes, and Decode checks them and unpacks the
 * pixels; a failure at one of these steps gives null with the reason in error. Decode refuses what
 * it can from the header before any pixels are decompressed, so a map it returns holds exactly
 * resolution * resolution values.
 */
#include "engine/assets/height_map.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/assets/resources.hpp"

namespace engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::string Reason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "unknown";
}

} // namespace

float HeightMap::Normalized(int i, int j) const
{
    // A default map, or one whose values do not fill the square, reads as flat 0. This also keeps
    // the clamps below from getting an upper bound of -1.
    if (resolution <= 0 ||
        values.size() != static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution)) {
        return 0.0f;
    }
    // With resolution 3, (5, -1) clamps to (2, 0) and reads values[2]; (2, 1) reads values[5].
    i = std::clamp(i, 0, resolution - 1);
    j = std::clamp(j, 0, resolution - 1);
    return static_cast<float>(values[static_cast<std::size_t>(j) * static_cast<std::size_t>(resolution) +
                                     static_cast<std::size_t>(i)]) /
           65535.0f;
}

bool HeightMap::IsValidResolution(int side)
{
    if (side < kMinResolution || side > kMaxResolution) {
        return false;
    }
    // A power of two has a single bit set, so masking it with itself minus one leaves 0: a side of
    // 257 gives 256 & 255 = 0, while 200 gives 199 & 198 = 198 and is refused.
    const unsigned cells = static_cast<unsigned>(side - 1);
    return (cells & (cells - 1)) == 0;
}

std::shared_ptr<HeightMap> HeightMap::Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                             std::string& error)
{
    const std::string name(source);
    // stb_image reads other formats too, so this signature is what limits the input to PNG. The
    // size test has to come before memcmp reads the eight bytes.
    if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0) {
        error = name + ": not a PNG file (a height map is a 16-bit greyscale PNG)";
        return nullptr;
    }
    // stb_image takes the length as an int, so the cast below needs this bound.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = name + ": the file is too large for a height map";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        error = name + ": not a readable PNG (" + Reason() + ")";
        return nullptr;
    }
    // The 16-bit loader would widen 8-bit pixels without complaint, leaving at most 256 distinct
    // heights, so the depth is asked for separately.
    if (stbi_is_16_bit_from_memory(data, length) == 0) {
        error = name + ": 8 bits per pixel; a height map has 16";
        return nullptr;
    }
    if (channels != 1) {
        error = name + ": " + std::to_string(channels) + " channels; a height map is greyscale (one channel)";
        return nullptr;
    }
    if (width != height) {
        error =
            name + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels; a height map is square";
        return nullptr;
    }
    if (!IsValidResolution(width)) {
        error = name + ": " + std::to_string(width) + " pixels a side; a height map is 2^n + 1 pixels a side (" +
                std::to_string(kMinResolution) + " to " + std::to_string(kMaxResolution) + ", e.g. 257 or 513)";
        return nullptr;
    }
    int decoded_width = 0;
    int decoded_height = 0;
    int file_channels = 0;
    stbi_us* pixels = stbi_load_16_from_memory(data, length, &decoded_width, &decoded_height, &file_channels, 1);
    if (pixels == nullptr) {
        error = name + ": the image data cannot be decoded (" + Reason() + ")";
        return nullptr;
    }
    // From here the pixel buffer has to be given back to stb_image on both paths; the good path
    // copies it into values first.
    if (decoded_width != width || decoded_height != height) {
        stbi_image_free(pixels);
        error = name + ": the image data does not match its header";
        return nullptr;
    }
    auto map = std::make_shared<HeightMap>();
    map->resolution = width;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    map->values.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    error.clear();
    return map;
}

std::shared_ptr<HeightMap> HeightMap::ReadFile(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": no such height map";
        return nullptr;
    }
    // An empty file gives no bytes and is then refused by Decode's signature test.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, file.string(), error);
}

std::filesystem::path HeightMap::FileOf(std::string_view resource_path)
{
    return Resources::ResourceFolder() / (std::string(resource_path) + ".png");
}

std::shared_ptr<HeightMap> HeightMap::Load(std::string_view resource_path, std::string& error)
{
    // A path that Locate refuses, such as one with "..", gets the same message as a missing file.
    const auto file = Resources::Locate(std::string(resource_path) + ".png");
    if (!file) {
        error = FileOf(resource_path).string() + ": no such height map (resource path '" + std::string(resource_path) +
                "')";
        return nullptr;
    }
    return ReadFile(*file, error);
}

} // namespace engine
