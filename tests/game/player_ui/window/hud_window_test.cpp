// The HUD in a window, as a player sees it over the world: the joystick's knob and the fire button stand out white
// where their rectangles lie, the health bar is red and the stamina bar yellow, the middle of the screen stays free
// for the world, and the black screen covers everything while it is held.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;

const Color kWorld(0.42f, 0.36f, 0.28f, 1.0f);

class HudWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        engine::Object* camera_object = engine::Object::Create("Main Camera");
        camera_object->SetTag("MainCamera");
        auto* camera = camera_object->AddComponent<engine::Camera>();
        camera->clear_flags = engine::CameraClearFlags::SolidColor;
        camera->background_color = kWorld;
        const auto hud_template = engine::Resources::LoadTemplate("Prefabs/HUD");
        ASSERT_NE(hud_template, nullptr);
        hud_template->Build();
        hud = TQ::SC_Input::Instance.Get();
        ASSERT_NE(hud, nullptr);
        OpenWindow();
    }

    // the centre of the named object's rectangle in window pixels (y up)
    engine::Vector2 Centre(std::string_view name) const
    {
        const auto found = engine::Object::FindAll(name, true);
        EXPECT_FALSE(found.empty()) << name;
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 c[4];
        found.front()->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }

    static float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

    TQ::SC_Input* hud = nullptr;
};

TEST_F(HudWindowTest, The_controls_show_over_the_world_where_their_rectangles_lie)
{
    const Picture shot = RunAndCapture(4, "hud.png");
    ASSERT_FALSE(shot.Empty());
    // the knob and the fire button's centre dot: white over the world
    const engine::Vector2 knob = Centre("Knob");
    EXPECT_GT(Brightness(shot.At(static_cast<int>(knob.x), static_cast<int>(knob.y))), 0.75f);
    const engine::Vector2 fire = Centre("Fire");
    EXPECT_GT(Brightness(shot.At(static_cast<int>(fire.x), static_cast<int>(fire.y))), 0.75f);
    // the bars in their colours, just right of their left ends
    const engine::Vector2 health = Centre("Health");
    const Color red = shot.At(static_cast<int>(health.x - 60), static_cast<int>(health.y));
    EXPECT_GT(red.r, red.g + 0.3f);
    const engine::Vector2 stamina = Centre("Stamina");
    const Color yellow = shot.At(static_cast<int>(stamina.x - 60), static_cast<int>(stamina.y));
    EXPECT_GT(yellow.g, yellow.b + 0.3f);
    // the middle of the screen is the world's
    EXPECT_TRUE(Picture::Near(shot.At(640, 360), kWorld, 0.03f));
    EXPECT_GT(shot.CountNear({440, 160, 400, 400}, kWorld, 0.03f), 400 * 400 * 95 / 100);
}

TEST_F(HudWindowTest, The_black_screen_covers_the_hud_and_the_world)
{
    hud->BlackScreen(true);
    const Picture shot = RunAndCapture(3, "hud-black.png");
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(shot.CountNear({0, 0, 1280, 720}, Color(0, 0, 0, 1), 0.02f), 1280 * 720 * 99 / 100);
}

} // namespace
} // namespace kvtest
