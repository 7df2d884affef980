/*
 * Checks where layout groups, a grid and a size fitter put their children, measured as rectangles
 * on the screen. A test builds a panel, adds the layout component and its settings, creates
 * children with a size of their own and then runs a frame, in which the layout is carried out. The
 * expected numbers come from the panel's fixed place and from padding, spacing and cell sizes.
 * Screen y points up, so rows further down have smaller values.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::GridLayoutGroup;
using engine::LayoutRebuilder;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

class LayoutTest : public kvtest::UiTest
{
protected:
    // a 400x300 panel whose top-left corner is at (100, 600) on the screen
    RectTransform* Panel()
    {
        RectTransform* panel = MakeRect("panel", {0, 0}, {100, 300}, {400, 300});
        // With anchor and pivot both at the lower-left, the anchored position is the panel's
        // lower-left corner: x runs from 100 to 500 and y from 300 to 600.
        panel->SetPivot({0, 0});
        panel->SetAnchoredPosition({100, 300});
        return panel;
    }

    std::vector<RectTransform*> Children(RectTransform* parent, int count, Vector2 size)
    {
        std::vector<RectTransform*> out;
        for (int i = 0; i < count; ++i) {
            // The children all start on the same spot in the parent's centre, so any spread the
            // tests measure comes from the layout. Creation order is layout order.
            out.push_back(MakeRect("child", {0.5f, 0.5f}, {0, 0}, size, parent));
        }
        return out;
    }

    // top-left corner of a child on the screen
    static Vector2 TopLeft(const RectTransform& r)
    {
        const Rect s = kvtest::ScreenRectOf(r);
        return {s.XMin(), s.YMax()};
    }
};

TEST_F(LayoutTest, A_vertical_group_stacks_children_inside_its_padding_with_its_spacing)
{
    RectTransform* panel = Panel();
    auto* group = panel->GetObject().AddComponent<engine::VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the results show: 10 moves the left edge to 110,
    // 10 + 20 come off the width, and 5 lowers the first row.
    group->padding = {10, 20, 5, 0};
    group->spacing = 4;
    // With expansion off, the children stay packed at the top and the unused 197 units of the 300
    // remain below them.
    group->child_force_expand_height = false;
    group->child_control_width = true;
    const auto children = Children(panel, 3, {50, 30});
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        const Rect r = kvtest::ScreenRectOf(*children[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(r.XMin(), 110, 1e-3);
        // controlled width: the panel less the side padding
        EXPECT_NEAR(r.width, 370, 1e-3);
        // uncontrolled height: the child's own
        EXPECT_NEAR(r.height, 30, 1e-3);
        // A row starts its height plus the spacing below the previous one, so the tops are at 595,
        // 561 and 527.
        EXPECT_NEAR(r.YMax(), 600 - 5 - i * 34.0f, 1e-3) << i;
    }
    // The preferred height counts the padding and only the gaps between rows: 5 + 90 + 8 = 103,
    // independent of the panel's 300.
    EXPECT_NEAR(group->PreferredHeight(), 5 + 3 * 30 + 2 * 4, 1e-4);
}

TEST_F(LayoutTest, A_horizontal_group_shares_surplus_space_by_flexible_size)
{
    RectTransform* panel = Panel();
    auto* group = panel->GetObject().AddComponent<engine::HorizontalLayoutGroup>();
    group->child_control_width = true;
    group->child_control_height = true;
    const auto children = Children(panel, 2, {10, 10});
    auto* fixed = children[0]->GetObject().AddComponent<engine::LayoutElement>();
    fixed->preferred_width = 100;
    // A flexible width of 0 keeps this child at its preferred 100, whatever space is left over.
    fixed->flexible_width = 0;
    // Turned off so that the flexible widths alone decide who gets the surplus.
    group->child_force_expand_width = false;
    auto* flexible = children[1]->GetObject().AddComponent<engine::LayoutElement>();
    flexible->flexible_width = 1;
    Frames(1);
    EXPECT_NEAR(kvtest::ScreenRectOf(*children[0]).width, 100, 1e-3);
    // The 400 of the panel less the fixed 100 leaves 300, all of it for the only child with a
    // flexible share. It therefore starts at 100 + 100 = 200.
    EXPECT_NEAR(kvtest::ScreenRectOf(*children[1]).width, 300, 1e-3);
    EXPECT_NEAR(kvtest::ScreenRectOf(*children[1]).XMin(), 200, 1e-3);
    // The group controls the height too, so the child's own 10 gives way to the full height of the
    // panel.
    EXPECT_NEAR(kvtest::ScreenRectOf(*children[1]).height, 300, 1e-3);
}

TEST_F(LayoutTest, A_grid_places_cells_by_constraint_corner_and_axis)
{
    struct Case
    {
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        // column and row of cells 0, 1 and 4
        std::vector<std::pair<int, int>> cells;
    };
    const std::vector<Case> cases = {
        {GridLayoutGroup::Constraint::FixedColumnCount,
         3,
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         {{0, 0}, {1, 0}, {1, 1}}},
        {GridLayoutGroup::Constraint::FixedColumnCount,
         2,
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         {{0, 0}, {1, 0}, {0, 2}}},
        {GridLayoutGroup::Constraint::FixedRowCount,
         2,
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Vertical,
         {{0, 0}, {0, 1}, {2, 0}}},
        {GridLayoutGroup::Constraint::FixedColumnCount,
         3,
         GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::Axis::Horizontal,
         {{2, 0}, {1, 0}, {1, 1}}},
        // flexible: as many 60-wide columns as fit the 400 width less padding (6)
        {GridLayoutGroup::Constraint::Flexible,
         0,
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         {{0, 0}, {1, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        RectTransform* panel = Panel();
        auto* grid = panel->GetObject().AddComponent<GridLayoutGroup>();
        grid->padding = {8, 8, 4, 4};
        grid->cell_size = {50, 40};
        // Cell plus spacing gives a pitch of 60 across and 46 down, the factors used in the checks
        // below.
        grid->spacing = {10, 6};
        grid->constraint = c.constraint;
        grid->constraint_count = c.count;
        grid->start_corner = c.corner;
        grid->start_axis = c.axis;
        const auto cells = Children(panel, 6, {5, 5});
        Frames(1);
        // In the flexible case the inner width is 400 - 16 = 384. Six columns need 6 * 60 - 10 =
        // 350 and seven would need 410, so cell 4 is still in the first row.
        const std::size_t indices[3] = {0, 1, 4};
        for (int k = 0; k < 3; ++k) {
            const auto [column, row] = c.cells[static_cast<std::size_t>(k)];
            const Vector2 tl = TopLeft(*cells[indices[k]]);
            // Columns count from the left padding even with an upper-right start: cell 0 in column
            // 2 begins at 108 + 120 = 228, so the filling is mirrored within the block of columns.
            EXPECT_NEAR(tl.x, 100 + 8 + column * 60.0f, 1e-3) << static_cast<int>(c.constraint) << " cell " << k;
            EXPECT_NEAR(tl.y, 600 - 4 - row * 46.0f, 1e-3) << static_cast<int>(c.constraint) << " cell " << k;
            EXPECT_NEAR(kvtest::ScreenRectOf(*cells[indices[k]]).width, 50, 1e-3);
        }
        // Destroys the panel together with its cells before the next case builds its own, so the
        // pointers in cells must not be used past this point.
        engine::DestroyImmediate(&panel->GetObject());
    }
}

TEST_F(LayoutTest, A_content_size_fitter_makes_a_list_as_tall_as_its_texts)
{
    RectTransform* list = MakeRect("list", {0, 1}, {0, 0}, {300, 0});
    // Pivot and anchor are at the top-left, so the list grows downwards from a fixed top edge as
    // its height changes.
    list->SetPivot({0, 1});
    auto* group = list->GetObject().AddComponent<engine::VerticalLayoutGroup>();
    group->child_control_height = true;
    group->child_control_width = true;
    group->child_force_expand_height = false;
    group->spacing = 2;
    auto* fitter = list->GetObject().AddComponent<engine::ContentSizeFitter>();
    // Only the height is fitted. The width stays at 300, which is what makes the long text wrap.
    fitter->vertical_fit = engine::ContentSizeFitter::FitMode::PreferredSize;
    float expected = 0;
    for (const char* line : {"One", "Two lines: this text is long enough to wrap at three hundred units", "Три"}) {
        RectTransform* row = MakeRect("row", {0, 1}, {0, 0}, {0, 0}, list);
        auto* text = row->GetObject().AddComponent<engine::Text>();
        text->text = line;
        text->font_size = 20;
        // The row starts with no width and gets its 300 from the group in this frame. The
        // preferred height depends on that width, so it can only be read afterwards.
        Frames(1);
        expected += text->PreferredHeight();
    }
    Frames(1);
    // Three rows have two gaps of 2 between them.
    expected += 2 * 2;
    EXPECT_NEAR(list->GetRect().height, expected, 1e-2);
    // the long line wraps to two
    EXPECT_GT(expected - 4, 3 * engine::Font::Default()->LineHeight(20));
}

TEST_F(LayoutTest, ForceRebuildLayoutImmediate_places_children_added_in_the_same_frame)
{
    RectTransform* panel = Panel();
    auto* group = panel->GetObject().AddComponent<engine::HorizontalLayoutGroup>();
    group->spacing = 10;
    group->child_force_expand_width = false;
    // The panel goes through a frame while still empty, so the children below arrive after its
    // regular layout.
    Frames(1);
    const auto children = Children(panel, 2, {40, 40});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // No frame runs between creation and check, so the position can only come from the forced
    // rebuild: 100 + 40 + 10 = 150.
    EXPECT_NEAR(TopLeft(*children[1]).x, 150, 1e-3);
}

} // namespace
