/*
 * Computes the cell size at start and again whenever the object's own rectangle changes its
 * dimensions. UpdateCellSize() gathers the sizes and hands them to CellSize(), which does the
 * arithmetic without touching the grid. Awake() has to run first, as the later methods use the
 * references it finds.
 */
#include "player_ui/sc_ui_grid_layout_cell_size.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace TQ {

engine::Vector2 SC_UI_Grid_Layout_Cell_Size::CellSize(Axis axis, RatioMode mode, float ratio,
                                                      const engine::Vector2& own, float target,
                                                      const engine::GridLayoutGroup& grid)
{
    // At least 1, so that a count of 0 does not divide by zero.
    const float n = static_cast<float>(std::max(grid.constraint_count, 1));
    const engine::RectOffset& pad = grid.padding;
    const engine::Vector2 current = grid.cell_size;
    const bool fixed = mode == RatioMode::Fixed;
    switch (axis) {
    case Axis::X: {
        // n cells have n - 1 gaps: width 340, padding 20, spacing 10 and n = 3 give (340 - 20 -
        // 20) / 3 = 100.
        const float w = (own.x - static_cast<float>(pad.Horizontal()) - grid.spacing.x * (n - 1.0f)) / n;
        return {w, fixed ? w * ratio : current.y};
    }
    case Axis::Y: {
        const float h = (own.y - static_cast<float>(pad.Vertical()) - grid.spacing.y * (n - 1.0f)) / n;
        // Here the ratio is width over height, the reverse of the X case.
        return {fixed ? h * ratio : current.x, h};
    }
    case Axis::Width: {
        const float w = (target - static_cast<float>(pad.Horizontal())) / n;
        return {fixed ? w : current.x, w * ratio};
    }
    }
    return current;
}

void SC_UI_Grid_Layout_Cell_Size::Awake()
{
    transform_ = GetObject().GetComponent<engine::RectTransform>();
    grid_ = GetObject().GetComponent<engine::GridLayoutGroup>();
}

void SC_UI_Grid_Layout_Cell_Size::Start()
{
    if (engine::RectTransform* rect = transform_.Get()) {
        listener_ = rect->dimensions_changed.Subscribe([this] { UpdateCellSize(); });
    }
    UpdateCellSize();
}

void SC_UI_Grid_Layout_Cell_Size::OnDestroy()
{
    if (engine::RectTransform* rect = transform_.Get()) {
        rect->dimensions_changed.Unsubscribe(listener_);
    }
}

void SC_UI_Grid_Layout_Cell_Size::UpdateCellSize()
{
    engine::GridLayoutGroup* grid = grid_.Get();
    const engine::RectTransform* rect = transform_.Get();
    if (grid == nullptr || rect == nullptr) {
        return;
    }
    const engine::RectTransform* width_source = target_width.Get();
    // Width mode has nothing to measure without a target, so the grid keeps its cell size.
    if (expand == Axis::Width && width_source == nullptr) {
        return;
    }
    const engine::Rect own = rect->GetRect();
    const float target = width_source != nullptr ? width_source->GetRect().width : 0.0f;
    grid->cell_size = CellSize(expand, ratioMode, cellRatio, {own.width, own.height}, target, *grid);
}

} // namespace TQ
