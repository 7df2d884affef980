// The scene registry's places: the nearest jail, town circles, spawn areas under a rotation, whether a spawn may be
// entered, its vehicle points and the check of the registry's editor data.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_area.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_jail_controller.hpp"
#include "world/sc_spawn.hpp"

namespace {

// Sets up a scene registry and asks it, and the jails, areas and spawns placed around it, direct
// questions; no test here runs a frame, so the answers come from the calls themselves. Spawn makes
// a bare spawn point, and Jail builds on it for the cell and the way out and enters the jail in
// the registry. The tests share the registry and a fixed random seed.
class RegistryTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fixed seed makes the random points the same in each run, so the checks on how far they
        // spread cannot pass one time and fail another.
        engine::Random::InitState(11);
        registry = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
    }

    // The spawn is not entered in the registry's list; a test that needs it there adds it itself.
    static TQ::SC_Spawn* Spawn(const engine::Vector3& position)
    {
        engine::Object* o = engine::Object::Create("Spawn");
        o->transform.SetPosition(position);
        return o->AddComponent<TQ::SC_Spawn>();
    }

    // Jails are listed in the order of the calls, which decides ties. The way out lies 5 units
    // along x from the cell, so measuring to the wrong one of the two can give another nearest
    // jail.
    TQ::SC_Jail_Controller* Jail(const engine::Vector3& cell)
    {
        auto* jail = engine::Object::Create("Jail")->AddComponent<TQ::SC_Jail_Controller>();
        jail->spawn = Spawn(cell);
        jail->leave_area = Spawn(cell + engine::Vector3(5, 0, 0));
        registry->jails.emplace_back(jail);
        return jail;
    }

    TQ::GameManager* registry = nullptr;
};

TEST_F(RegistryTest, The_nearest_jail_wins_ties_go_to_the_earlier_and_far_ones_give_the_first)
{
    // Without jails the answer is null, so callers have to be ready for it.
    EXPECT_EQ(registry->GetNearestJail(engine::Vector3::zero), nullptr);
    TQ::SC_Jail_Controller* west = Jail({-10, 0, 0});
    TQ::SC_Jail_Controller* east = Jail({10, 0, 0});
    TQ::SC_Jail_Controller* north = Jail({0, 0, 30});
    struct Case
    {
        engine::Vector3 position;
        TQ::SC_Jail_Controller* jail;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, west}, Case{{1, 0, 0}, east}, Case{{0, 0, 25}, north}, Case{{20000, 0, 0}, west}}) {
        // Distance runs to the cell: from x 1 the west cell is 11 away and the east one 9, so east
        // wins, though west's way out is only 6 away. At the origin both cells are 10 away and the
        // earlier wins. At 20000 east is nearer, yet the first jail comes back.
        EXPECT_EQ(registry->GetNearestJail(c.position), c.jail) << engine::ToString(c.position);
    }
}

TEST_F(RegistryTest, A_town_circle_holds_a_point_at_its_radius_whatever_its_height)
{
    engine::Object* o = engine::Object::Create("Town");
    o->transform.SetPosition({10, 5, 0});
    auto* circle = o->AddComponent<TQ::SC_Area_Circle>();
    circle->radius = 100;
    // Asked through the base type, so the circle's own test has to be reached by a virtual call.
    const TQ::SC_Area& area = *circle;
    // The centre is at x 10, so x 110 is exactly the radius of 100 away and still inside; the 45
    // units of height do not count.
    EXPECT_TRUE(area.InArea({110, -40, 0}));
    EXPECT_TRUE(area.InArea({10, 300, -100}));
    EXPECT_FALSE(area.InArea({110.01f, 5, 0}));
    // An area with no shape of its own holds no point, not even the one it stands on.
    auto* base = engine::Object::Create("Area")->AddComponent<TQ::SC_Area>();
    EXPECT_FALSE(base->InArea(engine::Vector3::zero));
}

TEST_F(RegistryTest, A_rotated_spawn_area_spreads_its_points_over_its_rotated_rectangle)
{
    engine::Object* o = engine::Object::Create("Area");
    o->transform.SetPosition({100, 2, 50});
    o->transform.SetRotation(engine::Quaternion::Euler(0, 90, 0));
    auto* area = o->AddComponent<TQ::SC_Spawn_Area>();
    // Full extents, centred on the object: local x runs from -3 to 3 and local z from -1 to 1.
    area->size = engine::Vector3(6, 0, 2);
    float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
    for (int i = 0; i < 400; ++i) {
        const engine::Vector3 p = area->GetRandomPosition();
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
        min_x = std::min(min_x, p.x - 100), max_x = std::max(max_x, p.x - 100);
        min_z = std::min(min_z, p.z - 50), max_z = std::max(max_z, p.z - 50);
    }
    // the 6 units of local x lie along the world's z after the quarter turn
    EXPECT_GT(min_x, -1.0001f);
    // The local z extent of 2 lies along world x after the turn, hence at most 1 to either side.
    EXPECT_LT(max_x, 1.0001f);
    // Bounds on both sides: some of the 400 points must come beyond 2.5, which shows that the
    // whole length is used, and none may pass 3.
    EXPECT_LT(min_z, -2.5f);
    EXPECT_GT(max_z, 2.5f);
    EXPECT_GT(min_z, -3.0001f);
    EXPECT_LT(max_z, 3.0001f);
}

TEST_F(RegistryTest, A_spawn_may_be_entered_outdoors_or_once_its_building_interior_is_loaded)
{
    TQ::Game* hub = nullptr;
    {
        const engine::CreationBatch batch;
        hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
    }
    TQ::SC_Spawn* outdoors = Spawn(engine::Vector3::zero);
    TQ::SC_Spawn* indoors = Spawn(engine::Vector3::zero);
    indoors->build_index = 3;
    EXPECT_TRUE(outdoors->CanSpawn());
    EXPECT_FALSE(indoors->CanSpawn());
    // The slot number matches the spawn's build_index. The spawn looks at the hub on each call, so
    // its answer changes at once.
    hub->LoadInterior(3, engine::Object::Create("Interior")->AddComponent<TQ::SC_Interior>());
    EXPECT_TRUE(indoors->CanSpawn());
    // a building slot outside the hub's slots has nothing to wait for
    indoors->build_index = 500;
    EXPECT_TRUE(indoors->CanSpawn());
}

TEST_F(RegistryTest, Vehicle_points_by_traffic_unit_and_a_spawn_without_areas_uses_its_place)
{
    TQ::SC_Spawn* spawn = Spawn({4, 0, 7});
    spawn->vehicle_points_small.emplace_back(engine::Object::Create("Small"));
    spawn->vehicle_points_big.emplace_back(engine::Object::Create("Big"));
    spawn->vehicle_points_big.emplace_back(engine::Object::Create("Big2"));
    // The lists differ in length, so the size alone tells which one was returned; a man on foot
    // gets the small vehicles' list.
    EXPECT_EQ(spawn->GetVehiclePoints(TQ::EnumTrafficUnit::BigVehicle).size(), 2u);
    EXPECT_EQ(spawn->GetVehiclePoints(TQ::EnumTrafficUnit::SmallVehicle).size(), 1u);
    EXPECT_EQ(spawn->GetVehiclePoints(TQ::EnumTrafficUnit::Man).size(), 1u);
    // With no areas to choose from, the random position is exactly the spawn's own.
    EXPECT_EQ(spawn->GetRandomPosition(), engine::Vector3(4, 0, 7));
}

TEST_F(RegistryTest, The_registry_makes_its_explosion_container_and_names_a_missing_jail)
{
    ASSERT_NE(registry->container_explosions.Get(), nullptr);
    EXPECT_EQ(registry->container_explosions.Get()->Name(), "Container_Explosions");
    EXPECT_EQ(registry->container_explosions.Get()->transform.Parent(), &registry->GetTransform());
    std::vector<std::string> problems = registry->CheckConfiguration("SC_Test");
    // The order is part of the check: the missing spawn is reported before the missing jail.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "GameManager: SC_Test: spawns: no spawn for the player");
    EXPECT_EQ(problems[1], "GameManager: SC_Test: jails: no jail for an arrested player");
    registry->spawns.emplace_back(Spawn(engine::Vector3::zero));
    TQ::SC_Jail_Controller* jail = Jail(engine::Vector3::zero);
    EXPECT_TRUE(registry->CheckConfiguration("SC_Test").empty());
    // The jail stays listed but incomplete, so the message names its index and the empty field
    // instead of reporting that no jail exists.
    jail->leave_area = nullptr;
    problems = registry->CheckConfiguration("SC_Test");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "GameManager: SC_Test: jails[0].leave_area: names no SC_Spawn");
}

} // namespace
