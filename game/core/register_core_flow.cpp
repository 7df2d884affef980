/*
 * Makes the components of the scene flow, options, saves and menu creatable by name, together with
 * a few from the player and world folders that the scenes need. The types are registered at once,
 * while the scene clean-up is only queued as a start-up hook.
 */
#include "core/register_core_flow.hpp"

#include "core/game.hpp"
#include "core/profile.hpp"
#include "core/sc_menu.hpp"
#include "core/sc_menu_camera.hpp"
#include "core/sc_menu_light_control.hpp"
#include "core/sc_menu_load_scene.hpp"
#include "core/sc_scene_loading.hpp"
#include "core/sc_settings_object.hpp"
#include "core/scene_cleanup.hpp"
#include "core/scene_loader.hpp"
#include "core/settings.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/core/scene.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/game_manager.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

void RegisterCoreFlowComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<Game>();
    ComponentTypes::Register<Settings>();
    ComponentTypes::Register<SC_Settings_Object>();
    ComponentTypes::Register<Profile>();
    ComponentTypes::Register<SceneLoader>();
    ComponentTypes::Register<SC_Scene_Loading>();
    ComponentTypes::Register<SC_Menu>();
    ComponentTypes::Register<SC_Menu_Camera>();
    ComponentTypes::Register<SC_Menu_Light_Control>();
    ComponentTypes::Register<SC_Menu_Load_Scene>();
    // forward pieces of later subsystems that the world scene already carries; their own registration takes them
    // over when they come
    ComponentTypes::Register<Player>();
    ComponentTypes::Register<GameManager>();
    ComponentTypes::Register<SC_Spawn>();
    ComponentTypes::Register<SC_Camera>();

    // Init does not run here but when the scene manager runs its start-up hooks, so this must be
    // called before the first scene starts.
    engine::SceneManager::AddStartupHook([] { SceneCleanup::Init(); });
}

} // namespace TQ
