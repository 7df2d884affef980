// Walkers in the town's street: a man walking at walk speed climbs a ramp of the town's slope onto a porch and stands
// there, a brain walking a pedestrian link over a porch edge reaches the porch node, and two walkers who meet head on
// swerve by their chest sensors and pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_actions.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "core/class_input.hpp"
#include "engine/core/math.hpp"
#include "tests/game/characters/brain_fixture.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_trigger.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Man;

// the town's ramps run this far along a link, are this wide and this thick below their walking surface
constexpr float kRampRun = 1.0f;
constexpr float kRampWidth = 1.4f;
constexpr float kRampThickness = 0.1f;

class TownWalkersTest : public kvtest::BrainTest
{
protected:
    // a porch of that height whose edge lies across z = edge_z, running on 3 m to the north
    static void Porch(float x, float edge_z, float height)
    {
        Box("Porch", {x, height / 2, edge_z + 1.5f}, {4, height, 3});
    }

    // a ramp as the town's generator lays one: a box turned about x whose top face runs from the ground at its foot,
    // kRampRun south of the edge, up to the porch's top at its edge
    static void Ramp(float x, float edge_z, float height)
    {
        const float slope = std::sqrt(kRampRun * kRampRun + height * height);
        engine::Object* ramp = engine::Object::Create("Ramp");
        ramp->transform.SetPosition({x, height / 2, edge_z - kRampRun / 2});
        ramp->transform.SetEulerAngles({-std::atan2(height, kRampRun) * engine::Mathf::Rad2Deg, 0, 0});
        auto* box = ramp->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, -kRampThickness / 2, 0});
        box->SetSize({kRampWidth, kRampThickness, slope});
    }
};

TEST_F(TownWalkersTest, A_man_walking_up_a_ramp_gets_onto_the_porch_and_stands_on_it_but_a_bare_edge_stops_him)
{
    struct Case
    {
        float height;
        bool ramp;
        bool on_porch;
    };
    // a porch of 0.25 m (a ramp of 14 degrees) and the station's platform of 0.45 m; without a ramp the edge is a
    // ledge that the man's body walks into
    const Case cases[] = {{0.25f, true, true}, {0.45f, true, true}, {0.25f, false, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.height) + (c.ramp ? " with a ramp" : " without a ramp");
        Porch(x, 0.0f, c.height);
        if (c.ramp) {
            Ramp(x, 0.0f, c.height);
        }
        SC_Man* man = SpawnMan({x, 0, -3.0f});
        x += 10.0f;
        ASSERT_NE(man, nullptr);
        Frames(5);
        man->move.input->axis = {0, 0, 1};
        man->move.input->speed_level = 0;
        man->SetRotate(0.0f, 0.0f);
        // 4 s at 1.5 m/s: 6 m, 3 m past the porch's edge when nothing holds him
        Frames(200);
        man->move.input->axis = Vector3::zero;
        Frames(50);
        const Vector3 feet = man->GetTransform().Position();
        EXPECT_FALSE(man->IsRagdoll()) << label;
        EXPECT_TRUE(man->IsGrounded()) << label;
        if (c.on_porch) {
            EXPECT_GT(feet.y, c.height - 0.05f) << label;
            EXPECT_GT(feet.z, 1.5f) << label << ": pushed back";
        } else {
            EXPECT_LT(feet.y, 0.1f) << label;
            EXPECT_LT(feet.z, 0.0f) << label;
        }
    }
}

TEST_F(TownWalkersTest, A_walker_on_a_link_over_a_porch_edge_climbs_the_ramp_and_reaches_the_porch_node)
{
    using Leaf = TQ::SC_Man_AI_Actions::ClassAction;
    // two lanes, each a street node linked to a porch node across the porch's edge at z = 0: the citizen's walk on
    // the first, the action tree's Walk on the second
    const float lanes[] = {0.0f, 20.0f};
    for (const float x : lanes) {
        Porch(x, 0.0f, 0.25f);
        Ramp(x, 0.0f, 0.25f);
    }
    Bake();
    TQ::SC_Traffic_Points* graph = ManGraph({{{lanes[0], 0, -5}, {1}},
                                             {{lanes[0], 0.25f, 3.5f}, {0}},
                                             {{lanes[1], 0, -5}, {3}},
                                             {{lanes[1], 0.25f, 3.5f}, {2}}});
    SC_Man* citizen_man = nullptr;
    auto* citizen = BrainMan<TQ::SC_Man_AI_Citizen>({lanes[0], 0, -7}, &citizen_man);
    SC_Man* walker_man = nullptr;
    auto* walker = BrainMan<TQ::SC_Man_AI_Actions>({lanes[1], 0, -7}, &walker_man);
    ASSERT_NE(citizen_man, nullptr);
    ASSERT_NE(walker_man, nullptr);
    Frames(3);
    citizen->FindNearPoint();
    Leaf walk;
    walk.action = Leaf::EnumAction::Walk;
    walk.events = {{Leaf::EnumEvent::Find_Near_Point, false, 0}};
    walker->actions = {walk};

    struct Walker
    {
        const char* name;
        SC_Man* man;
        const std::shared_ptr<TQ::ClassTrafficPoint>* point;
        std::shared_ptr<TQ::ClassTrafficPoint> porch;
        bool reached = false;
        float height = 0.0f;
    };
    Walker walkers[] = {{"citizen", citizen_man, &citizen->point, graph->points[1]},
                        {"action tree", walker_man, &walker->point, graph->points[3]}};
    // 15 s; each walks about 10 m to the porch node
    for (int frame = 0; frame < 750; ++frame) {
        std::shared_ptr<TQ::ClassTrafficPoint> before[2] = {*walkers[0].point, *walkers[1].point};
        Frames(1);
        for (int k = 0; k < 2; ++k) {
            Walker& w = walkers[k];
            // the porch node is reached when the walker leaves it for the next one
            if (!w.reached && before[k] == w.porch && *w.point != w.porch) {
                w.reached = true;
                w.height = w.man->GetTransform().Position().y;
            }
        }
    }
    for (const Walker& w : walkers) {
        EXPECT_TRUE(w.reached) << w.name << " at " << w.man->GetTransform().Position().z;
        EXPECT_GT(w.height, 0.2f) << w.name << " took the node standing on the porch";
        EXPECT_FALSE(w.man->IsRagdoll()) << w.name;
    }
}

TEST_F(TownWalkersTest, Two_walkers_meeting_head_on_swerve_by_their_chest_sensors_and_pass_each_other)
{
    TQ::SC_Traffic_Points* graph = ManGraph({{{0, 0, -20}, {1}}, {{0, 0, 20}, {0}}});
    struct Case
    {
        int side_a, side_b;
        // the second walker has an action tree walking the graph, not the citizen's brain
        bool tree;
        bool sensors;
        bool pass;
    };
    // each swerves to his own side (+1 his right): both to their right they pass at once; to the same side of the
    // street they step back and aside together until one's sensor clears first; without the sensors they press on
    // each other for good
    const Case cases[] = {{1, 1, false, true, true},   {1, -1, false, true, true}, {-1, 1, false, true, true},
                          {-1, -1, false, true, true}, {1, 1, true, true, true},   {1, -1, true, true, true},
                          {1, 1, false, false, false}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.side_a) + " " + std::to_string(c.side_b) + (c.tree ? " tree" : "") +
                                  (c.sensors ? "" : " without sensors");
        SC_Man* a_man = nullptr;
        SC_Man* b_man = nullptr;
        auto* a = BrainMan<TQ::SC_Man_AI_Citizen>({0, 0, -5}, &a_man);
        ASSERT_NE(a_man, nullptr);
        a->point_old = graph->points[0];
        a->point = graph->points[1];
        a->random_steer = c.side_a;
        if (c.tree) {
            auto* b = BrainMan<TQ::SC_Man_AI_Actions>({0, 0, 5}, &b_man);
            TQ::SC_Man_AI_Actions::ClassAction walk;
            walk.action = TQ::SC_Man_AI_Actions::ClassAction::EnumAction::Walk;
            b->actions = {walk};
            b->point_old = graph->points[1];
            b->point = graph->points[0];
            b->random_steer = c.side_b;
        } else {
            auto* b = BrainMan<TQ::SC_Man_AI_Citizen>({0, 0, 5}, &b_man);
            b->point_old = graph->points[1];
            b->point = graph->points[0];
            b->random_steer = c.side_b;
        }
        ASSERT_NE(b_man, nullptr);
        b_man->GetTransform().SetEulerAngles({0, 180, 0});
        if (!c.sensors) {
            for (SC_Man* man : {a_man, b_man}) {
                man->controller.hit_collider.Get()->GetComponent<TQ::SC_Trigger>()->Activate(false);
            }
        }
        // they meet after about 3 s; 15 s is enough for either side
        bool passed = false;
        for (int frame = 0; frame < 750 && !passed; ++frame) {
            Frames(1);
            passed = a_man->GetTransform().Position().z > b_man->GetTransform().Position().z + 1.0f;
        }
        EXPECT_EQ(passed, c.pass) << label;
        if (c.pass) {
            // and they walk on along the link, each toward his node
            Frames(250);
            EXPECT_GT(a_man->GetTransform().Position().z, 3.0f) << label;
            EXPECT_LT(b_man->GetTransform().Position().z, -3.0f) << label;
        }
        EXPECT_FALSE(a_man->IsRagdoll() || b_man->IsRagdoll()) << label;
        engine::Destroy(&a_man->GetObject());
        engine::Destroy(&b_man->GetObject());
        Frames(2);
    }
}

} // namespace
