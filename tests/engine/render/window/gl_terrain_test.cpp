// A terrain under a sky in a real window (under Xvfb in CTest): the sky's gradient fills the top of the frame and
// the ground's two textures the bottom, each on its own side of the control map's split.

#include <filesystem>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/sky.hpp"
#include "engine/terrain/terrain.hpp"
#include "tests/engine/render/window/window_fixture.hpp"
#include "tests/engine/terrain/terrain_fixture.hpp"

namespace kvtest {
namespace {

using namespace engine;

const Color kTop(0.1f, 0.3f, 0.9f, 1.0f);
const Color kHorizon(0.8f, 0.85f, 0.9f, 1.0f);

class GlWindow_Terrain : public WindowTest
{
protected:
    TempDir dir;
    std::filesystem::path previous_root = Resources::ContentRoot();

    void SetUp() override
    {
        WindowTest::SetUp();
        // the terrain's files beside the engine's shaders
        WriteTerrainFiles(dir.Path());
        std::filesystem::create_directory_symlink(previous_root / "shaders", dir.Path() / "shaders");
        Resources::SetContentRoot(dir.Path());
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        Resources::SetContentRoot(previous_root);
    }

    // share of the pixels of a rectangle (from the bottom left) that pass a test
    template <class Test> static double Share(const Picture& shot, const Rect& r, Test test)
    {
        int hits = 0;
        int total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 3) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 3) {
                hits += test(shot.At(x, y)) ? 1 : 0;
                ++total;
            }
        }
        return total > 0 ? static_cast<double>(hits) / total : 0.0;
    }
};

TEST_F(GlWindow_Terrain, The_sky_spreads_over_the_top_and_the_two_ground_textures_over_the_bottom)
{
    OpenWindow();
    LogCapture log;
    Object* sun = Object::Create("Sun");
    // shining away from the camera's side: the disc is behind it
    sun->transform.SetRotation(Quaternion::Euler(40.0f, 0.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    auto* sky = Object::Create("Sky")->AddComponent<Sky>();
    sky->top_color = kTop;
    sky->horizon_color = kHorizon;
    auto* lighting = sky->GetObject().AddComponent<SceneLighting>();
    lighting->ambient_sky_color = Color(0.35f, 0.4f, 0.5f, 1.0f);
    lighting->ambient_equator_color = Color(0.3f, 0.3f, 0.3f, 1.0f);
    lighting->Apply();

    std::string error;
    Object* ground = Object::Create("Ground");
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->height_map = "Terrain/Test_Height";
    terrain->size = Vector3(64.0f, 6.0f, 64.0f);
    terrain->control_map = "Terrain/Test_Control";
    terrain->layers = {{"Textures/Grass", 4.0f}, {"Textures/Dirt", 4.0f}};
    terrain->tile_resolution = 17;
    ASSERT_TRUE(terrain->Load());

    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform.SetPosition(Vector3(32.0f, 12.0f, 2.0f));
    eye->transform.LookAt(Vector3(32.0f, 0.0f, 34.0f));
    auto* camera = eye->AddComponent<Camera>();
    camera->field_of_view = 70.0f;
    // the depth pass before the colour pass changes nothing that is seen
    camera->depth_texture_mode = kDepthTexture;

    const Picture shot = RunAndCapture(3, "terrain.png");
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_LT(shot.LargestColorShare(), 0.5) << "no single colour covers half the frame";
    ASSERT_NE(camera->DepthTexture(), nullptr);
    EXPECT_EQ(camera->DepthTexture()->Width(), 1280);

    // the top band is sky: blue, bluer towards the top (the gradient, not one flat colour)
    const auto is_sky = [](const Color& c) { return c.b > c.r + 0.05f && c.b > c.g && c.b > 0.6f; };
    EXPECT_GT(Share(shot, Rect(0, 640, 1280, 80), is_sky), 0.95);
    const Color high = shot.At(640, 715);
    const Color low = shot.At(640, 560);
    EXPECT_LT(high.r, low.r - 0.05f) << "the top is nearer the top colour than lower down";
    EXPECT_LT(high.r, kHorizon.r - 0.2f) << "well away from the horizon colour";

    // the bottom band is ground: grass on the left (small x), dirt on the right
    const auto is_grass = [](const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
    const auto is_dirt = [](const Color& c) { return c.r > c.g + 0.1f && c.g > c.b; };
    EXPECT_GT(Share(shot, Rect(40, 20, 440, 160), is_grass), 0.9);
    EXPECT_GT(Share(shot, Rect(800, 20, 440, 160), is_dirt), 0.9);
    EXPECT_LT(Share(shot, Rect(40, 20, 440, 160), is_dirt), 0.05);

    // the far edge of the ground stands against the sky where the camera projects it
    const Vector3 far_edge = camera->WorldToScreenPoint(Vector3(16.0f, terrain->Tiles().bounds.Max().y, 64.0f));
    EXPECT_TRUE(is_sky(shot.At(static_cast<int>(far_edge.x), static_cast<int>(far_edge.y) + 40)));
    EXPECT_TRUE(is_grass(shot.At(static_cast<int>(far_edge.x), static_cast<int>(far_edge.y) - 40)));
}

} // namespace
} // namespace kvtest
