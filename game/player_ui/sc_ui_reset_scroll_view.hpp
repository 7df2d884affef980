#pragma once
// Snaps a scroll view's content back into place whenever it is shown: both offsets of its rectangle become (0, 0),
// so that it fills its anchors exactly again. Per scene.

#include "engine/core/component.hpp"

class SC_UI_Reset_Scroll_View : public engine::Component
{
    KV_COMPONENT(SC_UI_Reset_Scroll_View, engine::Component)

public:
    void OnEnable() override;
};
