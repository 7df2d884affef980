#pragma once
// Declared ahead: the component on the root of a weapon's model template (shot point, shell point, hand targets);
// what the man's inverse kinematics reads of it is here, the model's own use comes with the weapons. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Weapon_Object : public engine::Component
{
    KV_COMPONENT(SC_Weapon_Object, engine::Component)

public:
    // while the weapon is current and no full-body animation plays, the right hand goes to the man's weapon point
    bool IK_right = false;
    // optional: its local pose is given to the model under the weapon object
    engine::Ref<engine::Object> pivot;
    // optional target of the left hand while the weapon is current
    engine::Ref<engine::Object> IK_left;
    // muzzle: origin and forward axis of shots
    engine::Ref<engine::Object> shot_point;
    // where shells are ejected
    engine::Ref<engine::Object> shell_point;

    KV_FIELDS(SC_Weapon_Object, IK_right, pivot, IK_left, shot_point, shell_point)
};

} // namespace TQ
