#pragma once
// What the combat tests share: a box that records the damage it takes, and a weapon's model with its muzzle along
// the weapon's forward axis.

#include <vector>

#include "characters/i_damage.hpp"
#include "characters/sc_weapon.hpp"
#include "characters/sc_weapon_object.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/box_collider.hpp"

namespace kvtest {

class DamageTarget : public engine::Component, public TQ::IDamage
{
    KV_COMPONENT(DamageTarget, engine::Component)

public:
    std::vector<int> hits;
    std::vector<TQ::EnumDamageType> types;
    engine::Vector3 last_force;

    void Damage(int damage, const engine::Vector3& force, TQ::EnumDamageType type, TQ::SC_Man* owner) override
    {
        (void)owner;
        hits.push_back(damage);
        types.push_back(type);
        last_force = force;
    }
};

// a 2-unit box on layer 0 that takes damage
inline DamageTarget* Target(const engine::Vector3& position)
{
    engine::Object* o = engine::Object::Create("Target");
    o->transform.SetPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    return o->AddComponent<DamageTarget>();
}

// the weapon's model, made at once: a muzzle and a shell point at the weapon's origin, facing its forward axis
inline TQ::SC_Weapon_Object* AddModel(TQ::SC_Weapon& weapon)
{
    engine::Object* model = engine::Object::Create("Model", weapon.GetTransform());
    auto* object = model->AddComponent<TQ::SC_Weapon_Object>();
    object->shot_point = engine::Object::Create("Shot Point", model->transform);
    object->shell_point = engine::Object::Create("Shell Point", model->transform);
    weapon.weapon_object = object;
    weapon.loaded = true;
    return object;
}

} // namespace kvtest
