#pragma once
// Height maps: the ground's heights as a 16-bit greyscale PNG in the resource folder ("Terrain/World_Height" is
// content/Resources/Terrain/World_Height.png), square and 2^n + 1 pixels a side (17, 33, ..., 257, 513, ...), so
// that the ground splits into tiles and coarser levels of detail without a remainder. The height field collider
// and the drawn terrain read the same map: pixel column i lies at x = i / (res - 1) * size.x, row j (counted from
// the image's top row) at z = j / (res - 1) * size.z, and its height is value / 65535 * size.y above the object.
//
// Anything else (not a PNG, 8-bit, more than one channel, not square, a side that is not 2^n + 1, a broken or
// truncated file) is refused with an error text that names the file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HeightMap
{
    // the smallest and largest sides taken: 2^1 + 1 and 2^12 + 1 pixels
    static constexpr int kMinResolution = 3;
    static constexpr int kMaxResolution = 4097;

    // pixels a side
    int resolution = 0;
    // resolution * resolution values, row by row from the image's top row: values[j * resolution + i]
    std::vector<std::uint16_t> values;

    // value / 65535 at column i, row j; indices are clamped into the map
    float Normalized(int i, int j) const;

    // True for 2^n + 1 within the limits above.
    static bool IsValidResolution(int side);
    // Decodes PNG bytes; null with the reason in error ("<source>: ...").
    static std::shared_ptr<HeightMap> Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                             std::string& error);
    static std::shared_ptr<HeightMap> ReadFile(const std::filesystem::path& file, std::string& error);
    // By resource path, without the extension; a path that leaves the resource folder loads nothing.
    static std::shared_ptr<HeightMap> Load(std::string_view resource_path, std::string& error);
    // The file a resource path names (<resource folder>/<path>.png), for messages.
    static std::filesystem::path FileOf(std::string_view resource_path);
};

} // namespace engine
