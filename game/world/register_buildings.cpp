#include "world/register_buildings.hpp"

#include "engine/assets/component_types.hpp"
#include "world/sc_build.hpp"
#include "world/sc_camera_distance_events.hpp"
#include "world/sc_events_controller.hpp"
#include "world/sc_ignore_colliders.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_look_to_camera.hpp"
#include "world/sc_map_icon.hpp"
#include "world/sc_teleport.hpp"
#include "world/sc_text_mesh.hpp"
#include "world/sc_timer_event.hpp"
#include "world/sc_transform_functions.hpp"
#include "world/sc_transform_snap.hpp"

namespace TQ {

void RegisterBuildingsComponents()
{
    using engine::ComponentTypes;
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
    ComponentTypes::Register<SC_Links>();
}

} // namespace TQ
