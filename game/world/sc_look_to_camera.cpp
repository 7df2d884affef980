/*
 * Points the object along the line from the camera to itself. The camera of the SC_Camera rig is
 * preferred over Camera::Main, yet without a Camera::Main nothing turns.
 */
#include "world/sc_look_to_camera.hpp"

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"

namespace TQ {

void SC_Look_To_Camera::Update()
{
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) {
        return;
    }
    const SC_Camera* rig = SC_Camera::Instance.Get();
    const engine::Camera* view = rig != nullptr && rig->main.Get() != nullptr ? rig->main.Get() : main;
    const engine::Vector3 away = GetTransform().Position() - view->GetTransform().Position();
    // Within a millionth of a unit of the camera there is no usable direction, so the previous
    // rotation stays.
    if (away.SqrMagnitude() < 1e-12f) {
        return;
    }
    engine::Vector3 euler = engine::Quaternion::LookRotation(away, engine::Vector3::up).EulerAngles();
    euler.x = axis.x == 0.0f ? 0.0f : euler.x;
    euler.y = axis.y == 0.0f ? 0.0f : euler.y;
    euler.z = axis.z == 0.0f ? 0.0f : euler.z;
    GetTransform().SetEulerAngles(euler);
}

} // namespace TQ
