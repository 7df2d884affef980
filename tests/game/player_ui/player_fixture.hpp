#pragma once
// The player controller in a small world: the characters' physics scene and catalogue, a scene registry with one
// spawn whose area lies at (0, 0, 5), the camera rig, and the player controller with a new player's record. Spawn()
// runs the quick road of spawning; keys and mouse come from a scripted source.

#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_player.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "tests/game/player_ui/rig_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_spawn.hpp"

namespace kvtest {

class PlayerTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        TQ::RegisterPlayerComponents();
        engine::Input::Install();
        engine::Input::Reset();
        script = &engine::Input::UseScriptedSource();

        engine::Object* spawn_object = engine::Object::Create("Spawn_Town");
        spawn = spawn_object->AddComponent<TQ::SC_Spawn>();
        engine::Object* area_object = engine::Object::Create("Area", spawn_object->transform);
        area_object->transform.SetPosition(engine::Vector3(0, 0, 5));
        area = area_object->AddComponent<TQ::SC_Spawn_Area>();
        area->size = engine::Vector3(0.001f, 0, 0.001f);
        spawn->areas.emplace_back(area);
        registry = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
        registry->spawns.emplace_back(spawn);

        rig = Rig::Make();
        rig.rig->raycast_layers = 1 << 14;
        rig.rig->cameras.push_back(Rig::FootMode());
        rig.rig->cameras.push_back(Rig::FootMode());

        controller = engine::Object::Create("Player")->AddComponent<TQ::Player>();
        controller->quick_spawn_player = true;
        controller->player_data.data.characters = {{0, 100}};
        controller->player_data.data.weapon.weapon = {0, 1};
        controller->player_data.data.weapon.weapon_ammo = {0, 6};
        controller->camera_settings.player.cameras = {0, 1, 2};
        controller->player_data.Load();
        Frames(1);
    }

    void TearDown() override
    {
        engine::Input::Reset();
        CharacterTest::TearDown();
    }

    TQ::SC_Man* Spawn()
    {
        controller->SpawnPlayer();
        Frames(2);
        return controller->GetPlayer();
    }

    engine::ScriptedInputSource* script = nullptr;
    TQ::SC_Spawn* spawn = nullptr;
    TQ::SC_Spawn_Area* area = nullptr;
    TQ::GameManager* registry = nullptr;
    Rig rig;
    TQ::Player* controller = nullptr;
};

} // namespace kvtest
