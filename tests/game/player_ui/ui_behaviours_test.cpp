// The small UI behaviours: a panel kept in the safe area, a scroll view's content snapped back, a delayed fade.
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "player_ui/sc_ui_reset_scroll_view.hpp"
#include "player_ui/sc_ui_visual_action.hpp"
#include "player_ui/ui_safe_area.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Rect;
using engine::Vector2;

// Each test changes the size, safe area or object states and then runs frames by hand, so every
// expectation holds at a known frame. Checks with no Frames call before them cover what must
// happen at once, when a component is added or its object is shown.
class UIBehavioursTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The screen is static state shared by all tests. It is reset here and again in TearDown,
        // so a portrait size or notch from one test cannot change the anchors seen by the next.
        engine::Screen::Reset();
    }
    void TearDown() override
    {
        engine::Screen::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(UIBehavioursTest, The_panel_fits_the_safe_area_and_refits_in_the_frame_after_the_screen_turns)
{
    engine::Object* panel = engine::Object::Create("Safe");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    panel->AddComponent<UI_Safe_Area>();
    EXPECT_EQ(rect->AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), Vector2(1, 1));

    // turned to portrait with a notch at the top
    engine::Screen::SetSize(720, 1280);
    // The anchors are the safe area divided by the screen size: 1200 / 1280 = 0.9375 at the top.
    // Size and area are both set before the frame runs, so the panel never fits one against an old
    // value of the other.
    engine::Screen::SetSafeArea(Rect(0, 0, 720, 1200));
    Frames(1);
    EXPECT_EQ(rect->AnchorMin(), Vector2(0, 0));
    EXPECT_NEAR(rect->AnchorMax().y, 1200.0f / 1280.0f, 1e-6f);
    // a notch on the left in landscape
    engine::Screen::SetSize(1280, 720);
    // Left edge 64 / 1280 = 0.05, right edge (64 + 1216) / 1280 = 1.
    engine::Screen::SetSafeArea(Rect(64, 0, 1216, 720));
    Frames(1);
    EXPECT_NEAR(rect->AnchorMin().x, 64.0f / 1280.0f, 1e-6f);
    EXPECT_NEAR(rect->AnchorMax().x, 1.0f, 1e-6f);
}

TEST_F(UIBehavioursTest, A_scroll_views_content_fills_its_anchors_again_when_shown)
{
    engine::Object* content = engine::Object::Create("Content");
    auto* rect = content->AddComponent<engine::RectTransform>();
    content->AddComponent<SC_UI_Reset_Scroll_View>();
    // The offsets are set after the component is added, so only the hide and show below can clear
    // them. No frame runs before the check.
    rect->SetOffsetMin(Vector2(0, -340));
    rect->SetOffsetMax(Vector2(10, 25));
    content->SetActive(false);
    content->SetActive(true);
    EXPECT_EQ(rect->OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(rect->OffsetMax(), Vector2(0, 0));
}

TEST_F(UIBehavioursTest, The_fade_waits_its_delay_then_reaches_its_target_and_each_show_restarts_it)
{
    engine::Object* cross = engine::Object::Create("Hit Cross");
    auto* group = cross->AddComponent<engine::CanvasGroup>();
    // Hidden while it is set up, so that the first show already sees the delay and the fade
    // values.
    cross->SetActive(false);
    auto* action = cross->AddComponent<SC_UI_Visual_Action>();
    action->time = 0.5f;
    action->alpha = {group, 0.0f, 1.0f, 2.0f};
    cross->SetActive(true);
    // These 24 frames must end inside the half-second delay, so the opacity is still the start
    // value. The next 27 cover the rest of the delay and the whole fade.
    Frames(24);
    EXPECT_EQ(group->alpha, 0.0f);
    Frames(27);
    EXPECT_NEAR(group->alpha, 1.0f, SC_UI_Visual_Action::kArrived);
    EXPECT_FALSE(action->activate);

    // start_alpha -1 fades from the opacity the group has
    action->alpha.start_alpha = -1.0f;
    action->alpha.target_alpha = 0.0f;
    // 0.6 differs from both the old start 0 and the opacity about 1 left by the first fade, so a
    // restart from either would be caught.
    group->alpha = 0.6f;
    cross->SetActive(false);
    cross->SetActive(true);
    EXPECT_EQ(group->alpha, 0.6f);
    EXPECT_TRUE(action->activate);
    Frames(60);
    EXPECT_NEAR(group->alpha, 0.0f, SC_UI_Visual_Action::kArrived);
    EXPECT_FALSE(action->activate);

    // without a group it counts its delay down and does nothing more
    action->alpha.canvas_group = nullptr;
    cross->SetActive(false);
    cross->SetActive(true);
    Frames(40);
    // With no opacity to compare with the target the fade never arrives, so activate stays true
    // although the delay has run out.
    EXPECT_LE(action->timer, 0.0f);
    EXPECT_TRUE(action->activate);
}

} // namespace
