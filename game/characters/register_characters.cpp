/*
 * Enters the character classes into two engine registries: components, and the behaviours attached
 * to animator states. The headers are included because each Register call is a template over the
 * class itself. The function keeps no state of its own, so everything it does lives in those
 * registries.
 */
#include "characters/register_characters.hpp"

#include "characters/sc_animator.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_bones_pose.hpp"
#include "characters/sc_explosion.hpp"
#include "characters/sc_explosion_events.hpp"
#include "characters/sc_grenade.hpp"
#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_actions.hpp"
#include "characters/sc_man_ai_bandit.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "characters/sc_man_ai_headhunter.hpp"
#include "characters/sc_man_ai_sheriff.hpp"
#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_projectile.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_ragdoll_bone.hpp"
#include "characters/sc_ranged_weapon.hpp"
#include "characters/sc_weapon.hpp"
#include "characters/sc_weapon_collider.hpp"
#include "characters/sc_weapon_object.hpp"
#include "characters/set_bool.hpp"
#include "characters/set_event.hpp"
#include "characters/set_int.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

void RegisterCharacterComponents()
{
    // A component class added to the characters needs its own line here, or templates and scenes
    // cannot create it by name.
    engine::ComponentTypes::Register<SC_Man>();
    engine::ComponentTypes::Register<SC_Body>();
    engine::ComponentTypes::Register<SC_Animator>();
    engine::ComponentTypes::Register<SC_Bones_Pose>();
    engine::ComponentTypes::Register<SC_Ragdoll>();
    engine::ComponentTypes::Register<SC_Ragdoll_Bone>();
    engine::ComponentTypes::Register<SC_Weapon>();
    engine::ComponentTypes::Register<SC_Weapon_Object>();
    engine::ComponentTypes::Register<SC_Ranged_Weapon>();
    engine::ComponentTypes::Register<SC_Melee_Weapon>();
    engine::ComponentTypes::Register<SC_Grenade>();
    engine::ComponentTypes::Register<SC_Weapon_Collider>();
    engine::ComponentTypes::Register<SC_Projectile>();
    engine::ComponentTypes::Register<SC_Explosion>();
    engine::ComponentTypes::Register<SC_Explosion_Effect>();
    engine::ComponentTypes::Register<SC_Explosion_Events>();
    // Registering one AI class does not cover the others, so the general type and each specific
    // kind get their own entry, letting an asset name exactly the one it wants.
    engine::ComponentTypes::Register<SC_Man_AI>();
    engine::ComponentTypes::Register<SC_Man_AI_Citizen>();
    engine::ComponentTypes::Register<SC_Man_AI_Sheriff>();
    engine::ComponentTypes::Register<SC_Man_AI_Headhunter>();
    engine::ComponentTypes::Register<SC_Man_AI_Bandit>();
    engine::ComponentTypes::Register<SC_Man_AI_Actions>();

    // State behaviours go to a separate registry because the animation assets create them for
    // animator states, not as components on scene objects. A new behaviour belongs in this group,
    // not in the list above.
    engine::StateMachineBehaviours::Register<SetBool>();
    engine::StateMachineBehaviours::Register<SetInt>();
    engine::StateMachineBehaviours::Register<SetEvent>();
}

} // namespace TQ
