/*
 * Runs a timer that leads from Update to UpdateLods, which picks a level by distance, and on to
 * Set_LOD, which swaps the active level through Activate_LOD. current_lod holds the active index
 * between checks.
 */
#include "world/sc_lods_optimizer.hpp"

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "player_ui/sc_camera_settings.hpp"

namespace TQ {

void SC_Lods_Optimizer::Start()
{
    // optimisers spread their checks over the interval
    update_timer = engine::Random::Range(0.0f, update_time);
}

void SC_Lods_Optimizer::Update()
{
    update_timer += engine::Time::delta_time;
    if (update_timer >= update_time) {
        UpdateLods();
    }
}

void SC_Lods_Optimizer::UpdateLods()
{
    update_timer = 0.0f;
    const float distance = engine::Vector3::Distance(GetTransform().Position(), SC_Camera_Settings::position);
    // Searching from the far end needs the list sorted nearest first: with levels at 0, 50 and 100
    // and the camera at 70, 100 fails and 50 is taken.
    for (int i = static_cast<int>(lods.size()) - 1; i >= 0; --i) {
        if (lods[static_cast<std::size_t>(i)].distance < distance) {
            Set_LOD(i);
            return;
        }
    }
}

void SC_Lods_Optimizer::Set_LOD(int index)
{
    if (index == current_lod || index < 0 || index >= static_cast<int>(lods.size())) {
        return;
    }
    if (current_lod >= 0 && current_lod < static_cast<int>(lods.size())) {
        // The old level goes off before the new one comes on, so an object listed in both ends up
        // hidden.
        Activate_LOD(lods[static_cast<std::size_t>(current_lod)], false);
    }
    current_lod = index;
    Activate_LOD(lods[static_cast<std::size_t>(index)], true);
}

void SC_Lods_Optimizer::Activate_LOD(LOD& level, bool on)
{
    if (level.activate == on) {
        return;
    }
    level.activate = on;
    for (const auto& ref : level.deactivate_objects) {
        if (engine::Object* object = ref.Get()) {
            object->SetActive(!on);
        }
    }
    // The event carries no direction; activate already holds the new state when it fires.
    level.events.Invoke();
}

} // namespace TQ
