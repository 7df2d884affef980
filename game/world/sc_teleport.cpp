/*
 * Moves the player's man to the target point's position, leaving his rotation alone; without a
 * point, player or man nothing happens.
 */
#include "world/sc_teleport.hpp"

#include "characters/sc_man.hpp"
#include "engine/core/transform.hpp"
#include "player_ui/player.hpp"

namespace TQ {

void SC_Teleport::Teleport()
{
    const engine::Object* to = point.Get();
    const Player* player = Player::Instance.Get();
    SC_Man* man = player != nullptr ? player->GetPlayer() : nullptr;
    if (to != nullptr && man != nullptr) {
        man->GetTransform().SetPosition(to->transform.Position());
    }
}

} // namespace TQ
