/*
 * Checks how anchors, pivot, offsets and canvas scale turn into screen rectangles, and how points
 * and size changes travel back from there. Most tests set up one rectangle, change the screen or
 * the rectangle, run a frame and compare the result with values worked out by hand. Unless a test
 * sets another size, the screen is 1280x720, so its centre is (640, 360).
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Screen;
using engine::Vector2;

// Adds nothing to the shared fixture; the class name gives these tests a suite of their own.
class RectTransformTest : public kvtest::UiTest
{
};

// Compares position and size with a small tolerance, since scaled rectangles do not come out as
// exact floats. The label tells apart the cases of a loop when one fails.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

TEST_F(RectTransformTest, Anchored_panels_keep_to_their_corners_at_every_screen_size)
{
    auto* scaler = canvas->GetObject().AddComponent<engine::CanvasScaler>();
    scaler->ui_scale_mode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->reference_resolution = {1920, 1080};
    scaler->match_width_or_height = 0.5f;
    // 200x100 at the top-right corner, 10 units in; a bar stretched along the bottom, 50 high
    RectTransform* corner = MakeRect("corner", {1, 1}, {-10, -10}, {200, 100});
    corner->SetPivot({1, 1});
    // The position is set again after the pivot, so that the -10 is the gap between the panel's
    // own top-right corner and that of the screen.
    corner->SetAnchoredPosition({-10, -10});
    RectTransform* bar = MakeRect("bar", {0, 0}, {0, 0}, {0, 50});
    // The anchors now span the parent's width, so the bar's width of 0 means nothing added to it,
    // while 50 remains a plain height.
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetAnchoredPosition({0, 0});

    struct Case
    {
        int width;
        int height;
        float scale;
    };
    // matching width and height halfway on a log scale
    const std::vector<Case> cases = {{1920, 1080, 1.0f},
                                     {1280, 720, 2.0f / 3.0f},
                                     {2560, 1080, std::sqrt(4.0f / 3.0f)},
                                     {800, 1280, std::sqrt((800.0f / 1920) * (1280.0f / 1080))}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Frames(1);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4) << what;
        const float s = c.scale;
        // At 1280x720 the scale is 2/3, so the 210 units to the left edge become 140 pixels and
        // the panel starts at x = 1140.
        ExpectRect(kvtest::ScreenRectOf(*corner),
                   Rect::MinMaxRect(c.width - 210 * s, c.height - 110 * s, c.width - 10 * s, c.height - 10 * s), what);
        // The bar's width follows the screen itself and only its height is scaled.
        ExpectRect(kvtest::ScreenRectOf(*bar), Rect(0, 0, static_cast<float>(c.width), 50 * s), what);
    }
}

TEST_F(RectTransformTest, A_panel_anchored_to_the_safe_area_fills_exactly_that_area)
{
    RectTransform* panel = MakeRect("safe", {0, 0}, {0, 0}, {0, 0});
    struct Case
    {
        int width;
        int height;
        Rect safe;
    };
    const std::vector<Case> cases = {{1280, 720, Rect(0, 0, 1280, 720)},
                                     {2340, 1080, Rect(132, 0, 2076, 1017)},
                                     {1080, 2340, Rect(0, 102, 1080, 2136)}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Screen::SetSafeArea(c.safe);
        // what a safe-area panel does: anchors at the safe area's fractions of the screen, no offsets
        const Rect area = Screen::SafeArea();
        const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
        // For 2340x1080 the horizontal anchors become 132 / 2340 = 0.056 and 2208 / 2340 = 0.944.
        // Being fractions, they do not depend on the canvas scale.
        panel->SetAnchors({area.x / screen.x, area.y / screen.y},
                          {(area.x + area.width) / screen.x, (area.y + area.height) / screen.y});
        // The same panel serves all cases. With both offsets at zero its edges lie exactly on the
        // anchors.
        panel->SetOffsetMin(Vector2::zero);
        panel->SetOffsetMax(Vector2::zero);
        Frames(1);
        ExpectRect(kvtest::ScreenRectOf(*panel), c.safe, std::to_string(c.width));
    }
}

TEST_F(RectTransformTest, Offsets_and_anchored_position_describe_the_same_rectangle)
{
    RectTransform* r = MakeRect("r", {0.5f, 0.5f}, {0, 0}, {100, 100});
    r->SetAnchors({0, 0}, {1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // The size delta is the upper offset less the lower one: -30 - 10 = -40 and -40 - 20 = -60.
    // The parent's 1280x720 plus this delta gives the 1240x660 below.
    EXPECT_EQ(r->SizeDelta(), Vector2(-40, -60));
    // The anchored position is the lower offset plus the pivot's share of the size delta: 10 - 20
    // = -10 and 20 - 30 = -10 for a centred pivot.
    EXPECT_EQ(r->AnchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(r->GetRect().Size(), Vector2(1240, 660));
    ExpectRect(kvtest::ScreenRectOf(*r), Rect::MinMaxRect(10, 20, 1250, 680), "offsets");
    // Replaces only the vertical placement: the top edge lies 5 below 720, at 715, and the bottom
    // 30 lower, while x keeps its 10 to 1250.
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 30);
    ExpectRect(kvtest::ScreenRectOf(*r), Rect::MinMaxRect(10, 685, 1250, 715), "inset");
}

TEST_F(RectTransformTest, A_local_position_set_on_the_transform_moves_the_anchored_position)
{
    RectTransform* r = MakeRect("r", {0.5f, 0.5f}, {40, 0}, {10, 10});
    r->GetObject().transform.SetLocalPosition({100, 50, 0});
    // Anchors in the parent's centre make local and anchored position the same numbers, and the
    // new value can be read before a frame has run.
    EXPECT_EQ(r->AnchoredPosition(), Vector2(100, 50));
    Frames(1);
    // The canvas centre is added: 640 + 100 and 360 + 50.
    EXPECT_EQ(r->GetObject().transform.Position(), engine::Vector3(740, 410, 0));
}

TEST_F(RectTransformTest, Screen_points_reach_local_space_through_rotation_and_scale)
{
    RectTransform* pivot = MakeRect("pivot", {0.5f, 0.5f}, {0, 0}, {100, 100});
    pivot->GetObject().transform.SetLocalScale({2, 2, 1});
    pivot->GetObject().transform.SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*pivot, {640, 380}, local));
    // a quarter turn points local x up the screen; at double scale 20 pixels are 10 units
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // At double scale the half width of 50 reaches 100 pixels from the centre, so 95 is inside and
    // 105 outside.
    EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(*pivot, {640 + 95, 360}));
    EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(*pivot, {640 + 105, 360}));
}

class SizeWatcher : public engine::UIBehaviour
{
public:
    // Counts the callbacks on the component, to be compared with the signal of the rectangle
    // itself.
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST_F(RectTransformTest, The_dimensions_changed_callback_runs_once_after_a_size_change)
{
    RectTransform* r = MakeRect("r", {0, 0}, {0, 0}, {100, 100});
    r->SetAnchors({0, 0}, {1, 0});
    auto* watcher = r->GetObject().AddComponent<SizeWatcher>();
    int signalled = 0;
    r->dimensions_changed.Subscribe([&] { ++signalled; });
    Frames(2);
    // The first layout of a new rectangle does not count as a change.
    EXPECT_EQ(watcher->changes, 0);
    // a wider screen stretches it
    Screen::SetSize(1600, 720);
    // Width and height both change before the next frame, and the two changes are reported as one.
    r->SetSizeDelta({0, 80});
    Frames(1);
    EXPECT_EQ(watcher->changes, 1);
    EXPECT_EQ(signalled, 1);
    r->SetAnchoredPosition({5, 5});
    Frames(2);
    // Moving the rectangle without resizing it raises no callback.
    EXPECT_EQ(watcher->changes, 1);
}

} // namespace
