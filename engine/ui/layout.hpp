#pragma once
// Automatic layout: LayoutElement (sizes set by hand), the horizontal, vertical and grid layout groups that
// place their children, and ContentSizeFitter (a rectangle as large as its content). The UI update rebuilds
// the layout of every canvas before drawing; LayoutRebuilder rebuilds a sub-tree at once, for code that reads
// the result in the same frame.
//
// Layout groups place children from their top-left corner: they anchor each child to the top and left edges
// and set its position (and, where they control it, its size).

#include <vector>

#include "engine/ui/layout_element.hpp"
#include "engine/ui/text_generator.hpp"
#include "engine/ui/ui_behaviour.hpp"

namespace engine {

struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }

    KV_FIELDS(RectOffset, left, right, top, bottom)
};

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer
{
    KV_COMPONENT(LayoutElement, UIBehaviour)

public:
    // the object is left out of its parent's layout
    bool ignore_layout = false;
    // -1: not set
    float min_width = -1;
    float min_height = -1;
    float preferred_width = -1;
    float preferred_height = -1;
    float flexible_width = -1;
    float flexible_height = -1;
    int layout_priority = 1;

    KV_FIELDS(LayoutElement, ignore_layout, min_width, min_height, preferred_width, preferred_height, flexible_width,
              flexible_height, layout_priority)

    float MinWidth() const override { return min_width; }
    float PreferredWidth() const override { return preferred_width; }
    float FlexibleWidth() const override { return flexible_width; }
    float MinHeight() const override { return min_height; }
    float PreferredHeight() const override { return preferred_height; }
    float FlexibleHeight() const override { return flexible_height; }
    int LayoutPriority() const override { return layout_priority; }
    bool IgnoreLayout() const override { return ignore_layout; }
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup
{
    KV_COMPONENT(LayoutGroup, UIBehaviour)

public:
    RectOffset padding;
    TextAnchor child_alignment = TextAnchor::UpperLeft;

    KV_FIELDS(LayoutGroup, padding, child_alignment)

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return total_min_[0]; }
    float PreferredWidth() const override { return total_preferred_[0]; }
    float FlexibleWidth() const override { return total_flexible_[0]; }
    float MinHeight() const override { return total_min_[1]; }
    float PreferredHeight() const override { return total_preferred_[1]; }
    float FlexibleHeight() const override { return total_flexible_[1]; }

    // the children it places: active, with a rectangle, not ignoring layout
    const std::vector<RectTransform*>& RectChildren() const { return children_; }

protected:
    void CollectChildren();
    void SetLayoutInputForAxis(float total_min, float total_preferred, float total_flexible, int axis);
    float TotalMin(int axis) const { return total_min_[axis]; }
    float TotalPreferred(int axis) const { return total_preferred_[axis]; }
    float TotalFlexible(int axis) const { return total_flexible_[axis]; }
    // where content of this size (padding excluded) starts, by the child alignment
    float StartOffset(int axis, float required_space_without_padding) const;
    float AlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);

    std::vector<RectTransform*> children_;

private:
    float total_min_[2] = {0, 0};
    float total_preferred_[2] = {0, 0};
    float total_flexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    KV_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

public:
    float spacing = 0;
    bool child_force_expand_width = true;
    bool child_force_expand_height = true;
    // the group sets its children's sizes from their layout sizes; otherwise children keep their own
    bool child_control_width = false;
    bool child_control_height = false;
    bool reverse_arrangement = false;

    KV_FIELDS_DERIVED(HorizontalOrVerticalLayoutGroup, LayoutGroup, spacing, child_force_expand_width,
                      child_force_expand_height, child_control_width, child_control_height, reverse_arrangement)

protected:
    void CalcAlongAxis(int axis, bool is_vertical);
    void SetChildrenAlongAxis(int axis, bool is_vertical);

private:
    void ChildSizes(RectTransform& child, int axis, bool control_size, bool force_expand, float& min, float& preferred,
                    float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    KV_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    KV_FIELDS_DERIVED(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    KV_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    KV_FIELDS_DERIVED(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup
{
    KV_COMPONENT(GridLayoutGroup, LayoutGroup)

public:
    enum class Corner
    {
        UpperLeft,
        UpperRight,
        LowerLeft,
        LowerRight,
    };
    enum class Axis
    {
        Horizontal,
        Vertical,
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount,
    };

    Corner start_corner = Corner::UpperLeft;
    // cells fill rows first (Horizontal) or columns first
    Axis start_axis = Axis::Horizontal;
    Vector2 cell_size{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraint_count = 2;

    KV_FIELDS_DERIVED(GridLayoutGroup, LayoutGroup, start_corner, start_axis, cell_size, spacing, constraint,
                      constraint_count)

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
};

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController
{
    KV_COMPONENT(ContentSizeFitter, UIBehaviour)

public:
    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize,
    };

    FitMode horizontal_fit = FitMode::Unconstrained;
    FitMode vertical_fit = FitMode::Unconstrained;

    KV_FIELDS(ContentSizeFitter, horizontal_fit, vertical_fit)

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// The sizes a rectangle reports to layouts: of the layout elements on its object, the highest priority's values
// count, and among equal priorities the largest; values below 0 have no say.
struct LayoutUtility
{
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
};

struct LayoutRebuilder
{
    // Lays out the rectangle and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Layouts are rebuilt every UI update; kept so that calls read alike.
    static void MarkLayoutForRebuild(RectTransform& rect) { (void)rect; }
};

} // namespace engine
