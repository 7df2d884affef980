/*
 * Connects the core module to the engine: it registers the module's component types and queues the
 * startup work of its static services. Everything happens in one function, which has to run before
 * the first scene starts for the hooks to take effect.
 */
#include "core/register_core.hpp"

#include "core/audio.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/modules/event_system.hpp"
#include "core/modules/music.hpp"
#include "core/modules/particles.hpp"
#include "core/modules/pool.hpp"
#include "core/sc_localization.hpp"
#include "core/sc_particles.hpp"
#include "core/sc_sound.hpp"
#include "core/sc_sound_area.hpp"
#include "core/sc_sound_effect.hpp"
#include "core/sc_sound_point.hpp"
#include "core/sc_ui_language_element.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/core/scene.hpp"

namespace TQ {

// A new core component has to be added to this list to be registered with the others.
void RegisterCoreComponents()
{
    engine::ComponentTypes::Register<Audio>();
    engine::ComponentTypes::Register<SC_Sound>();
    engine::ComponentTypes::Register<SC_Sound_Area>();
    engine::ComponentTypes::Register<SC_Sound_Point>();
    engine::ComponentTypes::Register<SC_Sound_Effect>();
    engine::ComponentTypes::Register<SC_UI_Language_Element>();
    engine::ComponentTypes::Register<M_Music::Music>();
    engine::ComponentTypes::Register<M_Particles::Particles>();
    engine::ComponentTypes::Register<M_Particles::SC_Particle>();
    engine::ComponentTypes::Register<SC_Particles>();
    engine::ComponentTypes::Register<M_Pool::Pool>();
    engine::ComponentTypes::Register<M_Pool::SC_Pool_Object_Points>();
    engine::ComponentTypes::Register<M_Pool::SC_Pool_Find_Points>();
    RegisterCoreAssetLoaders();

    // static services reset before the first scene
    engine::SceneManager::AddStartupHook([] { SC_Localization::ResetStatics(); });
    // The hooks are only handed over here; their bodies run later, when the scene manager starts
    // up. They capture nothing, so they depend on no object that might be gone by then.
    engine::SceneManager::AddStartupHook([] { M_Addressables::AddressablesLoader::ResetCache(); });
    engine::SceneManager::AddStartupHook([] { M_EventSystem::EventSystem::Install(); });
}

} // namespace TQ
