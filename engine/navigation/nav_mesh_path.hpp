#pragma once
// A path over the navigation mesh: its corners from start to end and how far it got.

#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class NavMeshPathStatus
{
    // from start to the target
    PathComplete = 0,
    // towards the target as far as the mesh allows: it ends at the reachable point nearest the target
    PathPartial = 1,
    // no path: the start or the target is not on the mesh
    PathInvalid = 2
};

class NavMeshPath
{
public:
    NavMeshPathStatus Status() const { return status_; }
    // the start, each turn, and the end
    const std::vector<Vector3>& Corners() const { return corners_; }
    // Copies the corners into out (resized to fit); returns their number.
    int GetCornersNonAlloc(std::vector<Vector3>& out) const;
    void ClearCorners();

private:
    friend class NavMesh;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners_;
};

} // namespace engine
