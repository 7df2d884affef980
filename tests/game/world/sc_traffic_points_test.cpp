// One graph holder: the next node of a walker and of a driver (the came-from test by identity, the units of a
// lane), the editor check for nodes without links, broken scene data and the editor display.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/render/debug_draw.hpp"
#include "tests/game/world/traffic_fixture.hpp"

namespace {

using engine::LogLevel;
using engine::Vector3;
using TQ::EnumTrafficUnit;

// Small graphs, built in code through MakeGraph or loaded from scene text, are queried, and the
// answers are compared with node indices. The choice among links is random, so Reached repeats a
// query and gathers the indices into a set, which turns chance into an exact expectation. The
// remaining tests put a LogCapture around the calls they check and count lines by level and text,
// since the warnings are limited to one per node or per graph. Nodes are shared objects and are
// compared by address throughout. The last test reads the global list of debug lines, which it
// clears before and after use.
class TrafficPointsTest : public kvtest::TrafficTest
{
protected:
    // the indices of the nodes that `draw` next-node calls reached
    template <class Next> static std::set<int> Reached(const TQ::SC_Traffic_Points& graph, Next next, int draws = 64)
    {
        // With three equally likely links, 64 draws miss a given one with a chance of (2/3)^64,
        // about 5 in a million million. A caller that adds links to a node should keep the number
        // of draws well above the number of links.
        std::set<int> reached;
        for (int i = 0; i < draws; ++i) {
            const auto found = next();
            // A null answer is kept as -1, so a query that stops the traveller shows up in the set
            // and can be expected like a node.
            reached.insert(found ? graph.IndexOf(found.get()) : -1);
        }
        return reached;
    }
};

TEST_F(TrafficPointsTest, A_walker_leaves_out_the_node_he_came_from_unless_it_is_the_only_link)
{
    // The fixed seed gives the same sequence of draws in each run, so the set comparisons below
    // cannot pass once and fail the next time.
    engine::Random::InitState(7);
    // 0 - 1 - 2, and 1 - 3: node 1 has three links, node 2 one, node 4 two links to one node
    TQ::SC_Traffic_Points* graph = MakeGraph({{Vector3(0, 0, 0), {1}},
                                              {Vector3(0, 0, 10), {0, 2, 3}},
                                              {Vector3(0, 0, 20), {1}},
                                              {Vector3(10, 0, 10), {1, 4}},
                                              {Vector3(20, 0, 10), {3, 3}}});
    struct Case
    {
        const char* what;
        int node;
        int came_from; // -1: none
        std::set<int> reached;
    };
    // The node he came from is left out only while another link remains. Node 3 links to 1 and 4,
    // so coming from 1 leaves {4}; node 4 links twice to 3, so leaving 3 out would leave nothing
    // and he turns back. Coming from 2, which node 3 does not link to, removes nothing.
    const std::vector<Case> cases = {
        {"two links besides the one he came from", 1, 0, {2, 3}},
        {"from another side", 1, 2, {0, 3}},
        {"no node came before", 1, -1, {0, 2, 3}},
        {"a single link leads back", 2, 1, {1}},
        {"two links, one back: always the other", 3, 1, {4}},
        {"two links, one back, the other way", 3, 4, {1}},
        {"every link leads back", 4, 3, {3}},
        {"came from a node he is not linked to", 3, 2, {1, 4}},
    };
    for (const Case& c : cases) {
        const TQ::ClassTrafficPoint& node = *graph->points[static_cast<std::size_t>(c.node)];
        // The pointer is taken from the graph's own list, because the query recognises the node by
        // its address.
        const TQ::ClassTrafficPoint* came_from =
            c.came_from < 0 ? nullptr : graph->points[static_cast<std::size_t>(c.came_from)].get();
        // Comparing whole sets checks both directions: each expected node was drawn at least once,
        // and no other node was drawn.
        EXPECT_EQ(Reached(*graph, [&] { return graph->GetNextManPoint(node, came_from); }), c.reached) << c.what;
    }
}

TEST_F(TrafficPointsTest, The_came_from_test_is_by_identity_not_by_an_equal_copy)
{
    engine::Random::InitState(3);
    TQ::SC_Traffic_Points* graph =
        MakeGraph({{Vector3(0, 0, 0), {1, 2}}, {Vector3(0, 0, 5), {0}}, {Vector3(0, 0, -5), {0}}});
    // The copy has the position and links of node 1 but another address, so a comparison by value
    // would wrongly leave node 1 out.
    const TQ::ClassTrafficPoint copy = *graph->points[1];
    // an equal copy is not the node he came from: both links stay open
    EXPECT_EQ(Reached(*graph, [&] { return graph->GetNextManPoint(*graph->points[0], &copy); }), (std::set<int>{1, 2}));
    // With the node itself as origin, the link to 1 drops out and 2 is the one left.
    EXPECT_EQ(Reached(*graph, [&] { return graph->GetNextManPoint(*graph->points[0], graph->points[1].get()); }),
              (std::set<int>{2}));
}

TEST_F(TrafficPointsTest, A_driver_takes_a_lane_that_admits_his_unit_and_a_single_link_whatever_it_admits)
{
    engine::Random::InitState(11);
    // The numbers are unit kinds: 1 is the big vehicle and 2 the small one, so a lane marked {2}
    // turns big vehicles away.
    const std::vector<int> every = {1, 2};
    const std::vector<int> small = {2};
    // 0 forks to 1 (every vehicle) and 2 (small only); 3 has one link, to 2; 4 forks to two small-only lanes
    TQ::SC_Traffic_Points* graph = MakeGraph({{Vector3(0, 0, 0), {1, 2}, every},
                                              {Vector3(0, 0, 10), {0}, every},
                                              {Vector3(5, 0, 10), {0}, small},
                                              {Vector3(5, 0, 0), {2}, every},
                                              {Vector3(9, 0, 0), {2, 2}, every}},
                                             "Vehicle_Traffic_Points");
    struct Case
    {
        const char* what;
        int node;
        EnumTrafficUnit unit;
        std::set<int> reached;
    };
    // A lane is judged by the units of the node it leads to, not of the node being left. Node 4
    // itself admits both kinds, yet both its links end at the small-only node 2, so a big vehicle
    // gets -1. Node 3 leads to the same node 2 by a single link, which is followed without looking
    // at units.
    const std::vector<Case> cases = {
        {"a big vehicle keeps to the lane open to it", 0, EnumTrafficUnit::BigVehicle, {1}},
        {"a small vehicle takes either", 0, EnumTrafficUnit::SmallVehicle, {1, 2}},
        {"a single link to a small-only lane: a big vehicle follows it", 3, EnumTrafficUnit::BigVehicle, {2}},
        {"a single link, small vehicle", 3, EnumTrafficUnit::SmallVehicle, {2}},
        {"no link admits a big vehicle: he stops", 4, EnumTrafficUnit::BigVehicle, {-1}},
    };
    for (const Case& c : cases) {
        const TQ::ClassTrafficPoint& node = *graph->points[static_cast<std::size_t>(c.node)];
        EXPECT_EQ(Reached(*graph, [&] { return graph->GetNextVehiclePoint(node, c.unit); }), c.reached) << c.what;
    }
}

TEST_F(TrafficPointsTest, A_node_that_leads_nowhere_stops_the_walker_with_one_warning_for_that_node)
{
    // node 1 has no links, node 2 only links out of range; node 3 forks to lanes that admit no big vehicle
    TQ::SC_Traffic_Points* graph = MakeGraph({{Vector3(0, 0, 0), {1}},
                                              {Vector3(0, 0, 5), {}},
                                              {Vector3(0, 0, 9), {7, -1}},
                                              {Vector3(0, 0, 12), {1, 2}, {1, 2}}});
    // The capture begins after the graph is built, so the counts below cover the queries alone.
    engine::LogCapture log;
    // Three rounds of three queries give nine null answers but three warnings, one for each node,
    // so a traveller who asks again each frame does not flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(graph->GetNextManPoint(*graph->points[1], graph->points[0].get()), nullptr);
        EXPECT_EQ(graph->GetNextManPoint(*graph->points[2], nullptr), nullptr);
        // Nodes 1 and 2 list no units here, so neither link of node 3 admits the vehicle although
        // both are in range.
        EXPECT_EQ(graph->GetNextVehiclePoint(*graph->points[3], EnumTrafficUnit::BigVehicle), nullptr);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "holder Man_Traffic_Points: node 1 has no links"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "node 2 has no link that leads on"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "node 3 has no link that leads on for unit 1"), 1);
}

TEST_F(TrafficPointsTest, Find_empty_points_keeps_the_very_nodes_without_links_and_logs_their_number)
{
    struct Case
    {
        std::vector<kvtest::TrafficNode> nodes;
        std::vector<int> empty;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{{Vector3(0, 0, 0), {1}}, {Vector3(0, 0, 5), {0}}}, {}, "Find Empty Points - 0"},
        {{{Vector3(0, 0, 0), {}}, {Vector3(0, 0, 5), {0}}, {Vector3(0, 0, 9), {}}}, {0, 2}, "Find Empty Points - 2"},
        {{}, {}, "Find Empty Points - 0"},
    };
    // Each case starts with a stale entry in the result list. A check that appended instead of
    // starting afresh would give 1 instead of 0 in the first case.
    for (const Case& c : cases) {
        TQ::SC_Traffic_Points* graph = MakeGraph(c.nodes);
        // what an earlier check found is dropped
        graph->empty_points.push_back(std::make_shared<TQ::ClassTrafficPoint>());
        engine::LogCapture log;
        graph->FindEmptyPoints();
        ASSERT_EQ(graph->empty_points.size(), c.empty.size()) << c.line;
        for (std::size_t i = 0; i < c.empty.size(); ++i) {
            // The result must hold the same shared nodes as the graph, in graph order; equal
            // copies would fail here.
            EXPECT_EQ(graph->empty_points[i].get(), graph->points[static_cast<std::size_t>(c.empty[i])].get());
        }
        // Exactly one line is logged, at info level, even when nothing was found or the graph has
        // no nodes.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines().front().text, c.line);
        EXPECT_EQ(log.Lines().front().level, LogLevel::Info);
    }
}

TEST_F(TrafficPointsTest, Find_empty_points_is_callable_by_name)
{
    TQ::SC_Traffic_Points* graph = MakeGraph({{Vector3(0, 0, 0), {}}});
    engine::LogCapture log;
    // The method has to be registered under this name for the message to find it; renaming it in
    // code alone would break this call.
    EXPECT_TRUE(graph->GetObject().SendMessage("FindEmptyPoints"));
    EXPECT_EQ(graph->empty_points.size(), 1u);
    EXPECT_TRUE(log.Contains("Find Empty Points - 1"));
}

TEST_F(TrafficPointsTest, Broken_graph_data_is_one_warning_naming_the_scene_the_holder_and_the_nodes)
{
    struct Case
    {
        const char* what;
        const char* holder;
        const char* points;
        const char* named; // in the warning; empty: no warning
    };
    // The number after "link" in a warning is the target index, not the place in the list: node 1
    // with links [0, 2] reports link 2. All faults of one graph go into a single line with their
    // number at the end. Whether units are required follows from the holder's name, as the same
    // node without units passes under Man_Traffic_Points and is reported under
    // Vehicle_Traffic_Points.
    const std::vector<Case> cases = {
        {"a sound graph", "Man_Traffic_Points", R"([{"points": [1]}, {"points": [0]}])", ""},
        {"a link out of range", "Man_Traffic_Points", R"([{"points": [1]}, {"points": [0, 2]}])",
         "holder Man_Traffic_Points: node 1: link 2 is out of range 0 to 1 (1 broken node)"},
        {"a negative link", "Man_Traffic_Points", R"([{"points": [-1]}])", "node 0: link -1 is out of range"},
        {"a node without links", "Man_Traffic_Points", R"([{"points": [1]}, {"points": []}, {}])",
         "node 1: no links; node 2: no links (2 broken nodes)"},
        {"a vehicle node without units", "Vehicle_Traffic_Points",
         R"([{"units": [1, 2], "points": [1]}, {"points": [0]}])", "holder Vehicle_Traffic_Points: node 1: no units"},
        {"a vehicle node with a pedestrian's unit", "Vehicle_Traffic_Points", R"([{"units": [0], "points": [0]}])",
         "node 0: a unit that is no vehicle kind"},
        {"pedestrian nodes need no units", "Man_Traffic_Points", R"([{"points": [0]}])", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        // The capture must start before the scene is built, so that a warning given at any point
        // from loading onward is counted.
        engine::LogCapture log;
        BuildScene(std::string(R"([{"id": 1, "name": ")") + c.holder +
                   R"(", "components": [{"type": "SC_Traffic_Points", "id": 2, "fields": {"points": )" + c.points +
                   R"(}}]}, {"id": 3, "name": "Population", "components": [{"type": "World", "id": 4}]}])");
        Frames(1);
        TQ::World* world = TQ::World::Instance.Get();
        ASSERT_NE(world, nullptr);
        // Loading twice checks that the report is not repeated.
        world->Load();
        world->Load();
        if (std::string(c.named).empty()) {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.what;
            continue;
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.what << ": once, however often the graph is loaded";
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("a broken traffic graph in scene ") +
                                                   engine::SceneManager::GetActiveScene()->Name() + ", holder"),
                  1)
            << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning, c.named), 1) << c.what;
        // the queries still answer, and a dangling link is never followed
        for (int i = -1; i < 4; ++i) {
            // The largest graph here has three nodes, so -1 and 3 lie outside every one of them.
            // The results are ignored; the calls only have to return.
            world->GetManPoint(i);
            world->GetVehiclePoint(i);
        }
        // Each scene has one holder, so one of the two pointers may be null and is replaced by an
        // empty list. The loop walks a copy of the list, but its elements are the same shared
        // nodes, so looking them up by address still works.
        for (const auto* graph : {world->traffic.man_points.Get(), world->traffic.vehicle_points.Get()}) {
            for (const auto& node : graph != nullptr ? graph->points : TQ::TrafficPointList{}) {
                const auto next = graph->GetNextManPoint(*node, nullptr);
                EXPECT_TRUE(next == nullptr || graph->IndexOf(next.get()) >= 0);
            }
        }
    }
}

TEST_F(TrafficPointsTest, A_broken_graph_is_reported_in_a_scene_without_a_population_manager)
{
    engine::LogCapture log;
    BuildScene(R"([{"id": 1, "name": "Vehicle_Traffic_Points", "components": [{"type": "SC_Traffic_Points", "id": 2,
                    "fields": {"points": [{"points": [0]}]}}]}])");
    // No World is in this scene, so the holder has to report by itself, and once over three
    // frames. The node links to itself, which is in range, so the missing units are its only
    // fault.
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "holder Vehicle_Traffic_Points: node 0: no units"), 1);
}

TEST_F(TrafficPointsTest, A_node_of_the_wrong_type_is_an_error_naming_the_place_and_reads_as_a_node_without_links)
{
    engine::LogCapture log;
    BuildScene(R"([{"id": 1, "name": "Man_Traffic_Points", "components": [{"type": "SC_Traffic_Points", "id": 2,
                    "fields": {"points": [{"points": [1]}, 5, {"points": "0"}]}}]}])",
               "broken.json");
    TQ::World* world = MakeWorld();
    EXPECT_GE(log.Count(LogLevel::Error, "broken.json"), 1);
    const TQ::SC_Traffic_Points* graph = world->traffic.man_points.Get();
    ASSERT_NE(graph, nullptr);
    // A bad element keeps its place as an empty node. Dropping it would shift the nodes behind it,
    // and links, being indices, would then point at the wrong ones.
    ASSERT_EQ(graph->points.size(), 3u);
    for (const auto& node : graph->points) {
        EXPECT_NE(node, nullptr) << "every element is a node";
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "node 1: no links; node 2: no links"), 1);
}

TEST_F(TrafficPointsTest, The_editor_display_draws_green_spheres_at_the_nodes_and_red_ones_at_the_empty_nodes)
{
    TQ::SC_Traffic_Points* graph =
        MakeGraph({{Vector3(0, 0, 0), {1}}, {Vector3(0, 0, 10), {0}}, {Vector3(30, 0, 0), {}}});
    // The red spheres come from the stored result of this check, so it has to run before drawing.
    // Node 2 is in both lists and gets a green and a red sphere.
    graph->FindEmptyPoints();
    struct Seen
    {
        int green = 0;
        int red = 0;
        int elsewhere = 0;
    };
    // each line of the display lies on a sphere of the display's radius about one node
    const auto look = [&] {
        Seen seen;
        for (const engine::DebugLine& line : engine::Debug::Lines()) {
            // A line that is not exactly this green is taken for a red one and measured against
            // the empty nodes with their own radius. If it lies on none of them it counts as
            // elsewhere, so a wrong colour, radius or centre is caught there.
            const bool green = line.color == engine::Color(0, 1, 0, 1);
            const float radius = green ? TQ::SC_Traffic_Points::kDrawRadius : TQ::SC_Traffic_Points::kDrawEmptyRadius;
            bool on_a_node = false;
            for (const auto& node : green ? graph->points : graph->empty_points) {
                on_a_node = on_a_node || std::abs(Vector3::Distance(line.from, node->position) - radius) < 1e-3f;
            }
            (on_a_node ? (green ? seen.green : seen.red) : seen.elsewhere) += 1;
        }
        return seen;
    };
    engine::Debug::Clear();
    graph->Update();
    EXPECT_EQ(look().green, 0) << "nothing while draw is off";
    graph->draw = true;
    graph->Update();
    // The line list still holds only what the second Update drew, since the first drew no green
    // and the list was cleared before it.
    const Seen seen = look();
    EXPECT_EQ(seen.elsewhere, 0);
    EXPECT_EQ(seen.green, 3 * 3 * engine::Debug::kSphereSegments) << "three spheres of three circles";
    EXPECT_EQ(seen.red, 3 * engine::Debug::kSphereSegments) << "one sphere at the node without links";
    // The line list is global, so it is emptied for the tests that follow.
    engine::Debug::Clear();
}

} // namespace
