#include "world/world.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/traffic_texts.hpp"

namespace TQ {

namespace {

// the holder of the object of that name, checked once; `holder` stays as it was without the object
void LoadHolder(engine::Ref<SC_Traffic_Points>& holder, std::string_view name, bool vehicle_graph)
{
    engine::Object* object = engine::Object::Find(name);
    if (object == nullptr) {
        return;
    }
    SC_Traffic_Points* points = object->GetComponent<SC_Traffic_Points>();
    if (points == nullptr) {
        engine::Log::Warning(std::string(TrafficTexts::kLogHolderMissing) + std::string(name));
        return;
    }
    points->CheckGraph(vehicle_graph);
    holder = points;
}

} // namespace

void ClassTraffic::Load()
{
    LoadHolder(vehicle_points, TrafficTexts::kVehiclePointsObject, true);
    LoadHolder(man_points, TrafficTexts::kManPointsObject, false);
}

void World::Start()
{
    if (const SC_Camera* rig = SC_Camera::Instance.Get()) {
        current_camera = rig->main;
    }
    traffic.Load();
}

void World::Load()
{
    traffic.Load();
}

std::shared_ptr<ClassTrafficPoint> World::GetVehiclePoint(int index) const
{
    const SC_Traffic_Points* points = traffic.vehicle_points.Get();
    return points != nullptr ? points->GetPoint(index) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetManPoint(int index) const
{
    const SC_Traffic_Points* points = traffic.man_points.Get();
    return points != nullptr ? points->GetPoint(index) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearVehiclePoint(const engine::Vector3& position) const
{
    const SC_Traffic_Points* points = traffic.vehicle_points.Get();
    return points != nullptr ? GetNearPoint(points->points, position) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearManPoint(const engine::Vector3& position) const
{
    const SC_Traffic_Points* points = traffic.man_points.Get();
    return points != nullptr ? GetNearPoint(points->points, position) : nullptr;
}

std::shared_ptr<ClassTrafficPoint> World::GetNearPoint(const TrafficPointList& list, const engine::Vector3& position)
{
    // no inner bound: a node right at the position (distance 0) is the nearest
    return NearestInRing(list, position, -1.0f, kNearPointDistance);
}

std::shared_ptr<ClassTrafficPoint> World::FindNearTrafficPoint(const SC_Traffic_Points* points, float distance_min,
                                                               float distance_max) const
{
    const engine::Camera* camera = current_camera.Get();
    if (points == nullptr || camera == nullptr) {
        return nullptr;
    }
    return NearestInRing(points->points, camera->GetTransform().Position(), distance_min, distance_max);
}

std::shared_ptr<ClassTrafficPoint> World::NearestInRing(const TrafficPointList& list, const engine::Vector3& position,
                                                        float distance_min, float distance_max)
{
    // compared squared: the walk runs over the whole graph; a node strictly nearer than the best so far wins, so
    // the earlier of equal distances stays
    float best = distance_max * distance_max;
    const float inner = distance_min < 0.0f ? -1.0f : distance_min * distance_min;
    std::shared_ptr<ClassTrafficPoint> nearest;
    for (const auto& node : list) {
        if (!node) {
            continue;
        }
        const float distance = (node->position - position).SqrMagnitude();
        if (distance < best && distance > inner) {
            best = distance;
            nearest = node;
        }
    }
    return nearest;
}

} // namespace TQ
