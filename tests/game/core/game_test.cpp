/*
 * Exercises the hub's registers of men, vehicles and units, the queries over them, the relation
 * matrix, the random draws of character templates, the loading of the save and the interior slots.
 * Tests build a bare hub and bare men, then hand the men over themselves, so list contents are
 * known exactly. Loading depends on order: the network flag and the player are in place before the
 * hub is made, then a frame starts it offline, while online it waits for OnJoinedRoom. Draws are
 * random, so they are repeated and checked against the allowed results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/game.hpp"
#include "missions_economy/class_money.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using TQ::EnumUnitRelationType;
using TQ::EnumUnitSocialType;
using TQ::Game;
using TQ::SC_Man;

class GameTest : public kvtest::CoreFlowTest
{
protected:
    Game& MakeHub() { return *engine::Object::Create("Hub")->AddComponent<Game>(); }
    // The man is not handed to the hub here; a test that needs him in a list calls AddMan or
    // AddUnit itself. The scene owns the object, so the reference holds until it is destroyed.
    SC_Man& MakeMan(const engine::Vector3& position = engine::Vector3::zero,
                    EnumUnitSocialType social = EnumUnitSocialType::Citizen, bool dead = false)
    {
        engine::Object* object = engine::Object::Create("Man");
        object->transform.SetPosition(position);
        auto* man = object->AddComponent<SC_Man>();
        man->social_type = social;
        man->dead = dead;
        return *man;
    }
};

TEST_F(GameTest, The_hub_publishes_itself_when_it_is_created)
{
    Game& hub = MakeHub();
    // No frame has run yet: the instance is set during AddComponent, so other components may use
    // it from their first frame.
    EXPECT_EQ(Game::Instance.Get(), &hub);
}

TEST_F(GameTest, Adding_a_man_twice_leaves_one_entry_and_removing_an_absent_one_changes_nothing)
{
    Game& hub = MakeHub();
    SC_Man& man = MakeMan();
    SC_Man& stranger = MakeMan();
    hub.AddMan(&man);
    hub.AddMan(&man);
    // The stranger was never added, so this removal must leave the other man's entry in place.
    hub.RemoveMan(&stranger);
    ASSERT_EQ(hub.mans.size(), 1u);
    EXPECT_EQ(hub.mans[0].Get(), &man);

    auto* vehicle = engine::Object::Create("Wagon")->AddComponent<TQ::SC_Vehicle>();
    hub.AddVehicle(vehicle);
    hub.AddVehicle(vehicle);
    // Units are a list of their own beside mans, with its own guard against duplicates, so the
    // same man can stand in both.
    hub.AddUnit(&man);
    hub.AddUnit(&man);
    EXPECT_EQ(hub.vehicles.size(), 1u);
    EXPECT_EQ(hub.units.size(), 1u);
    hub.RemoveVehicle(vehicle);
    hub.RemoveMan(&man);
    EXPECT_TRUE(hub.vehicles.empty());
    EXPECT_TRUE(hub.mans.empty());
}

TEST_F(GameTest, FindMans_skips_a_man_destroyed_without_removing_himself)
{
    Game& hub = MakeHub();
    SC_Man& first = MakeMan();
    SC_Man& gone = MakeMan();
    SC_Man& last = MakeMan({}, EnumUnitSocialType::Cop, true);
    for (SC_Man* man : {&first, &gone, &last}) {
        hub.AddMan(man);
    }
    // The hub is not told of the destruction, so its list still holds an entry for this man once
    // the frame has run. FindMans has to pass over it rather than return a dangling pointer.
    engine::Destroy(&gone.GetObject());
    Frames(1);

    // The first argument asks for the living only: with false the dead cop is included, with true
    // he drops out.
    EXPECT_EQ(hub.FindMans(false, nullptr), (std::vector<SC_Man*>{&first, &last}));
    EXPECT_EQ(hub.FindMans(true, nullptr), (std::vector<SC_Man*>{&first}));
    const std::vector<EnumUnitSocialType> cops = {EnumUnitSocialType::Cop};
    EXPECT_EQ(hub.FindMans(false, &cops), (std::vector<SC_Man*>{&last}));
    // An empty list is not the same as a null filter: null accepts every social type, an empty
    // list accepts none.
    const std::vector<EnumUnitSocialType> none;
    EXPECT_TRUE(hub.FindMans(false, &none).empty());
}

TEST_F(GameTest, FindDistanceMans_splits_at_exactly_the_distance)
{
    SC_Man& near = MakeMan({3, 0, 0});
    // Exactly 5 from the origin. The less side is strict, so this man belongs to the other half,
    // and no man falls into both or neither.
    SC_Man& edge = MakeMan({0, 0, 5});
    // The distance is taken in three dimensions: this man is far by height alone.
    SC_Man& far = MakeMan({0, 12, 0});
    const std::vector<SC_Man*> all = {&near, &edge, &far};
    struct Case
    {
        bool less;
        std::vector<SC_Man*> expected;
    };
    const std::vector<Case> cases = {
        {true, {&near}},
        {false, {&edge, &far}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::FindDistanceMans(all, engine::Vector3::zero, 5.0f, c.less), c.expected) << c.less;
    }
}

TEST_F(GameTest, The_relation_matrix_cell_of_unit_and_enemy_decides_IsEnemy)
{
    Game& hub = MakeHub();
    // The matrix is square: the row is the unit's relation type, the column the enemy's. Both
    // levels need their size before a cell is written.
    hub.unit.relations.resize(TQ::kUnitRelationTypeCount);
    for (auto& row : hub.unit.relations) {
        row.units.resize(TQ::kUnitRelationTypeCount);
    }
    // A reference into the hub's own matrix, so the later resize of this row changes what the hub
    // reads. It holds while the outer vector keeps its size.
    auto& bandits = hub.unit.relations[static_cast<int>(EnumUnitRelationType::Bandit)];
    bandits.units[static_cast<int>(EnumUnitRelationType::Citizen)].action =
        TQ::ClassUnitRelation::EnumAction::Attack_Defence;
    bandits.units[static_cast<int>(EnumUnitRelationType::Citizen)].attack_defence_probability = 80;

    SC_Man& bandit = MakeMan();
    bandit.relation_type = EnumUnitRelationType::Bandit;
    SC_Man& citizen = MakeMan();
    citizen.relation_type = EnumUnitRelationType::Citizen;
    EXPECT_TRUE(hub.IsEnemy(bandit, citizen));
    // Relations are not mirrored. The citizen's row still has its default action, so he does not
    // treat the bandit as an enemy in return.
    EXPECT_FALSE(hub.IsEnemy(citizen, bandit));
    EXPECT_EQ(hub.GetUnitRelation(bandit, citizen).attack_defence_probability, 80);

    // a matrix cut short by the editor data answers neutral instead of reading past it
    bandits.units.resize(1);
    EXPECT_FALSE(hub.IsEnemy(bandit, citizen));
}

TEST_F(GameTest, Character_template_draws_stay_inside_their_lists)
{
    Game::ClassCharacter character;
    character.weapon.weapon = {1, 4};
    EXPECT_EQ(character.weapon.GetWeapon(), (std::vector<int>{1, 4}));

    // The fixed weapons are given whole and one random weapon is added after them: 1, 4 and then 7
    // or 8. With no random list nothing is added, as above.
    character.weapon.weapon_random = {7, 8};
    for (int i = 0; i < 50; ++i) {
        const std::vector<int> drawn = character.weapon.GetWeapon();
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_TRUE(drawn[2] == 7 || drawn[2] == 8);
    }

    character.inventory = {{TQ::LibraryCollection::Food, 2}, {TQ::LibraryCollection::Ammo, 1}};
    // The count is an exclusive upper bound, so 1 can draw only 0 and gives as little as 0 does.
    for (const int count : {0, 1}) {
        character.inventory_count = count;
        EXPECT_TRUE(character.GetRandomInventory().empty()) << count;
    }
    character.inventory_count = 4;
    std::set<std::size_t> sizes;
    for (int i = 0; i < 300; ++i) {
        const auto items = character.GetRandomInventory();
        sizes.insert(items.size());
        for (const auto& item : items) {
            EXPECT_TRUE(item->SameAs(character.inventory[0]) || item->SameAs(character.inventory[1]));
        }
    }
    // a fresh draw of 0..3 before each addition: never more than 3 items
    EXPECT_LE(*sizes.rbegin(), 3u);
    // 300 draws of one single length would mean that the length is not random at all.
    EXPECT_GT(sizes.size(), 1u);

    character.vehicles = {3};
    character.vehicles_small = {9};
    TQ::ClassTrafficPoint road;
    // A point whose units include 1 draws from vehicles; the lane, with only 2, draws from
    // vehicles_small. Each list holds one entry, so the results are certain.
    road.units = {1, 2};
    TQ::ClassTrafficPoint lane;
    lane.units = {2};
    EXPECT_EQ(character.GetRandomVehicle(road), 3);
    EXPECT_EQ(character.GetRandomVehicle(lane), 9);
}

TEST_F(GameTest, An_empty_vehicle_list_draws_no_vehicle)
{
    // vehicle 0 is a real catalogue entry: an empty list must not give it
    TQ::Game::ClassCharacter character;
    TQ::ClassTrafficPoint road;
    road.units = {1, 2};
    TQ::ClassTrafficPoint lane;
    lane.units = {2};
    EXPECT_EQ(character.GetRandomVehicle(), TQ::Game::ClassCharacter::kNoVehicle);
    EXPECT_EQ(character.GetRandomVehicle(road), TQ::Game::ClassCharacter::kNoVehicle);
    EXPECT_EQ(character.GetRandomVehicle(lane), TQ::Game::ClassCharacter::kNoVehicle);
    character.vehicles = {0};
    EXPECT_EQ(character.GetRandomVehicle(road), 0);
    // The lane still gets none: an empty small list does not fall back on the ordinary vehicles.
    EXPECT_EQ(character.GetRandomVehicle(lane), TQ::Game::ClassCharacter::kNoVehicle);
}

TEST_F(GameTest, GetColorHairs_of_a_negative_index_is_one_of_the_colours)
{
    Game::ClassUnit unit;
    // Each colour uses a different channel, so a blend or a default colour could not pass for one
    // of them.
    unit.color_hairs = {engine::Color(0.1f, 0, 0), engine::Color(0, 0.2f, 0), engine::Color(0, 0, 0.3f)};
    for (int i = 0; i < 30; ++i) {
        const engine::Color c = unit.GetColorHairs(-1);
        EXPECT_TRUE(std::any_of(unit.color_hairs.begin(), unit.color_hairs.end(),
                                [&c](const engine::Color& k) { return k == c; }));
    }
    EXPECT_EQ(unit.GetColorHairs(1), unit.color_hairs[1]);
}

TEST_F(GameTest, Online_the_hub_loads_once_the_room_is_joined_and_only_once)
{
    TQ::Network::Activate = true;
    engine::Object::Create("Player")->AddComponent<TQ::Player>();
    Game& hub = MakeHub();
    hub.game_mods.resize(1);
    // 40 marks the first mod. The current mod still reads 0 after three frames, so seeing 40 later
    // proves that the load applied the mod.
    hub.game_mods[0].wanted.arrested_fine = 40;
    Frames(3);
    EXPECT_FALSE(hub.save_info.IsLoaded());
    EXPECT_EQ(hub.current_game_mod.wanted.arrested_fine, 0);

    hub.OnJoinedRoom();
    EXPECT_TRUE(hub.save_info.IsLoaded());
    EXPECT_EQ(hub.current_game_mod.wanted.arrested_fine, 40);
    EXPECT_EQ(TQ::ClassMoney::Get(), 500);

    // a second report must not load the slot over the running game
    TQ::ClassMoney::Set(42);
    hub.OnJoinedRoom();
    EXPECT_EQ(TQ::ClassMoney::Get(), 42);
}

TEST_F(GameTest, Offline_the_hub_loads_when_it_starts)
{
    engine::Object::Create("Player")->AddComponent<TQ::Player>();
    Game& hub = MakeHub();
    // Creating the hub does not load yet; the load comes with its first frame, which gives a
    // caller time to set the hub up.
    EXPECT_FALSE(hub.save_info.IsLoaded());
    Frames(1);
    EXPECT_TRUE(hub.save_info.IsLoaded());
}

TEST_F(GameTest, Interior_slots_outside_the_hundred_are_ignored)
{
    Game& hub = MakeHub();
    auto* interior = engine::Object::Create("Interior")->AddComponent<TQ::SC_Interior>();
    hub.LoadInterior(5, interior);
    // Slots run from 0 to 99, so 100 is the first one past the end. The vector must neither grow
    // nor be written outside its range.
    hub.LoadInterior(100, interior);
    hub.LoadInterior(-1, interior);
    EXPECT_EQ(hub.builds_info.size(), 100u);
    EXPECT_EQ(hub.builds_info[5].interior.Get(), interior);
    hub.UnloadInterior(5);
    EXPECT_EQ(hub.builds_info[5].interior.Get(), nullptr);
}

} // namespace
