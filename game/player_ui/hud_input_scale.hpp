#pragma once
// The pixel scale of pointer drags on the HUD: a drag delta in screen pixels is divided by the fixed-DPI resolution
// scaling factor (never below 0.01), so that look speed does not change with the render resolution.

#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/render/quality_settings.hpp"

namespace TQ::Hud {

inline engine::Vector2 DragDelta(const engine::Vector2& delta)
{
    const float factor = std::max(engine::QualitySettings::resolution_scaling_fixed_dpi_factor, 0.01f);
    return delta / factor;
}

} // namespace TQ::Hud
