#include "characters/sc_weapon_collider.hpp"

#include "characters/sc_man.hpp"
#include "core/game.hpp"

namespace TQ {

void SC_Weapon_Collider::OnTriggerEnter(engine::Collider& other)
{
    SC_Man* swinging = man.Get();
    if (swinging == nullptr || !GetObject().ActiveInHierarchy()) {
        return;
    }
    // the swinging man's own body is not a target: the swing goes on to what it meets
    if (other.GetTransform().IsChildOf(swinging->GetTransform())) {
        return;
    }
    // one hit per activation: the trigger hides itself at once, so a second collider of the same swing is not hit
    GetObject().SetActive(false);
    if (Game* game = Game::Instance.Get()) {
        game->WeleeWeaponDamage(swinging, &other, swinging);
    }
}

} // namespace TQ
