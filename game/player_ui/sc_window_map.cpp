/*
 * Passes the window's opening and closing on to the Map instance and does nothing when there is
 * none.
 */
#include "player_ui/sc_window_map.hpp"

#include "missions_economy/map.hpp"

namespace TQ {

void SC_Window_Map::Activate()
{
    if (Map* map = Map::Instance.Get()) {
        map->Activate(true);
    }
}

void SC_Window_Map::DeActivate()
{
    if (Map* map = Map::Instance.Get()) {
        map->Activate(false);
    }
}

} // namespace TQ
