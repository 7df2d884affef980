// The terrain from scene data: its drawn ground, its collider and its levels of detail, and what bad data gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/physics/height_field_collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/recording_backend.hpp"
#include "tests/engine/terrain/terrain_fixture.hpp"

namespace kvtest {
namespace {

using namespace engine;

// The height of a mesh's surface (its triangles that are not upright) at an object-space point; none off it.
std::optional<float> SurfaceHeight(const Mesh& mesh, float x, float z)
{
    const auto& v = mesh.Vertices();
    const std::vector<int> triangles = mesh.Triangles();
    // A linear search through index triples: the first triangle whose footprint in x and z holds
    // the point gives the height, so where triangles overlap their order in the mesh decides.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 a = v[static_cast<std::size_t>(triangles[t])];
        const Vector3 b = v[static_cast<std::size_t>(triangles[t + 1])];
        const Vector3 c = v[static_cast<std::size_t>(triangles[t + 2])];
        // Twice the signed area of the triangle seen from above. An upright triangle projects to a
        // line and gives about 0, by which the weights below could not be divided.
        const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(det) < 1e-6f) {
            continue; // a skirt's upright triangle
        }
        // Barycentric weights, which sum to 1 and are non-negative inside the triangle. With a =
        // (0, 0), b = (1, 0) and c = (0, 1) in x and z, the point (0.25, 0.25) gives det 1, wa
        // 0.5, wb 0.25 and wc 0.25.
        const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / det;
        const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / det;
        const float wc = 1.0f - wa - wb;
        // The small negative allowance keeps a point on an edge shared by two triangles from being
        // missed by both through rounding.
        if (wa >= -1e-4f && wb >= -1e-4f && wc >= -1e-4f) {
            return a.y * wa + b.y * wb + c.y * wc;
        }
    }
    return std::nullopt;
}

// The height of the drawn level-0 surface at a world point.
std::optional<float> DrawnHeight(const Terrain& terrain, float x, float z)
{
    // y goes in as 0: the fixture's terrain is moved but not turned, so local x and z do not
    // depend on it.
    const Vector3 local = terrain.GetTransform().WorldToLocalMatrix().MultiplyPoint3x4(Vector3(x, 0.0f, z));
    const TerrainTileSet& tiles = terrain.Tiles();
    // With tiles 16 units wide, a local x of 20 gives tile 1. The clamp puts a point on the far
    // edge, 64 / 16 = 4, into the last tile, 3.
    const int tx = std::clamp(static_cast<int>(local.x / tiles.tile_size_x), 0, tiles.tiles_x - 1);
    const int tz = std::clamp(static_cast<int>(local.z / tiles.tile_size_z), 0, tiles.tiles_z - 1);
    // The tile meshes hold positions in the terrain's space, so the local point goes in without
    // taking off the tile's corner.
    const std::optional<float> y = SurfaceHeight(*tiles.At(tx, tz)->levels.front(), local.x, local.z);
    if (!y) {
        return std::nullopt;
    }
    return terrain.GetTransform().LocalToWorldMatrix().MultiplyPoint3x4(Vector3(local.x, *y, local.z)).y;
}

// Drops rays on the terrain and compares two separate results, the collider's surface and the
// level-0 mesh, which must agree within 1e-3. Otherwise objects would seem to float above the
// drawn ground or sink into it.
TEST_F(TerrainTest, The_ground_a_ray_hits_is_the_height_map_and_the_drawn_ground_at_every_sample_point)
{
    Object* ground = Build(TerrainObjectJson());
    ASSERT_NE(ground, nullptr);
    auto* terrain = ground->GetComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->IsLoaded());
    auto* collider = ground->GetComponent<HeightFieldCollider>();
    ASSERT_NE(collider, nullptr) << "the terrain adds its collider";
    ASSERT_NE(collider->SharedMaterial(), nullptr);
    EXPECT_EQ(collider->SharedMaterial()->name, "Ground");

    const float step = kTerrainSize.x / static_cast<float>(kMapSide - 1);
    struct Case
    {
        // pixel column and row, fractional between pixels
        float i;
        float j;
    };
    // 63.99 keeps a ray just inside the far edge at 64. (16, 16) is a corner where four tiles
    // meet, and the fractional points lie between samples.
    const std::vector<Case> cases = {{0, 0},   {63.99f, 63.99f}, {13, 40},    {32, 7},         {5, 63.99f},
                                     {16, 16}, {17.5f, 3},       {40, 22.5f}, {9.25f, 50.75f}, {63.9f, 0.3f}};
    for (const Case& c : cases) {
        const float x = kTerrainCorner.x + c.i * step;
        const float z = kTerrainCorner.z + c.j * step;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 100.0f, z), Vector3::down, hit)) << c.i << "," << c.j;
        EXPECT_EQ(hit.GetObject(), ground);
        const std::optional<float> drawn = DrawnHeight(*terrain, x, z);
        ASSERT_TRUE(drawn.has_value()) << c.i << "," << c.j;
        EXPECT_NEAR(hit.point.y, *drawn, 1e-3f) << "pixel " << c.i << "," << c.j;
        // Between pixels the height depends on how a cell is split into triangles, so the map's
        // own value is compared at whole pixels alone.
        if (c.i == std::floor(c.i) && c.j == std::floor(c.j)) {
            const float value = HillValue(static_cast<int>(c.i), static_cast<int>(c.j)) / 65535.0f;
            EXPECT_NEAR(hit.point.y, kTerrainCorner.y + value * kTerrainSize.y, 1e-3f) << c.i << "," << c.j;
        }
    }
}

TEST_F(TerrainTest, Tiles_further_from_the_camera_draw_coarser_levels_with_fewer_vertices)
{
    Object* ground = Build(TerrainObjectJson());
    ASSERT_NE(ground, nullptr);
    auto* terrain = ground->GetComponent<Terrain>();
    // A tile_resolution of 17 makes 16 cells a side, hence 64 / 16 = 4 tiles in a row; five levels
    // fit 16, 8, 4, 2 and 1 cells.
    ASSERT_EQ(terrain->Tiles().tiles_x, 4);
    ASSERT_EQ(terrain->Tiles().level_count, 5);

    // over the first corner, looking across to the far one
    Object* eye = Object::Create("Eye");
    eye->transform.SetPosition(kTerrainCorner + Vector3(-10.0f, 12.0f, -10.0f));
    eye->transform.LookAt(kTerrainCorner + Vector3(64.0f, 0.0f, 64.0f));
    eye->AddComponent<Camera>()->field_of_view = 90.0f;
    // Renders one frame and returns the Ground's draws from the nearest tile to the farthest,
    // paired with the squared distance. The order comes from the tiles' bounds and not from their
    // levels, so the checks below compare two independent things.
    const auto draws_and_levels = [&] {
        Frames(1);
        std::vector<std::pair<float, const DrawRecord*>> out;
        for (const DrawRecord* d : Graphics::Recording()->LastFrame().DrawsOf("Ground")) {
            // "Terrain Tile x,z Ln"
            const auto comma = d->mesh.find(',');
            // "Terrain Tile " is 13 characters long, so x starts at 13. "Terrain Tile 3,2 L1"
            // gives 3 here and 2 on the next line, where stoi stops at the blank before the L.
            const int x = std::stoi(d->mesh.substr(13, comma - 13));
            const int z = std::stoi(d->mesh.substr(comma + 1));
            // from the camera to the nearest point of the tile
            const Vector3 local = eye->transform.Position() - kTerrainCorner;
            out.emplace_back(terrain->Tiles().At(x, z)->bounds.SqrDistance(local), d);
        }
        // Squared distances sort like plain ones, and the pointers take no part in the comparison.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };
    const auto level_of = [](const DrawRecord* d) { return std::stoi(d->mesh.substr(d->mesh.rfind('L') + 1)); };

    const auto seen = draws_and_levels();
    // Tiles out of view may be left out, so half of the 16 is enough. The assertion also keeps
    // front() and back() off an empty list.
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(level_of(seen.front().second), 0) << "the tile under the camera is drawn in full";
    EXPECT_GE(level_of(seen.back().second), 2) << "the far corner is drawn coarse";
    // From one tile to the next farther one the level may stay or rise but not fall, and a rise
    // must bring fewer vertices.
    for (std::size_t k = 1; k < seen.size(); ++k) {
        EXPECT_GE(level_of(seen[k].second), level_of(seen[k - 1].second)) << seen[k].second->mesh;
        if (level_of(seen[k].second) > level_of(seen[k - 1].second)) {
            EXPECT_LT(seen[k].second->vertex_count, seen[k - 1].second->vertex_count);
        }
    }

    // a higher LOD bias keeps more detail further out
    QualitySettings::lod_bias = 4.0f;
    const auto biased = draws_and_levels();
    // The strict comparison needs a far tile that was coarse without the bias, which the level of
    // 2 or more expected above provides; nothing is finer than level 0.
    EXPECT_LT(level_of(biased.back().second), level_of(seen.back().second));
}

// Walks the shared edges of neighbouring tiles for the pairs of their levels and compares the
// surface on both sides. A skirt hangs down from the higher tile, so it hides the step as long as
// the gap is smaller than its depth.
TEST_F(TerrainTest, Where_tiles_of_any_two_levels_meet_the_skirts_close_the_gap_between_their_edges)
{
    Object* ground = Build(TerrainObjectJson());
    ASSERT_NE(ground, nullptr);
    const TerrainTileSet& tiles = ground->GetComponent<Terrain>()->Tiles();
    // One size serves both axes because the terrain is square: 16 units a tile, and a step of 1.
    const float size = tiles.tile_size_x;
    const float step = size / static_cast<float>(tiles.tile_cells);
    int seams = 0;
    float widest = 0.0f;
    for (const TerrainTile& a : tiles.tiles) {
        // the neighbour along x and the one along z, with the shared edge as a start point and a direction
        for (const bool along_x : {true, false}) {
            // Looking only at the next tile in x and in z visits a shared edge once: 3 x 4 edges
            // in one direction and 4 x 3 in the other make 24. Tiles in the last column or row
            // have no such neighbour and are skipped.
            const TerrainTile* b = along_x ? tiles.At(a.x + 1, a.z) : tiles.At(a.x, a.z + 1);
            if (b == nullptr) {
                continue;
            }
            const Vector3 start =
                along_x ? Vector3((a.x + 1) * size, 0, a.z * size) : Vector3(a.x * size, 0, (a.z + 1) * size);
            const Vector3 along = along_x ? Vector3::forward : Vector3::right;
            const Vector3 across = along_x ? Vector3::right : Vector3::forward;
            for (int la = 0; la < tiles.level_count; ++la) {
                for (int lb = 0; lb < tiles.level_count; ++lb) {
                    // Half-cell steps from 0.5 to 15.5 reach the fine vertices and the points
                    // halfway between them; the two ends of the edge are left out.
                    for (float k = 0.5f; k < static_cast<float>(tiles.tile_cells); k += 0.5f) {
                        const Vector3 p = start + along * (k * step);
                        // Moved 1e-3 to either side so that each point lies in its own tile's mesh
                        // and not on the border of both.
                        const Vector3 pa = p - across * 1e-3f;
                        const Vector3 pb = p + across * 1e-3f;
                        const auto top_a = SurfaceHeight(*a.levels[static_cast<std::size_t>(la)], pa.x, pa.z);
                        const auto top_b = SurfaceHeight(*b->levels[static_cast<std::size_t>(lb)], pb.x, pb.z);
                        ASSERT_TRUE(top_a && top_b);
                        const float gap = std::fabs(*top_a - *top_b);
                        widest = std::max(widest, gap);
                        const float skirt = *top_a > *top_b ? a.skirt_depth : b->skirt_depth;
                        EXPECT_LT(gap, skirt) << "levels " << la << " and " << lb << " at " << ToString(p);
                    }
                    ++seams;
                }
            }
        }
    }
    EXPECT_EQ(seams, 24 * 25) << "24 shared edges, 5 x 5 pairs of levels";
    EXPECT_GT(widest, 0.2f) << "the coarse levels do miss the fine edges: the skirts matter";

    // each level's skirt hangs that deep below the lowest point of its edges
    for (const TerrainTile& tile : tiles.tiles) {
        for (const auto& mesh : tile.levels) {
            float lowest_edge = Mathf::Infinity;
            // Takes 17 points on each of the four edges, at the finest vertex spacing. A line of
            // straight segments is lowest at a vertex, so nothing lower hides between them. The
            // points lie 1e-3 inside the tile, hence the wider tolerance of 1e-2 below.
            for (int k = 0; k <= tiles.tile_cells; ++k) {
                const float t = static_cast<float>(k) * step;
                const float x0 = tile.x * size;
                const float z0 = tile.z * size;
                for (const Vector3& p : {Vector3(x0 + t, 0, z0 + 1e-3f), Vector3(x0 + t, 0, z0 + size - 1e-3f),
                                         Vector3(x0 + 1e-3f, 0, z0 + t), Vector3(x0 + size - 1e-3f, 0, z0 + t)}) {
                    // A point that misses the mesh counts as infinitely high and cannot become the
                    // lowest.
                    lowest_edge = std::min(lowest_edge, SurfaceHeight(*mesh, p.x, p.z).value_or(Mathf::Infinity));
                }
            }
            // The mesh bounds include the skirt, so their minimum is its bottom. The depth is kept
            // per tile and shared by its levels.
            EXPECT_NEAR(mesh->GetBounds().Min().y, lowest_edge - tile.skirt_depth, 1e-2f) << mesh->name;
        }
    }
}

TEST_F(TerrainTest, The_splat_material_blends_the_named_textures_tiled_by_their_world_size)
{
    Object* ground = Build(TerrainObjectJson());
    ASSERT_NE(ground, nullptr);
    const Material& material = *ground->GetComponent<Terrain>()->SplatMaterial();
    EXPECT_EQ(material.GetShader()->Name(), Terrain::kShaderName);
    ASSERT_NE(material.GetTexture("_Splat0"), nullptr);
    EXPECT_EQ(material.GetTexture("_Splat0")->name, "Textures/Grass");
    EXPECT_EQ(material.GetTexture("_Splat1")->name, "Textures/Dirt");
    EXPECT_EQ(material.GetTexture("_Control")->name, "Terrain/Test_Control");
    // 64 units of terrain, a repetition every 4
    EXPECT_EQ(material.GetVector("_Splat1_ST"), Vector4(16.0f, 16.0f, 0.0f, 0.0f));

    // The checks above read the material itself; a rendered frame shows that the recorded draw
    // really uses its shader.
    Object* eye = Object::Create("Eye");
    eye->transform.SetPosition(kTerrainCorner + Vector3(32.0f, 40.0f, -20.0f));
    eye->transform.LookAt(kTerrainCorner + Vector3(32.0f, 0.0f, 32.0f));
    eye->AddComponent<Camera>();
    Frames(1);
    const DrawRecord* draw = Graphics::Recording()->LastFrame().FindDraw("Ground");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->shader, Terrain::kShaderName);
    EXPECT_EQ(draw->layer, 8) << "the object's layer";
}

TEST_F(TerrainTest, A_height_map_that_cannot_be_read_is_one_error_naming_it_and_makes_no_ground)
{
    // The same 65 x 65 as the good map but with 8-bit samples, so its size cannot be the reason
    // for refusing it.
    kvtest::WriteFile(dir.Path() / "Resources/Terrain/Flat8.png",
                      EncodePng(65, 65, 8, 0, std::vector<std::uint8_t>(65 * 65)));
    for (const std::string map : {"Terrain/Missing", "Terrain/Flat8"}) {
        LogCapture log;
        Object* ground = Build(TerrainObjectJson(map));
        ASSERT_NE(ground, nullptr);
        EXPECT_FALSE(ground->GetComponent<Terrain>()->IsLoaded());
        EXPECT_EQ(ground->GetComponent<HeightFieldCollider>(), nullptr);
        // One error in total and one match for each searched text mean that a single message names
        // both the file and the object.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << map;
        const std::string file = map.substr(map.find('/') + 1) + ".png";
        EXPECT_EQ(log.Count(LogLevel::Error, file), 1) << map;
        EXPECT_EQ(log.Count(LogLevel::Error, "'Ground'"), 1) << "names the object";
        Frames(1);
        // The ray goes down 8 units in from the corner, where a loaded map would have ground.
        EXPECT_FALSE(Physics::Raycast(kTerrainCorner + Vector3(8.0f, 50.0f, 8.0f), Vector3::down));
        // Removed before the next map is tried, so the passes do not share a Ground.
        DestroyImmediate(ground);
    }
}

TEST_F(TerrainTest, A_missing_texture_is_a_warning_naming_the_file_the_object_and_the_field)
{
    LogCapture log;
    // Grass exists in the fixture's folder and Mud does not, so the second layer, index 1, is the
    // one reported, and the terrain still loads.
    Object* ground = Build(R"({"objects": [{"id": 1, "name": "Ground", "components": [{"type": "Terrain", "fields": {
        "height_map": "Terrain/Test_Height", "layers": [{"texture": "Textures/Grass"}, {"texture": "Textures/Mud"}]
        }}]}]})");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->GetComponent<Terrain>()->IsLoaded());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Mud.png"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Ground'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "layers[1].texture"), 1);
}

TEST_F(TerrainTest, A_height_field_collider_in_data_reads_its_map_and_a_terrain_beside_it_keeps_it)
{
    // The extra text closes the Terrain's fields and component and opens a collider, whose
    // brackets the template's own ending closes.
    Object* ground =
        Build(TerrainObjectJson("Terrain/Test_Height", "}}, {\"type\": \"HeightFieldCollider\", "
                                                       "\"fields\": {\"height_map\": \"Terrain/Test_Height\", "
                                                       "\"size\": {\"x\": 32, \"y\": 5, \"z\": 32}"));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetComponents<HeightFieldCollider>().size(), 1u);
    // the collider's own size: half the extent, half the height
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kTerrainCorner + Vector3(16.0f, 50.0f, 16.0f), Vector3::down, hit));
    // The map's 64 cells over 32 units make half a unit per pixel, so 16 units in is pixel 32. The
    // next ray, 48 units in, passes beyond the collider though it is still over the terrain's 64.
    EXPECT_NEAR(hit.point.y, kTerrainCorner.y + HillValue(32, 32) / 65535.0f * 5.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(kTerrainCorner + Vector3(48.0f, 50.0f, 48.0f), Vector3::down));

    // an empty collider beside a terrain takes the terrain's heights
    DestroyImmediate(ground);
    ground = Build(TerrainObjectJson("Terrain/Test_Height", "}}, {\"type\": \"HeightFieldCollider\", \"fields\": {"));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetComponents<HeightFieldCollider>().size(), 1u);
    // The point that was missed above is hit now, at pixel 48, as the terrain's size gives one
    // unit per pixel.
    ASSERT_TRUE(Physics::Raycast(kTerrainCorner + Vector3(48.0f, 50.0f, 48.0f), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, kTerrainCorner.y + HillValue(48, 48) / 65535.0f * kTerrainSize.y, 1e-3f);

    LogCapture log;
    // The control map is an 8 x 8 colour image and no height map. The collider component is still
    // created, but it stays out of the physics world.
    Object* broken = Build(R"({"objects": [{"id": 1, "name": "Cliff", "components": [{"type": "HeightFieldCollider",
        "fields": {"height_map": "Terrain/Test_Control", "size": {"x": 8, "y": 1, "z": 8}}}]}]})");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Test_Control.png"), 1);
    EXPECT_FALSE(broken->GetComponent<HeightFieldCollider>()->IsInWorld());
}

} // namespace
} // namespace kvtest
