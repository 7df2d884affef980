/*
 * Flips a flag on each use and lets Update move the light toward the matching intensity. Switching
 * on shows the light object at once, while hiding it waits in Update for the fade to end.
 */
#include "world/sc_lantern.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace TQ {

void SC_Lantern::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index, (void)man, (void)state;
    On();
}

void SC_Lantern::On()
{
    on = !on;
    if (engine::Object* shown = light_object.Get(); on && shown != nullptr && !shown->ActiveSelf()) {
        shown->SetActive(true);
    }
}

void SC_Lantern::Update()
{
    engine::Light* lamp = light.Get();
    if (lamp == nullptr) {
        return;
    }
    const float step = kChangeSpeed * engine::Time::delta_time;
    if (on) {
        // At intensity 5 the target is redrawn each frame between 4.5 and 5.5; a 0.02 s frame
        // moves the light at most 0.1 toward it.
        const float flicker = engine::Random::Range(-intensity / 10.0f, intensity / 10.0f);
        lamp->intensity = engine::Mathf::MoveTowards(lamp->intensity, intensity + flicker, step);
        return;
    }
    engine::Object* shown = light_object.Get();
    if (shown != nullptr && shown->ActiveSelf()) {
        lamp->intensity = engine::Mathf::MoveTowards(lamp->intensity, 0.0f, step);
        // The exact comparison relies on MoveTowards ending on 0 itself.
        if (lamp->intensity == 0.0f) {
            shown->SetActive(false);
        }
    }
}

} // namespace TQ
