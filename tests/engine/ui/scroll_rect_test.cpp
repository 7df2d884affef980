/*
 * Checks scrolling by drag, inertia, wheel and scrollbar on one view whose content is taller than
 * itself. The fixture builds the view and its column and runs a frame, so the content has its full
 * height before a test starts. The content hangs from the top edge of the view: its anchored y is
 * 0 at the top and grows as it scrolls, up to 1000 - 200 = 800 at the end, while the normalised
 * position runs the other way, from 1 to 0.
 */
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::ScrollRect;
using engine::Vector2;

class ScrollRectTest : public kvtest::UiTest
{
protected:
    // a 200x200 view at (100, 100) over a 200x1000 column of 10 rows, 100 each (vertical layout)
    void SetUp() override
    {
        // The base fixture is set up first, since the helpers below build on it.
        UiTest::SetUp();
        engine::Image* view = ImageAt("view", {100, 100}, {200, 200});
        view->GetObject().AddComponent<engine::RectMask2D>();
        scroll = view->GetObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = MakeRect("content", {0, 1}, {0, 0}, {0, 0}, view->GetComponent<engine::RectTransform>());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0, 1});
        // The width comes from the stretched anchors, and the height of 0 is replaced by the
        // fitter with the sum of the rows.
        content->SetSizeDelta({0, 0});
        content->SetAnchoredPosition({0, 0});
        auto* group = content->GetObject().AddComponent<engine::VerticalLayoutGroup>();
        group->child_force_expand_height = false;
        auto* fitter = content->GetObject().AddComponent<engine::ContentSizeFitter>();
        fitter->vertical_fit = engine::ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            MakeRect("row", {0, 1}, {0, 0}, {200, 100}, content);
        }
        scroll->content = content;
        Frames(1);
    }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, A_drag_moves_the_content_and_the_normalised_position_follows)
{
    EXPECT_NEAR(content->GetRect().height, 1000, 1e-3);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    // Without inertia the content stops at the release, so its position is exactly the distance
    // dragged.
    scroll->inertia = false;
    // The first step of 50 passes the threshold and starts the drag at y = 200; the second adds
    // the 150 that count. It ends above the view's top edge at 300, and the drag goes on there.
    MouseDrag({{200, 150}, {200, 200}, {200, 350}});
    // the drag counts from where it began (past the threshold), not from the press
    EXPECT_NEAR(content->AnchoredPosition().y, 150, 1e-3);
    // 800 of travel, 150 used
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 150.0f / 800, 1e-4);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->AnchoredPosition().y, 800, 1e-3);
}

TEST_F(ScrollRectTest, Past_the_top_the_content_springs_back_and_clamped_content_never_leaves)
{
    // With inertia off, the return after the release is due to the spring alone.
    scroll->inertia = false;
    script->MouseDown(0, {200, 250});
    script->NextFrame();
    script->MouseMove({200, 200});
    script->NextFrame();
    script->MouseMove({200, 150});
    script->NextFrame();
    // The button is still held in these frames, so the content stays pulled out instead of
    // springing back.
    Frames(3);
    // pulled down 100 past the top, it follows less than the pointer
    const float pulled = content->AnchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);
    script->MouseUp(0, {200, 150});
    // The spring approaches the edge gradually, hence the many frames and the wide tolerance of
    // half a unit.
    Frames(60);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);

    scroll->movement_type = ScrollRect::MovementType::Clamped;
    // The same downward pull now has no effect, because clamped content cannot go past the top.
    MouseDrag({{200, 250}, {200, 200}, {200, 150}});
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 1e-3);
}

TEST_F(ScrollRectTest, After_a_fling_inertia_carries_the_content_on_and_slows_it)
{
    script->MouseDown(0, {200, 120});
    script->NextFrame();
    for (int i = 1; i <= 5; ++i) {
        // An even 20 pixels per frame, upwards from 120 to 220, gives the content a steady speed
        // at the release.
        script->MouseMove({200, 120.0f + 20 * i});
        script->NextFrame();
    }
    script->MouseUp(0, {200, 220});
    // The first position is taken after the release has been handled, so any further movement
    // comes from the carried speed and not from the pointer.
    Frames(7);
    const float released = content->AnchoredPosition().y;
    Frames(5);
    const float later = content->AnchoredPosition().y;
    EXPECT_GT(later, released);
    const Vector2 speed = scroll->Velocity();
    Frames(5);
    EXPECT_LT(scroll->Velocity().y, speed.y);
}

TEST_F(ScrollRectTest, The_wheel_scrolls_and_a_scrollbar_shows_and_sets_the_position)
{
    engine::Image* track = ImageAt("bar", {300, 100}, {20, 200});
    auto* bar = track->GetObject().AddComponent<engine::Scrollbar>();
    // With this direction a value of 1 puts the handle at the top, in line with the normalised
    // position of the content.
    bar->direction = engine::Scrollbar::Direction::BottomToTop;
    engine::RectTransform* handle =
        MakeRect("handle", {0, 0}, {0, 0}, {0, 0}, track->GetComponent<engine::RectTransform>());
    handle->SetAnchors({0, 0}, {1, 1});
    bar->handle_rect = handle;
    scroll->vertical_scrollbar = bar;
    scroll->scroll_sensitivity = 30;
    scroll->movement_type = ScrollRect::MovementType::Clamped;
    Frames(1);
    // The handle size is the visible share of the content, 200 / 1000.
    EXPECT_NEAR(bar->Size(), 0.2f, 1e-4);
    EXPECT_NEAR(bar->Value(), 1, 1e-4);
    // The pointer must be over the view before the wheel turns, as the wheel acts on what lies
    // under it.
    script->MouseMove({200, 200});
    script->NextFrame();
    script->Scroll({0, -2});
    Frames(3);
    // Two notches down at a sensitivity of 30 move the content by 60.
    EXPECT_NEAR(content->AnchoredPosition().y, 60, 1e-3);
    bar->SetValue(0.5f);
    // Setting the bar moves the content at once, without a frame: half of the 800 travel is 400.
    EXPECT_NEAR(content->AnchoredPosition().y, 400, 1e-2);
    Frames(1);
    // the handle spans a fifth of the track, in the middle of its travel
    EXPECT_NEAR(handle->AnchorMin().y, 0.4f, 1e-4);
    EXPECT_NEAR(handle->AnchorMax().y, 0.6f, 1e-4);
}

} // namespace
