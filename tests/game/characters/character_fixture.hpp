#pragma once
// A small physics scene for the characters: a fresh engine with physics, animation, rendering, models and sound, the
// core and character registrations, a hub configured from the characters' unit record, a catalogue whose body, clothes,
// hair and weapon entries carry the men's piece templates, a sound pool, and a wide floor on layer 0. Men are made
// from the man's template on layer 9, which the ground test does not see.

#include <memory>
#include <string>

#include "characters/register_characters.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "core/sounds.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/preferences.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

class CharacterTest : public EngineTest
{
protected:
    static constexpr int kManLayer = 9;
    static constexpr int kGroundMask = 1;

    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
        engine::AnimationSystem::Install();
        engine::Render::Install();
        engine::Models::Install();
        engine::AudioSystem::Install(engine::AudioOutput::Null);
        engine::Preferences::DeleteAll();
        TQ::RegisterCoreComponents();
        TQ::RegisterCharacterComponents();
        engine::SceneManager::RunStartupHooks();
        TQ::Network::Activate = false;
        engine::Random::InitState(7);
        TQ::Library::SetInstance(LoadGameLibrary());
        TQ::Sounds::ResetInstance();

        audio = engine::Object::Create("Audio")->AddComponent<TQ::Audio>();
        hub = CreateMenHub(kGroundMask);
        // footstep clip set by physic-material index: 4 (Wood) walks on wood, everything else on ground
        hub->physics.material_mask_foot_step = {0, 0, 0, 0, 1, 0, 0, 0, 0, 4};
        ground = Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        TQ::Library::ResetInstance();
        TQ::Sounds::ResetInstance();
        engine::Physics::Reset();
    }


    static engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position,
                                    const engine::Vector3& size)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // a man of the template at the position, facing +z
    static TQ::SC_Man* SpawnMan(const engine::Vector3& position = engine::Vector3::zero,
                                std::string_view path = "Prefabs/Man")
    {
        const auto prefab = engine::Resources::LoadTemplate(path);
        if (!prefab) {
            return nullptr;
        }
        engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::identity);
        return object != nullptr ? object->GetComponent<TQ::SC_Man>() : nullptr;
    }

    const TQ::Game::ClassCharacter& Character(std::string_view name) const
    {
        for (const auto& character : hub->unit.characters) {
            if (character.name == name) {
                return character;
            }
        }
        return hub->unit.characters.front();
    }

    static float HorizontalSpeed(const TQ::SC_Man& man)
    {
        const engine::Vector3 v = man.GetVelocity();
        return v.Magnitude();
    }

    TQ::Audio* audio = nullptr;
    TQ::Game* hub = nullptr;
    engine::BoxCollider* ground = nullptr;
};

} // namespace kvtest
