// The population manager over a small physics world with real men: the traffic ring and its limits and chances,
// the deferred spawners, the pursuers of a wanted player, and the animal, bird and world-object passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/data/json.hpp"
#include "tests/game/world/population_fixture.hpp"
#include "world/sc_world_create.hpp"
#include "world/sc_world_object.hpp"
#include "world/sc_world_points.hpp"

namespace {

using engine::Vector3;

// Runs the population manager in a small scene and compares what then stands there with the
// manager's own lists and counters. A test lays out its points or nodes, builds the world, and
// either calls a creation or removal pass directly or lets frames advance the clock. Creation has
// two steps: a pass raises a pending counter and leaves a spawner object, and the spawner later
// makes the unit and gives its count back. Tests that attach a spawner themselves and then check
// the counter must therefore raise it first. Draws are random, so shares are checked within a
// tolerance, and limits with enough candidates to reach them.
class WorldPopulationTest : public kvtest::PopulationTest
{
protected:
    // the traffic of vehicles on, its ring 80 .. 100 m and the given limit, not scaled by the tier
    TQ::World* VehicleWorld(const std::vector<float>& distances, int limit)
    {
        // The graph has to exist before the world, because the world looks its holder up by object
        // name while loading.
        Graph("Vehicle_Traffic_Points", Line(distances));
        TQ::World* w = MakeWorld();
        w->traffic.vehicle.max_count = limit;
        // Until this flag is set the ring has no inner bound, so nodes closer than 80 m would also
        // be candidates.
        w->traffic.loaded = true;
        return w;
    }
};

// Each row starts a timer at a given value and steps it twice. The first step must give the row's
// result, and the second must report nothing, so a completion is seen once and cannot trigger the
// same pass again.
TEST(ClassUpdateTimerTest, A_running_timer_completes_once_when_it_reaches_zero_exactly_or_passes_it)
{
    struct Case
    {
        float timer, delta;
        bool completed;
        float left;
    };
    const Case cases[] = {
        {0.5f, 0.5f, true, 0.0f},  // landing exactly on 0 completes
        {0.5f, 0.7f, true, 0.0f},  // passing below 0 completes and rests at 0
        {0.5f, 0.2f, false, 0.3f}, // still running
        {0.0f, 0.1f, false, 0.0f}, // idle stays idle
    };
    for (const Case& c : cases) {
        TQ::ClassUpdateTimer timer;
        timer.timer = c.timer;
        EXPECT_EQ(timer.Completed(c.delta), c.completed) << c.timer << " - " << c.delta;
        EXPECT_NEAR(timer.timer, c.left, 1e-6f);
        // The running row also passes here, though for another reason: 0.3 - 0.2 leaves 0.1, so
        // that timer has still not reached zero.
        EXPECT_FALSE(timer.Completed(c.delta)) << "a completed timer is idle";
    }
}

// The animals', birds' and objects' kinds share one record of ring, limit, name and chance; each reads it by name
// beside its own fields, as the world scene gives them.
TEST(PopulationKindsTest, Every_kind_reads_the_shared_ring_limit_name_and_chance_beside_its_own_fields)
{
    // The text leaves its object open, without a closing brace, so that the bird case can append
    // its own fields before closing it.
    const std::string kind = R"("name": "Kind", "control_by_settings": true, "near_distance": 11, "far_distance": 22,
                                "destroy_distance": 33, "max_count": 4, "probability": 55)";
    TQ::ClassAnimals animals;
    TQ::ClassBirds birds;
    TQ::ClassObjects objects;
    std::string error;
    ASSERT_TRUE(engine::ReadJson(R"({"types": [{)" + kind + "}]}", animals, &error)) << error;
    ASSERT_TRUE(engine::ReadJson(R"({"types": [{)" + kind + R"(, "height": 44, "flock_count": 6, "prefabs": [7]}]})",
                                 birds, &error))
        << error;
    ASSERT_TRUE(engine::ReadJson(R"({"types": [{)" + kind + "}]}", objects, &error)) << error;
    ASSERT_EQ(animals.types.size(), 1u);
    ASSERT_EQ(birds.types.size(), 1u);
    ASSERT_EQ(objects.types.size(), 1u);
    // The three kinds are separate types, so a generic lambda reads the fields by name and
    // compiles only if each type has them all. The label tells which type a failure belongs to.
    const auto expect_kind = [](const auto& type, const char* what) {
        EXPECT_EQ(type.name, "Kind") << what;
        EXPECT_TRUE(type.control_by_settings) << what;
        EXPECT_EQ(type.near_distance, 11) << what;
        EXPECT_EQ(type.far_distance, 22) << what;
        EXPECT_EQ(type.destroy_distance, 33) << what;
        EXPECT_EQ(type.max_count, 4) << what;
        EXPECT_EQ(type.probability, 55) << what;
    };
    expect_kind(animals.types[0], "animals");
    expect_kind(birds.types[0], "birds");
    expect_kind(objects.types[0], "objects");
    EXPECT_EQ(birds.types[0].height, 44);
    EXPECT_EQ(birds.types[0].flock_count, 6);
    EXPECT_EQ(birds.types[0].prefabs, std::vector<int>{7});
    // unset, a bird kind allows 20 birds and the other kinds 5 units
    EXPECT_EQ(TQ::ClassBirds::ClassType().max_count, 20);
    EXPECT_EQ(TQ::ClassAnimals::ClassType().max_count, 5);
    EXPECT_EQ(TQ::ClassObjects::ClassType().max_count, 5);
}

// Of 8000 draws about 6000 should fall on the weight 3 entry and 2000 on the weight 1 entry, a
// ratio of 3. The fixed seed makes the sequence repeatable, and the tolerance of 0.3 absorbs its
// scatter.
TEST(ClassManGroupTest, Weights_3_to_1_draw_three_times_as_often_and_weight_0_never)
{
    engine::Random::InitState(11);
    TQ::ClassTraffic::ClassManGroup group;
    group.mans = {{"a", 0, 3}, {"never", 1, 0}, {"b", 2, 1}};
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 8000; ++i) {
        const int drawn = group.GetPercentIndex();
        // A draw can return -1, which would index before the start of the counts, so the test has
        // to stop here and not merely record a failure.
        ASSERT_GE(drawn, 0);
        ++counts[drawn];
    }
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(static_cast<double>(counts[0]) / counts[2], 3.0, 0.3);

    // With a weight total of zero there is nothing to choose from. The group says so through
    // CanDraw, and a draw made anyway returns -1 instead of a valid index.
    TQ::ClassTraffic::ClassManGroup zeros;
    zeros.mans = {{"a", 0, 0}, {"b", 1, 0}};
    EXPECT_FALSE(zeros.CanDraw());
    EXPECT_EQ(zeros.GetPercentIndex(), -1);
}

// The limit applies to living units plus pending spawners. With a limit of 3 and no vehicles, 3
// pending allow no new spawner, 2 allow one and 0 allow three.
TEST_F(WorldPopulationTest, No_spawner_starts_once_living_units_and_pending_spawners_reach_the_limit)
{
    // many candidates, each passing the chance sooner or later: only the limit bounds the walk
    std::vector<float> ring(200, 90.0f);
    TQ::World* w = VehicleWorld(ring, 3);
    struct Case
    {
        int pending;
        int expected;
    };
    for (const Case c : {Case{3, 3}, Case{2, 3}, Case{0, 3}}) {
        // The counter is set by hand with no spawner objects behind it, so the scene afterwards
        // holds only the difference, for example 3 - 2 = 1.
        w->traffic.create_vehicle_points_count = c.pending;
        w->CreateVehicles();
        EXPECT_EQ(w->traffic.create_vehicle_points_count, c.expected) << "pending before: " << c.pending;
        EXPECT_EQ(Spawners<TQ::SC_World_Create_Vehicle>(), c.expected - c.pending);
        Frames(1);
        for (engine::Object* o : engine::SceneManager::GetActiveScene()->GetRootObjects()) {
            if (o->GetComponent<TQ::SC_World_Create_Vehicle>() != nullptr) {
                // Spawners left from this row would be counted in the next one, and could still
                // make vehicles that use up its limit.
                engine::DestroyImmediate(o);
            }
        }
    }
}

// All 3000 nodes lie inside the ring and the limit is far out of reach, so the chance alone
// decides. About 930 spawners are expected, and the tolerance of 0.025 allows 75 more or fewer.
TEST_F(WorldPopulationTest, A_candidate_node_gets_a_vehicle_spawner_with_a_chance_of_31_in_100)
{
    engine::Random::InitState(5);
    std::vector<float> ring(3000, 90.0f);
    TQ::World* w = VehicleWorld(ring, 100000);
    w->CreateVehicles();
    const double share = w->traffic.create_vehicle_points_count / 3000.0;
    EXPECT_NEAR(share, 0.31, 0.025);
}

// The far bound is 100 m. Before the first creation the nodes at 5, 50 and 90 m qualify, so a
// restarted world can fill up close to the camera. Afterwards the inner bound of 80 m leaves only
// the one at 90 m.
TEST_F(WorldPopulationTest, After_a_restart_the_ring_has_no_inner_bound_until_the_first_creation)
{
    Graph("Vehicle_Traffic_Points", Line({5, 50, 90, 150}));
    TQ::World* w = MakeWorld();
    w->RestartTraffic();
    EXPECT_FALSE(w->traffic.loaded);
    EXPECT_FLOAT_EQ(w->traffic.time, 1.0f);
    std::vector<std::shared_ptr<TQ::ClassTrafficPoint>> found;
    w->FindTrafficPoints(w->traffic.vehicle_points.Get(), w->traffic.vehicle, found);
    ASSERT_EQ(found.size(), 3u) << "every node nearer than the far bound";
    EXPECT_FLOAT_EQ(found[0]->position.x, 5.0f);
    w->CreateVehicles();
    EXPECT_TRUE(w->traffic.loaded);
    // The same vector is passed again while it still holds three nodes. A size of 1 afterwards
    // shows that the query replaces the contents and does not append to them.
    w->FindTrafficPoints(w->traffic.vehicle_points.Get(), w->traffic.vehicle, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0]->position.x, 90.0f);
}

// 490 frames of 0.02 s make 9.8 s, just short of the first pass, and 15 more bring the clock to
// 10.1 s. The pass is recognised by the time it sets for the next one, because online it leaves no
// spawners to count.
TEST_F(WorldPopulationTest, Online_no_traffic_is_created_and_the_first_pass_comes_after_10_seconds)
{
    TQ::Network::Activate = true;
    Graph("Vehicle_Traffic_Points", Line({90, 90, 90, 90}));
    TQ::World* w = MakeWorld();
    w->traffic.activate = true;
    EXPECT_GT(w->traffic.time, 9.0f);
    Frames(490, 0.02); // 9.8 s
    EXPECT_LE(w->traffic.timer_create_vehicles.timer, 0.0f) << "no pass yet";
    Frames(15, 0.02);
    EXPECT_GT(w->traffic.time, 3.0f) << "the pass has set the next one";
    // The direct call bypasses the timer, so the zero count comes from the pass itself refusing to
    // create online, not from a wait still running.
    w->CreateVehicles();
    EXPECT_EQ(w->traffic.create_vehicle_points_count, 0);
}

// Fifty nodes are in the ring and the limit is free, so only the missing weights can stop
// creation. The pass runs twice to show that the warning is given once and not repeated with every
// pass.
TEST_F(WorldPopulationTest, A_first_man_group_without_weights_creates_nothing_with_one_warning)
{
    // The capture opens before the world is built, so a warning during set-up would also break the
    // count of one.
    engine::LogCapture log;
    TQ::World* w = VehicleWorld(std::vector<float>(50, 90.0f), 10);
    w->traffic.man_groups[0].mans = {{"zero", 0, 0}};
    w->CreateVehicles();
    w->CreateVehicles();
    EXPECT_EQ(w->traffic.create_vehicle_points_count, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// Two spawners can wait for the same node, because the first vehicle appears only after a delay.
// The one that runs second finds the place taken and makes nothing, yet it must still give back
// its count, or the limit would shrink for good.
TEST_F(WorldPopulationTest, Two_vehicle_spawners_on_one_node_make_one_vehicle_and_both_release_their_counts)
{
    Graph("Vehicle_Traffic_Points", Line({90}));
    TQ::World* w = MakeWorld();
    const auto node = w->GetVehiclePoint(0);
    for (int i = 0; i < 2; ++i) {
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Vehicle>();
        spawner->man_group = w->traffic.man_groups[0];
        spawner->point = node;
        // Attaching a spawner does not raise the pending counter; the pass that creates one does.
        // The test stands in for that pass here, so that two releases end at exactly zero.
        ++w->traffic.create_vehicle_points_count;
    }
    Frames(300, 0.02); // 6 s: past the longest wait
    EXPECT_EQ(w->traffic.create_vehicle_points_count, 0);
    ASSERT_EQ(w->traffic.vehicles.size(), 1u);
    TQ::SC_Vehicle* vehicle = w->traffic.vehicles[0].Get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(vehicle->in_traffic);
    EXPECT_EQ(vehicle->move.input->speed_level, 1);
    const TQ::SC_Man* driver = vehicle->GetDriver();
    ASSERT_NE(driver, nullptr) << "the driver sits in the driver seat";
    EXPECT_TRUE(driver->in_traffic);
    EXPECT_TRUE(w->traffic.mans.empty()) << "a driver is not a pedestrian";
    EXPECT_EQ(Spawners<TQ::SC_World_Create_Vehicle>(), 0);
}

// The nodes are given the units list {2} in place of a list of two. Six nodes are used so that a
// vehicle chosen at random would hardly come out small every time.
TEST_F(WorldPopulationTest, A_node_admitting_a_single_unit_always_gets_a_small_vehicle)
{
    auto* graph = Graph("Vehicle_Traffic_Points", Line({90, 120, 150, 180, 210, 240}), {2});
    TQ::World* w = MakeWorld();
    for (const auto& node : graph->points) {
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Vehicle>();
        spawner->man_group = w->traffic.man_groups[0];
        spawner->point = node;
        // Calling Run directly makes the vehicle at once, without the spawner's random wait. It
        // does not test the ring either: the nodes at 120 m and beyond get their vehicles too.
        spawner->Run();
    }
    ASSERT_EQ(w->traffic.vehicles.size(), graph->points.size());
    for (const auto& vehicle : w->traffic.vehicles) {
        EXPECT_EQ(vehicle->library_index, kSmallVehicle);
    }
}

// One vehicle stands at 90 m, inside the ring, and one at 200 m, past the removal distance. A
// single pass must take the far one and leave the near one where it was.
TEST_F(WorldPopulationTest, Only_traffic_vehicles_beyond_the_removal_distance_are_removed)
{
    Graph("Vehicle_Traffic_Points", Line({90, 200}));
    TQ::World* w = MakeWorld();
    for (int i = 0; i < 2; ++i) {
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Vehicle>();
        spawner->man_group = w->traffic.man_groups[0];
        spawner->point = w->GetVehiclePoint(i);
        spawner->Run();
    }
    ASSERT_EQ(w->traffic.vehicles.size(), 2u);
    w->DestroyVehicles();
    // The list is read one frame later, so that a removal that finishes only with the frame is
    // already complete.
    Frames(1);
    ASSERT_EQ(w->traffic.vehicles.size(), 1u);
    EXPECT_FLOAT_EQ(w->traffic.vehicles[0]->GetTransform().Position().x, 90.0f);
}

// pursuers

class WantedTest : public WorldPopulationTest
{
protected:
    // Puts a wanted man at the origin with a street graph around him. The order matters: the man
    // must have started before his wanted case is filled in, because his start replaces it with a
    // fresh one.
    void SetUp() override
    {
        WorldPopulationTest::SetUp();
        player_object = engine::Object::Create("Player");
        player = player_object->AddComponent<TQ::Player>();
        player->SetEnabled(false);
        man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        // vehicle nodes 100 .. 390 m away
        std::vector<float> distances;
        for (int i = 0; i < 30; ++i) {
            // The nodes run from 100 m to 100 + 10 * 29 = 390 m, all within the pursuers' far
            // distance of 400 m set below.
            distances.push_back(100.0f + 10.0f * static_cast<float>(i));
        }
        Graph("Vehicle_Traffic_Points", Line(distances));
        w = MakeWorld();
        // level 1 sends at most 2 pursuers of template 3 (the sheriff)
        hub->wanted.levels.resize(2);
        hub->wanted.levels[1].units = {{3, 2}};
        // after the man's start, which gives him a fresh case
        player->player = man;
        man->wanted->model = &hub->wanted;
        man->wanted->level = 1;
        // The manager keeps one list of living pursuers for each entry of a level. Level 1 has one
        // entry, so one list is needed; with fewer lists than entries the pass skips the level
        // with a warning.
        w->traffic.wanted.units.resize(1);
        w->traffic.wanted.far_distance = 400;
    }

    // Counts the pursuers of the first entry only, which is the only one in these tests. The
    // manager's lists must have been sized first, because the index is not checked.
    int Living() const { return static_cast<int>(w->traffic.wanted.units[0].units.size()); }

    engine::Object* player_object = nullptr;
    TQ::Player* player = nullptr;
    TQ::SC_Man* man = nullptr;
    TQ::World* w = nullptr;
};

// A pass may send nobody, so sixty passes are made to reach the limit for certain. The highest
// number seen is compared, which catches an overshoot in the middle as well as one at the end.
TEST_F(WantedTest, A_wanted_player_gets_at_most_the_entry_s_count_of_pursuers_and_they_leave_at_the_nominal_pace)
{
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        w->CreateWanted();
        Frames(1);
        most = std::max(most, Living());
    }
    EXPECT_EQ(most, 2);
    const TQ::SC_Man* pursuer = w->traffic.wanted.units[0].units[0].man.Get();
    ASSERT_NE(pursuer, nullptr);
    EXPECT_FALSE(pursuer->in_traffic) << "pursuers join the traffic only after 150 s";
    EXPECT_NE(pursuer->GetVehicle(), nullptr);

    // acquitted: both are queued at once, and one pair goes every 120 / 2 = 60 s counted in 5 s pass periods
    man->wanted->level = 0;
    // This pass at level 0 moves both pursuers from the living list to the removal queue, and it
    // already counts as the first of the passes below.
    w->CreateWanted();
    EXPECT_EQ(Living(), 0);
    ASSERT_EQ(w->traffic.wanted.destroy_units.size(), 2u);
    int calls = 1;
    // The bound of 100 calls ends the loop if the queue never shrinks, so a fault shows up as a
    // wrong number of calls and not as a hang.
    while (w->traffic.wanted.destroy_units.size() == 2u && calls < 100) {
        w->CreateWanted();
        ++calls;
    }
    EXPECT_EQ(calls, 13) << "12 x 5 s is 60 s, not beyond it; the 13th pass exceeds it";
    Frames(1);
    EXPECT_EQ(w->traffic.wanted.destroy_units.size(), 1u);
}

// The entry allows 100000 pursuers, so its count never holds a pass back and only the chance does.
// With 70 in 100 about 210 of the 300 passes send someone, and the tolerance of 0.06 allows 18
// either way.
TEST_F(WantedTest, A_pursuer_pass_sends_nobody_with_a_chance_of_30_in_100)
{
    engine::Random::InitState(9);
    hub->wanted.levels[1].units = {{3, 100000}};
    int sent = 0;
    constexpr int kPasses = 300;
    for (int i = 0; i < kPasses; ++i) {
        w->CreateWanted();
        auto& living = w->traffic.wanted.units[0].units;
        sent += static_cast<int>(living.size());
        // the spot is cleared for the next pass
        for (const auto& unit : living) {
            engine::DestroyImmediate(&unit.man->GetObject());
            engine::DestroyImmediate(&unit.vehicle->GetObject());
        }
        // The total adds the whole list after each pass, so entries left in it would be counted
        // again by every later pass.
        living.clear();
    }
    EXPECT_NEAR(static_cast<double>(sent) / kPasses, 0.70, 0.06);
}

// The player's man stands at the origin, and the limit lies between 7.9 and 8.5 m. The row that
// succeeds comes last, because its vehicle and townsman stay in the scene and would spoil the
// counts of a later row.
TEST_F(WantedTest, No_vehicle_or_townsman_is_made_within_reach_of_the_player_s_man)
{
    struct Case
    {
        float distance;
        bool made;
    };
    for (const Case c : {Case{3.0f, false}, Case{7.9f, false}, Case{8.5f, true}}) {
        auto node = std::make_shared<TQ::ClassTrafficPoint>();
        node->position = Vector3(0, 0, c.distance);
        node->units = {1, 2};
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Vehicle>();
        spawner->man_group = w->traffic.man_groups[0];
        spawner->point = node;
        ++w->traffic.create_vehicle_points_count;
        spawner->Run();
        EXPECT_EQ(w->traffic.vehicles.size(), c.made ? 1u : 0u) << c.distance;
        // A refused spawner gives its count back just like a successful one, so the counter is
        // zero in all three rows.
        EXPECT_EQ(w->traffic.create_vehicle_points_count, 0) << c.distance;

        // The same node moves to the opposite side of the man, so that the vehicle just made at
        // 8.5 m cannot be what blocks the walker.
        node->position = Vector3(0, 0, -c.distance);
        auto* walker = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Man>();
        walker->man_group = w->traffic.man_groups[0];
        walker->point = node;
        ++w->traffic.create_man_points_count;
        walker->Run();
        EXPECT_EQ(w->traffic.mans.size(), c.made ? 1u : 0u) << c.distance;
        EXPECT_EQ(w->traffic.create_man_points_count, 0) << c.distance;
    }
}

// Level 1 has one entry while the manager now has no lists at all. Thirty passes make it certain
// that the mismatch is met more than once, yet it must be reported once and must not be indexed.
TEST_F(WantedTest, A_pursuer_list_longer_than_the_manager_s_lists_is_skipped_with_one_warning)
{
    engine::LogCapture log;
    w->traffic.wanted.units.clear();
    for (int i = 0; i < 30; ++i) {
        w->CreateWanted();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(w->traffic.vehicles.empty());
}

// Each row damages one setting of a sound world and expects exactly one complaint, which names the
// scene file and the field. The points are checked separately, because they are judged when they
// join the world.
TEST_F(WorldPopulationTest, Broken_settings_are_named_by_file_and_field_once_at_start)
{
    struct Case
    {
        const char* field;
        // A plain function pointer is enough because the lambdas capture nothing; the world and
        // the hub come in as arguments.
        void (*breaks)(TQ::World&, TQ::Game&);
    };
    const Case cases[] = {
        {"World.traffic.wanted.units",
         [](TQ::World&, TQ::Game& hub) {
             hub.wanted.levels.resize(3);
             // Two entries in level 2 against the single list that each row's world is given make
             // the mismatch to be reported.
             hub.wanted.levels[2].units = {{3, 1}, {4, 1}};
         }},
        {"World.traffic.man_groups[0]",
         [](TQ::World& w, TQ::Game&) {
             w.traffic.activate = true;
             w.traffic.man_groups = {};
         }},
        {"World.birds.types[0].prefabs",
         [](TQ::World& w, TQ::Game&) {
             w.birds.activate = true;
             w.birds.types.resize(1);
         }},
    };
    for (const Case& c : cases) {
        TQ::World* w = MakeWorld();
        w->traffic.wanted.units.resize(1);
        // The settings must pass before they are broken, otherwise the single complaint below
        // could come from somewhere else.
        ASSERT_EQ(w->CheckSettings(), 0) << c.field;
        c.breaks(*w, *hub);
        engine::LogCapture log;
        EXPECT_EQ(w->CheckSettings(), 1) << c.field;
        ASSERT_EQ(log.Lines().size(), 1u) << c.field;
        EXPECT_NE(log.Lines()[0].text.find(c.field), std::string::npos) << log.Lines()[0].text;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the line begins with the scene path.
        EXPECT_EQ(log.Lines()[0].text.rfind("content/Scenes/", 0), 0u) << log.Lines()[0].text;
        engine::DestroyImmediate(&w->GetObject());
        // The levels belong to the shared hub and outlive the world destroyed above, so the first
        // row's extra levels are dropped here, or they would add a complaint to the next rows.
        hub->wanted.levels.resize(1);
    }

    // points: a type outside the kinds, an empty template list
    TQ::World* w = MakeWorld();
    // With a single kind, 0 is the only valid type. The point of type 3 is reported and left out,
    // while the one without templates is reported but still joins kind 0, which explains the one
    // point found at the end.
    w->animals.types.resize(1);
    engine::LogCapture log;
    auto* stray = engine::Object::Create("Stray")->AddComponent<TQ::SC_Animal_Point>();
    stray->type = 3;
    stray->animals = {kAnimal};
    engine::Object::Create("Bare")->AddComponent<TQ::SC_Animal_Point>();
    Frames(1);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("Stray type 3"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("SC_Animal_Point.animals"), std::string::npos) << log.Lines()[1].text;
    EXPECT_EQ(w->animals.types[0].points.size(), 1u) << "the stray point stays out";
}

// animals, birds and objects

class AnimalsTest : public WorldPopulationTest
{
protected:
    // Builds a world with one animal kind whose chance of 100 makes every draw succeed, so tests
    // depend on limits and not on luck. The points stand 20 m apart; even the twentieth, about 390
    // m away, is well inside the far distance of 1000 m.
    TQ::World* AnimalWorld(int points)
    {
        TQ::World* w = MakeWorld();
        TQ::ClassAnimals::ClassType kind;
        kind.name = "Deer";
        kind.control_by_settings = true;
        kind.probability = 100;
        kind.near_distance = 10;
        kind.far_distance = 1000;
        w->animals.types = {kind};
        for (int i = 0; i < points; ++i) {
            engine::Object* o = engine::Object::Create("Animal_Point");
            o->transform.SetPosition({90.0f, 0.0f, 20.0f * static_cast<float>(i)});
            auto* point = o->AddComponent<TQ::SC_Animal_Point>();
            point->animals = {kAnimal};
            point->radius = 1;
        }
        // The points enter their kind's list during this frame, so the kind must already be in
        // place and the list is empty before it.
        Frames(1);
        return w;
    }
};

// The kind follows the settings, so its allowance is the tier's number, or half of it rounded down
// when online. Twenty points with a certain draw leave the limit as the only thing that stops the
// pass.
TEST_F(AnimalsTest, The_animal_limit_of_the_tier_is_halved_online)
{
    const int tier = TQ::Settings::GetCurrentGraphicsSettings().max_animals_count;
    for (const bool online : {false, true}) {
        TQ::Network::Activate = online;
        TQ::World* w = AnimalWorld(20);
        ASSERT_EQ(w->animals.types[0].points.size(), 20u);
        w->CreateAnimals();
        EXPECT_EQ(w->animals.types[0].create_points_count, online ? tier / 2 : tier) << "online " << online;
        engine::DestroyImmediate(&w->GetObject());
        for (engine::Object* o : engine::SceneManager::GetActiveScene()->GetRootObjects()) {
            // Points as well as spawners are removed, so that the second round registers only its
            // own twenty points.
            if (o->GetComponent<TQ::SC_Animal_Point>() != nullptr || o->GetComponent<TQ::SC_World_Create_Animal>()) {
                engine::DestroyImmediate(o);
            }
        }
    }
}

// The offset is a whole number from -radius up to but not including +radius, which for radius 1
// leaves -1 and 0. Forty animals give eighty samples over both axes, enough to meet both values.
TEST_F(AnimalsTest, A_point_of_radius_1_scatters_by_minus_1_or_0_and_blocked_creation_makes_nothing)
{
    TQ::World* w = AnimalWorld(1);
    TQ::SC_Animal_Point* point = w->animals.types[0].points[0].Get();
    std::set<int> offsets;
    for (int i = 0; i < 40; ++i) {
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Animal>();
        spawner->point = point;
        ++w->animals.types[0].create_points_count;
        spawner->Run();
        Frames(1);
        for (auto& ref : w->animals.types[0].animals) {
            if (TQ::SC_Animal* animal = ref.Get()) {
                const Vector3 p = animal->GetTransform().Position();
                offsets.insert(static_cast<int>(std::lround(p.x - 90.0f)));
                offsets.insert(static_cast<int>(std::lround(p.z)));
                // The animal is removed before the next spawner runs, so each one starts from an
                // empty spot and is measured once.
                engine::DestroyImmediate(&animal->GetObject());
            }
        }
        w->animals.types[0].animals.clear();
    }
    EXPECT_EQ(offsets, (std::set<int>{-1, 0}));
    EXPECT_EQ(w->animals.types[0].create_points_count, 0);

    // Blocking affects spawners that already exist: this one makes no animal but still returns its
    // pending count.
    w->SetAnimalsCreation(false);
    auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Animal>();
    spawner->point = point;
    ++w->animals.types[0].create_points_count;
    spawner->Run();
    EXPECT_TRUE(w->animals.types[0].animals.empty());
    EXPECT_EQ(w->animals.types[0].create_points_count, 0);
}

TEST_F(AnimalsTest, Clearing_the_animals_removes_the_living_ones_while_pending_spawners_still_bring_theirs)
{
    TQ::World* w = AnimalWorld(2);
    TQ::SC_Animal_Point* point = w->animals.types[0].points[0].Get();
    // Attaches a spawner and counts it as pending. The caller either runs it at once or leaves it
    // to its own random wait, which gives the test one living and one pending animal.
    auto spawn = [&] {
        auto* spawner = engine::Object::Create("Spawner")->AddComponent<TQ::SC_World_Create_Animal>();
        spawner->point = point;
        ++w->animals.types[0].create_points_count;
        return spawner;
    };
    spawn()->Run();
    ASSERT_EQ(w->animals.types[0].animals.size(), 1u);
    const engine::Ref<TQ::SC_Animal> living = w->animals.types[0].animals[0];
    spawn(); // waits up to 5 s
    w->ClearAnimals();
    Frames(1);
    EXPECT_EQ(living.Get(), nullptr);
    EXPECT_TRUE(w->animals.types[0].animals.empty());
    // 300 frames of 0.02 s are 6 s, longer than the longest wait. The animal that appears now
    // comes from the spawner that was pending during the clearing.
    Frames(300, 0.02);
    EXPECT_EQ(w->animals.types[0].animals.size(), 1u);
    EXPECT_EQ(w->animals.types[0].create_points_count, 0);
}

// The camera is raised to 200 m, so birds placed relative to it would be far above the expected 20
// to 40 m. Forty passes make both flock sizes turn up, and at most 80 birds stay well below the
// limit of 1000.
TEST_F(WorldPopulationTest, Flocks_of_a_kind_with_flock_count_1_have_1_or_2_birds_at_the_kind_s_own_height)
{
    TQ::World* w = MakeWorld();
    camera->GetTransform().SetPosition({0, 200, 0});
    TQ::ClassBirds::ClassType kind;
    kind.name = "Crow";
    kind.probability = 100;
    kind.max_count = 1000;
    kind.prefabs = {kAnimal};
    w->birds.types = {kind};
    std::set<int> sizes;
    for (int i = 0; i < 40; ++i) {
        const std::size_t before = w->birds.types[0].birds.size();
        w->CreateBirds();
        sizes.insert(static_cast<int>(w->birds.types[0].birds.size() - before));
    }
    EXPECT_EQ(sizes, (std::set<int>{1, 2}));
    for (const auto& bird : w->birds.types[0].birds) {
        const Vector3 p = bird->GetTransform().Position();
        EXPECT_NEAR(p.y, 30.0f, 10.0f) << "above the world origin, not the camera";
        // The camera is straight above the origin, so the distance in the ground plane is also the
        // distance from the camera. The extra 4.5 m on both bounds leaves room for birds scattered
        // about their flock's centre.
        const float radius = std::hypot(p.x, p.z);
        EXPECT_GT(radius, 80.0f - 4.5f);
        EXPECT_LT(radius, 100.0f + 4.5f);
    }
}

// The flag on the point records that the draw took place, not that an object was made. With a
// chance of 0 the draw is lost and the flag is set, so even a later chance of 100 brings nothing
// until the flag is cleared.
TEST_F(WorldPopulationTest, An_object_point_gets_one_draw_and_a_lost_draw_is_not_repeated)
{
    Entry(TQ::LibraryCollection::World_Objects, "Test/Bench",
          R"({"objects": [{"id": 1, "name": "Bench", "components": [{"type": "SC_World_Object", "id": 2}]}]})");
    TQ::World* w = MakeWorld();
    TQ::ClassObjects::ClassType kind;
    kind.name = "Street";
    kind.probability = 0;
    w->objects.types = {kind};
    engine::Object* o = engine::Object::Create("Object_Point");
    o->transform.SetPosition({90, 0, 0});
    auto* point = o->AddComponent<TQ::SC_Object_Point>();
    point->objects = {0};
    Frames(1);
    w->CreateObjects();
    EXPECT_TRUE(point->created);
    EXPECT_TRUE(w->objects.types[0].objects.empty());
    w->objects.types[0].probability = 100;
    w->CreateObjects();
    EXPECT_TRUE(w->objects.types[0].objects.empty()) << "the point had its draw";

    // a fresh point is drawn once, and the object it got goes beyond the removal distance
    point->created = false;
    w->CreateObjects();
    ASSERT_EQ(w->objects.types[0].objects.size(), 1u);
    EXPECT_EQ(w->objects.types[0].objects[0]->point.Get(), point);
}

// The camp has one template and two stands, and two men appear, so the number of stands decides
// and the template is used again. Destroying the camp takes its men away but leaves the point
// marked, so the camp does not return there.
TEST_F(WorldPopulationTest, A_camp_s_bandits_stand_at_its_points_and_leave_with_it_while_its_point_stays_drawn)
{
    engine::Object* camp_object = engine::Object::Create("Camp");
    std::vector<engine::Ref<engine::Object>> stands;
    for (int i = 0; i < 2; ++i) {
        engine::Object* stand = engine::Object::Create("Stand", camp_object->transform);
        stand->transform.SetPosition({3.0f * static_cast<float>(i), 0, 5});
        stands.emplace_back(stand);
    }
    auto* point = engine::Object::Create("Point")->AddComponent<TQ::SC_Object_Point>();
    point->created = true;
    auto* camp = camp_object->AddComponent<TQ::SC_Bandit_Camp>();
    camp->bandits = {5};
    camp->points = stands;
    camp->point = point;
    Frames(1);
    ASSERT_EQ(camp->mans.size(), 2u);
    const engine::Ref<TQ::SC_Man> first = camp->mans[0];
    EXPECT_EQ(first->GetTransform().Position(), Vector3(0, 0, 5));
    camp->Destroy();
    Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_TRUE(point->created);
}

// The detail appears within 50 to 100 m but goes only beyond 200 m, so small camera movements do
// not make it flicker. That is why 150 m appears twice with different results: the detail is kept
// when already shown, but not started from there.
TEST_F(WorldPopulationTest, A_far_object_shows_its_detail_only_once_the_camera_is_in_the_band)
{
    Entry(TQ::LibraryCollection::World_Objects, "Test/Detail",
          R"({"objects": [{"id": 1, "name": "Detail", "components": [{"type": "SC_World_Object", "id": 2}]}]})");
    auto* rig = engine::Object::Create("Rig")->AddComponent<TQ::SC_Camera>();
    rig->SetEnabled(false);
    rig->main = camera;
    engine::Object* o = engine::Object::Create("Far");
    engine::Object* visual = engine::Object::Create("Visual", o->transform);
    auto* far = o->AddComponent<TQ::SC_World_Object_LOD>();
    far->visual = visual;
    struct Step
    {
        float distance;
        bool detail;
    };
    // first seen from 30 m: the simple visual until the camera is between 50 and 100 m; kept up to 200 m
    const Step steps[] = {{30, false}, {70, true}, {30, true}, {150, true}, {250, false}, {150, false}, {90, true}};
    // The steps build on each other and their order must stay. The one at 250 m drops the detail,
    // and without it the second visit to 150 m would still show it.
    for (const Step& step : steps) {
        camera->GetTransform().SetPosition({step.distance, 0, 0});
        Frames(2);
        EXPECT_EQ(far->HP_object.Get() != nullptr, step.detail) << step.distance;
        // The simple visual and the detail replace each other, so exactly one of them is visible
        // at every step.
        EXPECT_EQ(visual->ActiveSelf(), !step.detail) << step.distance;
    }
}

} // namespace
