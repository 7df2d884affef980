#pragma once
// SC_Transform_Snap: copies chosen axes of another object's world position and rotation, or of its local rotation,
// each frame. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Transform_Snap : public engine::Component
{
    KV_COMPONENT(SC_Transform_Snap, engine::Component)

public:
    enum class EnumAxis : int
    {
        X = 0,
        Y = 1,
        Z = 2,
    };

    engine::Ref<engine::Object> target;
    bool position_x = false;
    bool position_y = false;
    bool position_z = false;
    bool rotation_x = false;
    bool rotation_y = false;
    bool rotation_z = false;
    bool local_rotation_x = false;
    bool local_rotation_y = false;
    bool local_rotation_z = false;
    // the target's local axis each chosen local axis copies
    EnumAxis target_local_rotation_x = EnumAxis::X;
    EnumAxis target_local_rotation_y = EnumAxis::Y;
    EnumAxis target_local_rotation_z = EnumAxis::Z;
    engine::Vector3 local_rotation_offset;
    // the object's own local Euler angles, taken when it is created
    engine::Vector3 local_rotation;

    KV_FIELDS(SC_Transform_Snap, target, position_x, position_y, position_z, rotation_x, rotation_y, rotation_z,
              local_rotation_x, local_rotation_y, local_rotation_z, target_local_rotation_x, target_local_rotation_y,
              target_local_rotation_z, local_rotation_offset)

    void Awake() override;
    void Update() override;
};

} // namespace TQ
