/*
 * Registers the component types of shops, markers, viewports, inventories, triggers and lighting
 * with the engine, one call per type. It keeps no state and checks no result; a new component of
 * this group needs its header included above and its own call here.
 */
#include "missions_economy/register_shop.hpp"

#include "engine/assets/component_types.hpp"
#include "missions_economy/sc_buyer.hpp"
#include "missions_economy/sc_establishment.hpp"
#include "missions_economy/sc_map_marker.hpp"
#include "missions_economy/sc_mini_map_marker.hpp"
#include "missions_economy/sc_shop.hpp"
#include "player_ui/viewports.hpp"
#include "world/lighting.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_trigger.hpp"

namespace TQ {

void RegisterShopComponents()
{
    // The base class gets an entry of its own beside SC_Shop and SC_Buyer, which derive from it.
    engine::ComponentTypes::Register<SC_Establishment>();
    engine::ComponentTypes::Register<SC_Shop>();
    engine::ComponentTypes::Register<SC_Buyer>();
    engine::ComponentTypes::Register<SC_Inventory>();
    engine::ComponentTypes::Register<SC_Trigger>();
    engine::ComponentTypes::Register<SC_Map_Marker>();
    engine::ComponentTypes::Register<SC_Mini_Map_Marker>();
    engine::ComponentTypes::Register<Viewports>();
    engine::ComponentTypes::Register<SC_Viewport>();
    engine::ComponentTypes::Register<SC_Viewport_Character>();
    engine::ComponentTypes::Register<SC_Viewport_Weapon>();
    engine::ComponentTypes::Register<Lighting>();
}

} // namespace TQ
