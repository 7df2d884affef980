// Height maps: what a 16-bit greyscale PNG gives, what else is refused (naming the file), and that no mutation of
// a good file crashes the reader or yields a map of the wrong shape.

#include <gtest/gtest.h>

#include <random>

#include "engine/assets/height_map.hpp"
#include "engine/assets/resources.hpp"
#include "tests/support/png_writer.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// Values are stored row by row and tell column from row: column 3 of row 0 is 3000, column 5 of
// row 2 is 5014. The largest side used here, 33, ends at 32 * 1000 + 32 * 7 = 32224, which fits 16
// bits without wrapping.
std::vector<std::uint16_t> Ramp(int side)
{
    std::vector<std::uint16_t> values;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            values.push_back(static_cast<std::uint16_t>(i * 1000 + j * 7));
        }
    }
    return values;
}

class HeightMapTest : public ::testing::Test
{
protected:
    kvtest::TempDir dir;
    // The content root is shared by the whole process. It is saved when the fixture is
    // constructed, before SetUp replaces it, so TearDown can put it back.
    std::filesystem::path previous_root = Resources::ContentRoot();
    void SetUp() override { Resources::SetContentRoot(dir.Path()); }
    void TearDown() override { Resources::SetContentRoot(previous_root); }
};

TEST_F(HeightMapTest, A_16_bit_greyscale_map_reads_row_by_row_from_the_top_row)
{
    // The path given to Load leaves out both the "Resources" folder and the ".png" ending.
    kvtest::WriteFile(dir.Path() / "Resources/Terrain/Hills.png", kvtest::HeightMapPng(17, Ramp(17)));
    std::string error;
    const auto map = HeightMap::Load("Terrain/Hills", error);
    ASSERT_NE(map, nullptr) << error;
    EXPECT_EQ(map->resolution, 17);
    ASSERT_EQ(map->values.size(), 17u * 17u);
    EXPECT_EQ(map->values[0], 0);
    EXPECT_EQ(map->values[3], 3000) << "column 3 of the top row";
    EXPECT_EQ(map->values[2 * 17 + 5], 5014) << "column 5 of the third row";
    // The last sample is 16112, about 0.246 of the full 16-bit range.
    EXPECT_FLOAT_EQ(map->Normalized(16, 16), (16 * 1000 + 16 * 7) / 65535.0f);
    // The first index, 99, falls back to 16 and the second, -3, rises to 0.
    EXPECT_FLOAT_EQ(map->Normalized(99, -3), map->Normalized(16, 0)) << "indices are clamped";
}

TEST_F(HeightMapTest, Other_sizes_depths_and_files_are_refused_with_an_error_naming_the_file)
{
    // Buffer sizes follow from the format: one byte a pixel for 8-bit grey, four for 16-bit grey
    // with alpha, four for 8-bit RGBA and two for 16-bit grey.
    std::vector<std::uint8_t> grey8(33 * 33, 10);
    std::vector<std::uint8_t> grey_alpha16(33 * 33 * 4, 10);
    std::vector<std::uint8_t> rgba8(33 * 33 * 4, 10);
    std::vector<std::uint8_t> wide16(33 * 17 * 2, 10);
    const std::vector<std::uint8_t> good = kvtest::HeightMapPng(33, Ramp(33));
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // Most cases break a single rule. "Wide" uses two sides that are fine by themselves, 33 and
    // 17, but differ. "Tiny" has side 2, which is 2^0 + 1 and still too small. "Cut" keeps the
    // start of a good file, so it passes as a PNG and fails later, in decoding.
    const std::vector<Case> cases = {
        {"Eight", kvtest::EncodePng(33, 33, 8, 0, grey8), "8 bits"},
        {"Colour", kvtest::RgbaPng(33, 33, rgba8), "8 bits"},
        {"GreyAlpha", kvtest::EncodePng(33, 33, 16, 4, grey_alpha16), "2 channels"},
        {"Wide", kvtest::EncodePng(33, 17, 16, 0, wide16), "square"},
        {"Even", kvtest::HeightMapPng(32, Ramp(32)), "2^n + 1"},
        {"Tiny", kvtest::HeightMapPng(2, Ramp(2)), "2^n + 1"},
        {"Text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG"},
        {"Empty", {}, "not a PNG"},
        {"Cut", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "cannot be decoded"},
    };
    for (const Case& c : cases) {
        kvtest::WriteFile(dir.Path() / "Resources/Terrain" / (std::string(c.name) + ".png"), c.bytes);
        std::string error;
        EXPECT_EQ(HeightMap::Load(std::string("Terrain/") + c.name, error), nullptr) << c.name;
        EXPECT_NE(error.find(std::string(c.name) + ".png"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(HeightMap::Load("Terrain/Missing", error), nullptr);
    EXPECT_NE(error.find("Missing.png"), std::string::npos) << error;
    EXPECT_EQ(HeightMap::Load("../Terrain/Hills", error), nullptr) << "a path out of the resource folder";
}

TEST_F(HeightMapTest, Mutated_files_are_read_as_well_formed_maps_or_refused_and_never_crash)
{
    const std::vector<std::uint8_t> good = kvtest::HeightMapPng(17, Ramp(17));
    // A fixed seed makes the 3000 rounds the same on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        switch (round % 4) {
        case 0: // a few bytes anywhere changed
            // Changes one to five bytes, depending on the round.
            for (int k = 0; k < 1 + round % 5; ++k) {
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            }
            break;
        case 1: // cut short
            // The remainder is below the old size, so at least one byte is lost and the result may
            // be empty.
            bytes.resize(random() % bytes.size());
            break;
        case 2: // the header's fields (size, depth, colour type) changed
            // In a PNG the 8-byte signature and the 8 bytes of chunk length and type come first,
            // so the header's 13 data bytes are 16 to 28.
            bytes[16 + random() % 13] = static_cast<std::uint8_t>(random());
            break;
        default: // a run of garbage inside the image data
            // Starts between byte 40 and 239 and overwrites up to 16 bytes, stopping early at the
            // end of the file.
            for (std::size_t k = 40 + random() % 200, n = 0; n < 16 && k < bytes.size(); ++k, ++n) {
                bytes[k] = static_cast<std::uint8_t>(random());
            }
            break;
        }
        std::string error;
        const auto map = HeightMap::Decode(bytes, "fuzz.png", error);
        if (map == nullptr) {
            ++refused;
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the error begins with the file's name.
            EXPECT_EQ(error.rfind("fuzz.png: ", 0), 0u) << error;
        } else {
            // A mutated file may still decode, for example when a random byte equals the old one;
            // the map must then have a permitted side and a full square of values.
            EXPECT_TRUE(HeightMap::IsValidResolution(map->resolution));
            EXPECT_EQ(map->values.size(),
                      static_cast<std::size_t>(map->resolution) * static_cast<std::size_t>(map->resolution));
        }
    }
    // Without a lower bound the test would also pass if the mutations never reached the decoder's
    // checks.
    EXPECT_GT(refused, 1000) << "most mutations break the file";
}

} // namespace
