#include "characters/sc_weapon_object.hpp"

#include "characters/sc_weapon_collider.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

void SC_Weapon_Object::Start()
{
    engine::Object* target = IK_left.Get();
    if (target == nullptr) {
        return;
    }
    // the copy keeps the target's place on the model; the target itself moves under the man's root, out of the
    // arm's own chain
    engine::Object* copy = engine::Object::Create(target->Name(), GetTransform());
    copy->transform.SetLocalPosition(target->transform.LocalPosition());
    copy->transform.SetLocalEulerAngles(target->transform.LocalEulerAngles());
    IK_left_copy = copy;
    target->transform.SetParent(&GetTransform().Root(), true);
}

void SC_Weapon_Object::Update()
{
    engine::Object* target = IK_left.Get();
    const engine::Object* copy = IK_left_copy.Get();
    if (target != nullptr && copy != nullptr) {
        target->transform.SetPositionAndRotation(copy->transform.Position(), copy->transform.Rotation());
    }
}

void SC_Weapon_Object::OnDestroy()
{
    // the moved target no longer lies under the model: it goes with it
    if (engine::Object* target = IK_left.Get(); target != nullptr && IK_left_copy.Get() != nullptr) {
        engine::Destroy(target);
    }
}

engine::Collider* SC_Weapon_Object::GetCollider() const
{
    const SC_Weapon_Collider* trigger = collision.Get();
    return trigger != nullptr ? trigger->collider.Get() : nullptr;
}

void SC_Weapon_Object::ActivateCollider(bool value)
{
    if (SC_Weapon_Collider* trigger = collision.Get()) {
        trigger->GetObject().SetActive(value);
    }
}

} // namespace TQ
