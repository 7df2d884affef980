#pragma once
// The Detour side of engine/navigation. Included by the module's own sources only: nothing here is for the game.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/navigation/nav_mesh_data.hpp"

namespace engine {

struct DetourMeshDeleter
{
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMeshData::Impl
{
    NavMeshBuildSettings settings;
    Bounds bounds;
    dtNavMeshParams params{};
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
    // queries keep their search state here; const for the caller, mutable for Detour
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
    int polygons = 0;
    // the voxel size across, which sets how near a query's point must be to the surface
    float cell_size = 0.1f;

    // Makes the query once the tiles are in; false when Detour refuses.
    bool Finish();
};

namespace navigation_internal {
// search nodes a query may use (paths over about this many polygons)
inline constexpr int kQueryNodes = 4096;
} // namespace navigation_internal

} // namespace engine
