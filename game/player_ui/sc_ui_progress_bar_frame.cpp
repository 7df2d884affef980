/*
 * Shows a bar's value by choosing the image's sprite from a row of frames instead of changing its
 * fill.
 */
#include "player_ui/sc_ui_progress_bar_frame.hpp"

#include <algorithm>
#include <cmath>

namespace TQ {

int SC_UI_Progress_Bar_Frame::FrameIndex(int value, int max, int count)
{
    if (count <= 0 || max <= 0) {
        return 0;
    }
    const float fraction = static_cast<float>(std::clamp(value, 0, max)) / static_cast<float>(max);
    // Rounding up keeps a small value from looking empty: with 5 frames, 1 of 100 gives ceil(0.04)
    // = frame 1, and 100 gives frame 4.
    const int index = static_cast<int>(std::ceil(fraction * static_cast<float>(count - 1)));
    return std::clamp(index, 0, count - 1);
}

void SC_UI_Progress_Bar_Frame::SetValue(int value, int max)
{
    engine::Image* picture = image.Get();
    if (picture == nullptr || frames.empty()) {
        return;
    }
    picture->sprite = frames[static_cast<std::size_t>(FrameIndex(value, max, static_cast<int>(frames.size())))];
}

} // namespace TQ
