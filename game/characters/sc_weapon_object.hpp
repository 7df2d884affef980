#pragma once
// SC_Weapon_Object: the component on the root of a weapon's model template: the shot and shell points, the hand
// targets of the man's inverse kinematics and the optional melee hit trigger. When it starts, the left-hand target
// moves under the man's root and follows a copy left under the model, so the hand target keeps the model's pose
// while the body's own bones move. Per scene (under its weapon).

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Weapon_Collider;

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
    // optional melee hit trigger
    engine::Ref<SC_Weapon_Collider> collision;
    // run time: the copy of IK_left that stays under the model
    engine::Ref<engine::Object> IK_left_copy;

    KV_FIELDS(SC_Weapon_Object, IK_right, pivot, IK_left, shot_point, shell_point, collision)

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // the melee trigger's collider; null without a trigger
    engine::Collider* GetCollider() const;
    // shows or hides the melee trigger's object
    void ActivateCollider(bool value);
};

} // namespace TQ
