#pragma once
// Queries on the navigation meshes in use: the nearest point on a mesh, the nearest edge, a straight walk and a
// path with its corners. A mesh is in use once added; a scene's mesh is added when the scene loads (from
// content/NavMeshes/<scene>.navmesh, or baked then from the scene's static colliders when there is no such file)
// and removed when it unloads. NavMesh::Install() hooks this into scene loading.
//
// Areas are 0..15 (0 walkable, 1 not walkable, 2 jump, the rest the game's); an area mask has bit n for area n.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/navigation/nav_mesh_data.hpp"
#include "engine/navigation/nav_mesh_path.hpp"

namespace engine {

class Scene;

struct NavMeshHit
{
    // the point found on the mesh
    Vector3 position;
    // the mesh's up (sampling) or the edge's outward normal (edges, walks that stop)
    Vector3 normal;
    // from the query's point to position (for a walk: how far it went)
    float distance = 0.0f;
    // the area bit of the polygon found
    int mask = 0;
    bool hit = false;
};

class NavMesh
{
public:
    static constexpr int kAllAreas = -1;
    static constexpr int kWalkableArea = 0;
    static constexpr int kNotWalkableArea = 1;
    static constexpr int kJumpArea = 2;
    static constexpr int kAreaCount = 16;

    // Subscribes to scene loading; idempotent (call it again after a loop reset, which clears scene subscriptions).
    static void Install();
    // Removes every mesh in use and restores area costs and bake settings; for tests.
    static void Reset();

    // meshes in use
    // Adds a mesh to the queries; returns an id for RemoveNavMeshData (0 for a null mesh).
    static int AddNavMeshData(std::shared_ptr<const NavMeshData> data);
    static void RemoveNavMeshData(int id);
    static void RemoveAllNavMeshData();
    static int NavMeshDataCount();

    // queries; every one warns about and refuses non-finite points
    // The nearest point on the mesh within max_distance of source on the areas of the mask.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float max_distance, int area_mask);
    // The nearest boundary edge of the mesh from source (taken to the mesh first, within an agent's height).
    static bool FindClosestEdge(const Vector3& source, NavMeshHit& hit, int area_mask);
    // Walks straight along the mesh from source towards target; true when an edge stops the walk first (hit holds
    // where), false when target is reached (hit holds target).
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int area_mask);
    // The path from source to target (each taken to the mesh within an agent's height first): true for a complete
    // or partial path, false (status PathInvalid, no corners) when either end is off the mesh.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int area_mask, NavMeshPath& path);

    // the cost of walking a unit across each area (1 by default); paths prefer cheap areas
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);

    // baking scenes
    // Settings for scenes baked at load and by BakeScene without settings of their own.
    static NavMeshBuildSettings bake_settings;
    // the layers whose colliders are baked
    static int bake_layer_mask;
    // a scene without a baked file is baked when it loads
    static bool bake_missing_on_load;
    // The static colliders (no body, not triggers, enabled) of a scene (every loaded scene when null) on the layers.
    static std::vector<NavMeshBuildSource> CollectSources(int layer_mask, const Scene* scene = nullptr);
    // Bakes a loaded scene's static colliders; null with a warning when it has nothing walkable.
    static std::shared_ptr<NavMeshData> BakeScene(const Scene& scene, const NavMeshBuildSettings& settings,
                                                  int layer_mask);
    // Where a scene's baked mesh is kept: content/NavMeshes/<scene>.navmesh.
    static std::filesystem::path BakedFileOf(std::string_view scene_name);
    // The offline bake (the content tool's work): loads the scene by name, bakes it and writes BakedFileOf(name).
    // False, with the reason in the log, when the scene is unknown, has nothing walkable or cannot be written.
    static bool BakeSceneFile(std::string_view scene_name, const NavMeshBuildSettings& settings, int layer_mask);
};

} // namespace engine
