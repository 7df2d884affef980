/*
 * Moves a switch toward the position and colours that ON calls for. Switch only flips ON and
 * leaves the movement to Update, while SetValue, Start and OnEnable place everything at once
 * through UpdateVisual. Start measures the width that Target needs and hooks the button.
 */
#include "player_ui/sc_ui_switch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_UI_Switch::Switch()
{
    ON = !ON;
}

void SC_UI_Switch::SetValue(bool on)
{
    ON = on;
    UpdateVisual();
}

void SC_UI_Switch::UpdateVisual()
{
    if (engine::RectTransform* knob = toggle.Get()) {
        knob->SetAnchoredPosition(engine::Vector2(Target(), knob->AnchoredPosition().y));
    }
    for (const auto& image : color_images) {
        if (engine::Image* picture = image.Get()) {
            picture->color = ON ? color_on : color_off;
        }
    }
}

void SC_UI_Switch::Start()
{
    if (engine::RectTransform* rect = GetObject().GetComponent<engine::RectTransform>()) {
        width = rect->GetRect().width;
    }
    if (engine::Button* button = GetObject().GetComponent<engine::Button>()) {
        button_ = button;
        listener_ = button->on_click.AddListener([this] { Switch(); });
    }
    // Needed once width is measured, since any placement before this used the initial width of 0.
    UpdateVisual();
}

void SC_UI_Switch::OnEnable()
{
    UpdateVisual();
}

void SC_UI_Switch::Update()
{
    const float step = engine::Time::unscaled_delta_time * transformation_speed;
    if (engine::RectTransform* knob = toggle.Get()) {
        const engine::Vector2 at = knob->AnchoredPosition();
        const float target = Target();
        // The last step lands exactly on the target: from 47 toward 50 with a step of 5, x becomes
        // 50, not 52.
        const float x = std::abs(target - at.x) <= step ? target : at.x + (target > at.x ? step : -step);
        if (x != at.x) {
            knob->SetAnchoredPosition(engine::Vector2(x, at.y));
        }
    }
    // At speed 100 a frame of 0.02 seconds covers 0.2 of the remaining colour difference; the
    // clamp keeps a long frame from going past the goal.
    const float fraction = std::clamp(step * 0.1f, 0.0f, 1.0f);
    const engine::Color& goal = ON ? color_on : color_off;
    for (const auto& image : color_images) {
        if (engine::Image* picture = image.Get()) {
            picture->color = engine::Color::Lerp(picture->color, goal, fraction);
        }
    }
}

void SC_UI_Switch::OnDestroy()
{
    // The listener captured this, so it must not outlive the switch.
    if (engine::Button* button = button_.Get()) {
        button->on_click.RemoveListener(listener_);
    }
}

} // namespace TQ
