/*
 * Turns a height field into square tile meshes at each level of detail and picks the level to draw
 * for a viewer. Build checks the sizes, then for each tile measures how far coarse edges stray
 * from the samples, sets the skirt depth from that, and only then makes the meshes, which read
 * that depth. The meshes share one Grid, which converts sample indices to object space, so
 * neighbouring tiles get identical positions and normals on their common side. LevelFor reads the
 * tile sizes and boxes that Build stored.
 */
#include "engine/terrain/terrain_tiles.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

bool IsPowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit, so 32 & 31 leaves 0 while 33 & 32 leaves 32. Zero and
    // negative values are refused first.
    return n > 0 && (n & (n - 1)) == 0;
}

// The object-space shape of the field: sample spacing and heights in units.
struct Grid
{
    const HeightField& field;
    float step_x;
    float step_z;

    float Height(int i, int j) const { return field.HeightAt(i, j); }
    Vector3 Position(int i, int j) const
    {
        return {static_cast<float>(i) * step_x, Height(i, j), static_cast<float>(j) * step_z};
    }
    // from the neighbouring samples of the full field, so that every level and tile shades alike
    Vector3 Normal(int i, int j) const
    {
        // The divisor counts the cells between samples inside the field: two in the middle, one on
        // a border. On a border Height is still asked for an index one outside the field, so
        // HeightAt has to accept -1 and width.
        const float dx = (Height(i + 1, j) - Height(i - 1, j)) /
                         (static_cast<float>(std::min(i + 1, field.width - 1) - std::max(i - 1, 0)) * step_x);
        const float dz = (Height(i, j + 1) - Height(i, j - 1)) /
                         (static_cast<float>(std::min(j + 1, field.depth - 1) - std::max(j - 1, 0)) * step_z);
        // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); the fixed 1 keeps the length
        // above zero.
        return Vector3(-dx, 1.0f, -dz).Normalized();
    }
};

// The largest height by which the level's straight edges miss the full field's samples along the tile's sides.
float EdgeError(const Grid& grid, int i0, int j0, int cells, int step)
{
    float error = 0.0f;
    // Walks one side from sample (fi, fj) in direction (di, dj), one coarse segment at a time.
    const auto along = [&](int fi, int fj, int di, int dj) {
        for (int k = 0; k < cells; k += step) {
            const float a = grid.Height(fi + di * k, fj + dj * k);
            const float b = grid.Height(fi + di * (k + step), fj + dj * (k + step));
            for (int m = 1; m < step; ++m) {
                const float t = static_cast<float>(m) / static_cast<float>(step);
                const float exact = grid.Height(fi + di * (k + m), fj + dj * (k + m));
                // With step 4 and heights 0, 1, 5, 3, 4 the coarse edge runs from 0 to 4; at m = 2
                // it passes 2 where the field has 5, an error of 3.
                error = std::max(error, std::fabs(exact - (a + (b - a) * t)));
            }
        }
    };
    along(i0, j0, 1, 0);
    along(i0, j0 + cells, 1, 0);
    along(i0, j0, 0, 1);
    along(i0 + cells, j0, 0, 1);
    return error;
}

std::shared_ptr<Mesh> BuildLevel(const Grid& grid, const TerrainTile& tile, int cells, int level, Bounds& bounds)
{
    // With 32 cells, level 2 gives step 4, n = 8 and side = 9: 81 surface vertices and 36 skirt
    // vertices.
    const int step = 1 << level;
    const int n = cells / step;
    const int side = n + 1;
    const int i0 = tile.x * cells;
    const int j0 = tile.z * cells;
    const float size_x = grid.step_x * static_cast<float>(grid.field.width - 1);
    const float size_z = grid.step_z * static_cast<float>(grid.field.depth - 1);

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) + 4u * side;
    vertices.reserve(count);
    normals.reserve(count);
    uv.reserve(count);
    // A dropped vertex keeps the normal and UV of the sample above it, so a skirt shades and
    // textures like the edge it hangs from.
    const auto add = [&](int i, int j, float drop) {
        Vector3 p = grid.Position(i, j);
        p.y -= drop;
        vertices.push_back(p);
        normals.push_back(grid.Normal(i, j));
        uv.emplace_back(p.x / size_x, p.z / size_z);
    };
    for (int b = 0; b < side; ++b) {
        for (int a = 0; a < side; ++a) {
            add(i0 + a * step, j0 + b * step, 0.0f);
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(n) * n * 6 + 4u * n * 6);
    // each cell as the collider splits it: (x, z) (x, z+1) (x+1, z) and (x+1, z) (x, z+1) (x+1, z+1)
    for (int b = 0; b < n; ++b) {
        for (int a = 0; a < n; ++a) {
            // With side 9, the cell a = 2, b = 1 has p = 11 and q = 20 and makes the triangles 11,
            // 20, 12 and 12, 20, 21.
            const int p = b * side + a;
            const int q = p + side;
            for (const int k : {p, q, p + 1, p + 1, q, q + 1}) {
                triangles.push_back(k);
            }
        }
    }

    // skirts: a strip hanging down from each side
    const float depth = tile.skirt_depth;
    const auto skirt = [&](int first, int stride) {
        // Taken before the loop adds vertices: only the lower row is new, the upper one reuses the
        // surface vertices, whose indices are first + k * stride.
        const int base = static_cast<int>(vertices.size());
        for (int k = 0; k < side; ++k) {
            const int g = first + k * stride;
            const int a = g % side;
            const int b = g / side;
            add(i0 + a * step, j0 + b * step, depth);
        }
        for (int k = 0; k < n; ++k) {
            const int e0 = first + k * stride;
            const int e1 = e0 + stride;
            const int s0 = base + k;
            const int s1 = s0 + 1;
            for (const int v : {e0, s0, e1, e1, s0, s1}) {
                triangles.push_back(v);
            }
        }
    };
    // The two rows b = 0 and b = n, then the two columns a = 0 and a = n. With side 9 they visit
    // the vertices 0..8, 72..80, 0..72 by nines and 8..80 by nines.
    skirt(0, 1);
    skirt(n * side, 1);
    skirt(0, side);
    skirt(n, side);

    auto mesh = std::make_shared<Mesh>("Terrain Tile " + std::to_string(tile.x) + "," + std::to_string(tile.z) + " L" +
                                       std::to_string(level));
    // A tile of 257 vertices a side has 66049 + 1028 = 67077 vertices at level 0, more than a
    // 16-bit index can reach.
    if (vertices.size() > static_cast<std::size_t>(Mesh::kMax16BitVertices)) {
        mesh->SetIndexFormat(IndexFormat::UInt32);
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(triangles);
    bounds.Encapsulate(mesh->GetBounds());
    return mesh;
}

} // namespace

const TerrainTile* TerrainTileSet::At(int x, int z) const
{
    // The result points into the tiles vector, so it lasts only as long as that vector is left
    // unchanged.
    if (x < 0 || z < 0 || x >= tiles_x || z >= tiles_z) {
        return nullptr;
    }
    return &tiles[static_cast<std::size_t>(z) * static_cast<std::size_t>(tiles_x) + static_cast<std::size_t>(x)];
}

TerrainTileSet TerrainTileSet::Build(const HeightField& field, int tile_resolution)
{
    TerrainTileSet set;
    const int cells = tile_resolution - 1;
    // A power of two no larger than another divides it, so these checks ensure that whole tiles
    // cover the field and that each level's step divides the tile. A resolution of 1 or less fails
    // because cells is then not positive.
    if (!field.Problem().empty() || !IsPowerOfTwo(field.width - 1) || !IsPowerOfTwo(field.depth - 1) ||
        !IsPowerOfTwo(cells) || cells > field.width - 1 || cells > field.depth - 1) {
        return set;
    }
    const Grid grid{field, field.size.x / static_cast<float>(field.width - 1),
                    field.size.z / static_cast<float>(field.depth - 1)};
    set.tiles_x = (field.width - 1) / cells;
    set.tiles_z = (field.depth - 1) / cells;
    set.tile_cells = cells;
    // 32 cells give log2 = 5 and so 6 levels, with steps 1 to 32. Rounding keeps a logarithm that
    // lands just below a whole number from losing a level.
    set.level_count = static_cast<int>(std::lround(std::log2(static_cast<double>(cells)))) + 1;
    set.tile_size_x = grid.step_x * static_cast<float>(cells);
    set.tile_size_z = grid.step_z * static_cast<float>(cells);
    set.tiles.resize(static_cast<std::size_t>(set.tiles_x) * static_cast<std::size_t>(set.tiles_z));
    bool first = true;
    for (int z = 0; z < set.tiles_z; ++z) {
        for (int x = 0; x < set.tiles_x; ++x) {
            TerrainTile& tile = set.tiles[static_cast<std::size_t>(z * set.tiles_x + x)];
            tile.x = x;
            tile.z = z;
            // The box starts at one of the tile's own samples, since growing a default box could
            // take in a point outside the tile.
            tile.bounds = Bounds(grid.Position(x * cells, z * cells), Vector3::zero);
            float error = 0.0f;
            // Level 0 keeps each sample and has no error. Taking the maximum over the others lets
            // one depth serve whichever levels meet at a side.
            for (int level = 1; level < set.level_count; ++level) {
                error = std::max(error, EdgeError(grid, x * cells, z * cells, cells, 1 << level));
            }
            // The margin keeps the skirt deeper than the error, and above zero on flat ground. An
            // error of 2 with steps of 1 and 32 cells gives 2.5 + 0.64 + 0.001 = 3.141.
            tile.skirt_depth =
                error * 1.25f + 0.02f * std::max(grid.step_x, grid.step_z) * static_cast<float>(cells) + 1e-3f;
            for (int level = 0; level < set.level_count; ++level) {
                tile.levels.push_back(BuildLevel(grid, tile, cells, level, tile.bounds));
            }
            if (first) {
                set.bounds = tile.bounds;
                first = false;
            } else {
                set.bounds.Encapsulate(tile.bounds);
            }
        }
    }
    return set;
}

int TerrainTileSet::LevelFor(const TerrainTile& tile, const Vector3& viewer, float lod_bias) const
{
    if (level_count <= 1) {
        return 0;
    }
    // The floor on the bias keeps a zero or negative setting from making the extent zero or
    // negative, which would break the division and logarithm below.
    const float extent = std::max(tile_size_x, tile_size_z) * std::max(lod_bias, 0.01f);
    const float distance = std::sqrt(tile.bounds.SqrDistance(viewer));
    // Written as a negation so that a NaN distance also ends at level 0 and never reaches the
    // conversion to int.
    if (!(distance >= 2.0f * extent)) {
        return 0;
    }
    // For an extent of 32, distance 64 gives log2(2) = 1 and distance 200 gives log2(6.25) = 2.64,
    // so level 2. A bias of 2 doubles the extent and brings the latter down to level 1.
    const int level = static_cast<int>(std::floor(std::log2(distance / extent)));
    return std::clamp(level, 0, level_count - 1);
}

} // namespace engine
