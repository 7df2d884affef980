/*
 * A fuse coroutine or an outside call ends in Destroy, where destroyed_ lets the explosion and the
 * object's removal happen once.
 */
#include "characters/sc_projectile.hpp"

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/object.hpp"

namespace TQ {

void SC_Projectile::Start()
{
    if (destroy_timer > 0.0f) {
        StartCoroutine(Fuse());
    }
}

engine::Routine SC_Projectile::Fuse()
{
    co_await engine::WaitForSeconds{destroy_timer};
    Destroy();
}

void SC_Projectile::Destroy()
{
    if (destroyed_) {
        return;
    }
    // Set before the explosion, so a call arriving here during it returns at the guard.
    destroyed_ = true;
    if (!fake && explosion > 0) {
        if (Game* game = Game::Instance.Get()) {
            game->Explosion(explosion, GetTransform().Position(), radius, force, damage, owner.Get());
        }
    }
    engine::Destroy(&GetObject());
}

} // namespace TQ
