/*
 * Turns the touches of a frame into a movement direction and places the knob. Update works out the
 * centre, takes the first touch inside the catch radius, derives the knob offset and the direction
 * from it and then moves the knob's rectangle. The centre's shift, the radius, the scale and the
 * pressed flag carry over between calls, so a touch is tested against values the previous call
 * left.
 */
#include "player_ui/sc_input_joystick.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "player_ui/hud_shared.hpp"

namespace TQ {

namespace {

// a held finger may drift this much further out than the catch radius
constexpr float kHeldRadiusFactor = 1.5f;

} // namespace

void SC_Input_Joystick::Update()
{
    const float width = static_cast<float>(engine::Screen::width);
    const float height = static_cast<float>(engine::Screen::height);
    position1 = engine::Vector2((position.x - offset_position.x) * width, (position.y - offset_position.y) * height);

    bool taken = false;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        touch_pos = engine::Vector2(touch.position.x, height - touch.position.y);
        const engine::Vector2 offset = touch_pos - position1;
        // scale is set at the end of Update and starts at 0, so the very first call accepts a
        // touch only at the exact centre.
        if (offset.Magnitude() > radius * scale) {
            continue;
        }
        in_side_touch_position = touch_pos;
        if (touch.phase == engine::TouchPhase::Began && !statical && width > 0 && height > 0) {
            // The shift puts the next call's centre under the finger: at width 1000 and position.x
            // 0.15, a touch at 200 stores -0.05, and 0.15 + 0.05 gives 200.
            offset_position = engine::Vector2((position.x * width - touch_pos.x) / width,
                                              (position.y * height - touch_pos.y) / height);
        }
        pressed = true;
        radius = kHeldRadiusFactor * radius_max;
        touch_position = offset;
        taken = true;
        break;
    }
    if (!taken) {
        // The shift outlives the release by one call, because pressed is still true in the first
        // call without a touch.
        if (!pressed) {
            offset_position = engine::Vector2();
        }
        radius = radius_max;
        pressed = false;
        in_side_touch_position = engine::Vector2();
        touch_position = engine::Vector2();
    }

    const float r = radius_min * scale;
    joystick_position = touch_position;
    if (joystick_position.Magnitude() > r) {
        joystick_position = r > 0 ? joystick_position.Normalized() * r : engine::Vector2();
    }
    if (r > 0) {
        // Taken from the touch, not from the limited knob: with r 120, a touch at (200, 200) gives
        // (1, 1) while the knob stops near (85, 85).
        direction = engine::Vector2(std::clamp(touch_position.x / r, -1.0f, 1.0f),
                                    std::clamp(touch_position.y / r, -1.0f, 1.0f));
    } else {
        direction = engine::Vector2();
    }
    if (direction.Magnitude() <= min_magnitude) {
        direction = engine::Vector2();
    }
    position2 = position1 + joystick_position;
    scale = static_cast<float>((engine::Screen::width + engine::Screen::height) / 10);

    if (engine::RectTransform* knob = image.Get(); knob != nullptr && width > 0 && height > 0) {
        const engine::Vector2 anchor(position2.x / width, 1.0f - position2.y / height);
        // moving a rectangle invalidates every cached one: only when the knob moved
        if (knob->AnchorMin() != anchor || knob->AnchorMax() != anchor) {
            knob->SetAnchors(anchor, anchor);
        }
    }
}

void SC_Input_Joystick::ShowKnob(bool on)
{
    if (engine::RectTransform* knob = image.Get()) {
        Hud::SetActive(&knob->GetObject(), on);
    }
}

void SC_Input_Joystick::OnEnable()
{
    direction = engine::Vector2();
    ShowKnob(true);
}

void SC_Input_Joystick::OnDisable()
{
    direction = engine::Vector2();
    ShowKnob(false);
}

} // namespace TQ
