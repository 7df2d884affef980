#pragma once
// What the benchmarks with men share: the engine modules a man needs (physics, animation, models, render, a silent
// audio output), the game's core and character registrations, offline play with a fixed seed, the game's own
// catalogue, the audio hub and a hub that sees layer 0 as ground; and a flat floor for them to stand on.

#include "characters/register_characters.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"

namespace kvbench {

// installs and registers all of it; `register_more` adds a subsystem's own component types before the start-up
// hooks run. Returns the hub.
inline TQ::Game* InstallMenWorld(unsigned seed, void (*register_more)() = nullptr)
{
    engine::Loop::Reset();
    engine::Physics::Install();
    engine::Physics::Reset();
    engine::AnimationSystem::Install();
    engine::Render::Install();
    engine::Models::Install();
    engine::AudioSystem::Install(engine::AudioOutput::Null);
    TQ::RegisterCoreComponents();
    TQ::RegisterCharacterComponents();
    if (register_more != nullptr) {
        register_more();
    }
    engine::SceneManager::RunStartupHooks();
    TQ::Network::Activate = false;
    engine::Random::InitState(seed);
    TQ::Library::SetInstance(kvtest::LoadGameLibrary());
    engine::Object::Create("Audio")->AddComponent<TQ::Audio>();
    return kvtest::CreateMenHub(1);
}

// a 200 x 200 floor whose top lies at height 0
inline engine::Object* AddFloor()
{
    engine::Object* floor = engine::Object::Create("Ground");
    floor->transform.SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    return floor;
}

} // namespace kvbench
