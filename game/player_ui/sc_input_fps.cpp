/*
 * Sums the momentary rate of each frame, turns the sum into a mean once enough frames are counted,
 * and composes the label only when a shown value has changed.
 */
#include "player_ui/sc_input_fps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

namespace {

// 19 is red, 20 to 39 yellow, 40 and above lime.
const char* RateColor(int rate)
{
    if (rate < 20) {
        return "red";
    }
    return rate >= 40 ? "lime" : "yellow";
}

// Here low is good: up to 40 is lime, 41 to 45 yellow, 46 and above red.
const char* TemperatureColor(int degrees)
{
    if (degrees >= 46) {
        return "red";
    }
    return degrees <= 40 ? "lime" : "yellow";
}

} // namespace

void SC_Input_Fps::Start()
{
    if (lab_fps.Get() == nullptr) {
        lab_fps = GetObject().GetComponent<engine::Text>();
    }
    // Until this call raises fps_low to 1000, its starting value of 0 wins every minimum;
    // afterwards the next update brings it down to the current mean.
    Invoke("StartLowFPS", kLowMarkDelay);
}

void SC_Input_Fps::Update()
{
    if (!draw_fps || engine::Time::time_scale != 1.0f) {
        return;
    }
    // A frame of zero length would divide by zero, so it is not counted.
    if (engine::Time::delta_time > 0.0f) {
        fps_count += 1;
        fps_full += 1.01f / engine::Time::delta_time;
    }
    if (static_cast<float>(fps_count) >= fps_count_max) {
        // This is the mean of the frames' rates, cut to a whole number: 50 frames of 0.02 s add
        // 50.5 each, 2525 in all, giving 50.
        fps = static_cast<int>(fps_full / fps_count_max);
        fps_count = 0;
        fps_full = 0.0f;
    }
    if (draw_low_fps) {
        fps_low = std::min(fps_low, static_cast<float>(fps));
    }
    // -1 stands for a low mark that is off, so switching the mark on or off also counts as a
    // change and rewrites the text.
    const float low = draw_low_fps ? fps_low : -1.0f;
    if (fps == shown_fps_ && Temperature == shown_temperature_ && low == shown_low_) {
        return;
    }
    shown_fps_ = fps;
    shown_temperature_ = Temperature;
    shown_low_ = low;
    if (engine::Text* label = lab_fps.Get()) {
        label->text = ComposeText();
    }
}

std::string SC_Input_Fps::ComposeText() const
{
    std::string out = title;
    out += " <color=";
    out += RateColor(fps);
    out += ">";
    // Only the printed number is clamped; before the first mean, fps is 0 and shows as 1 in red.
    out += std::to_string(std::clamp(fps, 1, 1000));
    out += "</color>";
    if (draw_low_fps) {
        out += " L ";
        out += std::to_string(static_cast<int>(std::ceil(fps_low)));
    }
    if (Temperature > 0) {
        out += " (<color=";
        out += TemperatureColor(Temperature);
        out += ">";
        out += std::to_string(Temperature);
        out += "\u00b0</color>)";
    }
    return out;
}

} // namespace TQ
