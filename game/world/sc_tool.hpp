#pragma once
// SC_Object_Usable: the base of objects a man performs in place, with an empty use handler. SC_Tool: a work tool
// (an axe, a pickaxe): its use plays the man's swing, and its hit collider's contact makes the impact of the two
// physic materials once per swing. Per scene.

#include "characters/sc_man.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Object_Usable : public engine::Component
{
    KV_COMPONENT(SC_Object_Usable, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    // the use handler; the base does nothing
    virtual void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
    {
        (void)record, (void)index, (void)man, (void)state;
    }
};

class SC_Tool : public SC_Object_Usable
{
    KV_COMPONENT(SC_Tool, SC_Object_Usable)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(Hit))

public:
    // (the tool, the collider it hit or none)
    using HitEvent = engine::Event<SC_Tool*, engine::Collider*>;

    SC_Man::EnumAction action = SC_Man::EnumAction::none;
    SC_Man::EnumAnim animation_use = SC_Man::EnumAnim::none;
    // where the impact effect plays, with its rotation
    engine::Ref<engine::Object> hit_point;
    // the tool's hit collider (the man switches it on and off during the swing); its physic material selects the
    // impact kind
    engine::Ref<engine::Collider> collider_hit;
    HitEvent hit_event;

    KV_FIELDS(SC_Tool, action, animation_use, hit_point, collider_hit, hit_event)

    // with a man: he performs the tool's action and animation
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state) override;
    // one hit per swing: the hit collider goes off and the impact is made at the hit point
    void Hit(engine::Collider* collider);
};

} // namespace TQ
