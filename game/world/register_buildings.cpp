/*
 * Registers the component types of buildings, scene utilities and interactive objects with the
 * engine's ComponentTypes. RegisterUseComponents calls this function, so a program that runs that
 * one gets these types along with it. The calls pass nothing to each other; the grouping is for
 * the reader.
 */
#include "world/register_buildings.hpp"

#include "engine/assets/component_types.hpp"
#include "world/sc_boosts.hpp"
#include "world/sc_build.hpp"
#include "world/sc_camera_distance_events.hpp"
#include "world/sc_events_controller.hpp"
#include "world/sc_furniture.hpp"
#include "world/sc_ignore_colliders.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_lantern.hpp"
#include "world/sc_look_to_camera.hpp"
#include "world/sc_map_icon.hpp"
#include "world/sc_object_damageble.hpp"
#include "world/sc_piano.hpp"
#include "world/sc_teleport.hpp"
#include "world/sc_text_mesh.hpp"
#include "world/sc_timer_event.hpp"
#include "world/sc_tool.hpp"
#include "world/sc_transform_functions.hpp"
#include "world/sc_transform_snap.hpp"
#include "world/sc_tree_usable.hpp"

namespace TQ {

void RegisterBuildingsComponents()
{
    using engine::ComponentTypes;
    // Each type is a template argument, so a new component needs its header included above as well
    // as a line here.
    ComponentTypes::Register<SC_Build>();
    ComponentTypes::Register<SC_Build_Controller>();
    ComponentTypes::Register<SC_Interior>();
    // scene utilities
    ComponentTypes::Register<SC_Timer_Event>();
    ComponentTypes::Register<SC_Camera_Distance_Events>();
    ComponentTypes::Register<SC_Events_Controller>();
    ComponentTypes::Register<SC_Look_To_Camera>();
    ComponentTypes::Register<SC_Text_Mesh>();
    ComponentTypes::Register<SC_Map_Icon>();
    ComponentTypes::Register<SC_Teleport>();
    ComponentTypes::Register<SC_Transform_Functions>();
    ComponentTypes::Register<SC_Transform_Snap>();
    ComponentTypes::Register<SC_Ignore_Colliders>();
    // SC_Links has no header of its own name in the list above; it is declared by one of the other
    // includes, so dropping an include that looks unneeded can break this line.
    ComponentTypes::Register<SC_Links>();
    // interactive world objects
    ComponentTypes::Register<SC_Furniture>();
    ComponentTypes::Register<SC_Lantern>();
    ComponentTypes::Register<SC_Piano>();
    ComponentTypes::Register<SC_Object_Damageble>();
    ComponentTypes::Register<SC_Object_Usable>();
    ComponentTypes::Register<SC_Tool>();
    ComponentTypes::Register<SC_Tree_Usable>();
    ComponentTypes::Register<SC_Boosts>();
    // SC_Food and SC_Inventory_Load likewise come in through headers with other names.
    ComponentTypes::Register<SC_Food>();
    ComponentTypes::Register<SC_Inventory_Load>();
}

} // namespace TQ
