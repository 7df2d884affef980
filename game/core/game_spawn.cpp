// The hub's creation of the player's man: the spawn road of a new game and of a respawn.

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/net/net.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

SC_Man* Game::CreateMan(int index, const engine::Vector3& position, const engine::Vector3& euler)
{
    // the collection-level template of the index; a catalogue that keeps the man's template on the entry itself
    // (variant 0) serves as well
    PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Man, index);
    if (prefab == nullptr) {
        prefab = Library::GetPrefabOfItem(LibraryCollection::Man, index);
    }
    if (prefab == nullptr) {
        return nullptr;
    }
    const engine::Quaternion rotation = engine::Quaternion::Euler(euler);
    engine::Object* object = Network::Connected() ? engine::Net::Instantiate(prefab->Name(), position, rotation)
                                                  : engine::Instantiate(*prefab, position, rotation);
    return object != nullptr ? object->GetComponent<SC_Man>() : nullptr;
}

void Game::SpawnPlayer()
{
    Player* controller = Player::Instance.Get();
    if (controller == nullptr) {
        return;
    }
    SC_Spawn* spawn = controller->GetCurrentSpawn();
    // a spawn without areas has no place for the man; the man is still removed so that nobody stands twice
    SC_Spawn_Area* area = spawn != nullptr ? spawn->GetRandomArea() : nullptr;
    controller->DestroyPlayer();
    const PlayerData::Character* character = controller->player_data.GetCurrentCharacter();
    if (character == nullptr) {
        return;
    }
    if (area == nullptr) {
        engine::Log::Warning(std::string(CoreFlowTexts::kLogSpawnWithoutArea));
        return;
    }
    SC_Man* man = CreateMan(character->index, area->GetRandomPosition(), area->GetTransform().EulerAngles());
    if (man == nullptr) {
        engine::Log::Warning(std::string(CoreFlowTexts::kLogSpawnWithoutTemplate) + std::to_string(character->index));
        return;
    }
    man->bot = false;
    controller->SetPlayer(man, spawn);
}

} // namespace TQ
