// Game: shop, sale and map-icon services.

#include <algorithm>

#include "characters/sc_weapon.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/sc_localization.hpp"
#include "core/so_clothes_info.hpp"
#include "missions_economy/class_money.hpp"
#include "missions_economy/economy_warnings.hpp"
#include "missions_economy/map.hpp"
#include "missions_economy/mini_map.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "world/game_manager.hpp"
#include "world/sc_build.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

constexpr const char* kEstablishmentsBlock = "establishments";
constexpr const char* kOtherBlock = "other";
// "other" lines: the spawn title's prefix, the map's "(buy)" remark, the player's own mark
constexpr int kOtherSpawn = 0;
constexpr int kOtherRemark = 4;
constexpr int kOtherPlayer = 5;

// Pays the entry's price with the money sound; the establishment's staff answer.
void Pay(int price)
{
    // The price goes in negated because the same Add also serves sales: a price of 300 is passed
    // as -300. Funds are not checked here, so a caller must already have passed ClassMoney::Check
    // and delivered the goods.
    ClassMoney::Add(-price, true);
    if (Player* player = Player::Instance.Get()) {
        player->StaffServiceInteraction();
    }
}

// Needed where goods go straight into the player's record; DeliverToInventory asks the inventory
// for its own notification. Without an input or an events panel it quietly does nothing.
void Notify(const ClassInventory::ClassItem& item)
{
    if (SC_Input* input = SC_Input::Instance.Get()) {
        if (SC_Input_Info_Events* events = input->info_events.Get()) {
            events->Add(&item);
        }
    }
}

// Delivers into the player's inventory with its warning and notification; false when it refused (it warned).
bool DeliverToInventory(Player& player, const ClassInventory::ClassItem& item)
{
    // The inventory gets its own shared copy, so the caller's item stays untouched. Any result
    // other than Successfull counts as a refusal.
    return player.GetPlayerInventory()->Add(std::make_shared<ClassInventory::ClassItem>(item), true, true) ==
           ClassInventory::EnumCheck::Successfull;
}

} // namespace

// Every branch delivers first and pays last, so a false result means that nothing was charged.
// Keep that order when adding a collection: a refusal after Pay would have to give the money back.
bool Game::BuyProduct(const ClassInventory::ClassItem& item)
{
    // Read once, so the sum that is checked is also the sum that is charged.
    const int price = item.Price();
    if (!ClassMoney::Check(price)) {
        return false;
    }
    // The catalogue entry and the player are both settled before anything changes; the branches
    // below use them without testing again.
    const SO_Object_Info* entry = Library::Get(&item);
    Player* player = Player::Instance.Get();
    if (entry == nullptr || player == nullptr) {
        return false;
    }
    // Each named collection returns on all of its paths. Only the default case leaves this switch
    // and reaches the buy_type switch below.
    switch (item.collection) {
    case LibraryCollection::Weapon: {
        const SC_Weapon* owned = player->GetOwnedWeapon(item.index);
        // Owning the weapon blocks the purchase only for the Unique add type; a weapon of another
        // type goes on to BuyWeapon again.
        if (owned != nullptr && owned->add_type == SC_Weapon::EnumAddType::Unique) {
            EconomyWarnings::Show(EconomyWarnings::kAlreadyOwned);
            return false;
        }
        // The weapon needs a man in the world to receive it, so this is tested before BuyWeapon
        // and Pay.
        if (player->GetPlayer() == nullptr) {
            return false;
        }
        player->BuyWeapon(item.index);
        Pay(price);
        return true;
    }
    case LibraryCollection::Vehicle: {
        // a record without room for one more vehicle refuses as an owned one does, before anything is spawned
        if (player->player_data.HasVehicle(item.index) ||
            static_cast<int>(player->player_data.data.vehicles.size()) >= PlayerData::kMaxVehicles) {
            EconomyWarnings::Show(EconomyWarnings::kAlreadyOwned);
            return false;
        }
        // delivered at the first free vehicle point of the current building's controller; no building, no
        // controller or no free point: nothing is delivered and nothing is charged
        const SC_Build* build = current_build.Get();
        const SC_Build_Controller* controller = build != nullptr ? build->GetController() : nullptr;
        // SpawnVehicle also gives null for an index outside the catalogue and for a template that
        // holds no vehicle, so one refusal covers all these cases.
        SC_Vehicle* vehicle = controller != nullptr ? SpawnVehicle(item.index, controller->vehicle_points) : nullptr;
        if (vehicle == nullptr) {
            EconomyWarnings::Show(EconomyWarnings::kNoVehiclePoint);
            return false;
        }
        // The vehicle must exist first, because its health_max goes into the new record. The
        // returned record is dereferenced without a null test, so the ownership and capacity
        // checks above have to stay ahead of it.
        PlayerData::Vehicle* record = player->player_data.AddVehicle(item.index, vehicle->health_max, vehicle);
        player->SetVehicle(vehicle, *record);
        Pay(price);
        return true;
    }
    // There is no ownership check, so ammo can be bought again and again; it only needs a man in
    // the world.
    case LibraryCollection::Ammo: {
        if (player->GetPlayer() == nullptr) {
            return false;
        }
        // the reserve of the item's kind grows by the rounds one item gives, without a notification
        player->AddAmmo(item, false);
        Pay(price);
        return true;
    }
    case LibraryCollection::Clothes: {
        if (player->player_data.HasClothes(item.index)) {
            EconomyWarnings::Show(EconomyWarnings::kAlreadyOwned);
            return false;
        }
        // Dressing the man is optional. When there is no man, the clothes are still added to the
        // record and paid for.
        if (SC_Man* man = player->GetPlayer()) {
            if (const auto* clothes = dynamic_cast<const SO_Clothes_Info*>(entry)) {
                man->SetClothes(static_cast<SC_Man::EnumClothes>(clothes->clothes_type), item.index);
            }
        }
        player->player_data.AddClothes(item.index);
        Pay(price);
        return true;
    }
    case LibraryCollection::Kits:
        // Kits are held one at a time. This test comes before delivery so that a second one gets
        // the "already owned" warning.
        if (player->GetPlayerInventory()->Contains(item)) {
            EconomyWarnings::Show(EconomyWarnings::kAlreadyOwned);
            return false;
        }
        if (!DeliverToInventory(*player, item)) {
            return false;
        }
        Pay(price);
        return true;
    default:
        break;
    }
    // Collections without a case of their own are delivered as their catalogue entry says: Data
    // puts the item into the player's saved record, Inventory into what the player carries, and
    // any other type is refused.
    switch (entry->buy_type) {
    case SO_Object_Info::EnumBuyType::Data:
        // The record takes a shared copy, and any result but Successfull is reported as already
        // owned.
        if (player->player_data.data.objects.Add(std::make_shared<ClassInventory::ClassItem>(item), true) !=
            ClassInventoryItems::EnumCheckAdd::Successfull) {
            EconomyWarnings::Show(EconomyWarnings::kAlreadyOwned);
            return false;
        }
        Pay(price);
        Notify(item);
        player->LoadPlayerObject(item);
        return true;
    case SO_Object_Info::EnumBuyType::Inventory:
        if (!DeliverToInventory(*player, item)) {
            return false;
        }
        Pay(price);
        return true;
    default:
        return false;
    }
}

// The current establishment gets the first chance to buy. If there is none, or it declines, the
// item is sold straight from the player's inventory.
bool Game::SellProduct(const ClassInventory::Item& item, float factor)
{
    if (!item) {
        return false;
    }
    if (SC_Establishment* establishment = current_establishment.Get()) {
        // On success this method neither removes the item nor pays for it; both are left to the
        // establishment's Sell. Paying here as well would count the sale twice.
        if (establishment->Sell(*item, factor)) {
            return true;
        }
    }
    Player* player = Player::Instance.Get();
    // the buyer pays only for what actually left the inventory
    if (player == nullptr || !player->GetPlayerInventory()->Remove(item)) {
        return false;
    }
    player->StaffServiceInteraction();
    // The caller's handle keeps the item alive after its removal, so its price can still be read.
    // The factor is passed to Price, and the sum goes in positive, unlike in Pay.
    ClassMoney::Add(item->Price(factor), true);
    return true;
}

// map icons

ClassMapIconPair Game::AddMapIcon(const engine::Transform* target, std::optional<engine::Vector3> position, int marker,
                                  int sprite, int arrow, bool freeze_rotation, int size, int hide_distance,
                                  std::optional<engine::Color> color, const std::string& name, int layer)
{
    // With no colour given, both markers get plain white, which leaves the icon's own colours as
    // they are.
    const engine::Color tint = color.value_or(engine::Color(1, 1, 1, 1));
    SC_Map_Marker* map_marker = nullptr;
    // The two maps are independent and either may be absent. The marker of an absent map stays
    // null in the returned pair, so callers must test each half.
    if (Map* map = Map::Instance.Get()) {
        map_marker = map->AddMarker(target, position, marker, Library::GetMapIcon(sprite), freeze_rotation, size, tint,
                                    name, layer);
    }
    SC_Mini_Map_Marker* mm_marker = nullptr;
    if (MiniMap* mini_map = MiniMap::Instance.Get()) {
        // The arrow and the hide distance go to the mini map only; the large map has no parameter
        // for them.
        mm_marker = mini_map->AddMarker(target, position, marker, Library::GetMapIcon(sprite), arrow, freeze_rotation,
                                        size, hide_distance, tint, name, layer);
    }
    return ClassMapIconPair(map_marker, mm_marker);
}

SC_Mini_Map_Marker* Game::AddMiniMapIcon(const engine::Transform* target, std::optional<engine::Vector3> position,
                                         int marker, int sprite, int arrow, bool freeze_rotation, int size,
                                         int hide_distance, std::optional<engine::Color> color)
{
    // With no large map involved, a bare marker is returned instead of a pair, and null when there
    // is no mini map.
    MiniMap* mini_map = MiniMap::Instance.Get();
    if (mini_map == nullptr) {
        return nullptr;
    }
    return mini_map->AddMarker(target, position, marker, Library::GetMapIcon(sprite), arrow, freeze_rotation, size,
                               hide_distance, color.value_or(engine::Color(1, 1, 1, 1)), std::string(), 0);
}

// Only builds the rows, in table order; LoadMapInfo turns each icon number into a sprite and hands
// it to the map.
std::vector<Game::MapLegendRow> Game::MapLegend()
{
    struct Row
    {
        int icon;
        int line;     // "establishments" line, or -1 for the player's own mark ("other" 5)
        bool offline; // shown only when not online
        bool remark;  // followed by " (" + "other" 4 + ")"
    };
    // The order here is the order of the legend. Offline all 21 rows appear; with the network
    // active, icons 100, 22 and 37 drop out and 18 remain.
    static constexpr Row kRows[] = {
        {100, -1, true, false}, {20, 3, false, false},  {33, 16, false, false}, {26, 9, false, false},
        {30, 13, false, false}, {32, 15, false, false}, {19, 2, false, false},  {18, 1, false, false},
        {21, 17, false, false}, {22, 5, true, false},   {23, 6, false, false},  {24, 7, false, false},
        {27, 10, false, false}, {29, 12, false, false}, {36, 19, false, false}, {37, 20, true, false},
        {34, 4, false, true},   {17, 0, false, true},   {28, 11, false, true},  {31, 14, false, true},
        {35, 18, false, true},
    };
    std::vector<MapLegendRow> rows;
    for (const Row& row : kRows) {
        // Tests the network mode and not the connection, so these rows stay hidden even while a
        // connection is still missing.
        if (row.offline && Network::Activate) {
            continue;
        }
        std::string text = row.line < 0 ? SC_Localization::Get(kOtherBlock, kOtherPlayer)
                                        : SC_Localization::Get(kEstablishmentsBlock, row.line);
        if (row.remark) {
            text += " (" + SC_Localization::Get(kOtherBlock, kOtherRemark) + ")";
        }
        rows.push_back({row.icon, std::move(text)});
    }
    return rows;
}

void Game::LoadMapInfo()
{
    Map* map = Map::Instance.Get();
    if (map == nullptr) {
        return;
    }
    // Rows are only added; nothing is cleared first, unlike in LoadMapSpawnInfo.
    for (const MapLegendRow& row : MapLegend()) {
        map->AddListIcon(Library::GetMapIcon(row.icon), row.text);
    }
}

void Game::LoadMapSpawnInfo()
{
    Map* map = Map::Instance.Get();
    const GameManager* registry = GameManager::Instance.Get();
    if (map == nullptr || registry == nullptr) {
        return;
    }
    // Old elements go first, so calling this again rebuilds the list instead of doubling it. The
    // early return above leaves the old list alone when the map or the registry is missing.
    map->ClearInteractiveElements();
    for (const engine::Ref<SC_Spawn>& spawn : registry->spawns) {
        // The registry holds references that can outlive their spawns, so an empty one is passed
        // over.
        const SC_Spawn* point = spawn.Get();
        if (point == nullptr) {
            continue;
        }
        // the spawn's own title comes with the spawns' records; its object name stands for it
        const std::string title =
            SC_Localization::Get(kOtherBlock, kOtherSpawn) + " (" + point->GetObject().Name() + ")";
        map->AddInteractiveElement(0, nullptr, point->GetObject().transform.Position(), title);
    }
    // Selection comes last because the elements must exist before one can be chosen. Without a
    // player no element is selected here.
    if (const Player* player = Player::Instance.Get()) {
        map->SelectInteractiveElement(player->player_data.GetSpawnIndex());
    }
}

} // namespace TQ
