/*
 * Holds a graph of traffic nodes joined by indices, checks it, and picks the next node for whoever
 * walks or drives on it. The two next-node queries share one path: links are resolved to nodes,
 * unsuitable ones are left out, and one of the rest is drawn at random. If none remains they
 * return null and log a warning. The check, run from Start, only reports: the queries work on a
 * broken graph too, skipping links that lead nowhere.
 */
#include "world/sc_traffic_points.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/debug_draw.hpp"
#include "world/traffic_texts.hpp"

namespace TQ {

namespace {

// a broken graph's warning names this many nodes and counts the rest
constexpr int kBrokenNodesNamed = 5;

const engine::Color kDrawColor(0.0f, 1.0f, 0.0f, 1.0f);
const engine::Color kDrawEmptyColor(1.0f, 0.0f, 0.0f, 1.0f);

// "<scene>, holder <object>"
std::string PlaceOf(const engine::Component& holder)
{
    const engine::Object& object = holder.GetObject();
    const engine::Scene* scene = object.GetScene();
    return (scene != nullptr ? scene->Name() : std::string("(none)")) + ", holder " + object.Name();
}

bool IsVehicleUnit(int unit)
{
    return unit == static_cast<int>(EnumTrafficUnit::BigVehicle) ||
           unit == static_cast<int>(EnumTrafficUnit::SmallVehicle);
}

} // namespace

std::shared_ptr<ClassTrafficPoint> SC_Traffic_Points::GetPoint(int index) const
{
    if (index < 0 || index >= static_cast<int>(points.size())) {
        return nullptr;
    }
    return points[static_cast<std::size_t>(index)];
}

int SC_Traffic_Points::IndexOf(const ClassTrafficPoint* node) const
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Without the null test, a null argument would match the first empty entry of the list.
        if (node != nullptr && points[i].get() == node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SC_Traffic_Points::FindEmptyPoints()
{
    // Cleared first, so that running the check again does not list a node twice.
    empty_points.clear();
    for (const auto& node : points) {
        if (node && node->points.empty()) {
            empty_points.push_back(node);
        }
    }
    engine::Log::Info(std::string(TrafficTexts::kLogFindEmptyPoints) + std::to_string(empty_points.size()));
}

std::string SC_Traffic_Points::FindBrokenPoints(bool vehicle_graph) const
{
    const int count = static_cast<int>(points.size());
    std::string named;
    int broken = 0;
    for (int i = 0; i < count; ++i) {
        const ClassTrafficPoint* node = points[static_cast<std::size_t>(i)].get();
        std::string problem;
        if (node == nullptr) {
            problem = "missing";
        } else {
            if (node->points.empty()) {
                problem = "no links";
            }
            for (const int link : node->points) {
                if (link < 0 || link >= count) {
                    problem += (problem.empty() ? "" : ", ") + std::string("link ") + std::to_string(link) +
                               " is out of range 0 to " + std::to_string(count - 1);
                    // One bad link is enough to report the node. With 10 nodes, links 12 and 15
                    // give only "link 12 is out of range 0 to 9".
                    break;
                }
            }
            if (vehicle_graph && node->units.empty()) {
                problem += (problem.empty() ? "" : ", ") + std::string("no units");
            }
            // all_of is true for an empty list, so a node without units gets the "no units"
            // problem alone.
            if (vehicle_graph && !std::all_of(node->units.begin(), node->units.end(), IsVehicleUnit)) {
                problem += (problem.empty() ? "" : ", ") + std::string("a unit that is no vehicle kind");
            }
        }
        if (problem.empty()) {
            continue;
        }
        if (broken < kBrokenNodesNamed) {
            named += (named.empty() ? "" : "; ") + std::string("node ") + std::to_string(i) + ": " + problem;
        }
        // Counted past the naming limit too: with 8 broken nodes the text names 5 and ends in "(8
        // broken nodes)".
        ++broken;
    }
    if (broken == 0) {
        return {};
    }
    return std::string(TrafficTexts::kLogBrokenGraph) + PlaceOf(*this) + ": " + named + " (" + std::to_string(broken) +
           (broken == 1 ? " broken node)" : " broken nodes)");
}

bool SC_Traffic_Points::CheckGraph(bool vehicle_graph)
{
    // The first call decides for good: a later call returns the same verdict, even with another
    // vehicle_graph or after the points have changed.
    if (!checked_) {
        checked_ = true;
        const std::string broken = FindBrokenPoints(vehicle_graph);
        sound_ = broken.empty();
        if (!sound_) {
            engine::Log::Warning(broken);
        }
    }
    return sound_;
}

std::vector<std::shared_ptr<ClassTrafficPoint>> SC_Traffic_Points::Linked(const ClassTrafficPoint& node) const
{
    std::vector<std::shared_ptr<ClassTrafficPoint>> linked;
    linked.reserve(node.points.size());
    for (const int link : node.points) {
        // GetPoint also gives null for an empty entry within range, so the result holds no nulls
        // but can be shorter than the node's list of links.
        if (auto next = GetPoint(link)) {
            linked.push_back(std::move(next));
        }
    }
    return linked;
}

std::shared_ptr<ClassTrafficPoint> SC_Traffic_Points::GetNextManPoint(const ClassTrafficPoint& node,
                                                                      const ClassTrafficPoint* came_from) const
{
    std::vector<std::shared_ptr<ClassTrafficPoint>> candidates = Linked(node);
    if (candidates.empty()) {
        WarnNoNextPoint(node, EnumTrafficUnit::Man);
        return nullptr;
    }
    // The count is of links that resolved, not of links stored. A dead end therefore sends the
    // walker back, while at a node linked to A, B and C a walker from A gets B or C, each as
    // likely. A null came_from leaves all links open.
    if (candidates.size() >= 2 && came_from != nullptr) {
        std::vector<std::shared_ptr<ClassTrafficPoint>> onward;
        for (const auto& candidate : candidates) {
            if (candidate.get() != came_from) {
                onward.push_back(candidate);
            }
        }
        // every link leads back (one node linked twice): back it is
        if (!onward.empty()) {
            candidates = std::move(onward);
        }
    }
    return candidates[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(candidates.size())))];
}

std::shared_ptr<ClassTrafficPoint> SC_Traffic_Points::GetNextVehiclePoint(const ClassTrafficPoint& node,
                                                                          EnumTrafficUnit unit) const
{
    std::vector<std::shared_ptr<ClassTrafficPoint>> linked = Linked(node);
    // A lone usable link is taken without asking Admits. In a graph of 10 nodes, links 3 and 99
    // count as one, so the driver goes to node 3 whatever its unit.
    if (linked.size() == 1) {
        return linked.front();
    }
    std::vector<std::shared_ptr<ClassTrafficPoint>> candidates;
    for (const auto& next : linked) {
        if (next->Admits(unit)) {
            candidates.push_back(next);
        }
    }
    if (candidates.empty()) {
        WarnNoNextPoint(node, unit);
        return nullptr;
    }
    return candidates[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(candidates.size())))];
}

void SC_Traffic_Points::WarnNoNextPoint(const ClassTrafficPoint& node, EnumTrafficUnit unit) const
{
    // Nodes are told apart by address, and the unit is not part of the key: after a warning for
    // one unit, the same node stays quiet for the others. The list is mutable because the const
    // queries reach this method.
    if (std::find(warned_.begin(), warned_.end(), &node) != warned_.end()) {
        return;
    }
    warned_.push_back(&node);
    std::string line =
        std::string(TrafficTexts::kLogNoNextPoint) + PlaceOf(*this) + ": node " + std::to_string(IndexOf(&node));
    line += node.points.empty() ? " has no links" : " has no link that leads on";
    if (unit != EnumTrafficUnit::Man) {
        line += " for unit " + std::to_string(static_cast<int>(unit));
    }
    engine::Log::Warning(line);
}

void SC_Traffic_Points::Start()
{
    CheckGraph(GetObject().Name() == TrafficTexts::kVehiclePointsObject);
}

void SC_Traffic_Points::Update()
{
    if (!draw) {
        return;
    }
    for (const auto& node : points) {
        if (node) {
            engine::Debug::DrawSphere(node->position, kDrawRadius, kDrawColor);
        }
    }
    // The red spheres have the larger radius, 0.8 against 0.5, so they show around the green ones.
    // They keep the result of the last FindEmptyPoints until it runs again.
    for (const auto& node : empty_points) {
        if (node) {
            engine::Debug::DrawSphere(node->position, kDrawEmptyRadius, kDrawEmptyColor);
        }
    }
}

} // namespace TQ
