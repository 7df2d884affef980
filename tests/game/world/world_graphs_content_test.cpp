// The sample world's traffic graphs as the game loads them: the population manager finds both, every pedestrian
// node stands on the world's navigation mesh and walks straight to each of its neighbours over it, and the roads
// reach the spawns out of town.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/register_characters.hpp"
#include "core/game.hpp"
#include "engine/app/app.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/world.hpp"

namespace {

using engine::NavMesh;
using engine::Vector3;

// Loads the real world scene for each test and hands it over through world. The tests read the
// graphs and change nothing in the scene but the list that FindEmptyPoints fills.
class WorldGraphsContentTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::App::InstallEngine(true);
        // The component types have to be registered before LoadScene, which builds the scene's
        // objects from them.
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterUseComponents();
        ASSERT_TRUE(engine::SceneManager::LoadScene("SC_World_Map_01"));
        // The frames let the population manager start and pick up the two graphs before they are
        // checked.
        Frames(2);
        world = TQ::World::Instance.Get();
        ASSERT_NE(world, nullptr) << "the world scene carries its population manager";
        // The tests dereference both graphs without a check of their own. A fatal failure here
        // keeps GoogleTest from running the test body.
        ASSERT_NE(world->traffic.man_points.Get(), nullptr);
        ASSERT_NE(world->traffic.vehicle_points.Get(), nullptr);
    }

    TQ::World* world = nullptr;
};

TEST_F(WorldGraphsContentTest, Pedestrians_walk_every_link_of_their_graph_straight_over_the_worlds_mesh)
{
    const TQ::SC_Traffic_Points& graph = *world->traffic.man_points;
    // A lower bound on the size, because the loops below would pass on an empty graph without
    // checking anything.
    ASSERT_GE(graph.points.size(), 20u);
    for (std::size_t i = 0; i < graph.points.size(); ++i) {
        const TQ::ClassTrafficPoint& node = *graph.points[i];
        engine::NavMeshHit hit;
        // The node may lie up to 0.6 m from the mesh. The point found on the mesh, not the node
        // itself, is where the rays to the neighbours start.
        ASSERT_TRUE(NavMesh::SamplePosition(node.position, hit, 0.6f, NavMesh::kAllAreas)) << "node " << i;
        for (const int link : node.points) {
            const auto next = graph.GetPoint(link);
            ASSERT_NE(next, nullptr) << "node " << i;
            engine::NavMeshHit wall;
            // A true result means that the straight line was stopped by an edge of the mesh. Links
            // are followed from each node that lists them, so a link listed at both ends is tested
            // both ways.
            EXPECT_FALSE(NavMesh::Raycast(hit.position, next->position, wall, NavMesh::kAllAreas))
                << "node " << i << " to " << link << " meets an edge of the mesh at (" << wall.position.x << ", "
                << wall.position.z << ")";
        }
    }
}

TEST_F(WorldGraphsContentTest, The_town_spawn_lies_by_a_sidewalk_and_each_spawn_out_of_town_by_a_road)
{
    struct Case
    {
        const char* spawn;
        float man_within; // 0: no pedestrian node needed
        float vehicle_within;
    };
    // the town's spawn lies in the saloon, behind its porch
    for (const Case& c : std::vector<Case>{{"Spawn_Town", 10.0f, 15.0f},
                                           {"Spawn_Ranch", 0.0f, 15.0f},
                                           {"Spawn_Canyon", 0.0f, 20.0f},
                                           {"Spawn_River", 0.0f, 15.0f}}) {
        const engine::Object* spawn = engine::Object::Find(c.spawn);
        ASSERT_NE(spawn, nullptr) << c.spawn;
        const Vector3 at = spawn->transform.Position();
        // This is the nearest node, not the nearest stretch of road, so the limits have to allow
        // for the spacing between nodes.
        const auto lane = world->GetNearVehiclePoint(at);
        ASSERT_NE(lane, nullptr);
        EXPECT_LT(Vector3::Distance(lane->position, at), c.vehicle_within) << c.spawn;
        // Only the town row has a limit above 0. For the other spawns the pedestrian graph isn't
        // asked at all.
        if (c.man_within > 0.0f) {
            EXPECT_LT(Vector3::Distance(world->GetNearManPoint(at)->position, at), c.man_within) << c.spawn;
        }
    }
}

TEST_F(WorldGraphsContentTest, Every_lane_admits_a_vehicle_and_the_graphs_have_no_node_without_links)
{
    for (TQ::SC_Traffic_Points* graph : {world->traffic.man_points.Get(), world->traffic.vehicle_points.Get()}) {
        // A fresh capture for each graph, so that the message logged for the first can't satisfy
        // the check on the second.
        engine::LogCapture log;
        graph->FindEmptyPoints();
        EXPECT_TRUE(log.Contains("Find Empty Points - 0")) << graph->GetObject().Name();
        EXPECT_TRUE(graph->empty_points.empty());
    }
    EXPECT_EQ(world->traffic.man_points->FindBrokenPoints(false), "");
    EXPECT_EQ(world->traffic.vehicle_points->FindBrokenPoints(true), "");
}

TEST_F(WorldGraphsContentTest, Every_pedestrian_link_climbs_onto_porches_and_platforms_by_slopes_never_by_a_ledge)
{
    // what a man walks on along each link, every 5 cm: a ramp of 14 degrees rises 1.25 cm a sample, the platform's
    // 2.25 cm; a porch's bare edge would rise 25 cm at once, which the man's body walks into
    constexpr float kSample = 0.05f;
    // The limit lies between the steepest wanted slope, 2.25 cm a sample, and the 25 cm of a bare
    // edge. Measured against kSample it amounts to a slope of about 45 degrees, so changing the
    // one means rethinking the other.
    constexpr float kLedge = 0.05f;
    const TQ::Game* hub = TQ::Game::Instance.Get();
    ASSERT_NE(hub, nullptr);
    const int ground = hub->physics.layer_mask.move;
    const TQ::SC_Traffic_Points& graph = *world->traffic.man_points;
    int climbs = 0;
    for (std::size_t i = 0; i < graph.points.size(); ++i) {
        const TQ::ClassTrafficPoint& node = *graph.points[i];
        for (const int link : node.points) {
            const auto next = graph.GetPoint(link);
            ASSERT_NE(next, nullptr);
            // A link listed at both ends is measured once, from its lower index. The direction
            // doesn't matter, since the height differences are taken without their sign.
            if (static_cast<std::size_t>(link) < i) {
                continue;
            }
            // from above the higher node's step, under every roof and balcony
            const float above = std::max(node.position.y, next->position.y) + 0.6f;
            const Vector3 delta = next->position - node.position;
            // Only the horizontal length counts. Rounding down makes the samples slightly wider
            // than 5 cm: 1.03 m gives 20 steps of 5.15 cm.
            const int samples = static_cast<int>(std::sqrt(delta.x * delta.x + delta.z * delta.z) / kSample);
            float previous = 0.0f;
            float highest_rise = 0.0f;
            for (int k = 0; k <= samples; ++k) {
                const Vector3 at = node.position + delta * (static_cast<float>(k) / static_cast<float>(samples));
                engine::RaycastHit hit;
                // The ray starts 0.6 m above the higher node and is 3 m long, so it finds ground
                // down to 2.4 m below that node. Triggers are ignored because nobody can stand on
                // them.
                ASSERT_TRUE(engine::Physics::Raycast({at.x, above, at.z}, Vector3::down, hit, 3.0f, ground,
                                                     engine::QueryTriggerInteraction::Ignore))
                    << "no ground under node " << i << " to " << link << " at (" << at.x << ", " << at.z << ")";
                // The first sample has no earlier height to compare with, only the starting value
                // of 0.
                if (k > 0) {
                    highest_rise = std::max(highest_rise, std::fabs(hit.point.y - previous));
                    EXPECT_LE(std::fabs(hit.point.y - previous), kLedge)
                        << "a ledge on node " << i << " to " << link << " at (" << at.x << ", " << at.z << ")";
                }
                previous = hit.point.y;
            }
            // A link counts as a climb when two neighbouring samples differ by more than 1 cm. The
            // 14-degree ramp passes with 1.25 cm, while level ground doesn't.
            climbs += highest_rise > 0.01f ? 1 : 0;
        }
    }
    // Without this check a world that had lost its ramps and lay flat would pass the ledge test.
    EXPECT_GT(climbs, 10) << "the sidewalks climb onto the porches";
}

} // namespace
