/*
 * Copies a path's corners into a caller's vector and empties them, leaving the status as it was.
 */
#include "engine/navigation/nav_mesh_path.hpp"

namespace engine {

int NavMeshPath::GetCornersNonAlloc(std::vector<Vector3>& out) const
{
    out.assign(corners_.begin(), corners_.end());
    return static_cast<int>(corners_.size());
}

void NavMeshPath::ClearCorners()
{
    corners_.clear();
}

} // namespace engine
