#pragma once
// SC_UI_Grid_Layout_Cell_Size: sizes the cells of its grid so that the grid's constraint count of them fills its
// width or height (or a target's width), with a fixed ratio or the grid's other dimension kept. Lives with window
// templates.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"

namespace TQ {

class SC_UI_Grid_Layout_Cell_Size : public engine::Component
{
    KV_COMPONENT(SC_UI_Grid_Layout_Cell_Size, engine::Component)

public:
    enum class Axis : int
    {
        X = 0,
        Y = 1,
        Width = 2,
    };
    enum class RatioMode : int
    {
        Free = 0,
        Fixed = 1,
    };

    Axis expand = Axis::X;
    RatioMode ratioMode = RatioMode::Free;
    float cellRatio = 1.0f;
    engine::Ref<engine::RectTransform> target_width;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // recomputes the grid's cell size
    void UpdateCellSize();
    // the cell size for a rectangle of size own (the target's width in Width mode) and the grid's settings
    static engine::Vector2 CellSize(Axis axis, RatioMode mode, float ratio, const engine::Vector2& own,
                                    float target_width, const engine::GridLayoutGroup& grid);

    KV_FIELDS(SC_UI_Grid_Layout_Cell_Size, expand, ratioMode, cellRatio, target_width)

private:
    engine::Ref<engine::RectTransform> transform_;
    engine::Ref<engine::GridLayoutGroup> grid_;
    int listener_ = 0;
};

} // namespace TQ
