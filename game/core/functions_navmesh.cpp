// Functions::Navmesh: sampling of the navigation mesh.

#include "core/functions.hpp"

#include "engine/navigation/nav_mesh.hpp"

namespace TQ {

namespace {

// The nearest mesh point within radius, on the navigation meshes of the loaded scenes.
bool NearestMeshPoint(const engine::Vector3& position, float radius, int area_mask, engine::Vector3& point)
{
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(position, hit, radius, area_mask)) {
        return false;
    }
    point = hit.position;
    return true;
}

// The nearest point on an edge of the mesh, however far the edge is from the position (the position itself is
// first taken to the mesh within about an agent's size).
bool NearestMeshEdge(const engine::Vector3& position, int area_mask, engine::Vector3& point)
{
    engine::NavMeshHit hit;
    if (!engine::NavMesh::FindClosestEdge(position, hit, area_mask)) {
        return false;
    }
    point = hit.position;
    return true;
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
