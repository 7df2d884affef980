// The player's life cycle around his man: the spawn a saved wanted level sends him to, the fine, online jail with
// its release and escape, the freeze until the spawn may be entered, the shared inventory, death and the bounty.
#include <gtest/gtest.h>

#include "core/modules/event_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "missions_economy/class_money.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/sc_build.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_jail_controller.hpp"

namespace {

// Follows the player from the saved record to his man and back again: where he spawns, what he
// pays, how jail holds and frees him, and what his death changes. Tests write the wanted level or
// jail time into the record, spawn through the controller, run frames, and then check the man, the
// money and the controller's state together. The network flag, the money and the time settings are
// static and outlive a test, so they are set at the start of a case or restored at its end.
class PlayerSpawnTest : public kvtest::PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // As the cases below show, level 2 is the first that jails, each level costs 60 seconds
        // and a fine of 100. Level 2 therefore gives 120 seconds and a fine of 200.
        hub->current_game_mod.wanted = {2, 60, 100};
        hub->wanted.levels.resize(4);
        for (auto& level : hub->wanted.levels) {
            level.close_time = 30;
            level.score = 1;
        }
        jail = engine::Object::Create("Jail")->AddComponent<TQ::SC_Jail_Controller>();
        // The cell and the street lie 40 units along x from the town spawn and 10 units from each
        // other, so the man's position tells which place took him.
        jail->spawn = Place("Cell", {40, 0, 0});
        jail->leave_area = Place("Street", {40, 0, 10});
        registry->jails.emplace_back(jail);
        TQ::ClassMoney::Set(50);
    }

    // Undoes the static network flag and the slowed time before the base class tears the world
    // down.
    void TearDown() override
    {
        TQ::Network::Activate = false;
        engine::Time::time_scale = 1.0f;
        engine::Time::fixed_delta_time = engine::Time::kDefaultFixedDeltaTime;
        PlayerTest::TearDown();
    }

    // a spawn with one tiny area at the position
    static TQ::SC_Spawn* Place(const std::string& name, const engine::Vector3& position)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(position);
        auto* place = o->AddComponent<TQ::SC_Spawn>();
        engine::Object* a = engine::Object::Create(name + "_Area", o->transform);
        auto* area_component = a->AddComponent<TQ::SC_Spawn_Area>();
        area_component->size = engine::Vector3(0.001f, 0, 0.001f);
        place->areas.emplace_back(area_component);
        return place;
    }

    // Writes the record first, because the spawn reads the level and the remaining jail time from
    // it. A level of 0 with time left still puts him in jail.
    TQ::SC_Man* SpawnWanted(int level, int arrested_time = 0)
    {
        controller->player_data.data.stats.wanted_level = level;
        controller->player_data.data.stats.arrested_time = arrested_time;
        return Spawn();
    }

    // Measures to the spawn object itself, not to its area, and includes the height.
    static float DistanceTo(const TQ::SC_Man& man, const TQ::SC_Spawn& place)
    {
        return engine::Vector3::Distance(man.GetTransform().Position(), place.GetTransform().Position());
    }

    TQ::SC_Jail_Controller* jail = nullptr;
};

// The fine is taken whatever the place, and the money may go below zero: 50 - 2 * 100 = -150. Only
// the online row ends in the cell; offline, the same level leads to the street as a free man.
TEST_F(PlayerSpawnTest, A_saved_level_the_mode_jails_sends_the_player_to_the_jail_and_costs_the_fine)
{
    struct Case
    {
        const char* name;
        bool online;
        int level;
        bool with_jails;
        const char* place;
        int money;
        bool arrested;
    };
    const Case cases[] = {
        {"level 1 offline: the saved spawn, fined", false, 1, true, "Spawn_Town", 50 - 100, false},
        {"level 2 offline: the leave area, fined, free", false, 2, true, "Street", -150, false},
        {"level 2 online: the cell, jailed", true, 2, true, "Cell", -150, true},
        {"level 2 without jails: the saved spawn", false, 2, false, "Spawn_Town", -150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQ::ClassMoney::Set(50);
        TQ::Network::Activate = c.online;
        // With no jail registered, level 2 falls back to the saved spawn but is still fined.
        if (!c.with_jails) {
            registry->jails.clear();
        }
        TQ::SC_Man* man = SpawnWanted(c.level);
        ASSERT_NE(man, nullptr);
        EXPECT_EQ(controller->current_spawn.Get()->GetObject().Name(), c.place);
        EXPECT_EQ(TQ::ClassMoney::Get(), c.money);
        EXPECT_EQ(man->IsArrested(), c.arrested);
        EXPECT_EQ(man->unkillable, c.arrested);
        if (c.arrested) {
            EXPECT_EQ(controller->player_state, TQ::Player::EnumPlayerState::Arrested);
            EXPECT_EQ(controller->player_data.data.stats.arrested_time, 120);
        }
        // Ends the arrest of the online row so that the next row starts with a free player.
        controller->PlayerLeaveJail(true);
        registry->jails.clear();
        registry->jails.emplace_back(jail);
    }
}

TEST_F(PlayerSpawnTest, Jail_time_running_out_releases_at_the_leave_area_and_walking_off_is_an_escape)
{
    TQ::Network::Activate = true;
    TQ::SC_Man* man = SpawnWanted(0, 2);
    ASSERT_NE(man, nullptr);
    ASSERT_TRUE(man->IsArrested());
    // The timer starts from the saved 2 seconds; the tolerance leaves room for the frames that
    // Spawn runs.
    EXPECT_NEAR(controller->state_arrested.timer.timer, 2.0f, 0.05f);
    // 120 steps of 0.02 are 2.4 seconds, past the 2 he had to serve.
    Frames(120, 0.02);
    EXPECT_EQ(controller->player_state, TQ::Player::EnumPlayerState::None);
    EXPECT_FALSE(man->IsArrested());
    EXPECT_FALSE(man->unkillable);
    EXPECT_EQ(controller->player_data.data.stats.arrested_time, 0);
    Frames(5);
    EXPECT_LT(DistanceTo(*man, *jail->leave_area.Get()), 1.0f);

    // jailed again with a saved level 1, he walks 31 units away from the cell
    TQ::SC_Man* prisoner = SpawnWanted(1, 60);
    ASSERT_NE(prisoner, nullptr);
    ASSERT_TRUE(prisoner->IsArrested());
    // The crime table gets default entries before the escape is recorded, which is why the escape
    // adds no score.
    hub->wanted.crime_info.resize(9);
    prisoner->SetPosition(jail->spawn.Get()->GetTransform().Position() + engine::Vector3(31, 0, 0), false);
    Frames(2);
    EXPECT_EQ(controller->player_state, TQ::Player::EnumPlayerState::None);
    EXPECT_FALSE(prisoner->IsArrested());
    ASSERT_EQ(hub->wanted.crimes.size(), 1u);
    EXPECT_EQ(hub->wanted.crimes[0]->type, TQ::ClassWanted::EnumCrimeType::Escape);
    // the escape scores nothing here; the saved level 1 is added
    EXPECT_EQ(prisoner->wanted->level, 1);
    // an escape leaves him where he is
    EXPECT_GT(DistanceTo(*prisoner, *jail->spawn.Get()), 30.0f);
}

TEST_F(PlayerSpawnTest, The_man_stays_frozen_until_his_spawn_may_be_entered)
{
    TQ::SC_Man* outdoors = Spawn();
    ASSERT_NE(outdoors, nullptr);
    EXPECT_FALSE(controller->freeze_player);
    // Ties the spawn to building 4, whose interior is not loaded yet, so the next man has to wait.
    spawn->build_index = 4;
    TQ::SC_Man* indoors = Spawn();
    ASSERT_NE(indoors, nullptr);
    Frames(3);
    EXPECT_TRUE(controller->freeze_player);
    EXPECT_TRUE(indoors->freeze_physics);
    // Handing the hub an interior for the same index is what ends the wait.
    hub->LoadInterior(4, engine::Object::Create("Interior")->AddComponent<TQ::SC_Interior>());
    Frames(2);
    EXPECT_FALSE(controller->freeze_player);
    EXPECT_FALSE(indoors->freeze_physics);
}

TEST_F(PlayerSpawnTest, A_building_that_takes_its_slot_after_the_spawn_is_asked_for_its_interior)
{
    spawn->build_index = 4;
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    Frames(3);
    EXPECT_TRUE(controller->freeze_player) << "no building yet";
    // Capturing starts before the building exists, so the message of the failed load cannot be
    // missed.
    engine::LogCapture log;
    auto* building = engine::Object::Create("Late_Building")->AddComponent<TQ::SC_Build>();
    building->index = 4;
    building->interior_reference.key = "Prefabs/Interiors/Missing";
    Frames(4);
    // asked once it is there: its load fails, and the player is not frozen for ever
    EXPECT_TRUE(log.Contains(std::string(TQ::SC_Build::kLogNotLoaded) + "Late_Building"));
    EXPECT_FALSE(controller->freeze_player);
}

// All three are one shared object, not copies: what the man picks up or uses is already in the
// record when it is saved.
TEST_F(PlayerSpawnTest, The_man_holds_the_record_inventory_itself)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->inventory.items.get(), controller->player_data.inventory.items.get());
    EXPECT_EQ(man->inventory.items.get(), controller->player_data.data.inventory.get());
}

TEST_F(PlayerSpawnTest, Death_slows_time_offline_and_raises_the_event_once)
{
    for (const bool online : {false, true}) {
        TQ::Network::Activate = online;
        // The offline pass leaves time at a tenth of its speed, so the online pass needs it reset
        // to prove that it stays at 1.
        engine::Time::time_scale = 1.0f;
        TQ::SC_Man* man = Spawn();
        ASSERT_NE(man, nullptr);
        int raised = 0;
        M_EventSystem::EventSystem::Subscribe("PLAYER_DEAD", [&raised] { ++raised; });
        engine::LogCapture log;
        man->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "Player.DeadPlayer: the player died"), 1);
        EXPECT_FLOAT_EQ(engine::Time::time_scale, online ? 1.0f : 0.1f);
        EXPECT_FLOAT_EQ(engine::Time::fixed_delta_time, online ? engine::Time::kDefaultFixedDeltaTime : 0.005f);
        EXPECT_EQ(controller->player_data.data.stats.health, 0);
        // The handler refers to a counter local to this pass, so it has to be removed before the
        // counter goes out of scope.
        M_EventSystem::EventSystem::ClearAll();
        engine::Time::fixed_delta_time = engine::Time::kDefaultFixedDeltaTime;
    }
}

TEST_F(PlayerSpawnTest, Dying_at_level_2_costs_the_fine_at_respawn_at_the_leave_area_with_a_whole_man)
{
    TQ::SC_Man* man = Spawn();
    ASSERT_NE(man, nullptr);
    hub->wanted.crime_info.resize(9);
    hub->wanted.Crime(TQ::ClassWanted::EnumCrimeType::Murder, nullptr, man, man->GetTransform().Position(), false);
    // Two steps up from 0 give level 2, the level the mode jails.
    hub->wanted.NextLevel(man);
    hub->wanted.NextLevel(man);
    ASSERT_EQ(man->wanted->level, 2);
    man->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    // The level is in the record at death already, before the man is destroyed.
    EXPECT_EQ(controller->player_data.data.stats.wanted_level, 2);
    // the respawn closes the dead man's case, then the window's close saves the record before the hub spawns
    controller->DestroyPlayer();
    hub->SaveData();
    TQ::SC_Man* next = Spawn();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, man);
    // Two levels at 100 each, taken once from the starting 50.
    EXPECT_EQ(TQ::ClassMoney::Get(), 50 - 200);
    EXPECT_EQ(controller->current_spawn.Get(), jail->leave_area.Get());
    EXPECT_EQ(next->health, next->health_max);
    // The fine settles the case: the new man starts unwanted, and the hub keeps no open case.
    EXPECT_EQ(next->wanted->level, 0);
    EXPECT_TRUE(hub->wanted.cases.empty());
}

TEST_F(PlayerSpawnTest, A_wanted_man_killed_online_pays_half_his_fine_after_3_seconds_even_once_removed)
{
    for (const bool online : {false, true}) {
        TQ::Network::Activate = online;
        TQ::ClassMoney::Set(0);
        TQ::SC_Man* player_man = Spawn();
        ASSERT_NE(player_man, nullptr);
        TQ::SC_Man* outlaw = SpawnMan({3, 0, 3});
        outlaw->wanted->level = 3;
        Frames(1);
        outlaw->Damage(1000, engine::Vector3::zero, TQ::EnumDamageType::Impulse, player_man);
        // The outlaw is gone well before the payment is due, so the payment must not depend on him
        // still existing.
        engine::Destroy(&outlaw->GetObject());
        // 140 steps of 0.02 are 2.8 seconds, just short of the 3; the 20 steps after the check
        // bring it to 3.2.
        Frames(140, 0.02);
        EXPECT_EQ(TQ::ClassMoney::Get(), 0);
        Frames(20, 0.02);
        // level 3: a fine of 300, half of it
        EXPECT_EQ(TQ::ClassMoney::Get(), online ? 150 : 0) << online;
    }
}

} // namespace
