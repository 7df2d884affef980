// The game program itself in a window: `kolvane --screenshot FILE --frames N` writes what frame N shows.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;
using engine::Rect;

// Runs kolvane in a scene for some frames and reads the screenshot back.
Picture RunKolvane(const std::string& scene, int frames, int& exit_code)
{
    const std::filesystem::path png = TempFile(scene + ".png");
    const std::filesystem::path data = TempFile(scene + "-data");
    std::filesystem::remove(png);
    const std::string command = std::string(KOLVANE_EXE) + " --scene " + scene + " --frames " + std::to_string(frames) +
                                " --screenshot '" + png.string() + "' --data '" + data.string() + "'";
    const int status = std::system(command.c_str());
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Picture::Load(png);
}

TEST(GlWindow_Game, The_main_menu_in_a_window_shows_its_title_and_buttons_over_the_camera_background)
{
    if (!HasDisplay()) {
        GTEST_SKIP() << "no display";
    }
    int exit_code = -1;
    const Picture shot = RunKolvane("SC_Main_Menu", 3, exit_code);
    ASSERT_EQ(exit_code, 0);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // the menu is laid out for 1920 x 1080 and drawn at two thirds of that
    EXPECT_TRUE(Picture::Near(shot.At(20, 360), Color(0.1f, 0.08f, 0.12f), 0.03f)) << "the camera's background";
    EXPECT_TRUE(Picture::Near(shot.At(510, 373), Color(0.34f, 0.19f, 0.1f), 0.05f)) << "the New game button";
    EXPECT_GT(shot.CountNear(Rect(240, 527, 800, 120), Color(0.96f, 0.9f, 0.78f), 0.1f), 500) << "the title";
    EXPECT_GT(shot.CountNear(Rect(510, 345, 260, 56), Color(0.96f, 0.9f, 0.78f), 0.1f), 100) << "the button's label";
}

TEST(GlWindow_Game, The_world_scene_runs_in_a_window_and_writes_the_frame_asked_for)
{
    if (!HasDisplay()) {
        GTEST_SKIP() << "no display";
    }
    int exit_code = -1;
    const Picture shot = RunKolvane("SC_World_Map_01", 5, exit_code);
    ASSERT_EQ(exit_code, 0);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // the world's camera clears to its background at least: never a black, empty window
    EXPECT_FALSE(Picture::Near(shot.At(640, 360), Color::black, 0.02f));
}

} // namespace
} // namespace kvtest
