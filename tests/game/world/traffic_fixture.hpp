#pragma once
// A fixture for the traffic graphs: the traffic's component types, and graphs built in code (a holder on an object
// of the holder's name) or from scene data.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/data/json.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/world.hpp"

namespace kvtest {

// one node written compactly: where it is, the units it admits and its links
struct TrafficNode
{
    engine::Vector3 position;
    std::vector<int> links;
    std::vector<int> units = {};
};

class TrafficTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TQ::RegisterTrafficComponents();
    }

    // a holder named `name` holding these nodes
    static TQ::SC_Traffic_Points* MakeGraph(const std::vector<TrafficNode>& nodes,
                                            const std::string& name = "Man_Traffic_Points")
    {
        engine::Object* object = engine::Object::Create(name);
        auto* holder = object->AddComponent<TQ::SC_Traffic_Points>();
        for (const TrafficNode& node : nodes) {
            auto point = std::make_shared<TQ::ClassTrafficPoint>();
            point->position = node.position;
            point->points = node.links;
            point->units = node.units;
            holder->points.push_back(point);
        }
        return holder;
    }

    // a World that has loaded the graphs present
    static TQ::World* MakeWorld()
    {
        auto* world = engine::Object::Create("Population")->AddComponent<TQ::World>();
        Frames(1);
        return world;
    }

    // builds scene data (a JSON text of objects) into the active scene; null when it does not parse
    static std::vector<engine::Object*> BuildScene(const std::string& objects, const std::string& source = "graph.json")
    {
        std::string error;
        const auto parsed =
            engine::Template::Parse(engine::Json::parse("{\"objects\": " + objects + "}"), source, &error);
        EXPECT_NE(parsed, nullptr) << error;
        return parsed != nullptr ? parsed->Build() : std::vector<engine::Object*>{};
    }
};

} // namespace kvtest
