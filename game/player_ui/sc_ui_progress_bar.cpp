/*
 * Turns a value and its maximum into an image's fill amount and tints the bar with its icon,
 * skipping whichever picture is not set.
 */
#include "player_ui/sc_ui_progress_bar.hpp"

#include <algorithm>

namespace TQ {

void SC_UI_Progress_Bar::SetValue(int value, int max)
{
    engine::Image* fill = image.Get();
    if (fill == nullptr) {
        return;
    }
    // The casts keep the fraction: 30 of 40 gives 0.75, where integer division would give 0.
    const float amount = max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
    fill->fill_amount = std::clamp(amount, 0.0f, 1.0f);
}

void SC_UI_Progress_Bar::SetColor(const engine::Color& color)
{
    if (engine::Image* fill = image.Get()) {
        fill->color = color;
    }
    if (engine::Image* picture = icon.Get()) {
        picture->color = color;
    }
}

} // namespace TQ
