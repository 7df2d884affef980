#pragma once
// World: the population manager of a world scene. So far it holds the scene's two traffic graphs (`ClassTraffic`)
// and answers the queries on them; its population passes come with the traffic and population code. Per scene.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/camera.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_traffic_points.hpp"

namespace TQ {

// The traffic record of the population manager: the scene's two graph holders.
class ClassTraffic
{
public:
    // the holders of the scene objects "Vehicle_Traffic_Points" and "Man_Traffic_Points"; unset without them
    engine::Ref<SC_Traffic_Points> vehicle_points;
    engine::Ref<SC_Traffic_Points> man_points;

    // Finds the two holders by their objects' names and checks each graph once (a broken one is one warning); a
    // missing object leaves that holder as it was.
    void Load();
};

class World : public engine::Component
{
    KV_COMPONENT(World, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<World> Instance;

    ClassTraffic traffic;
    // the camera rig's main camera, taken at start; the ring query measures from it
    engine::Ref<engine::Camera> current_camera;

    void Awake() override { Instance = this; }
    // takes the camera and loads the graphs
    void Start() override;
    // loads the graph holders again
    void Load();
    // starts the traffic and the population around the player again (after a spawn); no effect until they come
    void RestartTraffic() {}

    // the node at `index` of the vehicle or pedestrian graph; null without that graph or out of range
    std::shared_ptr<ClassTrafficPoint> GetVehiclePoint(int index) const;
    std::shared_ptr<ClassTrafficPoint> GetManPoint(int index) const;
    // the node of that graph nearest to `position`; null without the graph or with no node nearer than 10000 m
    std::shared_ptr<ClassTrafficPoint> GetNearVehiclePoint(const engine::Vector3& position) const;
    std::shared_ptr<ClassTrafficPoint> GetNearManPoint(const engine::Vector3& position) const;
    // The node of `list` nearest to `position` (3D distance), nearer than 10000 m; of equal distances the earlier
    // node in the list. Null when there is none.
    static std::shared_ptr<ClassTrafficPoint> GetNearPoint(const TrafficPointList& list,
                                                           const engine::Vector3& position);
    // The node of `points` nearest to the camera among those farther than `distance_min` and nearer than
    // `distance_max` (both bounds left out); of equal distances the earlier node. Null without a camera, a graph or
    // such a node.
    std::shared_ptr<ClassTrafficPoint> FindNearTrafficPoint(const SC_Traffic_Points* points, float distance_min,
                                                            float distance_max) const;

    // nodes at this distance or farther are never the nearest
    static constexpr float kNearPointDistance = 10000.0f;

private:
    static std::shared_ptr<ClassTrafficPoint> NearestInRing(const TrafficPointList& list,
                                                            const engine::Vector3& position, float distance_min,
                                                            float distance_max);
};

} // namespace TQ
