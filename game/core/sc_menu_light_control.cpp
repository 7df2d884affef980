/*
 * Steps a light's intensity toward a newly drawn random target each frame, with the step limited
 * by the frame time.
 */
#include "core/sc_menu_light_control.hpp"

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

namespace {
// intensity change per second at most
constexpr float kFlickerSpeed = 5.0f;
} // namespace

void SC_Menu_Light_Control::Update()
{
    engine::Light* target_light = light.Get();
    if (target_light == nullptr) {
        return;
    }
    // With the default mean of 5 the target lies between 4.5 and 5.5.
    const float target = engine::Random::Range(intensity - intensity / 10.0f, intensity + intensity / 10.0f);
    target_light->intensity =
        engine::Mathf::MoveTowards(target_light->intensity, target, kFlickerSpeed * engine::Time::delta_time);
}

} // namespace TQ
