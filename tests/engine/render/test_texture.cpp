/*
 * Checks image loading and sprite geometry against values worked out by hand. The loading tests
 * write small files to the temporary directory and remove them again; the sprite test needs only
 * the size of a texture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

using namespace engine;

namespace {

// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::filesystem::path TempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("kv_render_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace

TEST(Texture2D, LoadFromFile_reads_a_png_with_the_bottom_row_first)
{
    // 2 x 2: top row red, green; bottom row blue, white (image files start at the top)
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const auto path = TempFile("rgba.png");
    // The last argument is the length of a row in bytes: 2 pixels of 4 bytes. The writer returns 0
    // on failure.
    ASSERT_NE(stbi_write_png(path.string().c_str(), 2, 2, 4, pixels, 8), 0);

    const auto texture = Texture2D::LoadFromFile(path);
    // Removed before the checks, since a failing ASSERT returns at once and would leave the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->name, path.stem().string());
    EXPECT_EQ(texture->GetPixel(0, 0), Color::blue);
    EXPECT_EQ(texture->GetPixel(1, 1), Color::green);
    // Index 1 is the second pixel of the bottom row, the half-transparent white one.
    EXPECT_EQ(texture->GetPixels32()[1].a, 128);
}

TEST(Texture2D, Unreadable_images_are_an_error_naming_the_file)
{
    const auto garbage = TempFile("garbage.png");
    {
        // The inner block closes the stream, so the bytes are on disk before the load.
        std::ofstream out(garbage, std::ios::binary);
        out << "not an image at all";
    }
    const auto missing = TempFile("missing.png");
    for (const auto& path : {garbage, missing}) {
        // A new capture for each path, so one file's error is not counted for the other.
        LogCapture log;
        EXPECT_EQ(Texture2D::LoadFromFile(path), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, path.string()), 1) << path;
    }
    std::filesystem::remove(garbage);
}

TEST(Sprite, Rect_and_pivot_give_its_uvs_and_bounds)
{
    auto atlas = std::make_shared<Texture2D>(256, 128);
    const auto sprite = Sprite::Create(atlas, Rect(64, 32, 128, 64), Vector2(0, 0), 64);
    const Rect uv = sprite->UVRect();
    // 64 / 256 and 32 / 128 both give 0.25; the width is 128 / 256 = 0.5.
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.width, 0.5f);
    EXPECT_EQ(sprite->Pivot(), Vector2(0, 0));
    // 128 x 64 pixels at 64 per unit, pivot at the bottom-left corner
    EXPECT_EQ(sprite->GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(sprite->GetBounds().Max(), Vector3(2, 1, 0));
}
