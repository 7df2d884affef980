// The sample world's population as the game runs it: around the player's spawn the traffic, townsfolk, animals,
// birds and world objects appear within the tier's limits, and a wanted player is sent pursuers.

#include <gtest/gtest.h>

#include "characters/sc_man_ai.hpp"
#include "core/game.hpp"
#include "core/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "player_ui/player.hpp"
#include "tests/game/world/world_content_fixture.hpp"
#include "world/sc_world_object.hpp"
#include "world/sc_world_points.hpp"
#include "world/world.hpp"

namespace {

class WorldPopulationContentTest : public kvtest::WorldContentTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadWorld());
        world = TQ::World::Instance.Get();
        ASSERT_NE(world, nullptr);
        ASSERT_NO_FATAL_FAILURE(PassNewGameWindows());
    }

    template <class List> static int Living(const List& list)
    {
        int count = 0;
        for (const auto& ref : list) {
            count += ref.Get() != nullptr ? 1 : 0;
        }
        return count;
    }

    TQ::World* world = nullptr;
};

TEST_F(WorldPopulationContentTest, The_spawn_s_surroundings_fill_with_traffic_townsfolk_animals_birds_and_objects)
{
    engine::LogCapture log;
    Frames(1200, 1.0 / 30.0); // 40 s of play
    const auto& tier = TQ::Settings::GetCurrentGraphicsSettings();
    const int vehicles = Living(world->traffic.vehicles);
    const int townsfolk = Living(world->traffic.mans);
    EXPECT_GT(vehicles, 0);
    EXPECT_LE(vehicles, tier.max_vehicles_count);
    EXPECT_GT(townsfolk, 0);
    EXPECT_LE(townsfolk, tier.max_mans_count);
    int animals = 0;
    for (const auto& kind : world->animals.types) {
        EXPECT_LE(Living(kind.animals), tier.max_animals_count) << kind.name;
        animals += Living(kind.animals);
    }
    EXPECT_GT(animals, 0);
    int birds = 0;
    for (const auto& kind : world->birds.types) {
        EXPECT_LE(Living(kind.birds), tier.max_birds_count) << kind.name;
        birds += Living(kind.birds);
    }
    EXPECT_GT(birds, 0);
    int objects = 0;
    for (const auto& kind : world->objects.types) {
        objects += Living(kind.objects);
    }
    EXPECT_GT(objects, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

TEST_F(WorldPopulationContentTest, A_wanted_player_sees_pursuers_ride_in)
{
    Frames(10);
    TQ::Player* player = TQ::Player::Instance.Get();
    ASSERT_NE(player, nullptr);
    TQ::SC_Man* man = player->player.Get();
    ASSERT_NE(man, nullptr) << "the player's man is spawned";
    TQ::Game* hub = TQ::Game::Instance.Get();
    man->wanted->model = &hub->wanted;
    man->wanted->level = 2;
    int pursuers = 0;
    for (int second = 0; second < 60 && pursuers == 0; ++second) {
        man->wanted->level = 2;
        Frames(30, 1.0 / 30.0);
        for (const auto& entry : world->traffic.wanted.units) {
            pursuers += static_cast<int>(entry.units.size());
        }
    }
    ASSERT_GT(pursuers, 0);
    TQ::ClassTraffic::ClassWanted::ClassUnit unit;
    for (const auto& entry : world->traffic.wanted.units) {
        if (!entry.units.empty()) {
            unit = entry.units.front();
            break;
        }
    }
    ASSERT_NE(unit.vehicle.Get(), nullptr);
    ASSERT_NE(unit.man.Get(), nullptr);
    // the driver is on the seat from his own side at once; the vehicle's seat takes him when he starts
    EXPECT_EQ(unit.man->GetVehicle(), unit.vehicle.Get());
    Frames(3, 1.0 / 30.0);
    ASSERT_NE(unit.vehicle.Get(), nullptr);
    EXPECT_EQ(unit.vehicle->GetDriver(), unit.man.Get());
}

// The camp west of the town is the population's: a player who comes within sight of its point finds the camp
// made there, a bandit standing at each of its stands, and the bandits take him for their enemy.
TEST_F(WorldPopulationContentTest, A_player_near_the_west_camp_finds_its_bandits_who_take_him_for_their_target)
{
    TQ::SC_Man* man = TQ::Player::Instance->player.Get();
    ASSERT_NE(man, nullptr);
    const engine::Object* point_object = engine::Object::Find("Camp_West");
    ASSERT_NE(point_object, nullptr);
    const auto* point = point_object->GetComponent<TQ::SC_Object_Point>();
    ASSERT_NE(point, nullptr);
    // 45 m south and a little west of the camp, on open ground across the river from it
    man->GetTransform().SetPosition(point_object->transform.Position() + engine::Vector3(-19.0f, 1.0f, -41.0f));
    const TQ::SC_Bandit_Camp* camp = nullptr;
    for (int second = 0; second < 20 && camp == nullptr; ++second) {
        Frames(30, 1.0 / 30.0);
        for (const auto& kind : world->objects.types) {
            for (const auto& object : kind.objects) {
                const auto* placed = dynamic_cast<const TQ::SC_Bandit_Camp*>(object.Get());
                if (placed != nullptr && placed->point.Get() == point) {
                    camp = placed;
                }
            }
        }
    }
    ASSERT_NE(camp, nullptr) << "the camp is made at its point";
    ASSERT_EQ(camp->mans.size(), camp->points.size());
    for (const auto& bandit : camp->mans) {
        ASSERT_NE(bandit.Get(), nullptr);
        const TQ::SC_Man_AI* brain = bandit->script_AI.Get();
        ASSERT_NE(brain, nullptr);
        EXPECT_TRUE(brain->UnitConditions(man, brain->enemy_conditions))
            << "a bandit's enemy conditions take in the player's man";
    }
    bool targeted = false;
    for (int second = 0; second < 30 && !targeted; ++second) {
        Frames(30, 1.0 / 30.0);
        for (const auto& bandit : camp->mans) {
            targeted = targeted || (bandit.Get() != nullptr && bandit->enemy_target.Get() == man);
        }
    }
    EXPECT_TRUE(targeted) << "a bandit makes the player his target";
}

} // namespace
