/*
 * Computes the sizes and places of a tree of rectangles. LayoutRebuilder gathers the active
 * objects and runs four passes: horizontal inputs from the leaves up, horizontal placement from
 * the root down, then the same pair vertically, so heights can depend on final widths. A group
 * collects children_ in the first pass and relies on that list, and on the totals it stored, in
 * the later ones, so the passes cannot be reordered. LayoutUtility asks an object's components
 * what size they want, and both the groups and ContentSizeFitter act on the answers. Axis 0 is
 * horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/core/scratch.hpp"
#include "engine/ui/ui_internal.hpp"

namespace engine {

namespace {

template <class F> float LayoutProperty(const RectTransform& rect, F&& property, float default_value)
{
    // The highest priority with a usable answer wins, and equal priorities yield the larger value.
    // Two elements of priority 0 answering 80 and 120, beside one of priority 1 answering -1, give
    // 120.
    float value = default_value;
    int max_priority = INT_MIN;
    rect.GetObject().ForEachComponent([&](Component* c) {
        // The kind bit is tested before the cast, whose result is used without a null check. The
        // bit must therefore be set only on components that implement the interface.
        if ((ui_detail::KindsOf(*c) & ui_detail::kKindLayoutElement) == 0 || !c->IsActiveAndEnabled()) {
            return;
        }
        const auto* element = dynamic_cast<const ILayoutElement*>(c);
        const int priority = element->LayoutPriority();
        if (priority < max_priority) {
            return;
        }
        const float p = property(*element);
        // A negative value means no opinion. It leaves max_priority alone, so an element of lower
        // priority can still answer.
        if (p < 0) {
            return;
        }
        if (priority > max_priority) {
            value = p;
            max_priority = priority;
        } else if (p > value) {
            value = p;
        }
    });
    return value;
}

bool IgnoresLayout(const Object& object)
{
    // One enabled component that asks to be ignored is enough; a disabled one has no say.
    bool ignores = false;
    object.ForEachComponent([&ignores](Component* c) {
        if ((ui_detail::KindsOf(*c) & ui_detail::kKindLayoutIgnorer) != 0 && c->IsActiveAndEnabled() &&
            dynamic_cast<const ILayoutIgnorer*>(c)->IgnoreLayout()) {
            ignores = true;
        }
    });
    return ignores;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis)
{
    // The preferred size never falls below the minimum: a minimum of 50 with a preference of 30
    // gives 50.
    if (axis == 0) {
        return std::max(LayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f),
                        LayoutProperty(
                            rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f));
    }
    return std::max(LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f),
                    LayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

// ------------------------------------------------------------------------------------------------------------
// LayoutGroup

void LayoutGroup::CollectChildren()
{
    // Refilled in each horizontal input pass. The later passes use these raw pointers unchecked,
    // so a child must not be destroyed between the passes of one rebuild.
    children_.clear();
    for (const auto& child : GetObject().Children()) {
        // Children that are inactive, on their way out, without a RectTransform or ignoring layout
        // take no cell and leave no gap.
        if (!child->ActiveInHierarchy() || child->IsDestroying()) {
            continue;
        }
        RectTransform* rect = child->GetComponent<RectTransform>();
        if (rect == nullptr || IgnoresLayout(*child)) {
            continue;
        }
        children_.push_back(rect);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    CollectChildren();
}

void LayoutGroup::SetLayoutInputForAxis(float total_min, float total_preferred, float total_flexible, int axis)
{
    total_min_[axis] = total_min;
    total_preferred_[axis] = total_preferred;
    total_flexible_[axis] = total_flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
    // The alignment values run in rows of three, left to right and then top to bottom. Value 5 is
    // column 2 of row 1, so it gives 1 horizontally and 0.5 vertically.
    const int a = static_cast<int>(child_alignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required_space_without_padding) const
{
    const float padding_total = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = GetRectTransform().GetRect().Size()[axis];
    // With a width of 300, padding of 10 on both sides and content of 200, the surplus is 80;
    // centred, the content starts at 10 + 40 = 50. The required space must come without padding,
    // which is added here. If the content is too large the surplus is negative, and any alignment
    // other than left or top moves the start outward.
    const float surplus = available - (required_space_without_padding + padding_total);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size)
{
    // Vertical positions are distances from the top edge, so a larger position lies further down.
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                        size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position)
{
    // For children whose size the group does not control: they are moved and keep the size they
    // have.
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis]);
}

// ------------------------------------------------------------------------------------------------------------
// HorizontalOrVerticalLayoutGroup

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control_size, bool force_expand,
                                                 float& min, float& preferred, float& flexible) const
{
    // A child the group does not control reports its current size as both minimum and preferred,
    // so it counts in the totals as something that neither shrinks nor grows.
    if (!control_size) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a weight of at least 1, and a child that asks for 3 keeps 3. It
    // applies to uncontrolled children too: their cell grows, and SetChildrenAlongAxis aligns them
    // inside it.
    if (force_expand) {
        flexible = std::max(flexible, 1.0f);
    }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool is_vertical)
{
    // Sizes add up along the direction of stacking, while across it the largest child counts. With
    // total padding 20, spacing 5 and minimums of 40 and 60, the total is 20 + 45 + 65 - 5 = 120 +
    // 5 = 125 along the stack and 60 + 20 = 80 across it.
    const float padding_total = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const bool control = axis == 0 ? child_control_width : child_control_height;
    const bool expand = axis == 0 ? child_force_expand_width : child_force_expand_height;
    float total_min = padding_total;
    float total_preferred = padding_total;
    float total_flexible = 0;
    // True when this axis runs across the stack: the vertical axis of a horizontal group, or the
    // horizontal axis of a vertical one.
    const bool along_other_axis = is_vertical ^ (axis == 1);
    for (RectTransform* child : children_) {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
        ChildSizes(*child, axis, control, expand, min, preferred, flexible);
        if (along_other_axis) {
            total_min = std::max(min + padding_total, total_min);
            total_preferred = std::max(preferred + padding_total, total_preferred);
            total_flexible = std::max(flexible, total_flexible);
        } else {
            total_min += min + spacing;
            total_preferred += preferred + spacing;
            total_flexible += flexible;
        }
    }
    // The loop added a gap after each child, but the last one has none after it. An empty group
    // has no gap to take back.
    if (!along_other_axis && !children_.empty()) {
        total_min -= spacing;
        total_preferred -= spacing;
    }
    // SetChildrenAlongAxis interpolates from minimum to preferred and needs that range not to run
    // backwards.
    total_preferred = std::max(total_min, total_preferred);
    SetLayoutInputForAxis(total_min, total_preferred, total_flexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool is_vertical)
{
    const float size = GetRectTransform().GetRect().Size()[axis];
    const bool control = axis == 0 ? child_control_width : child_control_height;
    const bool expand = axis == 0 ? child_force_expand_width : child_force_expand_height;
    const float alignment = AlignmentOnAxis(axis);
    const bool along_other_axis = is_vertical ^ (axis == 1);
    const float padding_total = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const int count = static_cast<int>(children_.size());

    // Across the stack the children do not compete for space; each is sized and aligned against
    // the full inner extent.
    if (along_other_axis) {
        const float inner = size - padding_total;
        for (RectTransform* child : children_) {
            float min = 0;
            float preferred = 0;
            float flexible = 0;
            ChildSizes(*child, axis, control, expand, min, preferred, flexible);
            // The child takes the inner extent, held between its minimum and its preferred size,
            // or up to the full size if it is flexible. With inner 80, minimum 20 and preferred 50
            // the result is 50, and with a flexible weight 80. The inner max keeps the upper bound
            // from dropping below the lower one, which std::clamp requires.
            const float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within the cell: a child of 50 in a
                // cell of 80, centred, moves by 15.
                const float offset_in_cell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offset_in_cell);
            }
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexible_multiplier = 0;
    // Space beyond the preferred total either goes to flexible children or, when there are none,
    // shifts the whole block by the alignment. The stored total includes padding, which
    // StartOffset adds itself, so it is taken out first.
    const float surplus = size - TotalPreferred(axis);
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0) {
            position = StartOffset(axis, TotalPreferred(axis) - padding_total);
        } else if (TotalFlexible(axis) > 0) {
            // Surplus is shared by weight: 60 units over weights 1 and 2 make a multiplier of 20,
            // so the children gain 20 and 40.
            flexible_multiplier = surplus / TotalFlexible(axis);
        }
    }
    // When space falls short of the preferred total, the children all give way by the same
    // fraction. A size of 150 between totals of 100 and 200 gives 0.5, and a child with minimum 30
    // and preferred 70 gets 50. Equal totals are left out because the division would be by zero.
    float min_max_lerp = 0;
    if (TotalMin(axis) != TotalPreferred(axis)) {
        min_max_lerp = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    }
    for (int k = 0; k < count; ++k) {
        // Reversal changes only the order in which cells are handed out; children_ itself stays as
        // collected.
        RectTransform& child = *children_[static_cast<std::size_t>(reverse_arrangement ? count - 1 - k : k)];
        float min = 0;
        float preferred = 0;
        float flexible = 0;
        // The sizes are asked for again, not remembered. They have to match what CalcAlongAxis
        // saw, or the cells would not add up to the stored totals.
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        float child_size = min + (preferred - min) * min_max_lerp;
        child_size += flexible * flexible_multiplier;
        if (control) {
            SetChildAlongAxis(child, axis, position, child_size);
        } else {
            const float offset_in_cell = (child_size - child.SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, position + offset_in_cell);
        }
        // Advances by the cell, not by the child's own size, so a smaller uncontrolled child does
        // not pull the next one closer.
        position += child_size + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Has to come first: it refills children_, which the calculation below and the three later
    // passes read.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}

void HorizontalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}

void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}

// ------------------------------------------------------------------------------------------------------------
// GridLayoutGroup

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(children_.size());
    const int n = std::max(constraint_count, 1);
    int min_columns = 1;
    int preferred_columns = 1;
    // A fixed column count settles the width outright and a fixed row count derives it. Otherwise
    // one column is the minimum and a roughly square grid is preferred: 10 children ask for 4
    // columns.
    if (constraint == Constraint::FixedColumnCount) {
        min_columns = preferred_columns = n;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up, so 10 children in 3 rows need 4 columns. The small subtraction keeps a
        // quotient that rounding left just above a whole number from adding an empty column.
        min_columns = preferred_columns =
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(n) - 0.001f));
    } else {
        min_columns = 1;
        preferred_columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float h = static_cast<float>(padding.Horizontal());
    // Each column counts one gap and the surplus last one is taken off: 4 columns of 50 with
    // spacing 10 need 230 plus padding. The -1 is passed over by LayoutProperty, so the grid
    // claims no flexible width.
    SetLayoutInputForAxis(h + (cell_size.x + spacing.x) * static_cast<float>(min_columns) - spacing.x,
                          h + (cell_size.x + spacing.x) * static_cast<float>(preferred_columns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int count = static_cast<int>(children_.size());
    const int n = std::max(constraint_count, 1);
    int min_rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        min_rows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(n) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        min_rows = n;
    } else {
        // The width is already set when this pass runs, so the columns that fit can be counted.
        // Spacing is added once because the last column needs no gap: a width of 320 with cells of
        // 100 and spacing 10 holds 330 / 110 = 3 columns, and 7 children then need 3 rows. The
        // small addition keeps an exact fit from losing a column to rounding.
        const float width = GetRectTransform().GetRect().width;
        const int cells_x = std::max(
            1, static_cast<int>(std::floor((width - static_cast<float>(padding.Horizontal()) + spacing.x + 0.001f) /
                                           (cell_size.x + spacing.x))));
        min_rows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cells_x)));
    }
    const float space =
        static_cast<float>(padding.Vertical()) + (cell_size.y + spacing.y) * static_cast<float>(min_rows) - spacing.y;
    // Minimum and preferred height are equal, since the number of rows is settled by now.
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    const int count = static_cast<int>(children_.size());
    if (axis == 0) {
        // the first pass only sizes the cells; positions follow with the heights
        for (RectTransform* child : children_) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(cell_size);
        }
        return;
    }
    // Both coordinates are set in this vertical pass, because a cell's row and column depend on
    // each other and on both extents of the rectangle.
    const Rect rect = GetRectTransform().GetRect();
    const int n = std::max(constraint_count, 1);
    int cells_x = 1;
    int cells_y = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cells_x = n;
        if (count > cells_x) {
            // Integer division rounded up: 7 children in 3 columns make 2 full rows and a third
            // begun one.
            cells_y = count / cells_x + (count % cells_x > 0 ? 1 : 0);
        }
    } else if (constraint == Constraint::FixedRowCount) {
        cells_y = n;
        if (count > cells_y) {
            cells_x = count / cells_y + (count % cells_y > 0 ? 1 : 0);
        }
    } else {
        // A step of zero or less would let any number of cells fit and cannot be divided by.
        // INT_MAX stands for no limit and is cut down to the child count further below.
        cells_x = cell_size.x + spacing.x <= 0
                      ? INT_MAX
                      : std::max(1, static_cast<int>(std::floor(
                                        (rect.width - static_cast<float>(padding.Horizontal()) + spacing.x + 0.001f) /
                                        (cell_size.x + spacing.x))));
        cells_y = cell_size.y + spacing.y <= 0
                      ? INT_MAX
                      : std::max(1, static_cast<int>(std::floor(
                                        (rect.height - static_cast<float>(padding.Vertical()) + spacing.y + 0.001f) /
                                        (cell_size.y + spacing.y))));
    }
    // The corner values pair up as bits: the remainder selects right over left, the quotient
    // bottom over top.
    const int corner_x = static_cast<int>(start_corner) % 2;
    const int corner_y = static_cast<int>(start_corner) / 2;
    int per_main_axis = 0;
    int actual_x = 0;
    int actual_y = 0;
    // An empty grid still needs an upper bound of at least 1, or the clamps below would have their
    // bounds reversed.
    const int safe_count = std::max(count, 1);
    // Alignment should act on the cells in use, not on those that would fit. With room for 10
    // columns and 4 rows but only 3 children, the block is 3 by 1, while per_main_axis stays 10
    // for the index arithmetic.
    if (start_axis == Axis::Horizontal) {
        per_main_axis = cells_x;
        actual_x = std::clamp(cells_x, 1, safe_count);
        actual_y = std::clamp(
            cells_y, 1,
            std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per_main_axis)))));
    } else {
        per_main_axis = cells_y;
        actual_y = std::clamp(cells_y, 1, safe_count);
        actual_x = std::clamp(
            cells_x, 1,
            std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per_main_axis)))));
    }
    const Vector2 required{static_cast<float>(actual_x) * cell_size.x + static_cast<float>(actual_x - 1) * spacing.x,
                           static_cast<float>(actual_y) * cell_size.y + static_cast<float>(actual_y - 1) * spacing.y};
    const Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        // With 3 cells to a line, child 7 lands in column 1 of row 2 when filling by rows, and in
        // column 2 of row 1 when filling by columns.
        if (start_axis == Axis::Horizontal) {
            x = i % per_main_axis;
            y = i / per_main_axis;
        } else {
            x = i / per_main_axis;
            y = i % per_main_axis;
        }
        // Starting from the right or bottom mirrors the index within the occupied block: in 3
        // columns, column 0 becomes 2. An incomplete last line thus leaves its gap on the opposite
        // side.
        if (corner_x == 1) {
            x = actual_x - 1 - x;
        }
        if (corner_y == 1) {
            y = actual_y - 1 - y;
        }
        RectTransform& child = *children_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cell_size.x + spacing.x) * static_cast<float>(x), cell_size.x);
        SetChildAlongAxis(child, 1, start.y + (cell_size.y + spacing.y) * static_cast<float>(y), cell_size.y);
    }
}

// ------------------------------------------------------------------------------------------------------------
// ContentSizeFitter

namespace {

void FitAlongAxis(const ContentSizeFitter& fitter, int axis)
{
    const ContentSizeFitter::FitMode fit = axis == 0 ? fitter.horizontal_fit : fitter.vertical_fit;
    if (fit == ContentSizeFitter::FitMode::Unconstrained) {
        return;
    }
    // The size comes from the layout elements on the fitter's own object, whose inputs for this
    // axis were calculated in the pass just before. The anchors stay as they are.
    RectTransform& rect = fitter.GetRectTransform();
    const float size = fit == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                                  : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

} // namespace

void ContentSizeFitter::SetLayoutHorizontal()
{
    FitAlongAxis(*this, 0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    FitAlongAxis(*this, 1);
}

// ------------------------------------------------------------------------------------------------------------
// LayoutRebuilder

namespace {

// One object of the rebuilt tree: its rectangle and its layout components, as ranges of the rebuild's flat lists.
struct LayoutNode
{
    RectTransform* rect;
    // Ranges are half open: an object without components of a kind has equal begin and end. They
    // are indices rather than pointers because the lists may move in memory while they grow.
    std::uint32_t elements_begin, elements_end;
    std::uint32_t self_begin, self_end;
    std::uint32_t groups_begin, groups_end;
};

// What one rebuild collects. The lists are leased from pools, so a rebuild every frame allocates nothing once
// they have grown; a rebuild started from a layout callback takes lists of its own.
struct LayoutTree
{
    ScratchVectors<LayoutNode>::Leased nodes;
    ScratchVectors<ILayoutElement*>::Leased elements;
    ScratchVectors<ILayoutController*>::Leased self_controllers;
    // Shares a pool with self_controllers but is a lease of its own, so the two lists stay
    // separate.
    ScratchVectors<ILayoutController*>::Leased group_controllers;

    LayoutTree() : nodes(NodePool().Lease()), elements(ElementPool().Lease()), self_controllers(ControllerPool().Lease()),
                   group_controllers(ControllerPool().Lease())
    {
    }

    static ScratchVectors<LayoutNode>& NodePool()
    {
        // Created on first use and kept until the program ends, which lets the grown capacity
        // carry over from one rebuild to the next.
        static ScratchVectors<LayoutNode> pool;
        return pool;
    }
    static ScratchVectors<ILayoutElement*>& ElementPool()
    {
        static ScratchVectors<ILayoutElement*> pool;
        return pool;
    }
    static ScratchVectors<ILayoutController*>& ControllerPool()
    {
        static ScratchVectors<ILayoutController*> pool;
        return pool;
    }

    void Collect(Object& object)
    {
        // Stops the whole branch here: nothing below an inactive object, or below one without a
        // RectTransform, takes part in the rebuild.
        if (!object.ActiveInHierarchy() || object.IsDestroying()) {
            return;
        }
        RectTransform* rect = object.GetComponent<RectTransform>();
        if (rect == nullptr) {
            return;
        }
        const auto size = [](const auto& list) { return static_cast<std::uint32_t>(list->size()); };
        // The begins are taken before the object's components are listed; the zeros are filled in
        // afterwards.
        LayoutNode node{rect, size(elements), 0, size(self_controllers), 0, size(group_controllers), 0};
        object.ForEachComponent([this](Component* c) {
            const std::uint32_t kinds = ui_detail::KindsOf(*c);
            constexpr std::uint32_t kLayoutKinds =
                ui_detail::kKindLayoutElement | ui_detail::kKindLayoutGroup | ui_detail::kKindLayoutSelfController;
            if ((kinds & kLayoutKinds) == 0 || !c->IsActiveAndEnabled()) {
                return;
            }
            if ((kinds & ui_detail::kKindLayoutElement) != 0) {
                elements->push_back(dynamic_cast<ILayoutElement*>(c));
            }
            // A component that is both group and self controller is listed once, as a group, so
            // its layout methods do not run twice in a pass.
            if ((kinds & ui_detail::kKindLayoutGroup) != 0) {
                group_controllers->push_back(dynamic_cast<ILayoutGroup*>(c));
            } else if ((kinds & ui_detail::kKindLayoutSelfController) != 0) {
                self_controllers->push_back(dynamic_cast<ILayoutSelfController*>(c));
            }
        });
        // The ends must be read before descending, or the ranges would swallow the components of
        // the children.
        node.elements_end = size(elements);
        node.self_end = size(self_controllers);
        node.groups_end = size(group_controllers);
        nodes->push_back(node);
        for (std::size_t i = 0; i < object.Children().size(); ++i) {
            Collect(*object.Children()[i]);
        }
    }

    // inputs children first (the reverse of the top-down order)
    template <class F> void ElementsBottomUp(F&& call)
    {
        // Collect stores an object ahead of its descendants, so walking backwards reaches all
        // descendants before their ancestor, and a group can build on inputs its children have
        // just calculated.
        for (auto it = nodes->rbegin(); it != nodes->rend(); ++it) {
            for (std::uint32_t i = it->elements_begin; i < it->elements_end; ++i) {
                call(*(*elements)[i]);
            }
        }
    }
    // controllers top down, each object's own size before its children's places
    template <class F> void ControllersTopDown(F&& call)
    {
        for (const LayoutNode& n : *nodes) {
            for (std::uint32_t i = n.self_begin; i < n.self_end; ++i) {
                call(*(*self_controllers)[i]);
            }
            for (std::uint32_t i = n.groups_begin; i < n.groups_end; ++i) {
                call(*(*group_controllers)[i]);
            }
        }
    }
};

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect)
{
    LayoutTree tree;
    tree.Collect(rect.GetObject());
    // With no controller in the tree nothing would act on the inputs, so calculating them is
    // skipped.
    if (tree.self_controllers->empty() && tree.group_controllers->empty()) {
        return;
    }
    // widths before heights
    tree.ElementsBottomUp([](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    // A parent's width is settled before the groups below divide their own.
    tree.ControllersTopDown([](ILayoutController& c) { c.SetLayoutHorizontal(); });
    // Runs only after the widths are placed, because heights may follow from them: a flexible
    // GridLayoutGroup counts its columns from its width here.
    tree.ElementsBottomUp([](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    tree.ControllersTopDown([](ILayoutController& c) { c.SetLayoutVertical(); });
}

} // namespace engine
