#include "core/class_stamina.hpp"

namespace TQ {

namespace {
// an exhausted unit recovers once its stamina is above this share of the capacity
constexpr float kRecoverShare = 0.05f;
// a unit moving less than this recovers to full
constexpr float kStandingMagnitude = 0.1f;
} // namespace

void ClassStamina::Add(float amount, int cap)
{
    AddScaled(amount, cap, factor);
}

void ClassStamina::Add(float amount, int cap, float magnitude)
{
    AddScaled(amount, magnitude <= kStandingMagnitude ? max : cap, restore_factor);
}

void ClassStamina::Restore(float amount)
{
    value += amount;
    ClampAndRecover();
}

void ClassStamina::Remove(float amount)
{
    if (value <= 0.0f) {
        return;
    }
    value -= factor * amount;
    if (value < 0.0f) {
        value = 0.0f;
        set_speed_min = true;
    }
}

void ClassStamina::AddScaled(float amount, int cap, float scale)
{
    if (value >= static_cast<float>(cap)) {
        return;
    }
    value += scale * amount;
    ClampAndRecover();
}

void ClassStamina::ClampAndRecover()
{
    if (value > static_cast<float>(max)) {
        value = static_cast<float>(max);
    }
    if (max > 0 && value / static_cast<float>(max) > kRecoverShare) {
        set_speed_min = false;
    }
}

} // namespace TQ
