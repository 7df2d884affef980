// The population manager's graph queries: loading the two holders from scene data, the index queries, the nearest
// node and the nearest node in a ring around the camera.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "tests/game/world/traffic_fixture.hpp"

namespace {

using engine::Vector3;
using kvtest::TrafficNode;

// Checks how the world finds its pedestrian and vehicle graphs and answers questions about their
// nodes. Loading connects each holder by its object's name, and the queries then read the
// connected graph by index, by distance from a position, or by distance from the current camera.
// Nodes are compared by address, because callers must receive the graph's own records. Where
// nothing fits, a query answers with null, so the tests also cover missing graphs, bad indices and
// exact bounds.
class WorldTrafficTest : public kvtest::TrafficTest
{
};

// Inside a node, "points" lists the indices of its neighbours in the same holder. Some nodes leave
// out fields such as rotation, radius or units, and the test below expects them to load without a
// warning.
constexpr const char* kTwoGraphs = R"([
    {"id": 1, "name": "Man_Traffic_Points", "components": [{"type": "SC_Traffic_Points", "id": 2, "fields": {
        "draw": false,
        "points": [
            {"position": {"x": 0, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0}, "radius": 1,
             "points": [1]},
            {"position": {"x": 0, "y": 0, "z": 10}, "rotation": {"x": 0, "y": 0, "z": 0}, "radius": 1,
             "points": [0, 2]},
            {"position": {"x": 5, "y": 0, "z": 10}, "radius": 1, "points": [1]}
        ],
        "empty_points": []}}]},
    {"id": 3, "name": "Vehicle_Traffic_Points", "components": [{"type": "SC_Traffic_Points", "id": 4, "fields": {
        "points": [
            {"position": {"x": 100, "y": 0, "z": 0}, "units": [1, 2], "points": [1]},
            {"position": {"x": 100, "y": 0, "z": 20}, "units": [2], "points": [0]}
        ]}}]},
    {"id": 5, "name": "Population", "components": [{"type": "World", "id": 6}]}
])";

TEST_F(WorldTrafficTest, The_world_loads_both_graphs_from_scene_data_and_hands_out_their_own_nodes)
{
    // The capture starts before the scene is built, so complaints made while reading the data are
    // counted too.
    engine::LogCapture log;
    BuildScene(kTwoGraphs);
    // The world connects its graphs when it starts, which happens in this frame, so nothing can be
    // queried earlier.
    Frames(1);
    TQ::World* world = TQ::World::Instance.Get();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->traffic.man_points.Get(), nullptr);
    ASSERT_NE(world->traffic.vehicle_points.Get(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    const auto node = world->GetManPoint(1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->position, Vector3(0, 0, 10));
    EXPECT_EQ(node->points, (std::vector<int>{0, 2}));
    EXPECT_TRUE(node->units.empty()) << "pedestrian nodes carry no units";
    EXPECT_EQ(world->GetManPoint(0)->rotation, Vector3(0, 90, 0));
    // the queries give the graph's own record each time, never a copy
    EXPECT_EQ(world->GetManPoint(1).get(), world->traffic.man_points->points[1].get());
    // Node 1 is 1 m from this position, node 2 about 5.1 m and node 0 9 m, so the answer must be
    // the record fetched by index above.
    EXPECT_EQ(world->GetNearManPoint(Vector3(0, 0, 9)).get(), node.get());

    const auto lane = world->GetVehiclePoint(1);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->units, (std::vector<int>{2}));
    EXPECT_EQ(world->GetNearVehiclePoint(Vector3(90, 0, 0)).get(), world->GetVehiclePoint(0).get())
        << "the vehicle query searches the vehicle graph";
}

// Two nodes make 0 and 1 the valid indices. The tested ones lie just below, just past the end and
// far beyond, and each must give null instead of reading outside the list.
TEST_F(WorldTrafficTest, Index_queries_give_none_out_of_range_or_without_the_graph)
{
    MakeGraph({{Vector3(0, 0, 0), {1}}, {Vector3(0, 0, 5), {0}}});
    TQ::World* world = MakeWorld();
    for (const int index : {-1, 2, 1000}) {
        EXPECT_EQ(world->GetManPoint(index), nullptr) << index;
    }
    EXPECT_NE(world->GetManPoint(0), nullptr);
    // no "Vehicle_Traffic_Points" in the scene: every query on that graph gives none
    EXPECT_TRUE(world->traffic.vehicle_points.IsUnset());
    // The pedestrian graph is present in this scene, so these nulls also show that a vehicle query
    // does not fall back on the other graph.
    EXPECT_EQ(world->GetVehiclePoint(0), nullptr);
    EXPECT_EQ(world->GetNearVehiclePoint(Vector3(0, 0, 0)), nullptr);
    EXPECT_EQ(world->FindNearTrafficPoint(world->traffic.vehicle_points.Get(), 0.0f, 100.0f), nullptr);
}

TEST_F(WorldTrafficTest, A_holder_missing_at_a_later_load_stays_as_it_was)
{
    TQ::SC_Traffic_Points* graph = MakeGraph({{Vector3(0, 0, 0), {0}}});
    TQ::World* world = MakeWorld();
    ASSERT_EQ(world->traffic.man_points.Get(), graph);
    // After the rename a search by name finds nothing. The following load must then keep the
    // earlier reference and not overwrite it with an empty one.
    graph->GetObject().SetName("Renamed");
    world->Load();
    EXPECT_EQ(world->traffic.man_points.Get(), graph);
    // a holder that comes later is found by the next load
    TQ::SC_Traffic_Points* lanes = MakeGraph({{Vector3(0, 0, 0), {0}, {1, 2}}}, "Vehicle_Traffic_Points");
    // The same call that keeps a known holder also picks up a new one, so a graph may be added
    // after the world has started.
    world->Load();
    EXPECT_EQ(world->traffic.vehicle_points.Get(), lanes);
}

// A node replaces the best one so far only if it is strictly nearer, which is why the first of a
// tie stays. The search starts from 10000 m, so a node at exactly that distance is not found,
// while one at 9999 m is.
TEST_F(WorldTrafficTest, The_nearest_node_takes_the_earlier_of_a_tie_and_nothing_from_10000_m)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3> nodes;
        Vector3 query;
        int expected; // -1: none
    };
    // In the height row the first node is only 1 m away on the ground but about 8.06 m in space,
    // so the second node at 2 m wins. In the later tie the distances are 9, 5 and 5, which gives
    // index 1.
    const std::vector<Case> cases = {
        {"the nearest of three", {{0, 0, 50}, {0, 0, 3}, {0, 0, -10}}, {0, 0, 0}, 1},
        {"a tie goes to the earlier", {{0, 0, 5}, {0, 0, -5}, {5, 0, 0}}, {0, 0, 0}, 0},
        {"a tie after a farther node", {{0, 9, 0}, {3, 4, 0}, {0, 5, 0}}, {0, 0, 0}, 1},
        {"height counts", {{0, 8, 1}, {0, 0, 2}}, {0, 0, 0}, 1},
        {"a node at the position", {{0, 0, 0}}, {0, 0, 0}, 0},
        {"the only node at 10000 m", {{10000, 0, 0}}, {0, 0, 0}, -1},
        {"the only node beyond 10000 m", {{0, 0, -20000}}, {0, 0, 0}, -1},
        {"a node just inside 10000 m", {{9999, 0, 0}}, {0, 0, 0}, 0},
        {"an empty graph", {}, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        TQ::TrafficPointList list;
        for (const Vector3& p : c.nodes) {
            // Each node gets a record of its own, so comparing addresses tells two nodes apart
            // even when they are equally far away.
            list.push_back(std::make_shared<TQ::ClassTrafficPoint>());
            list.back()->position = p;
        }
        const auto found = TQ::World::GetNearPoint(list, c.query);
        // The negative marker has to be handled first, because converted to an unsigned index it
        // would become a huge number.
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr) << c.what;
        } else {
            EXPECT_EQ(found.get(), list[static_cast<std::size_t>(c.expected)].get()) << c.what;
        }
    }
}

// Both bounds are exclusive: a node counts only if it is farther than the inner and nearer than
// the outer one. Two nodes at 20 m in different directions also show that a tie goes to the
// earlier index here.
TEST_F(WorldTrafficTest, The_ring_query_leaves_out_a_node_at_either_bound)
{
    // nodes along +x from the camera at the origin: 10, 20, 30, 40, 20 again
    TQ::SC_Traffic_Points* lanes = MakeGraph({{Vector3(10, 0, 0), {1}, {1, 2}},
                                              {Vector3(20, 0, 0), {2}, {1, 2}},
                                              {Vector3(30, 0, 0), {3}, {1, 2}},
                                              {Vector3(40, 0, 0), {0}, {1, 2}},
                                              {Vector3(0, 0, 20), {0}, {1, 2}}},
                                             "Vehicle_Traffic_Points");
    TQ::World* world = MakeWorld();
    // The ring is centred on the world's current camera, so one has to be assigned; a new object
    // stands at the origin, where the distances of the nodes equal their coordinates.
    world->current_camera = engine::Object::Create("Camera")->AddComponent<engine::Camera>();
    struct Case
    {
        float min;
        float max;
        int expected; // -1: none
    };
    const std::vector<Case> cases = {
        {10, 40, 1},                  // 10 is at the inner bound; 20 wins, the earlier of the two at 20
        {5, 40, 0},                   // 10 is inside
        {20, 40, 2},                  // both at 20 lie on the inner bound
        {25, 30, -1},                 // 30 lies on the outer bound
        {25, 30.5f, 2}, {30, 40, -1}, // 30 and 40 on the bounds
        {40, 1000, -1}, {0, 10, -1},
    };
    for (const Case& c : cases) {
        const auto found = world->FindNearTrafficPoint(lanes, c.min, c.max);
        const auto expected = c.expected < 0 ? nullptr : lanes->points[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(found.get(), expected.get()) << "ring " << c.min << " to " << c.max;
    }
    // measured from the camera where it stands now
    world->current_camera->GetTransform().SetPosition(Vector3(40, 0, 0));
    // From x = 40 the nodes are 30, 20, 10, 0 and about 44.7 m away. Only the third lies between 5
    // and 15 m, as the one at the camera itself falls inside the inner bound.
    EXPECT_EQ(world->FindNearTrafficPoint(lanes, 5, 15).get(), lanes->points[2].get());
    // without a camera there is no ring
    world->current_camera = nullptr;
    // The ring from 0 to 1000 m is wide enough for every node in the graph, so only the missing
    // camera can be the reason for null.
    EXPECT_EQ(world->FindNearTrafficPoint(lanes, 0, 1000), nullptr);
}

} // namespace
