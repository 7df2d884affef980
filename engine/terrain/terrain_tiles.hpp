#pragma once
// The drawn ground of a terrain: its height field cut into square tiles, each made at load at every level of
// detail. Level L of a tile keeps every 2^L-th sample, so a tile of 33 vertices a side has the levels 33, 17, 9,
// 5, 3 and 2; the last level is one quad. Tiles further from the viewer draw coarser levels. Where two levels
// meet, the coarser edge can lie off the finer one by a little: every tile hangs a skirt below its edges, as deep
// as its level's largest such error, so that no gap opens onto the sky.
//
// Level 0 splits each cell along the same diagonal as the height field collider, so that the drawn ground and the
// ground a ray hits are the same surface there. Positions are in the terrain object's space; the first UV set
// runs 0..1 over the whole terrain (u along x, v along z).

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/height_field_collider.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

struct TerrainTile
{
    // tile column (along x) and row (along z)
    int x = 0;
    int z = 0;
    // object-space box of the tile, its skirt included
    Bounds bounds;
    // how far the skirt hangs below the tile's edges at every level: more than the largest height by which any
    // level's edge misses the full field's samples (a neighbour at any level shares the same edge samples)
    float skirt_depth = 0.0f;
    // by level, finest first
    std::vector<std::shared_ptr<Mesh>> levels;
};

struct TerrainTileSet
{
    // tiles along x and along z
    int tiles_x = 0;
    int tiles_z = 0;
    // cells per tile side at level 0
    int tile_cells = 0;
    int level_count = 0;
    // object-space extent of one tile
    float tile_size_x = 0.0f;
    float tile_size_z = 0.0f;
    // row by row: tiles[z * tiles_x + x]
    std::vector<TerrainTile> tiles;
    // object-space box of the whole terrain
    Bounds bounds;

    bool Empty() const { return tiles.empty(); }
    const TerrainTile* At(int x, int z) const;

    // The tile set of a usable field (HeightField::Problem() empty) whose sides are 2^n + 1 samples, cut into
    // tiles of tile_resolution vertices a side (2^m + 1, at most the field's side); empty otherwise.
    static TerrainTileSet Build(const HeightField& field, int tile_resolution);

    // The level a tile draws seen from an object-space point: 0 within two tile sizes of it, then one level
    // coarser each time the distance doubles; a LOD bias above 1 keeps finer levels further out.
    int LevelFor(const TerrainTile& tile, const Vector3& viewer, float lod_bias) const;
};

} // namespace engine
