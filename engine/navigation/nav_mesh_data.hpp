#pragma once
// A baked navigation mesh: the walkable surface of a scene for an agent of a given size, as polygons in square
// tiles. It is baked from triangles (the colliders of a scene, later its render meshes too), saved to bytes or a
// file and loaded back; NavMesh queries the meshes that are added to it.
//
// The file is "KVNAVMSH", a format version, the bake settings, the tile grid and the tiles as Detour stores them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

// The agent the mesh is for and how finely it is baked.
struct NavMeshBuildSettings
{
    // the agent: radius and height (world units), the highest step it climbs, the steepest slope it walks (degrees)
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float agent_climb = 0.4f;
    float agent_slope = 45.0f;
    // voxel size across and up; 0 takes a third of the agent radius across and half of that up
    float cell_size = 0.0f;
    float cell_height = 0.0f;
    // tile side in voxels
    int tile_size = 64;
    // islands of walkable surface smaller than this (square units) are dropped
    float min_region_area = 2.0f;
    KV_FIELDS(NavMeshBuildSettings, agent_radius, agent_height, agent_climb, agent_slope, cell_size, cell_height,
              tile_size, min_region_area)

    // An empty text when the settings are usable, else what is wrong with them.
    std::string Problem() const;
};

// Triangles to bake, in world space, and the area their walkable parts get.
struct NavMeshBuildSource
{
    std::vector<Vector3> vertices;
    // three per triangle
    std::vector<int> indices;
    // 0 walkable, 1 not walkable (blocks but is never walked on), 2 jump, 3..15 the game's own
    int area = 0;
};

class NavMeshData
{
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // The mesh of the sources; null, with a warning naming the bake and the reason, when nothing walkable comes out
    // (no triangles, nothing flat enough, bad settings). name is for messages ("scene SC_World").
    static std::shared_ptr<NavMeshData> Bake(const std::vector<NavMeshBuildSource>& sources,
                                             const NavMeshBuildSettings& settings, std::string_view name);

    std::vector<std::uint8_t> ToBytes() const;
    // Null with *error naming the source and the problem for bytes that are not a whole mesh of this version.
    static std::shared_ptr<NavMeshData> FromBytes(const std::vector<std::uint8_t>& bytes, std::string_view source,
                                                  std::string* error);
    // false (with an error in the log) when the file cannot be written
    bool SaveFile(const std::filesystem::path& path) const;
    // null (with an error in the log naming the file) when it is missing or malformed
    static std::shared_ptr<NavMeshData> LoadFile(const std::filesystem::path& path);

    const NavMeshBuildSettings& Settings() const;
    Bounds GetBounds() const;
    int TileCount() const;
    int PolygonCount() const;

    // The tiles as Detour stores them, with the grid they lie in: for tools that read the mesh themselves.
    struct RawTiles
    {
        Vector3 origin;
        float tile_width = 0.0f;
        float tile_depth = 0.0f;
        int max_tiles = 0;
        int max_polygons = 0;
        std::vector<std::vector<std::uint8_t>> tiles;
    };
    RawTiles Tiles() const;

    // the Detour side, for the module's own sources (opaque elsewhere)
    struct Impl;
    const Impl& Detour() const { return *impl_; }

private:
    NavMeshData();
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
