/*
 * Adds the player controller, the camera rig with its settings classes, and the spawn, area and
 * jail classes to the engine's component type table. Neither RegisterHudComponents nor
 * RegisterHudExtrasComponents calls it, so it needs a call of its own.
 */
#include "player_ui/register_player.hpp"

#include "engine/assets/component_types.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_camera_main_settings.hpp"
#include "player_ui/sc_camera_settings.hpp"
#include "world/sc_area.hpp"
#include "world/sc_jail_controller.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

void RegisterPlayerComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<Player>();
    ComponentTypes::Register<SC_Camera>();
    ComponentTypes::Register<SC_Camera_Main_Settings>();
    ComponentTypes::Register<SC_Camera_Settings>();
    ComponentTypes::Register<SC_Spawn>();
    ComponentTypes::Register<SC_Spawn_Area>();
    ComponentTypes::Register<SC_Area>();
    ComponentTypes::Register<SC_Area_Circle>();
    ComponentTypes::Register<SC_Jail_Controller>();
}

} // namespace TQ
