#pragma once
// ClassTrafficPoint: one node of a baked traffic graph (pedestrian or vehicle). The kinds of traffic unit a node
// admits are EnumTrafficUnit's (declared with the vehicle, which names its own kind). Editor data, per scene: the
// graphs are baked into the scene and never change in play.
//
// A graph keeps its nodes as shared records (std::shared_ptr<ClassTrafficPoint>): a walker or driver holds the node
// it heads for and the node it came from, the graph's own records and never copies, and compares them by identity.
// A node names its neighbours by their index in the same graph's list.

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

class ClassTrafficPoint
{
public:
    // world position, metres: walkers and drivers head for it
    engine::Vector3 position;
    // world Euler degrees: the pose of a man or vehicle created at the node
    engine::Vector3 rotation;
    // the painted radius; kept with the graph, not read in play
    float radius = 0.0f;
    // the EnumTrafficUnit values that the node admits: absent on pedestrian nodes; (1, 2) on lanes open to every
    // vehicle, (2) on lanes for small vehicles. A node with fewer than two entries is a small-vehicle node.
    std::vector<int> units;
    // the links: indices, in the same graph's list, of the nodes reachable next from this one
    std::vector<int> points;

    KV_FIELDS(ClassTrafficPoint, position, rotation, radius, units, points)

    // the node lists `unit` among the units it admits
    bool Admits(EnumTrafficUnit unit) const;
};

// one graph's nodes, in list order; a node's index is its place here
using TrafficPointList = std::vector<std::shared_ptr<ClassTrafficPoint>>;

} // namespace TQ

namespace engine {

// A shared node reads as a record of its own: an element of a list is always a node (a read with an error keeps a
// node with its defaults, never a null), and a null is written as null.
template <> struct JsonCodec<std::shared_ptr<TQ::ClassTrafficPoint>>
{
    static void Write(Json& json, const std::shared_ptr<TQ::ClassTrafficPoint>& value)
    {
        if (value) {
            JsonCodec<TQ::ClassTrafficPoint>::Write(json, *value);
        }
    }
    static void Read(const Json& json, std::shared_ptr<TQ::ClassTrafficPoint>& value, JsonReader& reader)
    {
        auto node = std::make_shared<TQ::ClassTrafficPoint>();
        JsonCodec<TQ::ClassTrafficPoint>::Read(json, *node, reader);
        value = std::move(node);
    }
};

} // namespace engine
