/*
 * The element selected on the map is compared with the spawn index saved in the player record, and
 * that comparison decides whether a price is shown and charged. UpdatePrice does this for the
 * opening, for the frame update and for the Continue button, so the button charges for the
 * selection as it stands at the press, not as it was last drawn. Continue then pays, stores the
 * index, closes the window and the map, and spawns, in that order.
 */
#include "player_ui/sc_window_spawn.hpp"

#include <string>

#include "core/game.hpp"
#include "core/sc_localization.hpp"
#include "engine/core/log.hpp"
#include "missions_economy/class_money.hpp"
#include "missions_economy/map.hpp"
#include "player_ui/player.hpp"
#include "world/game_manager.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

namespace {

// the price line: "other" line 2, " - ", the price, " $"
constexpr const char* kOtherBlock = "other";
constexpr int kPriceLine = 2;

int SpawnCount()
{
    const GameManager* registry = GameManager::Instance.Get();
    return registry != nullptr ? static_cast<int>(registry->spawns.size()) : 0;
}

} // namespace

void SC_Window_Spawn::Activate()
{
    Player* player = Player::Instance.Get();
    old_spawn_index = player != nullptr ? player->player_data.GetSpawnIndex() : 0;
    if (Map* map = Map::Instance.Get()) {
        const SC_Spawn* spawn = player != nullptr ? player->GetCurrentSpawn() : nullptr;
        if (spawn != nullptr) {
            map->Activate(spawn->GetTransform().Position(), kMapZoom);
        } else {
            map->Activate(true);
        }
        // Set before UpdatePrice runs below, because that call reads the map's selection back.
        map->SelectInteractiveElement(old_spawn_index);
    }
    UpdatePrice();
}

bool SC_Window_Spawn::UpdatePrice()
{
    const Map* map = Map::Instance.Get();
    // Without a map the selection falls back to the saved index, which counts as no change and
    // costs nothing.
    new_spawn_index = map != nullptr ? map->interactive_select_index : old_spawn_index;
    const bool spawn = new_spawn_index >= 0 && new_spawn_index < SpawnCount();
    const Player* player = Player::Instance.Get();
    // With 8 spawns and 2 saved, selecting 5 is a paid change and selecting 2 is free; 8 or -1 is
    // no spawn, so it gets no price and Continue refuses it.
    paid_spawn = spawn && new_spawn_index != old_spawn_index;
    spawn_price =
        paid_spawn && player != nullptr ? player->player_data.GetSpawnPrice(old_spawn_index, new_spawn_index) : 0;
    if (engine::Text* text = text_price.Get()) {
        text->SetEnabled(paid_spawn);
        if (paid_spawn) {
            text->text = SC_Localization::Get(kOtherBlock, kPriceLine) + " - " + std::to_string(spawn_price) + " $";
        }
    }
    return spawn;
}

void SC_Window_Spawn::Update()
{
    UpdatePrice();
}

void SC_Window_Spawn::ButtonContinue()
{
    Player* player = Player::Instance.Get();
    if (!UpdatePrice()) {
        engine::Log::Warning(std::string(kLogNoSpawn) + std::to_string(new_spawn_index));
        return;
    }
    // a change not covered shows the money warning; the saved spawn stays and so does the window
    if (paid_spawn) {
        if (!ClassMoney::Check(spawn_price)) {
            return;
        }
        ClassMoney::Add(-spawn_price, true);
    }
    // stored before closing saves the record, so the save holds the spawn paid for
    if (player != nullptr) {
        player->player_data.SetSpawnIndex(new_spawn_index);
    }
    Back();
    if (Map* map = Map::Instance.Get()) {
        map->Activate(false);
    }
    if (Game* game = Game::Instance.Get()) {
        game->SpawnPlayer();
    }
}

} // namespace TQ
