#pragma once
// SC_Tool: a work tool (an axe, a pickaxe) a man swings through its use option; his animation switches the hit
// collider on and off during the swing, and the first contact makes the impact effect of the two materials and
// raises the hit event (a work place counts it). Per scene.

#include "characters/sc_man.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_object_usable.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Tool : public SC_Object_Usable
{
    KV_COMPONENT(SC_Tool, SC_Object_Usable)
    KV_METHODS(KV_METHOD_AS(Hit, void(engine::Collider*)))

public:
    using HitEvent = engine::Event<SC_Tool*, engine::Collider*>;

    // the body action and the swing the man plays with it
    SC_Man::EnumAction action = SC_Man::EnumAction::none;
    SC_Man::EnumAnim animation_use = SC_Man::EnumAnim::none;
    // where the impact effect plays, with its rotation
    engine::Ref<engine::Object> hit_point;
    // the tool's hit collider; its physic material selects the impact kind
    engine::Ref<engine::Collider> collider_hit;
    HitEvent hit_event;

    KV_FIELDS_DERIVED(SC_Tool, SC_Object_Usable, action, animation_use, hit_point, collider_hit, hit_event)

    // the man performs the tool
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state) override;
    // a contact of the hit collider: one hit per swing, the impact effect, then the hit event (also without a
    // collider)
    void Hit(engine::Collider* collider);
};

} // namespace TQ
