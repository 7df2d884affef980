/*
 * Moves the player's state between the live game and the stored record. Load pushes the record
 * into the money store and the runtime inventory, Save pulls money and the living man's state
 * back, and Default fills a new player's record. The remaining methods look up or extend the owned
 * characters, vehicles, clothes and spawns, treating stored indices as possibly out of range for
 * the lists they point into.
 */
#include "core/player_data.hpp"

#include <algorithm>
#include <cmath>

#include "core/core_flow_texts.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/library_collection.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/player.hpp"
#include "world/game_manager.hpp"

namespace TQ {

namespace {

// a new player starts with this much money
constexpr int kNewPlayerMoney = 500;

// Null when no GameManager is present, so the helpers below work without one and report zero
// spawns.
const std::vector<engine::Ref<SC_Spawn>>* Spawns()
{
    const GameManager* manager = GameManager::Instance.Get();
    return manager != nullptr ? &manager->spawns : nullptr;
}

int SpawnCount()
{
    const auto* spawns = Spawns();
    return spawns != nullptr ? static_cast<int>(spawns->size()) : 0;
}

// Null for a missing manager, an index outside the list or an empty reference, so callers need one
// check only.
const SC_Spawn* SpawnAt(int index)
{
    const auto* spawns = Spawns();
    if (spawns == nullptr || index < 0 || index >= static_cast<int>(spawns->size())) {
        return nullptr;
    }
    return (*spawns)[static_cast<std::size_t>(index)].Get();
}

} // namespace

void PlayerData::Stats::Save(const SC_Man& man, float jail_time_left)
{
    health = man.health;
    stamina = static_cast<int>(man.stamina.value);
    wanted_level = man.wanted->level;
    // Boosts are collected afresh; without the clear each save would append the active boosts to
    // those of the previous one.
    boosts.clear();
    for (const ClassBoost& boost : man.boosts) {
        boosts.push_back(
            {boost.visual, static_cast<int>(boost.type), static_cast<int>(boost.action), boost.amount, boost.value});
    }
    // Whole seconds, never negative: 12.9 is stored as 12, and a timer that ran past zero as 0.
    arrested_time = std::max(static_cast<int>(jail_time_left), 0);
}

void PlayerData::Weapon::Save(const SC_Man& man)
{
    const auto& weapons = man.weapon.weapons;
    // Both lists get one entry per place the man has, filled with 0. An empty place keeps its
    // zeros instead of being skipped, so entry i of both lists belongs to the same weapon.
    weapon.assign(weapons.size(), 0);
    weapon_ammo.assign(weapons.size(), 0);
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        if (const SC_Weapon* w = weapons[i].Get()) {
            weapon[i] = w->index;
            weapon_ammo[i] = w->GetAmmo();
        }
    }
    ammo = man.weapon.ammo;
}

const std::shared_ptr<ClassInventory::Items>& PlayerData::Vehicle::Baggage()
{
    // A loaded record can leave the pointer null, so the list is made on first use and then kept,
    // which lets later callers share the same one.
    if (!inventory) {
        inventory = std::make_shared<ClassInventory::Items>();
    }
    return inventory;
}

int PlayerData::Vehicle::DropUnknownBaggage()
{
    ClassInventory::Items& items = *Baggage();
    // without a catalogue every item would look unknown: the list is kept as it was saved
    const std::vector<Library::ClassCollection>& collections = Library::Instance()->collections;
    // Also true when there are no collections at all, so nothing is dropped in that case either.
    if (std::all_of(collections.begin(), collections.end(),
                    [](const Library::ClassCollection& c) { return c.Count() == 0; })) {
        return 0;
    }
    std::string dropped;
    int count = 0;
    // The predicate removes and reports in one pass: it adds each dropped item to the text as
    // {collection, index}, or "none" for a null entry, giving for example "{3, 12}, none".
    std::erase_if(items, [&](const ClassInventory::Item& item) {
        if (item != nullptr && Library::ExistsInfo(item.get())) {
            return false;
        }
        if (count > 0) {
            dropped.append(", ");
        }
        if (item == nullptr) {
            dropped.append("none");
        } else {
            dropped.append("{");
            dropped.append(std::to_string(static_cast<int>(item->collection)));
            dropped.append(", ");
            dropped.append(std::to_string(item->index));
            dropped.append("}");
        }
        ++count;
        return true;
    });
    if (count > 0) {
        // The index here is the vehicle's own catalogue index, not its position in the list of
        // owned vehicles.
        engine::Log::Warning(std::string(CoreFlowTexts::kLogBaggageDropped) + std::to_string(index) +
                             std::string(CoreFlowTexts::kLogBaggageDroppedItems) + dropped);
    }
    return count;
}

void PlayerData::Load()
{
    ClassMoney::SetData(data.money);
    inventory.Load(data.inventory);
    // the player's own list: what is added to it with a notice asked for is announced in the HUD
    inventory.player = true;
}

void PlayerData::Save()
{
    // Money and the saved mark are set before the man is looked up, so they are stored even when
    // he is dead or not spawned. Items need no copying, because after Load the runtime inventory
    // works on the record's own list.
    data.money = ClassMoney::data;
    data.saved = true;
    const Player* player = Player::Instance.Get();
    const SC_Man* man = player != nullptr ? player->GetPlayer() : nullptr;
    if (man == nullptr || !man->IsAlive()) {
        // after death (the controller collected the man as he died) or before the first spawn the man's parts keep
        // the previous collection
        return;
    }
    data.stats.Save(*man, player->state_arrested.timer.timer);
    data.weapon.Save(*man);
    data.last_position = man->GetTransform().Position();
}

void PlayerData::Default()
{
    // The amount goes through the money store first, so that the record receives it in the store's
    // own form.
    ClassMoney::Set(kNewPlayerMoney);
    data.money = ClassMoney::data;

    Body& body = data.body;
    body.hairs = Functions::RandomInt(random_params.hairs);
    body.beard = Functions::RandomInt(random_params.beards);
    const Game* game = Game::Instance.Get();
    const int colours = game != nullptr ? static_cast<int>(game->unit.color_hairs.size()) : 0;
    // Without a Game or any hair colours the index falls back to 0.
    body.hairs_color = colours > 0 ? engine::Random::Range(0, colours) : 0;
    // slots 0 to 3: shirt, pants, shoes, hat; the tie slot keeps its value
    const std::vector<int>* choices[] = {&random_params.shirts, &random_params.pants, &random_params.shoes,
                                         &random_params.hats};
    // The second bound guards against a clothes list shorter than the four slots.
    for (std::size_t slot = 0; slot < 4 && slot < body.clothes.size(); ++slot) {
        body.clothes[slot] = Functions::RandomInt(*choices[slot]);
    }
    // Runs over every slot, so a tie already set in the record enters the wardrobe too; 0 means
    // nothing is worn there.
    for (const int clothes : body.clothes) {
        if (clothes != 0) {
            AddClothes(clothes);
        }
    }
}

PlayerData::Character* PlayerData::GetCurrentCharacter()
{
    // Must come before the clamp, whose upper bound would be -1 for an empty list. With three
    // characters a stored 7 becomes 2.
    if (data.characters.empty()) {
        return nullptr;
    }
    data.current_character = std::clamp(data.current_character, 0, static_cast<int>(data.characters.size()) - 1);
    return &data.characters[static_cast<std::size_t>(data.current_character)];
}

void PlayerData::SetCurrentCharacter(int index)
{
    data.current_character = Functions::Clamp(index, 0, static_cast<int>(data.characters.size()) - 1);
}

PlayerData::Vehicle* PlayerData::GetCurrentVehicle()
{
    if (data.vehicles.empty()) {
        return nullptr;
    }
    data.current_vehicle = std::clamp(data.current_vehicle, 0, static_cast<int>(data.vehicles.size()) - 1);
    return &data.vehicles[static_cast<std::size_t>(data.current_vehicle)];
}

void PlayerData::SetCurrentVehicle(int index)
{
    // The inner max keeps the upper bound at 0 when no vehicle is owned, as std::clamp needs
    // bounds in order; the index is then 0.
    data.current_vehicle = std::clamp(index, 0, std::max(static_cast<int>(data.vehicles.size()) - 1, 0));
}

// Here index is the position in data.vehicles, unlike the catalogue index that AddVehicle and
// HasVehicle take.
void PlayerData::SetVehicle(SC_Vehicle* vehicle, int index)
{
    if (index >= 0 && index < kMaxVehicles) {
        vehicles[static_cast<std::size_t>(index)] = vehicle;
    }
}

PlayerData::Vehicle* PlayerData::AddVehicle(int index, int health, SC_Vehicle* vehicle)
{
    if (static_cast<int>(data.vehicles.size()) >= kMaxVehicles) {
        return nullptr;
    }
    // Growing the list can move its elements, so pointers obtained earlier from GetCurrentVehicle
    // or AddVehicle must not be used afterwards.
    data.vehicles.push_back({index, health, std::make_shared<ClassInventory::Items>()});
    // The live object takes the same position as the new record: with three owned, both land at
    // position 3.
    SetVehicle(vehicle, static_cast<int>(data.vehicles.size()) - 1);
    return &data.vehicles.back();
}

bool PlayerData::HasVehicle(int index) const
{
    return std::any_of(data.vehicles.begin(), data.vehicles.end(),
                       [index](const Vehicle& v) { return v.index == index; });
}

// Duplicates are not checked; a caller that wants one of each asks HasClothes first.
void PlayerData::AddClothes(int index)
{
    if (!data.wardrobe_inventory) {
        data.wardrobe_inventory = std::make_shared<ClassInventory::Items>();
    }
    data.wardrobe_inventory->push_back(ClassInventory::MakeItem(LibraryCollection::Clothes, index));
}

bool PlayerData::HasClothes(int index) const
{
    const ClassInventory::Items* wardrobe = data.wardrobe_inventory.get();
    return wardrobe != nullptr && std::any_of(wardrobe->begin(), wardrobe->end(), [index](const auto& item) {
               return item != nullptr && item->index == index;
           });
}

int PlayerData::GetSpawnIndex() const
{
    return Functions::Clamp(data.spawn_index, 0, SpawnCount() - 1);
}

// The price is the same in both directions. A distance of 257.9 is cut to 257 and gives 25;
// anything under 10 costs nothing.
int PlayerData::GetSpawnPrice(int spawn_old, int spawn_new) const
{
    const SC_Spawn* from = SpawnAt(spawn_old);
    const SC_Spawn* to = SpawnAt(spawn_new);
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    const float distance = engine::Vector3::Distance(from->GetTransform().Position(), to->GetTransform().Position());
    return static_cast<int>(distance) / 10;
}

} // namespace TQ
