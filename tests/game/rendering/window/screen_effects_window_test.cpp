// The gameplay screen effects in a window, as a player sees them: three coloured boards before a blue sky turn
// grey (the boards still stand apart from the sky by their brightness), and drunk the picture takes a yellow cast
// and swims, a drifting second copy adding colours that the sober picture does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "rendering/sc_alcohol_post_process.hpp"
#include "rendering/sc_black_white_post_process.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;
using engine::Vector3;

const Color kSky(0.2f, 0.45f, 0.9f, 1.0f);
const Color kRed(0.9f, 0.1f, 0.1f, 1.0f);
const Color kGreen(0.1f, 0.8f, 0.2f, 1.0f);
const Color kYellow(0.95f, 0.85f, 0.1f, 1.0f);

class ScreenEffectsWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        engine::Object* camera_object = engine::Object::Create("Main Camera");
        camera_object->SetTag("MainCamera");
        camera_object->transform.SetPosition(Vector3(0, 0, -10));
        camera = camera_object->AddComponent<engine::Camera>();
        camera->clear_flags = engine::CameraClearFlags::SolidColor;
        camera->background_color = kSky;
        boards[0] = Board("Red", -3.0f, kRed);
        boards[1] = Board("Green", 0.0f, kGreen);
        boards[2] = Board("Yellow", 3.0f, kYellow);
        grey = camera_object->AddComponent<M_PostProcess::SC_Black_White_Post_Process>();
        grey->settings = {{1.0f, 1.0f}, {1.0f, 1.0f}};
        grey->SetEnabled(false);
        drunk = camera_object->AddComponent<M_PostProcess::SC_Alcohol_Post_Process>();
        drunk->SetEnabled(false);
    }

    // a flat board 2 wide and 3 high centred at x, facing the camera
    static Vector3 Board(const std::string& name, float x, const Color& color)
    {
        auto mesh = std::make_shared<engine::Mesh>(name);
        mesh->SetVertices({{x - 1, -1.5f, 0}, {x - 1, 1.5f, 0}, {x + 1, 1.5f, 0}, {x + 1, -1.5f, 0}});
        const int triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(triangles);
        auto material = std::make_shared<engine::Material>("Unlit/Color");
        material->SetColor("_Color", color);
        engine::Object* board = engine::Object::Create(name);
        board->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        board->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        return Vector3(x, 0, 0);
    }

    // how far from grey the picture is: the mean over all pixels of the largest minus the smallest channel
    static double MeanSpread(const Picture& shot)
    {
        double sum = 0;
        for (int y = 0; y < shot.height; y += 2) {
            for (int x = 0; x < shot.width; x += 2) {
                const Color c = shot.At(x, y);
                sum += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            }
        }
        return sum / ((shot.width / 2) * (shot.height / 2));
    }

    // the colours (8 levels a channel) that each cover at least half a percent of the picture
    static int ColoursInUse(const Picture& shot)
    {
        std::map<int, int> counts;
        for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
            ++counts[(shot.rgba[i] >> 5) << 6 | (shot.rgba[i + 1] >> 5) << 3 | shot.rgba[i + 2] >> 5];
        }
        const int pixels = shot.width * shot.height;
        int used = 0;
        for (const auto& [colour, count] : counts) {
            used += count * 200 >= pixels ? 1 : 0;
        }
        return used;
    }

    // the blue share of all light in the picture
    static double BlueShare(const Picture& shot)
    {
        double rg = 0;
        double b = 0;
        for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
            rg += shot.rgba[i] + shot.rgba[i + 1];
            b += shot.rgba[i + 2];
        }
        return b / (rg + b);
    }

    static float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

    engine::Camera* camera = nullptr;
    Vector3 boards[3];
    M_PostProcess::SC_Black_White_Post_Process* grey = nullptr;
    M_PostProcess::SC_Alcohol_Post_Process* drunk = nullptr;
};

TEST_F(ScreenEffectsWindowTest, The_grey_screen_turns_the_coloured_scene_grey_and_the_drunk_effect_tints_and_doubles_it)
{
    OpenWindow();
    const Picture plain = RunAndCapture(3, "plain.png");
    ASSERT_FALSE(plain.Empty());
    // the sober picture: the boards in their colours before the sky, four colours in all
    EXPECT_TRUE(Picture::Near(plain.At(camera->WorldToScreenPoint(boards[0])), kRed, 0.05f));
    EXPECT_TRUE(Picture::Near(plain.At(camera->WorldToScreenPoint(boards[1])), kGreen, 0.05f));
    EXPECT_GT(MeanSpread(plain), 0.4);
    const int plain_colours = ColoursInUse(plain);
    EXPECT_EQ(plain_colours, 4);

    grey->Activate(true, 1);
    const Picture grey_shot = RunAndCapture(3, "grey.png");
    ASSERT_FALSE(grey_shot.Empty());
    EXPECT_LT(MeanSpread(grey_shot), 0.02);
    // the boards keep their brightness: yellow brighter than the sky, red darker
    const Color sky = grey_shot.At(20, 20);
    const Color red = grey_shot.At(camera->WorldToScreenPoint(boards[0]));
    const Color yellow = grey_shot.At(camera->WorldToScreenPoint(boards[2]));
    EXPECT_NEAR(Luminance(red), Luminance(kRed), 0.05f);
    EXPECT_GT(Luminance(yellow), Luminance(sky) + 0.2f);
    EXPECT_LT(Luminance(red), Luminance(sky) - 0.05f);

    grey->Activate(false, 1);
    drunk->Activate(true);
    drunk->strength = 1.0f;
    drunk->current_strength = 1.0f;
    const Picture drunk_shot = RunAndCapture(3, "drunk.png");
    ASSERT_FALSE(drunk_shot.Empty());
    // a yellow cast: less of the light is blue
    EXPECT_LT(BlueShare(drunk_shot), BlueShare(plain) - 0.02);
    // the doubled, swimming picture mixes the boards with the sky into colours of its own
    EXPECT_GE(ColoursInUse(drunk_shot), plain_colours + 3);
    // still the same scene: the middle of the green board stays green
    const Color green = drunk_shot.At(camera->WorldToScreenPoint(boards[1]));
    EXPECT_GT(green.g, green.r + 0.3f);

    // sober again, the picture is as before
    drunk->Activate(false);
    const Picture sober = RunAndCapture(3, "sober.png");
    EXPECT_EQ(ColoursInUse(sober), plain_colours);
    EXPECT_NEAR(BlueShare(sober), BlueShare(plain), 0.005);
}

} // namespace
} // namespace kvtest
