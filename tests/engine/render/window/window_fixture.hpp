#pragma once
// Tests that need a window: an X server (the CTest test runs them under xvfb-run) and an OpenGL 3.3 context
// (Mesa's software renderer will do). Without a display they are skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "engine/app/app.hpp"
#include "engine/app/window_runner.hpp"
#include "engine/core/math.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace kvtest {

// An RGBA image, rows from the top as a PNG stores them, read with y counted from the bottom as the screen is.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static Picture Load(const std::filesystem::path& file)
    {
        Picture p;
        int channels = 0;
        stbi_uc* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
        if (data != nullptr) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
            stbi_image_free(data);
        }
        return p;
    }

    bool Empty() const { return rgba.empty(); }

    // the pixel at x, y from the bottom-left corner, 0..1 per channel
    engine::Color At(int x, int y) const
    {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i =
            (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
            4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1.0f};
    }
    engine::Color At(const engine::Vector3& screen_point) const
    {
        return At(static_cast<int>(std::lround(screen_point.x)), static_cast<int>(std::lround(screen_point.y)));
    }

    // pixels of a rectangle (from the bottom left) within tolerance of a colour
    int CountNear(const engine::Rect& r, const engine::Color& c, float tolerance) const
    {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                n += Near(At(x, y), c, tolerance) ? 1 : 0;
            }
        }
        return n;
    }

    // share of the image held by its most common colour
    double LargestColorShare() const
    {
        std::vector<std::uint32_t> colors;
        colors.reserve(rgba.size() / 4);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            colors.push_back(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 |
                             rgba[i + 2]);
        }
        std::sort(colors.begin(), colors.end());
        std::size_t best = 0;
        for (std::size_t i = 0; i < colors.size();) {
            std::size_t j = i;
            while (j < colors.size() && colors[j] == colors[i]) {
                ++j;
            }
            best = std::max(best, j - i);
            i = j;
        }
        return colors.empty() ? 1.0 : static_cast<double>(best) / static_cast<double>(colors.size());
    }

    static bool Near(const engine::Color& a, const engine::Color& b, float tolerance)
    {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }
};

inline bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A path in a temporary folder of this run's own (made once, removed when the program ends), so that two runs of
// the window tests at once never write over each other's files.
inline std::filesystem::path TempFile(const std::string& name)
{
    static const TempDir folder;
    return folder.Path() / name;
}

class WindowTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!HasDisplay()) {
            GTEST_SKIP() << "no display (the CTest test runs these under xvfb-run)";
        }
        engine::Render::Reset();
        engine::UI::Install();
        engine::UI::Reset();
        engine::Screen::Reset();
        // after the resets, which forget the sprite hooks; no sound device in the test: the null output keeps the
        // sound model running
        engine::App::InstallEngine(true);
        engine::QualitySettings::vsync_count = 0;
        window_settings.width = 1280;
        window_settings.height = 720;
        window_settings.resizable = false;
    }

    void TearDown() override
    {
        // objects (and their GPU copies) go while the context still exists
        engine::Loop::Reset();
        runner.Close();
        engine::Render::Reset();
        engine::UI::Reset();
        engine::Input::Reset();
        EngineTest::TearDown();
    }

    void OpenWindow() { ASSERT_TRUE(runner.Open(window_settings)) << "a display is there, but no GL 3.3 window"; }

    // Runs frames; the last one is written to file and read back.
    Picture RunAndCapture(int frames, const std::string& file)
    {
        const std::filesystem::path path = TempFile(file);
        std::filesystem::remove(path);
        for (int i = 0; i < frames; ++i) {
            if (i + 1 == frames) {
                runner.RequestScreenshot(path);
            }
            EXPECT_TRUE(runner.Frame());
        }
        EXPECT_TRUE(runner.ScreenshotWritten());
        return Picture::Load(path);
    }

    engine::GlWindowSettings window_settings;
    engine::WindowRunner runner;
};

} // namespace kvtest
