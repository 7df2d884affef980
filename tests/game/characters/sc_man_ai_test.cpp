// The brain toolbox: enemy conditions, sight, paths on a baked mesh, the pedestrian graph, following and driving.

#include "characters/sc_man_ai.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "core/class_input.hpp"
#include "core/functions.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/brain_fixture.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Man;
using TQ::SC_Man_AI;
using UnitCondition = SC_Man_AI::ClassUnitCondition;
using Kind = SC_Man_AI::EnumUnitCondition;
using Cmp = SC_Man_AI::EnumCompare;

// Calls the helpers of the base brain one at a time instead of running whole thoughts. Helpers
// with timers read the global engine::Time::delta_time, so a test sets it before the call, and the
// value stays in force for later calls until it is set again. Men, horses and goals are put at
// exact distances just inside and just outside each limit. Input is often pushed forward or reset
// beforehand, so that what is read afterwards was written by the helper under test.
class BrainToolboxTest : public kvtest::BrainTest
{
protected:
    // An armed brain with one man hidden behind a wall 8 m east of him and one in the open 6 m north of him.
    struct WallScene
    {
        // The tests unpack this by structured bindings, which go by position. Swapping hidden and
        // open would still compile, as both have the same type, and would turn the tests around.
        SC_Man* man = nullptr;
        SC_Man_AI* brain = nullptr;
        SC_Man* hidden = nullptr;
        SC_Man* open = nullptr;
    };
    WallScene ArmedBrainBesideAWall()
    {
        WallScene scene;
        // The wall covers x from -0.5 to 0.5 and z from -5 to 5, so it cuts the straight line from
        // the brain at x = -4 to the man at x = 4, while the one at z = 6 on the brain's own side
        // stays in view.
        Wall({0, 1.5f, 0}, {1, 3, 10});
        scene.brain = BrainMan<SC_Man_AI>({-4, 0, 0}, &scene.man);
        scene.hidden = SpawnMan({4, 0, 0});
        scene.open = SpawnMan({-4, 0, 6});
        // The weapon is listed before the frames run and selected after them, so that there is
        // something to select.
        scene.man->weapon.preload_weapons = {2};
        Frames(5);
        scene.man->SelectBestWeapon();
        Frames(2);
        return scene;
    }
};

TEST_F(BrainToolboxTest, Enemy_conditions_follow_their_truth_table)
{
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 0}, &man);
    man->relation_type = TQ::EnumUnitRelationType::Citizen;
    SC_Man* bandit = SpawnMan({5, 0, 0});
    bandit->relation_type = TQ::EnumUnitRelationType::Bandit;
    bandit->social_type = TQ::EnumUnitSocialType::Bandit;
    bandit->wanted->level = 2;
    // A plain unit without a man's data, used to see how conditions that need a man treat one that
    // is none.
    auto* beast = engine::Object::Create("Beast")->AddComponent<TQ::SC_Unit>();
    beast->relation_type = TQ::EnumUnitRelationType::Bandit;
    Frames(2);

    struct Case
    {
        const char* what;
        const TQ::SC_Unit* unit;
        std::vector<UnitCondition> conditions;
        bool passes;
    };
    // The 3 in the Social_Type rows is the number of the Bandit social type set above and has to
    // follow that enum. The -1 row asks the beast for a level that even 0 would pass, so it fails
    // only because he is no man. The missing unit fails although an empty list lets others
    // through.
    const std::vector<Case> cases = {
        {"an empty list passes a man", bandit, {}, true},
        {"an empty list passes a non-man", beast, {}, true},
        {"a missing unit fails", nullptr, {}, false},
        {"an enemy by the relations", bandit, {{Kind::Is_Enemy, Cmp::Equals_True, 0}}, true},
        {"not an enemy asked", bandit, {{Kind::Is_Enemy, Cmp::Not_Equals_False, 0}}, false},
        {"wanted level above 1", bandit, {{Kind::Wanted_Level, Cmp::Greater, 1}}, true},
        {"wanted level below 2", bandit, {{Kind::Wanted_Level, Cmp::Less, 2}}, false},
        {"wanted level of a non-man fails", beast, {{Kind::Wanted_Level, Cmp::Greater, -1}}, false},
        {"social type equal", bandit, {{Kind::Social_Type, Cmp::Equals_True, 3}}, true},
        {"social type not equal", bandit, {{Kind::Social_Type, Cmp::Not_Equals_False, 3}}, false},
        {"an unknown comparison fails", bandit, {{Kind::Social_Type, static_cast<Cmp>(7), 3}}, false},
        {"every condition must pass",
         bandit,
         {{Kind::Is_Enemy, Cmp::Equals_True, 0}, {Kind::Wanted_Level, Cmp::Greater, 5}},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brain->UnitConditions(c.unit, c.conditions), c.passes) << c.what;
    }
}

TEST_F(BrainToolboxTest, A_man_behind_a_wall_is_never_the_enemy_but_may_be_the_target)
{
    const auto [man, brain, hidden, open] = ArmedBrainBesideAWall();
    // The hidden man is 8 m away, so with more than 10 m of range it is the wall that rules him
    // out and not the distance.
    ASSERT_GT(brain->WeaponRange(), 10.0f);

    EXPECT_FALSE(brain->SeeUnit(hidden));
    EXPECT_TRUE(brain->SeeUnit(open));
    EXPECT_FALSE(brain->SeeUnit(open, 5.0f)) << "6 m away is not strictly within 5";

    // the hidden man is the only one the conditions name
    brain->enemy_conditions = {{Kind::Wanted_Level, Cmp::Greater, 0}};
    hidden->wanted->level = 1;
    // Ten steps of 1 s give the searches time to come due. The enemy needs sight and stays empty;
    // the target does not need it.
    for (int i = 0; i < 10; ++i) {
        engine::Time::delta_time = 1.0f;
        brain->FindEnemy();
        brain->FindEnemyTarget();
    }
    EXPECT_EQ(man->enemy.Get(), nullptr);
    EXPECT_EQ(man->enemy_target.Get(), hidden);
}

TEST_F(BrainToolboxTest, A_brain_without_conditions_never_searches_but_takes_a_target_it_sees_as_its_enemy)
{
    const auto [man, brain, hidden, open] = ArmedBrainBesideAWall();
    hidden->wanted->level = 1;
    // Both men carry a level, as the hidden one did in the test above, so it is only the empty
    // condition list that keeps the searches from choosing anyone.
    open->wanted->level = 1;
    for (int i = 0; i < 10; ++i) {
        engine::Time::delta_time = 1.0f;
        brain->FindEnemy();
        brain->FindEnemyTarget();
    }
    EXPECT_EQ(man->enemy.Get(), nullptr);
    EXPECT_EQ(man->enemy_target.Get(), nullptr);

    // a target given to him (a citizen struck by the player) becomes the enemy while he sees it
    man->SetEnemyTarget(open);
    brain->FindEnemySimple();
    EXPECT_EQ(man->enemy.Get(), open);
    // Changing the target to the man behind the wall takes away the enemy found a moment ago but
    // leaves the target, so losing sight does not end the pursuit.
    man->SetEnemyTarget(hidden);
    brain->FindEnemySimple();
    EXPECT_EQ(man->enemy.Get(), nullptr) << "behind the wall";
    EXPECT_EQ(man->enemy_target.Get(), hidden);
}

TEST_F(BrainToolboxTest, The_swerve_turns_100_degrees_a_second_to_120_on_his_side_while_his_sensor_touches)
{
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 0}, &man);
    Frames(2);
    engine::Object* sensor_object = man->controller.hit_collider.Get();
    ASSERT_NE(sensor_object, nullptr) << "the man's template carries his chest sensor";
    auto* sensor = sensor_object->GetComponent<TQ::SC_Trigger>();
    ASSERT_NE(sensor, nullptr);
    struct Case
    {
        int side;
        bool touching;
        float seconds;
        float angle;
    };
    // 50 degrees a half second toward the goal, and onto it when it is nearer than a step
    const std::vector<Case> cases = {{1, true, 0.5f, 50.0f},    {1, true, 0.5f, 100.0f}, {1, true, 0.5f, 120.0f},
                                     {1, false, 0.9f, 30.0f},   {1, false, 0.5f, 0.0f},  {-1, true, 1.0f, -100.0f},
                                     {-1, true, 0.5f, -120.0f}, {-1, false, 2.0f, 0.0f}};
    // The angle carries over from row to row, so the order matters. Touching on side 1 gives 50,
    // 100 and then 120, where 150 is cut off. Clear for 0.9 s takes off 90 and leaves 30, and the
    // next half second stops at 0 instead of passing it. Side -1 mirrors this down to -120.
    for (const Case& c : cases) {
        brain->random_steer = c.side;
        sensor->on_trigger_stay = c.touching;
        engine::Time::delta_time = c.seconds;
        brain->UpdateFunctions();
        EXPECT_NEAR(brain->random_steer_angle, c.angle, 1e-3f) << c.side << (c.touching ? " touching" : " clear");
    }

    // the side flips every 10 s, whatever the sensor does
    sensor->on_trigger_stay = false;
    // A fresh timer, so the time spent in the rows above does not count toward the first flip.
    brain->timer_random_steer = TQ::ClassTimer(10.0f, 0.0f, 0.0f);
    std::vector<float> flips;
    int side = brain->random_steer;
    // 70 steps of 0.5 s are 35 s, enough for three flips 10 s apart and too short for a fourth.
    for (int frame = 1; frame <= 70; ++frame) {
        engine::Time::delta_time = 0.5f;
        brain->UpdateFunctions();
        if (brain->random_steer != side) {
            flips.push_back(0.5f * static_cast<float>(frame));
            side = brain->random_steer;
        }
    }
    ASSERT_EQ(flips.size(), 3u);
    // A flip can only be seen at the end of a step, so the gap may be off by one step of 0.5 s.
    EXPECT_NEAR(flips[1] - flips[0], 10.0f, 0.51f);
    EXPECT_NEAR(flips[2] - flips[1], 10.0f, 0.51f);
}

TEST_F(BrainToolboxTest, Paths_go_around_a_wall_and_are_recomputed_when_the_goal_moves_or_grows_old)
{
    Wall({0, 1.5f, 0}, {1, 3, 10});
    // Baked after the wall is placed, so that the mesh leaves its footprint out and the path has
    // to turn.
    Bake();
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({-4, 0, 0}, &man);
    Frames(2);
    const Vector3 goal(4, 0, 0);
    engine::Time::delta_time = 0.1f;
    brain->GoToTargetNavMesh(goal, 1, 1.0f);
    const auto corners = brain->nav_mesh_path.Corners();
    ASSERT_GT(corners.size(), 2u) << "a straight line would cross the wall";
    for (const Vector3& corner : corners) {
        EXPECT_FALSE(std::fabs(corner.x) < 0.5f && std::fabs(corner.z) < 5.0f) << "a corner inside the wall";
    }
    // he heads for the first turn, not straight through the wall (yaw 90 is due east)
    EXPECT_GT(std::fabs(TQ::Functions::AngleSingle180(Yaw(*man) - 90.0f)), 20.0f);
    EXPECT_EQ(man->move.input->speed_level, 1);

    // a goal that moved less than 1 m keeps the path until it is 5 s old; one that moved more gets a new one
    brain->nav_mesh_point = 2;
    // The index 2 set just above serves as a mark: a new path puts it back to 1, so a 2 that
    // survives means the old path was kept.
    brain->CalculateNavMeshPath(goal + Vector3(0, 0, 0.8f));
    EXPECT_EQ(brain->nav_mesh_point, 2);
    // This goal is only 0.4 m from the one asked for just before, yet it brings a new path. The
    // distance is therefore measured from the goal the path was made for, 1.2 m away, and small
    // moves add up.
    brain->CalculateNavMeshPath(goal + Vector3(0, 0, 1.2f));
    EXPECT_EQ(brain->nav_mesh_point, 1);
    brain->nav_mesh_point = 2;
    // The goal no longer moves, so only age can bring a new path. The path made above is 4 s old
    // after this loop.
    for (int i = 0; i < 4; ++i) {
        engine::Time::delta_time = 1.0f;
        brain->CalculateNavMeshPath(goal + Vector3(0, 0, 1.2f));
    }
    EXPECT_EQ(brain->nav_mesh_point, 2) << "4 s old";
    // delta_time is still 1 s from the loop above, so these calls take the age past 5 s.
    for (int i = 0; i < 3; ++i) {
        brain->CalculateNavMeshPath(goal + Vector3(0, 0, 1.2f));
    }
    EXPECT_EQ(brain->nav_mesh_point, 1) << "past 5 s";
}

TEST_F(BrainToolboxTest, The_next_corner_is_taken_within_half_a_metre_on_foot_and_a_metre_in_a_vehicle)
{
    engine::NavMeshPath path;
    Bake();
    // no mesh yet: a path of no corners leaves the goal itself
    int index = 1;
    // The last argument is what comes back when the path has no corners.
    EXPECT_EQ(SC_Man_AI::PathCorner(path, index, {0, 0, 0}, 0.5f, {7, 0, 7}), Vector3(7, 0, 7));

    ASSERT_TRUE(SC_Man_AI::ComputePath({-10, 0, -10}, {10, 0, 10}, path) || path.Corners().empty());
    Wall({0, 1.5f, 0}, {1, 3, 10});
    // Drops the mesh baked before the wall was there, so that the path below is computed on one
    // that has it.
    engine::NavMesh::Reset();
    Bake();
    ASSERT_TRUE(SC_Man_AI::ComputePath({-4, 0, 0}, {4, 0, 0}, path));
    const Vector3 corner = path.Corners()[1];
    struct Case
    {
        float away;
        float reach;
        int next;
    };
    // At 0.4 m with a reach of 0.5 the index moves on to 2, while 0.6 m leaves it at 1. The call
    // returns the old corner in both cases, so an advanced index takes effect only with the next
    // call.
    for (const Case& c : std::vector<Case>{{0.4f, 0.5f, 2}, {0.6f, 0.5f, 1}, {0.8f, 1.0f, 2}, {1.2f, 1.0f, 1}}) {
        int at = 1;
        const Vector3 returned = SC_Man_AI::PathCorner(path, at, corner + Vector3(c.away, 0, 0), c.reach, {});
        EXPECT_EQ(returned, corner);
        EXPECT_EQ(at, c.next) << c.away << " m from the corner, reach " << c.reach;
    }
    int last = static_cast<int>(path.Corners().size()) - 1;
    // Standing on the last corner would otherwise push the index one past the end of the list.
    SC_Man_AI::PathCorner(path, last, path.Corners().back(), 0.5f, {});
    EXPECT_EQ(last, static_cast<int>(path.Corners().size()) - 1) << "the last corner is kept";
}

TEST_F(BrainToolboxTest, A_walker_leaves_out_the_node_he_came_from_and_stops_where_the_graph_ends)
{
    // 0 - 1 - 2, and 3 alone without links
    ManGraph({{{0, 0, 0}, {1}}, {{0, 0, 10}, {0, 2}}, {{0, 0, 20}, {1}}, {{30, 0, 0}, {}}});
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 1}, &man);
    Frames(2);
    TQ::World* world = TQ::World::Instance.Get();
    ASSERT_NE(world, nullptr);

    brain->SetPoint(world->GetManPoint(0));
    brain->SetPoint(world->GetManPoint(1));
    // Node 1 links to both 0 and 2. Where he came from and where he stands are set anew each time,
    // so a choice that led back even now and then would show in ten tries.
    for (int i = 0; i < 10; ++i) {
        brain->point_old = world->GetManPoint(0);
        brain->point = world->GetManPoint(1);
        brain->NextPoint();
        EXPECT_EQ(brain->point, world->GetManPoint(2)) << "the other link, never back";
    }
    // He is at node 2 now, whose only link is the node he came from. Leaving that one out gives
    // way here, or he would be stuck at each dead end.
    brain->NextPoint();
    EXPECT_EQ(brain->point, world->GetManPoint(1)) << "a single link leads back";

    engine::LogCapture log;
    brain->point = world->GetManPoint(3);
    // Set to walking, so that the stop below is the work of Action_Walk when it finds no point.
    man->move.input->axis = {0, 0, 1};
    brain->NextPoint();
    brain->Action_Walk();
    EXPECT_EQ(brain->point, nullptr);
    EXPECT_EQ(man->move.input->axis, Vector3::zero) << "he stops";
    brain->point = world->GetManPoint(3);
    // The same node without links for the second time: he gets no next point, and no second
    // warning either.
    brain->NextPoint();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "one warning for that node";

    // returning to traffic takes the nearest node and finds it by path
    brain->FindNearPoint();
    // He still stands near z = 1, so node 0 is 1 m away and node 1 is 9 m away.
    EXPECT_EQ(brain->point, world->GetManPoint(0));
    EXPECT_TRUE(brain->find_point);
}

TEST_F(BrainToolboxTest, A_follower_starts_beyond_4_5_m_stops_within_3_runs_beyond_8_and_sprints_beyond_15)
{
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 0}, &man);
    engine::Object* target = engine::Object::Create("Followed");
    Frames(2);
    brain->SetFollowTarget(&target->transform);
    struct Case
    {
        float distance;
        bool was_moving;
        bool moving;
        int level;
        bool sprint;
    };
    const std::vector<Case> cases = {
        {4.0f, false, false, 0, false}, {4.0f, true, true, 0, false},   {2.9f, true, false, 0, false},
        {5.0f, false, true, 0, false},  {10.0f, false, true, 1, false}, {20.0f, false, true, 1, true},
    };
    // The two rows at 4 m differ only in whether he was moving. Between 3 and 4.5 m he keeps doing
    // what he did, so a small change of distance does not make him start and stop in turn.
    for (const Case& c : cases) {
        target->transform.SetPosition(man->GetTransform().Position() + Vector3(c.distance, 0, 0));
        // Set by hand for each row, since the answer depends on it and the row before would
        // otherwise leave its own.
        brain->follow_moving = c.was_moving;
        man->move.input->Reset();
        brain->Action_Follow();
        EXPECT_EQ(brain->follow_moving, c.moving) << c.distance;
        EXPECT_EQ(man->move.input->axis.z > 0.0f, c.moving) << c.distance;
        // Pace is compared only while he moves; a standing man's speed level says nothing.
        if (c.moving) {
            EXPECT_EQ(man->move.input->speed_level, c.level) << c.distance;
            EXPECT_EQ(man->move.input->accelerate, c.sprint) << c.distance;
        }
    }
}

TEST_F(BrainToolboxTest, A_follower_looks_for_the_nearest_free_horse_within_30_m)
{
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 0}, &man);
    SC_Man* rider = SpawnMan({40, 0, 0});
    // each listed in the hub's vehicles, as a vehicle lists itself when it is initialised
    const auto vehicle = [this](const char* name, float x, bool horse) -> TQ::SC_Vehicle* {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition({x, 0, 0});
        TQ::SC_Vehicle* v = horse ? o->AddComponent<TQ::SC_Rider>() : o->AddComponent<TQ::SC_Vehicle>();
        // One seat, so that places[0] exists for the rider put there later; a seat without a man
        // counts as free.
        v->places.resize(1);
        hub->AddVehicle(v);
        return v;
    };
    vehicle("Wagon", 2.0f, false);
    TQ::SC_Vehicle* ridden = vehicle("Ridden", 3.0f, true);
    TQ::SC_Vehicle* dead = vehicle("Dead", 4.0f, true);
    TQ::SC_Vehicle* fallen = vehicle("Fallen", 5.0f, true);
    TQ::SC_Vehicle* free_far = vehicle("Far", 20.0f, true);
    TQ::SC_Vehicle* free_near = vehicle("Near", 12.0f, true);
    vehicle("Out_Of_Reach", 31.0f, true);
    Frames(2);
    // Each nearer candidate falls out for a reason of its own: the wagon at 2 m is no horse, the
    // one at 3 m has a rider, the one at 4 m is dead and the one at 5 m has fallen. That leaves
    // the horse at 12 m ahead of the one at 20 m.
    ridden->places[0].man = rider;
    dead->dead = true;
    fallen->fall = true;

    EXPECT_EQ(brain->FindFollowVehicle(), free_near);
    EXPECT_TRUE(SC_Man_AI::IsFreeFollowVehicle(free_far));
    EXPECT_FALSE(SC_Man_AI::IsFreeFollowVehicle(ridden));
    EXPECT_FALSE(SC_Man_AI::IsFreeFollowVehicle(nullptr));
    // With the nearer horse taken, the search has to pass over it to the one at 20 m.
    free_near->places[0].man = rider;
    EXPECT_EQ(brain->FindFollowVehicle(), free_far);
    free_far->GetTransform().SetPosition({30, 0, 0});
    EXPECT_EQ(brain->FindFollowVehicle(), nullptr) << "30 m is not strictly within 30";
}

TEST_F(BrainToolboxTest, A_follower_of_a_rider_looks_for_a_free_horse_once_a_second_and_mounts_it_within_1_5_m)
{
    SC_Man* man = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({0, 0, 0}, &man);
    SC_Man* rider = SpawnMan({0, 0, 20});
    TQ::SC_Vehicle* ridden = Wagon({0, 0.5f, 20});
    auto* horse = Wagon<TQ::SC_Rider>({6, 0.5f, 0});
    hub->AddVehicle(ridden);
    hub->AddVehicle(horse);
    Frames(3);
    // He looks for a horse only because the man he follows is mounted, so the rider must be seated
    // before the first call.
    ASSERT_TRUE(ridden->SetMan(0, rider, false));
    ASSERT_TRUE(rider->InVehicle());
    brain->SetFollowTarget(&rider->GetTransform());

    engine::Time::delta_time = 0.5f;
    // The first half second is too short for the search, so he walks toward the rider due north at
    // yaw 0.
    brain->Action_Follow();
    EXPECT_EQ(brain->follow_vehicle.Get(), nullptr) << "the search waits for its timer";
    EXPECT_NEAR(Yaw(*man), 0.0f, 1.0f) << "meanwhile he goes after the rider";
    // Three more calls bring the total to 2 s, past the one second the search waits. The horse
    // stands due east, hence the turn to yaw 90.
    for (int i = 0; i < 3; ++i) {
        brain->Action_Follow();
    }
    ASSERT_EQ(brain->follow_vehicle.Get(), horse) << "after a second";
    EXPECT_NEAR(Yaw(*man), 90.0f, 1.0f) << "he heads for the horse";
    EXPECT_GT(man->move.input->axis.z, 0.0f);

    struct Case
    {
        float away;
        bool mounted;
    };
    // The row that mounts comes last, as he has to be on foot for the other one.
    for (const Case& c : std::vector<Case>{{1.6f, false}, {1.4f, true}}) {
        // The man is put on the ground, half a metre below the horse's origin. At 1.4 m along the
        // ground the straight distance is about 1.49 m, still under the limit of 1.5.
        man->GetTransform().SetPosition(horse->GetTransform().Position() + Vector3(-c.away, -0.5f, 0));
        brain->Action_Follow();
        EXPECT_EQ(man->InVehicle(horse), c.mounted) << c.away << " m from the horse";
    }
}

TEST_F(BrainToolboxTest, A_driver_stops_near_a_man_on_foot_and_gets_out_only_below_1_m_per_s)
{
    TQ::SC_Vehicle* wagon = Wagon({0, 0.5f, 0});
    engine::Object* car = &wagon->GetObject();
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    wagon->rigid_body = body;
    SC_Man* driver = nullptr;
    SC_Man_AI* brain = BrainMan<SC_Man_AI>({3, 0, 0}, &driver);
    SC_Man* walker = SpawnMan({0, 0, 12});
    Frames(3);
    ASSERT_TRUE(wagon->SetMan(0, driver, false));
    // Only the man in the driver's seat steers the wagon, so seat 0 has to be that seat for the
    // rows below to mean anything.
    ASSERT_TRUE(driver->IsDriver());
    TQ::ClassInput& input = *wagon->move.input;

    struct Case
    {
        float distance;
        float speed;
        bool throttle;
        bool gets_out;
    };
    // At 25 m he is beyond the 20 m passed in and keeps the throttle. At 12 m he lets go of it but
    // stays seated at 3 and at 1.5 m/s, and gets out at 0.5. He is on foot after that row, so it
    // stands last.
    for (const Case& c : std::vector<Case>{{25.0f, 3.0f, true, false},
                                           {12.0f, 3.0f, false, false},
                                           {12.0f, 1.5f, false, false},
                                           {12.0f, 0.5f, false, true}}) {
        walker->GetTransform().SetPosition(car->transform.Position() + Vector3(0, 0, c.distance));
        body->SetVelocity({0, 0, c.speed});
        input.axis = {0, 0, 1};
        brain->Action_Drive_To_Unit_And_Exit(walker, 20.0f);
        EXPECT_EQ(input.axis.z > 0.0f, c.throttle) << c.distance << " m at " << c.speed << " m/s";
        EXPECT_EQ(!driver->InVehicle(), c.gets_out) << c.distance << " m at " << c.speed << " m/s";
    }
}

TEST_F(BrainToolboxTest, A_driver_swerves_fully_at_top_speed_and_brakes_2_s_below_it)
{
    engine::Object* car = engine::Object::Create("Wagon");
    auto* vehicle = car->AddComponent<TQ::SC_Vehicle>();
    // Levels count from 0, so with a maximum of 4 the top one is 3, the level used for the swerve
    // below.
    vehicle->move.speed_level_max = 4;
    auto* sensor = engine::Object::Create("Stop", car->transform)->AddComponent<TQ::SC_Trigger>();
    vehicle->bot_controller.stop_trigger = sensor;
    Frames(1);
    TQ::ClassInput& input = *vehicle->move.input;
    // Holds the braking time between calls. SteerVehicle is static, so the caller has to keep this
    // variable and pass the same one each time.
    float stop = 0.0f;
    const Vector3 ahead(0, 0, 50);
    const auto steer = [&](int level, bool touched, float seconds) {
        sensor->on_trigger_stay = touched;
        input.speed_level = level;
        engine::Time::delta_time = seconds;
        SC_Man_AI::SteerVehicle({}, 0.0f, *vehicle, ahead, -1, -1, true, stop);
    };

    // At the top level a contact overrides the aim: the goal is straight ahead, yet the steering
    // goes fully to side -1 and the wagon does not brake.
    steer(3, true, 0.1f);
    EXPECT_EQ(input.axis.x, -1.0f) << "a full swerve to his side";
    EXPECT_EQ(input.axis.z, 1.0f) << "and the throttle kept";

    steer(1, true, 0.1f);
    EXPECT_EQ(input.axis.z, 0.0f);
    EXPECT_EQ(input.axis.x, 0.0f) << "steering at the goal straight ahead";
    // The wait is counted from the last contact: 1.9 s leaves 0.1 s of braking, and the 0.2 s of
    // the next call use it up.
    steer(1, false, 1.9f);
    EXPECT_EQ(input.axis.z, 0.0f) << "1.9 s after the contact";
    steer(1, false, 0.2f);
    EXPECT_EQ(input.axis.z, 1.0f) << "2.1 s after the contact";

    // a goal 45 degrees to the right is full right, 15 degrees half
    SC_Man_AI::SteerVehicle({}, 0.0f, *vehicle, {50, 0, 50}, -1, 1, true, stop);
    EXPECT_FLOAT_EQ(input.axis.x, 1.0f);
    // The goal's bearing is 45 degrees and the wagon's yaw is now 30, so 15 degrees are left to
    // turn.
    SC_Man_AI::SteerVehicle({}, 30.0f, *vehicle, {50, 0, 50}, -1, 1, true, stop);
    EXPECT_FLOAT_EQ(input.axis.x, 0.5f);
    // The level is still the 1 set by the last call of the lambda above.
    EXPECT_EQ(input.speed_level, 1) << "-1 keeps the level";
    SC_Man_AI::SteerVehicle({}, 0.0f, *vehicle, {50, 0, 50}, 2, 1, true, stop);
    EXPECT_EQ(input.speed_level, 2);
}

} // namespace
