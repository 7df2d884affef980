#include "world/sc_map_icon.hpp"

#include "core/game.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

bool SC_Map_Icon::Shown(int icon, bool online_flag, bool online)
{
    return icon > 0 && (!online_flag || online);
}

void SC_Map_Icon::Start()
{
    if (Shown(icon, Network::Activate, online)) {
        // the pair is not kept: it lives and goes with the object
        Game::AddMapIcon(&GetTransform(), std::nullopt, 0, icon, 0, freeze_rotation, size, kHideDistance, color, "", 0);
    }
}

} // namespace TQ
