// The player's own vehicle keeps its baggage across saves: the items put into it are saved with its record and come
// back when the vehicle is set again; a record from before the baggage was kept loads with an empty one, and items
// that name nothing in the catalogue are dropped with one warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "missions_economy/class_money.hpp"
#include "tests/game/catalogue_entry.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace {

using Collection = TQ::LibraryCollection;
using Pair = std::pair<Collection, int>;

class PlayerBaggageTest : public kvtest::PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        engine::ComponentTypes::Register<TQ::SC_Vehicle>();
        engine::ComponentTypes::Register<TQ::SC_Inventory>();
        // a pack horse whose baggage object starts hidden, appended to the catalogue's vehicles
        const std::string path = "Test/Pack_Horse";
        auto info = kvtest::TemplateEntry(path, R"({"objects": [
            {"id": 1, "name": "Pack_Horse", "components": [{"type": "SC_Vehicle", "id": 2,
                "fields": {"traffic_unit": 2, "size": {"x": 1, "y": 2, "z": 2}, "baggage": 4,
                    "places": [{"driveable": false, "point": 5}]}}]},
            {"id": 5, "name": "Seat", "parent": 1, "components": []},
            {"id": 3, "name": "Baggage", "parent": 1, "active": false, "components": [
                {"type": "SC_Inventory", "id": 4, "fields": {"inventory": {"limited": true, "lenght": 6}}}]}]})");
        ASSERT_NE(info, nullptr);
        auto& vehicles = TQ::Library::GetCollection(Collection::Vehicle)->objects;
        vehicles.push_back(info);
        pack_horse = static_cast<int>(vehicles.size()) - 1;
        engine::Object* point = engine::Object::Create("Vehicle_Point");
        point->transform.SetPosition(engine::Vector3(8, 0, 0));
        spawn->vehicle_points_small.emplace_back(point);
    }

    // the slot as a save from before the baggage was kept holds it, with the baggage given as JSON (or none)
    void StoreSlot(const char* baggage_json)
    {
        engine::Json record = engine::Json::parse(WriteRecord());
        engine::Json& vehicle = record["player_data"]["vehicles"][0];
        vehicle.erase("inventory");
        if (baggage_json != nullptr) {
            vehicle["inventory"] = engine::Json::parse(baggage_json);
        }
        TQ::Game::SetSaveData(0, record.dump());
    }

    // a saved record that owns the pack horse
    std::string WriteRecord()
    {
        TQ::Game::ClassSaveData envelope;
        envelope.player_data = controller->player_data.data;
        envelope.player_data.saved = true;
        envelope.player_data.money = TQ::ClassMoney::EncodeData(100);
        envelope.player_data.vehicles = {{pack_horse, 100, std::make_shared<TQ::ClassInventory::Items>()}};
        envelope.player_data.current_vehicle = 0;
        envelope.loaded = true;
        return engine::WriteJson(envelope);
    }

    // the player (re)spawned with his vehicle: its baggage object
    TQ::SC_Inventory* SpawnWithVehicle()
    {
        Spawn();
        TQ::SC_Vehicle* own = controller->vehicle.Get();
        return own != nullptr ? own->baggage.Get() : nullptr;
    }

    // the next run: the slot read into the scene's record, and the player spawned
    TQ::SC_Inventory* LoadAndSpawn()
    {
        hub->LoadData();
        return SpawnWithVehicle();
    }

    static std::vector<Pair> Held(const TQ::SC_Inventory& bag)
    {
        std::vector<Pair> held;
        for (const TQ::ClassInventory::Item& item : *bag.inventory.items) {
            held.emplace_back(item->collection, item->index);
        }
        return held;
    }

    int pack_horse = 0;
};

TEST_F(PlayerBaggageTest, Items_put_in_the_baggage_are_saved_and_come_back_with_the_vehicle)
{
    TQ::Game::SetSaveData(0, WriteRecord());
    TQ::SC_Inventory* bag = LoadAndSpawn();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->GetObject().ActiveSelf()) << "the own vehicle shows its baggage";
    EXPECT_TRUE(Held(*bag).empty());
    const std::vector<Pair> put = {{Collection::Food, 2}, {Collection::Weapon, 1}, {Collection::Food, 2}};
    for (const auto& [collection, index] : put) {
        ASSERT_EQ(bag->inventory.Add(TQ::ClassInventory::MakeItem(collection, index), false, false),
                  TQ::ClassInventory::EnumCheck::Successfull);
    }
    // a respawn in the same run sets a new vehicle with the same baggage
    bag = SpawnWithVehicle();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Held(*bag), put) << "respawned";
    hub->SaveData();
    const std::string saved = TQ::Game::GetSaveData(0);

    // the next run: the scene's record again, the slot read back
    SetUp();
    TQ::Game::SetSaveData(0, saved);
    engine::LogCapture log;
    bag = LoadAndSpawn();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(Held(*bag), put) << "after the save";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // what is taken out afterwards is the record's change too
    const TQ::ClassInventory::Item taken = bag->inventory.items->front();
    ASSERT_TRUE(bag->inventory.Remove(taken));
    EXPECT_EQ(controller->player_data.GetCurrentVehicle()->inventory->size(), put.size() - 1);
}

TEST_F(PlayerBaggageTest, A_vehicle_record_saved_without_its_baggage_loads_with_an_empty_one)
{
    StoreSlot(nullptr);
    engine::LogCapture log;
    TQ::SC_Inventory* bag = LoadAndSpawn();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_FALSE(engine::Preferences::HasKey(TQ::Game::GetCorruptedSaveDataKey(0)));
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(Held(*bag).empty());
    // the empty baggage is the record's: what goes in is saved
    bag->inventory.Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), false, false);
    hub->SaveData();
    const engine::Json saved = engine::Json::parse(TQ::Game::GetSaveData(0));
    EXPECT_EQ(saved["player_data"]["vehicles"][0]["inventory"],
              engine::Json::parse(R"([{"collection": 2, "index": 0}])"));
}

TEST_F(PlayerBaggageTest, Baggage_items_that_name_nothing_in_the_catalogue_are_dropped_with_one_warning)
{
    // between two good items, each a damaged one; the catalogue's foods are fewer than 99
    const char* bad[] = {R"({"collection": 99, "index": 0})", R"({"collection": -1, "index": 0})",
                         R"({"collection": 2, "index": -1})", R"({"collection": 2, "index": 99})",
                         R"({"collection": 19, "index": 0})"};
    for (const char* item : bad) {
        SCOPED_TRACE(item);
        SetUp();
        const std::string baggage =
            std::string(R"([{"collection": 2, "index": 1}, )") + item + R"(, {"collection": 0, "index": 3}])";
        StoreSlot(baggage.c_str());
        engine::LogCapture log;
        TQ::SC_Inventory* bag = LoadAndSpawn();
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(Held(*bag), (std::vector<Pair>{{Collection::Food, 1}, {Collection::Weapon, 3}}));
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "baggage"), 1);
        EXPECT_FALSE(engine::Preferences::HasKey(TQ::Game::GetCorruptedSaveDataKey(0)));
        // set again, the cleaned baggage warns no more
        SpawnWithVehicle();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

TEST_F(PlayerBaggageTest, Getting_on_shows_the_baggage_of_the_players_own_vehicle_only)
{
    TQ::Game::SetSaveData(0, WriteRecord());
    TQ::SC_Inventory* own_bag = LoadAndSpawn();
    ASSERT_NE(own_bag, nullptr);
    TQ::SC_Man* man = controller->GetPlayer();
    ASSERT_NE(man, nullptr);
    engine::Object* point = engine::Object::Create("Other_Point");
    point->transform.SetPosition(engine::Vector3(-8, 0, 0));
    TQ::SC_Vehicle* other = hub->SpawnVehicle(pack_horse, {point});
    ASSERT_NE(other, nullptr);
    Frames(1);
    // a vehicle that is not his would lose what he put into it when it goes
    ASSERT_TRUE(other->SetMan(0, man, false));
    EXPECT_FALSE(other->baggage->GetObject().ActiveSelf());
    ASSERT_TRUE(other->SetMan(0, nullptr, false));
    // his own, hidden meanwhile, shows it again
    TQ::SC_Vehicle* own = controller->vehicle.Get();
    own->ActivateBaggage(false);
    ASSERT_TRUE(own->SetMan(0, man, false));
    EXPECT_TRUE(own_bag->GetObject().ActiveSelf());
}

TEST_F(PlayerBaggageTest, A_box_loaded_from_the_vehicle_shares_the_current_vehicles_baggage)
{
    auto box = [] {
        engine::Object* o = engine::Object::Create("Box");
        auto* inventory = o->AddComponent<TQ::SC_Inventory>();
        o->AddComponent<TQ::SC_Inventory_Load>()->type = TQ::SC_Inventory_Load::EnumType::Vehicle;
        return inventory;
    };
    // without an owned vehicle the box keeps its own list
    TQ::SC_Inventory* alone = box();
    auto& record = controller->player_data.data;
    record.vehicles.clear();
    Frames(3);
    EXPECT_TRUE(alone->inventory.items->empty());
    record.vehicles = {{pack_horse, 100, {}}, {pack_horse, 100, {}}};
    record.current_vehicle = 1;
    TQ::SC_Inventory* shared = box();
    Frames(3);
    EXPECT_EQ(shared->inventory.items, record.vehicles[1].inventory);
    shared->inventory.Add(TQ::ClassInventory::MakeItem(Collection::Food, 0), false, false);
    EXPECT_EQ(record.vehicles[1].inventory->size(), 1u);
    EXPECT_EQ(record.vehicles[0].inventory, nullptr);
}

} // namespace
