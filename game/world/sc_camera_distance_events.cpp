/*
 * Polls the camera's distance in a coroutine and fires an event only when the comparison's result
 * changes. OnEnable picks the camera and starts the loop, and Check compares each result with the
 * one stored in condition.
 */
#include "world/sc_camera_distance_events.hpp"

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"

namespace TQ {

void SC_Camera_Distance_Events::OnEnable()
{
    const SC_Camera* rig = SC_Camera::Instance.Get();
    engine::Camera* camera = rig != nullptr && rig->main.Get() != nullptr ? rig->main.Get() : engine::Camera::Main();
    camera_transform = camera != nullptr ? &camera->GetObject() : nullptr;
    // A time of 0 or less starts no polling. The random part is drawn once, so a time of 1 with a
    // draw of 0.4 checks every 1.4 s.
    if (camera_transform.Get() != nullptr && time > 0.0f) {
        StartCoroutine(Checks(time + engine::Random::Range(0.0f, 1.0f)));
    }
}

engine::Routine SC_Camera_Distance_Events::Checks(float interval)
{
    while (true) {
        Check();
        co_await engine::WaitForSeconds{interval};
    }
}

bool SC_Camera_Distance_Events::Holds(EnumMode mode, float measured, float distance)
{
    switch (mode) {
    case EnumMode::Less:
        return measured < distance;
    case EnumMode::Greater:
        return measured > distance;
    case EnumMode::Equals:
        return measured == distance;
    case EnumMode::Not_Equals:
        return measured != distance;
    }
    return false;
}

void SC_Camera_Distance_Events::Check()
{
    const engine::Object* camera = camera_transform.Get();
    if (camera == nullptr) {
        return;
    }
    const float measured = engine::Vector3::Distance(GetTransform().Position(), camera->transform.Position());
    const bool met = Holds(mode, measured, distance);
    // With Less and 10, distances of 12, 9, 8 and 11 fire true_events at 9 and false_events at 11.
    if (met && !condition) {
        condition = true;
        true_events.Invoke();
    } else if (!met && condition) {
        condition = false;
        false_events.Invoke();
    }
}

} // namespace TQ
