/*
 * Sets the local yaw each frame from a sine around the starting yaw.
 */
#include "core/sc_menu_camera.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

void SC_Menu_Camera::Start()
{
    start_angle = GetTransform().LocalEulerAngles().y;
}

void SC_Menu_Camera::Update()
{
    if (!animate) {
        return;
    }
    engine::Vector3 euler = GetTransform().LocalEulerAngles();
    // Computed from absolute game time, not accumulated steps, so the sway cannot drift.
    euler.y = start_angle + offset * std::sin(engine::Time::time * speed);
    GetTransform().SetLocalEulerAngles(euler);
}

} // namespace TQ
