#pragma once
// SC_Traffic_Points: the scene component that holds one baked traffic graph. Two scene objects carry it, found by
// name: "Man_Traffic_Points" (the pedestrian graph, two-way links) and "Vehicle_Traffic_Points" (the vehicle graph,
// one-way links along each lane). Editor data, per scene: nothing in play writes a graph.
//
// Nodes are shared records: the queries hand out the graph's own nodes, and a walker compares the node it came
// from by identity. Links are indices into `points`; one that is out of range is never followed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/method.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_traffic_point.hpp"

namespace TQ {

class SC_Traffic_Points : public engine::Component
{
    KV_COMPONENT(SC_Traffic_Points, engine::Component)
    KV_METHODS(KV_METHOD(FindEmptyPoints))

public:
    // editor display: every node as a green sphere, then the nodes of the last check as red ones
    bool draw = false;
    // the graph; a node's index is its place in this list
    TrafficPointList points;
    // the nodes without links that the last FindEmptyPoints found
    TrafficPointList empty_points;

    KV_FIELDS(SC_Traffic_Points, draw, points, empty_points)

    // the node at `index`; null out of range
    std::shared_ptr<ClassTrafficPoint> GetPoint(int index) const;
    // the index of this very node in `points`; -1 when it is not one of them
    int IndexOf(const ClassTrafficPoint* node) const;

    // Editor check: `empty_points` becomes the nodes without links, in list order, and the log gets
    // "Find Empty Points - " and their number.
    void FindEmptyPoints();

    // What the scene's data breaks of the graph's rules: links out of range and nodes without links, and on a
    // vehicle graph nodes without units or with a unit that is no vehicle kind. Empty when the graph is sound;
    // otherwise names the scene, the holder and the first broken nodes.
    std::string FindBrokenPoints(bool vehicle_graph) const;
    // FindBrokenPoints once per holder: a broken graph is one warning in the log. True when it is sound.
    bool CheckGraph(bool vehicle_graph);

    // The pedestrian's next node from `node` (a node of this graph): a linked node drawn uniformly, leaving out
    // `came_from` when there are two or more links (so a single link leads back). Null, with one warning for that
    // node, when it has no link that leads anywhere.
    std::shared_ptr<ClassTrafficPoint> GetNextManPoint(const ClassTrafficPoint& node,
                                                       const ClassTrafficPoint* came_from) const;
    // The driver's next node from `node`: with two or more links a linked node that admits `unit`, drawn
    // uniformly; with exactly one link, that link whatever its units. Null, with one warning for that node, when no
    // link admits the unit.
    std::shared_ptr<ClassTrafficPoint> GetNextVehiclePoint(const ClassTrafficPoint& node, EnumTrafficUnit unit) const;

    // checks the graph once it is in its scene (the vehicle graph by its object's name), with or without a World
    void Start() override;
    // the editor display, while `draw` is on
    void Update() override;

    static constexpr float kDrawRadius = 0.5f;
    static constexpr float kDrawEmptyRadius = 0.8f;

private:
    // the nodes the links of `node` name, in link order; links out of range left out
    std::vector<std::shared_ptr<ClassTrafficPoint>> Linked(const ClassTrafficPoint& node) const;
    // one warning per node that a walker or driver could not leave
    void WarnNoNextPoint(const ClassTrafficPoint& node, EnumTrafficUnit unit) const;

    // the nodes already warned about; only the log reads it
    mutable std::vector<const ClassTrafficPoint*> warned_;
    bool checked_ = false;
    bool sound_ = true;
};

} // namespace TQ
