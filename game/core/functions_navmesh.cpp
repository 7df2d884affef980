// Functions::Navmesh: sampling of the navigation mesh.

#include "core/functions.hpp"

namespace TQ {

namespace {

// The nearest mesh point within radius. The scene's navigation mesh comes with the navigation module; until a
// scene has one there is no mesh point to find.
bool NearestMeshPoint(const engine::Vector3& position, float radius, int area_mask, engine::Vector3& point)
{
    (void)position;
    (void)radius;
    (void)area_mask;
    (void)point;
    return false;
}

// The nearest point on an edge of the mesh, whatever its distance.
bool NearestMeshEdge(const engine::Vector3& position, int area_mask, engine::Vector3& point)
{
    (void)position;
    (void)area_mask;
    (void)point;
    return false;
}

} // namespace

engine::Vector3 Functions::Navmesh::SamplePosition(const engine::Vector3& position, float distance, int area_mask)
{
    engine::Vector3 point;
    if (NearestMeshPoint(position, distance, area_mask, point) || NearestMeshEdge(position, area_mask, point)) {
        return point;
    }
    return position;
}

bool Functions::Navmesh::SamplePosition(const engine::Vector3& position, engine::Vector3& point, float distance_min,
                                        float distance_max, float step, int area_mask)
{
    for (const float radius : SearchRadii(distance_min, distance_max, step)) {
        if (NearestMeshPoint(position, radius, area_mask, point)) {
            return true;
        }
    }
    point = engine::Vector3::zero;
    return false;
}

} // namespace TQ
