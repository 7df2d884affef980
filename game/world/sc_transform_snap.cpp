/*
 * Follows a target each frame in up to three steps: world position, world rotation, local
 * rotation. Any world rotation flag ends the update before the local step, so the two kinds of
 * rotation don't combine. Without a target nothing moves.
 */
#include "world/sc_transform_snap.hpp"

#include "engine/core/transform.hpp"

namespace TQ {

namespace {

float Axis(const engine::Vector3& v, SC_Transform_Snap::EnumAxis axis)
{
    switch (axis) {
    case SC_Transform_Snap::EnumAxis::X:
        return v.x;
    case SC_Transform_Snap::EnumAxis::Y:
        return v.y;
    case SC_Transform_Snap::EnumAxis::Z:
        return v.z;
    }
    return 0.0f;
}

} // namespace

void SC_Transform_Snap::Awake()
{
    // The local step writes these angles back to the axes not chosen, so a later local turn on
    // those axes does not last.
    local_rotation = GetTransform().LocalEulerAngles();
}

void SC_Transform_Snap::Update()
{
    const engine::Object* followed = target.Get();
    if (followed == nullptr) {
        return;
    }
    engine::Transform& own = GetTransform();
    const engine::Transform& other = followed->transform;
    if (position_x || position_y || position_z) {
        engine::Vector3 at = own.Position();
        const engine::Vector3 to = other.Position();
        // Axes not chosen keep the object's own current position.
        at = engine::Vector3(position_x ? to.x : at.x, position_y ? to.y : at.y, position_z ? to.z : at.z);
        own.SetPosition(at);
    }
    if (rotation_x || rotation_y || rotation_z) {
        const engine::Vector3 e = own.EulerAngles();
        const engine::Vector3 to = other.EulerAngles();
        own.SetEulerAngles(engine::Vector3(rotation_x ? to.x : e.x, rotation_y ? to.y : e.y, rotation_z ? to.z : e.z));
        return;
    }
    if (local_rotation_x || local_rotation_y || local_rotation_z) {
        const engine::Vector3 to = other.LocalEulerAngles();
        const engine::Vector3& offset = local_rotation_offset;
        // With local_rotation_x set to copy Y, a target at local (10, 40, 0) and offset.x 5 give x
        // = 45.
        own.SetLocalEulerAngles(
            engine::Vector3(local_rotation_x ? Axis(to, target_local_rotation_x) + offset.x : local_rotation.x,
                            local_rotation_y ? Axis(to, target_local_rotation_y) + offset.y : local_rotation.y,
                            local_rotation_z ? Axis(to, target_local_rotation_z) + offset.z : local_rotation.z));
    }
}

} // namespace TQ
