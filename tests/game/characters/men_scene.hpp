#pragma once
// What every scene of men needs, shared by the characters' tests, their window test and the characters' benchmark:
// the game's catalogue and a hub configured from the characters' unit record whose men stand on the ground layers
// given, with the tables the men do not use at their sizes.

#include <memory>

#include "core/game.hpp"
#include "core/library.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/data/json.hpp"

namespace kvtest {

// the game's catalogue, SO_Library (its body, clothes and hair entries carry the men's piece templates)
inline std::shared_ptr<TQ::Library> LoadGameLibrary()
{
    auto library = std::make_shared<TQ::Library>();
    const auto json = engine::Resources::LoadJson("SO_Library");
    if (!json) {
        return library;
    }
    engine::JsonReader reader("SO_Library");
    engine::FromJson(*json, *library, reader);
    return library;
}

// Creates the hub in a creation batch of its own, so that it wakes configured.
inline TQ::Game* CreateMenHub(int ground_mask)
{
    const engine::CreationBatch batch;
    TQ::Game* hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
    if (const auto unit = engine::Resources::Load<TQ::Game::ClassUnit>("Characters/ClassUnit")) {
        hub->unit = *unit;
    }
    hub->physics.layer_mask.move = ground_mask;
    hub->physics.layer_mask.step = ground_mask;
    hub->physics.material_mask_foot_step.assign(TQ::Game::kPhysicMaterials, 0);
    hub->physics.material_mask_animal_step.assign(TQ::Game::kPhysicMaterials, 0);
    hub->bullet_impacts.resize(TQ::Game::kPhysicMaterials);
    hub->animal.type.resize(TQ::Game::kAnimalTypes);
    hub->game_mods.resize(1);
    hub->explosions.resize(1);
    // the wanted model's level 0 and one crime entry per crime type
    hub->wanted.levels.resize(1);
    hub->wanted.crime_info.resize(TQ::ClassWanted::kCrimeTypeCount);
    for (int i = 0; i < TQ::ClassWanted::kCrimeTypeCount; ++i) {
        hub->wanted.crime_info[static_cast<std::size_t>(i)].type = static_cast<TQ::ClassWanted::EnumCrimeType>(i);
    }
    return hub;
}

} // namespace kvtest
