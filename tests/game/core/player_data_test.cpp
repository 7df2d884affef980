/*
 * Checks how a player's record is read, changed, filled from the running game and applied back to
 * it. Most cases work on a bare record held by the fixture; the two about collecting build a
 * Player and call Save on the record inside it, because Save takes its values from that live
 * player. Money lives in the static ClassMoney as well as in encoded form in the record, so the
 * tests compare both sides after a transfer.
 */
#include <gtest/gtest.h>

#include "core/game.hpp"
#include "core/player_data.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/game_manager.hpp"

namespace {

using TQ::PlayerData;

class PlayerDataTest : public kvtest::CoreFlowTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so changes to this record do not reach
    // the next one.
    PlayerData record_;
};

TEST_F(PlayerDataTest, The_current_character_and_vehicle_are_clamped_on_use_and_written_back)
{
    EXPECT_EQ(record_.GetCurrentCharacter(), nullptr);
    EXPECT_EQ(record_.GetCurrentVehicle(), nullptr);

    // The getter repairs the index when it is used: 7 with three characters becomes 2, the last
    // position, whose entry has index 3. Reading therefore also changes the stored record.
    record_.data.characters = {{1, 100}, {2, 100}, {3, 100}};
    record_.data.current_character = 7;
    ASSERT_NE(record_.GetCurrentCharacter(), nullptr);
    EXPECT_EQ(record_.GetCurrentCharacter()->index, 3);
    EXPECT_EQ(record_.data.current_character, 2);

    struct Case
    {
        int asked;
        int stored;
    };
    record_.data.vehicles = {{4, 100, {}}, {6, 100, {}}};
    // With two vehicles the valid positions are 0 and 1, so -3 rises to 0, 1 stays and 9 drops to
    // 1.
    for (const Case& c : std::vector<Case>{{-3, 0}, {1, 1}, {9, 1}}) {
        record_.SetCurrentVehicle(c.asked);
        EXPECT_EQ(record_.data.current_vehicle, c.stored) << c.asked;
    }
    // An empty list has no valid position; the stored index must then be 0 and not size minus one,
    // which would be -1.
    record_.data.vehicles.clear();
    record_.SetCurrentVehicle(5);
    EXPECT_EQ(record_.data.current_vehicle, 0);
}

TEST_F(PlayerDataTest, The_spawn_price_is_the_distance_in_tens_of_units)
{
    auto* manager = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
    // The two spawns lie 254.9 units apart, which is 25.49 tens; the expected price is the whole
    // number 25.
    for (const engine::Vector3& position : {engine::Vector3(0, 0, 0), engine::Vector3(254.9f, 0, 0)}) {
        engine::Object* spawn = engine::Object::Create("Spawn");
        spawn->transform.SetPosition(position);
        manager->spawns.emplace_back(spawn->AddComponent<TQ::SC_Spawn>());
    }
    struct Case
    {
        int from;
        int to;
        int price;
    };
    // Staying at the same spawn costs nothing, and so does a trip where either index is outside
    // the two spawns, here 2 or -1.
    for (const Case& c : std::vector<Case>{{0, 1, 25}, {1, 1, 0}, {0, 2, 0}, {-1, 0, 0}}) {
        EXPECT_EQ(record_.GetSpawnPrice(c.from, c.to), c.price) << c.from << " -> " << c.to;
    }
    // Unlike the character index, this one is clamped only in the answer: 5 reads as 1 but stays 5
    // in the record.
    record_.SetSpawnIndex(5);
    EXPECT_EQ(record_.GetSpawnIndex(), 1);
    EXPECT_EQ(record_.data.spawn_index, 5) << "not written back";
}

TEST_F(PlayerDataTest, A_new_player_gets_500_money_and_his_worn_clothes_in_the_wardrobe)
{
    // One candidate per list leaves a random pick no choice, so the resulting clothes can be
    // compared exactly.
    record_.random_params.shirts = {3};
    record_.random_params.pants = {0};
    record_.random_params.shoes = {5};
    record_.random_params.hats = {0};
    record_.data.body.clothes = {1, 1, 1, 1, 0};
    record_.Default();

    EXPECT_EQ(TQ::ClassMoney::Get(), 500);
    EXPECT_EQ(TQ::ClassMoney::ParseData(record_.data.money), 500);
    EXPECT_EQ(record_.data.body.clothes, (std::vector<int>{3, 0, 5, 0, 0}));
    // A value of 0 is worn but never put in the wardrobe, so of 3, 0, 5, 0, 0 only 3 and 5 become
    // items.
    ASSERT_EQ(record_.data.wardrobe_inventory->size(), 2u);
    EXPECT_TRUE(record_.HasClothes(3));
    EXPECT_TRUE(record_.HasClothes(5));
    EXPECT_FALSE(record_.HasClothes(0));
    EXPECT_EQ(record_.data.wardrobe_inventory->at(0)->collection, TQ::LibraryCollection::Clothes);
}

TEST_F(PlayerDataTest, Collecting_without_a_man_keeps_his_parts_but_takes_the_new_money)
{
    auto* player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
    PlayerData& record = player->player_data;
    // No man is assigned to the player here, so health and weapons have no live source and must
    // keep these values, while money still comes from ClassMoney.
    record.data.stats.health = 37;
    record.data.weapon.weapon = {2};
    TQ::ClassMoney::Set(1234);
    record.Save();
    EXPECT_TRUE(record.data.saved);
    EXPECT_EQ(TQ::ClassMoney::ParseData(record.data.money), 1234);
    EXPECT_EQ(record.data.stats.health, 37);
    EXPECT_EQ(record.data.weapon.weapon, (std::vector<int>{2}));
}

TEST_F(PlayerDataTest, Collecting_with_a_man_takes_his_state_weapons_and_position)
{
    auto* player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
    engine::Object* body = engine::Object::Create("Man");
    body->transform.SetPosition({10, 2, -4});
    auto* man = body->AddComponent<TQ::SC_Man>();
    man->health = 64;
    // The record holds whole numbers and the fraction is cut off, not rounded: 41.9 becomes 41
    // here, and the arrest time of 12.7 below becomes 12.
    man->stamina.value = 41.9f;
    man->wanted->level = 2;
    man->boosts = {{TQ::ClassBoost::EnumType::Stamina, TQ::ClassBoost::EnumAction::Slow, true, 30, 5}};
    man->weapon.ammo = {18, 4, 0};
    for (const int index : {0, 3}) {
        auto* weapon = engine::Object::Create("Weapon", body->transform)->AddComponent<TQ::SC_Weapon>();
        weapon->index = index;
        man->weapon.weapons.emplace_back(weapon);
    }
    player->player = man;
    player->state_arrested.timer.Start(12.7f);

    PlayerData& record = player->player_data;
    record.Save();
    const auto& stats = record.data.stats;
    EXPECT_EQ(stats.health, 64);
    EXPECT_EQ(stats.stamina, 41);
    EXPECT_EQ(stats.wanted_level, 2);
    EXPECT_EQ(stats.arrested_time, 12);
    ASSERT_EQ(stats.boosts.size(), 1u);
    EXPECT_EQ(stats.boosts[0].type, 1);
    EXPECT_EQ(stats.boosts[0].amount, 30);
    EXPECT_EQ(record.data.weapon.weapon, (std::vector<int>{0, 3}));
    // This list runs parallel to the weapon list, one entry per carried weapon, while ammo is
    // copied from the man's own list whatever the number of weapons.
    EXPECT_EQ(record.data.weapon.weapon_ammo, (std::vector<int>{0, 0}));
    EXPECT_EQ(record.data.weapon.ammo, (std::vector<int>{18, 4, 0}));
    EXPECT_EQ(record.data.last_position, engine::Vector3(10, 2, -4));
}

TEST_F(PlayerDataTest, At_most_ten_vehicles_are_owned)
{
    for (int i = 0; i < PlayerData::kMaxVehicles; ++i) {
        ASSERT_NE(record_.AddVehicle(i, 100, nullptr), nullptr) << i;
    }
    // A full list refuses the eleventh vehicle with null and stays unchanged, so callers have to
    // check the result.
    EXPECT_EQ(record_.AddVehicle(42, 100, nullptr), nullptr);
    EXPECT_EQ(record_.data.vehicles.size(), 10u);
    EXPECT_TRUE(record_.HasVehicle(9));
    EXPECT_FALSE(record_.HasVehicle(42));
}

TEST_F(PlayerDataTest, Applying_the_record_shares_its_item_list_with_the_inventory)
{
    record_.data.money = TQ::ClassMoney::EncodeData(75);
    record_.data.inventory->push_back(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Medicines, 1));
    record_.Load();
    EXPECT_EQ(TQ::ClassMoney::Get(), 75);
    // Both sides must refer to the same list, not to equal copies, so that items added through the
    // inventory are also in the record.
    EXPECT_EQ(record_.inventory.items, record_.data.inventory);
}

} // namespace
