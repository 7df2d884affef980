#pragma once
// Keeps a HUD panel inside the screen's safe area (notches and rounded corners): its anchors follow the safe area,
// re-fitted in the frame after the screen turns or changes size. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/rect_transform.hpp"

class UI_Safe_Area : public engine::Component
{
    KV_COMPONENT(UI_Safe_Area, engine::Component)

public:
    // the rectangle it adjusts, its own
    engine::Ref<engine::RectTransform> rectTransform;
    // the safe area last applied
    engine::Rect lastSafeArea;
    // the screen width and height last applied
    int lastScreenSize[2] = {0, 0};

    void Awake() override;
    void Update() override;

    // fits the rectangle to the current safe area
    void ApplySafeArea();
};
