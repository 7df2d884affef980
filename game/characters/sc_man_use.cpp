// SC_Man: the body action and animation state (action, action_local, animation, animation_local) that the use of
// objects, vehicles, the ragdoll and standing up set, and holstering for a use. The use executor itself (options,
// steps, attach points, looting) comes with the use framework.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include "characters/man_animator_ids.hpp"
#include "characters/sc_body.hpp"
#include "engine/animation/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace TQ {

void SC_Man::Action(EnumAction value, bool spine_collider)
{
    if (value == action) {
        return;
    }
    action = value;
    const bool acting = value != EnumAction::none;
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        body_rb->SetKinematic(acting);
    }
    if (engine::Collider* collider = collider_move.Get()) {
        collider->SetTrigger(acting);
    }
    if (spine_collider || !acting) {
        const SC_Body* body_component = script_body.Get();
        if (engine::Collider* spine = body_component != nullptr ? body_component->collider_spine.Get() : nullptr) {
            spine->SetEnabled(acting);
        }
    }
}

void SC_Man::ActionLocal(EnumActionLocal value)
{
    if (value != action_local) {
        action_local = value;
    }
}

void SC_Man::EndAction()
{
    Action(EnumAction::none, false);
    PlayAnim(EnumAnim::none);
    HideWeapon(false, true);
}

void SC_Man::EndActionLocal()
{
    ActionLocal(EnumActionLocal::none);
    PlayAnimLocal(EnumAnimLocal::none);
}

void SC_Man::PlayAnim(EnumAnim value)
{
    if (value == animation) {
        return;
    }
    animation = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kAnim, static_cast<int>(value));
        body_animator->SetBool(ManAnimatorIds::kAnyState, false);
    }
}

void SC_Man::PlayAnimLocal(EnumAnimLocal value)
{
    if (value == animation_local) {
        return;
    }
    animation_local = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kAnimLocal, static_cast<int>(value));
    }
}

void SC_Man::HideWeapon(bool hide, bool draw)
{
    if (weapon.weapons.empty()) {
        return;
    }
    if (hide) {
        if (draw) {
            weapon.hide_weapon_index = weapon.current_weapon_index;
        }
        SelectWeapon(0);
    } else if (weapon.hide_weapon_index > 0) {
        SelectWeapon(weapon.hide_weapon_index);
        weapon.hide_weapon_index = 0;
    }
}

void SC_Man::HideWeapon()
{
    if (weapon.current_weapon_index > 0) {
        SelectWeapon(0);
    }
}

void SC_Man::ResetUse(bool clear_player_slot)
{
    (void)clear_player_slot;
    // the use framework ends the use (user, events) and clears the player's slot; the man forgets it here
    use.use = nullptr;
    use.index = 0;
    use.action_index = 0;
    use.attach = false;
}

} // namespace TQ
