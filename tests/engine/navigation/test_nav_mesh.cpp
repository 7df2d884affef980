// Navigation meshes: baking from colliders, paths around obstacles, the nearest point, areas, saving and loading,
// scenes baked at load, and what cannot be baked.
#include "engine/navigation/nav_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// The tests share NavMesh's static state, so it is reset before and after each one. Geometry comes
// either from colliders in the active scene, through Box, or from bare triangles, through Quad,
// which needs no scene.
class NavTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Physics::Install();
        NavMesh::Install();
        NavMesh::Reset();
    }
    void TearDown() override
    {
        NavMesh::Reset();
        EngineTest::TearDown();
    }

    // Names no scene, and the bakes below find the box in the active one. The position is the
    // box's centre, so a floor 1 high has to sit at y = -0.5 for its top to be at 0.
    static Object* Box(const std::string& name, const Vector3& centre, const Vector3& size)
    {
        Object* o = Object::Create(name);
        o->transform.SetPosition(centre);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    // a 20 by 20 floor with its top at y = 0 and a wall across the middle: x -1..1, z -5..5
    static std::shared_ptr<NavMeshData> FloorWithWall()
    {
        Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        Box("Wall", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 10.0f});
        return NavMesh::BakeScene(*SceneManager::GetActiveScene(), NavMeshBuildSettings(), NavMesh::kAllAreas);
    }

    // Starting at the second corner makes an empty or single-corner path come out as 0.
    static float Length(const std::vector<Vector3>& corners)
    {
        float length = 0.0f;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            length += Vector3::Distance(corners[i - 1], corners[i]);
        }
        return length;
    }

    // a quad on y = 0 from (x0, z0) to (x1, z1), facing up
    static void Quad(NavMeshBuildSource& s, float x0, float z0, float x1, float z1)
    {
        // Taken before the vertices are added, so that several quads can share one source: the
        // second quad starts at 4 and its triangles are 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(s.vertices.size());
        // The winding makes the quad face up only when x0 < x1 and z0 < z1; swapping one pair
        // alone would turn it face down.
        s.vertices.insert(s.vertices.end(), {{x0, 0.0f, z0}, {x0, 0.0f, z1}, {x1, 0.0f, z1}, {x1, 0.0f, z0}});
        s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

} // namespace

TEST_F(NavTest, A_mesh_baked_from_boxes_leads_a_path_around_the_obstacle)
{
    auto mesh = FloorWithWall();
    ASSERT_NE(nullptr, mesh);
    EXPECT_GT(mesh->PolygonCount(), 0);
    NavMesh::AddNavMeshData(mesh);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, NavMesh::kAllAreas, path));
    EXPECT_EQ(NavMeshPathStatus::PathComplete, path.Status());
    const auto& corners = path.Corners();
    // A straight line has just two corners, so a third proves a turn.
    ASSERT_GE(corners.size(), 3u) << "it has to turn round the wall";
    EXPECT_LT(Vector3::Distance(corners.front(), {-5.0f, 0.0f, 0.0f}), 0.3f);
    EXPECT_LT(Vector3::Distance(corners.back(), {5.0f, 0.0f, 0.0f}), 0.3f);
    // round an end of the wall, keeping the agent's radius from it: about 2 * sqrt(5^2 + 5.5^2)
    EXPECT_NEAR(Length(corners), 14.9f, 0.8f);
    // Walks each leg in 21 samples, because corners that are all clear of the wall could still be
    // joined by a leg that cuts through it. The comparison is strict, so touching the wall's face
    // would pass.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        for (int k = 0; k <= 20; ++k) {
            const Vector3 p = Vector3::Lerp(corners[i - 1], corners[i], static_cast<float>(k) / 20.0f);
            EXPECT_FALSE(std::fabs(p.x) < 1.0f && std::fabs(p.z) < 5.0f) << "through the wall at " << ToString(p);
            EXPECT_NEAR(p.y, 0.0f, 0.3f) << "on the floor";
        }
    }
    // Starts empty, so the call has to size the vector itself as well as return the count.
    std::vector<Vector3> copy;
    EXPECT_EQ(static_cast<int>(corners.size()), path.GetCornersNonAlloc(copy));
    EXPECT_EQ(corners.size(), copy.size());
}

TEST_F(NavTest, Sampling_finds_the_nearest_point_on_the_mesh_within_the_distance)
{
    NavMesh::AddNavMeshData(FloorWithWall());
    struct Case
    {
        Vector3 source;
        float max_distance;
        bool found;
        Vector3 expected;
        float tolerance;
    };
    // The mesh keeps half a unit from every border: the floor's edge at 10 becomes 9.5 and the
    // wall's side at 1 becomes 1.5. From x = 12 the mesh is therefore 2.5 away, within a reach of
    // 5 but not of 1.
    const std::vector<Case> cases = {
        {{3.0f, 3.0f, -8.0f}, 5.0f, true, {3.0f, 0.0f, -8.0f}, 0.2f}, // above the floor
        {{12.0f, 0.0f, 0.0f}, 5.0f, true, {9.5f, 0.0f, 0.0f}, 0.25f}, // beyond its edge (shrunk by the agent)
        {{0.0f, 0.0f, 0.0f}, 3.0f, true, {1.5f, 0.0f, 0.0f}, 0.25f},  // inside the wall: to its side
        {{12.0f, 0.0f, 0.0f}, 1.0f, false, {}, 0.0f},                 // too far
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        const bool found = NavMesh::SamplePosition(c.source, hit, c.max_distance, NavMesh::kAllAreas);
        ASSERT_EQ(c.found, found) << ToString(c.source);
        EXPECT_EQ(c.found, hit.hit);
        // A miss has no position to compare, so the remaining checks are skipped.
        if (!c.found) {
            EXPECT_TRUE(std::isinf(hit.position.x)) << "a miss is nowhere";
            continue;
        }
        // Magnitudes are compared because a point in the middle of the wall is equally near both
        // sides, and -1.5 is as good an answer as 1.5. The two lines bound the difference from
        // above and below.
        EXPECT_LT(std::fabs(hit.position.x) - std::fabs(c.expected.x), c.tolerance) << ToString(c.source);
        EXPECT_GT(std::fabs(hit.position.x) - std::fabs(c.expected.x), -c.tolerance) << ToString(c.source);
        EXPECT_NEAR(hit.position.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(hit.position.z, c.expected.z, c.tolerance);
        // The distance is measured in three dimensions from the source, so the first case, 3 above
        // the floor, gives about 3 rather than 0.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-4f);
        // The hit reports its area as a mask bit, not as an index.
        EXPECT_EQ(1 << NavMesh::kWalkableArea, hit.mask);
    }
}

TEST_F(NavTest, Edges_and_straight_walks_stop_at_the_border_of_the_mesh)
{
    NavMesh::AddNavMeshData(FloorWithWall());
    NavMeshHit hit;
    // From z = -8 the floor's shrunk edge at -9.5 is 1.5 away, while the border around the wall is
    // at least 2.5 away, so the outer edge has to win.
    ASSERT_TRUE(NavMesh::FindClosestEdge({3.0f, 0.0f, -8.0f}, hit, NavMesh::kAllAreas));
    EXPECT_NEAR(hit.position.z, -9.5f, 0.25f);
    EXPECT_NEAR(hit.distance, 1.5f, 0.25f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 0.05f) << "pointing back onto the mesh";

    // True means the walk was blocked, and the hit is where it stopped: half a unit short of the
    // wall's face at x = -1.
    EXPECT_TRUE(NavMesh::Raycast({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, hit, NavMesh::kAllAreas)) << "the wall";
    EXPECT_NEAR(hit.position.x, -1.5f, 0.25f);
    // At z = -7 the line passes beyond the wall's end at -5 and the clearance around it. An
    // unblocked walk returns false and reports the target itself as its position.
    EXPECT_FALSE(NavMesh::Raycast({-5.0f, 0.0f, -7.0f}, {5.0f, 0.0f, -7.0f}, hit, NavMesh::kAllAreas)) << "clear";
    EXPECT_EQ(Vector3(5.0f, 0.0f, -7.0f), hit.position);
}

TEST_F(NavTest, A_target_that_cannot_be_reached_gives_a_partial_path_and_one_off_the_mesh_none)
{
    // two floors with a gap wider than the agent can step
    Box("West", {-6.0f, -0.5f, 0.0f}, {8.0f, 1.0f, 8.0f});
    // The floors end at x = -2 and x = 2, which leaves a gap of 4. After the agent's margin the
    // west mesh stops at -2.5.
    Box("East", {6.0f, -0.5f, 0.0f}, {8.0f, 1.0f, 8.0f});
    NavMesh::AddNavMeshData(NavMesh::BakeScene(*SceneManager::GetActiveScene(), {}, NavMesh::kAllAreas));
    NavMeshPath path;
    // A partial path still returns true, so a caller that needs to arrive must look at the status
    // as well.
    EXPECT_TRUE(NavMesh::CalculatePath({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, NavMesh::kAllAreas, path));
    EXPECT_EQ(NavMeshPathStatus::PathPartial, path.Status());
    ASSERT_FALSE(path.Corners().empty());
    EXPECT_NEAR(path.Corners().back().x, -2.5f, 0.3f) << "as near the target as the west floor goes";

    // The target is 40 above the floors, with no mesh near it. The same path object is used again,
    // so the empty corners below show that a failed query clears the earlier result.
    EXPECT_FALSE(NavMesh::CalculatePath({-6.0f, 0.0f, 0.0f}, {0.0f, 40.0f, 0.0f}, NavMesh::kAllAreas, path));
    EXPECT_EQ(NavMeshPathStatus::PathInvalid, path.Status());
    EXPECT_TRUE(path.Corners().empty());
}

TEST_F(NavTest, Area_masks_and_costs_choose_where_a_path_may_and_would_rather_go)
{
    // a floor split by a strip of area 3 that leaves a way round at the far end
    NavMeshBuildSource ground;
    // The four quads tile a 20 by 20 floor without overlapping. Mud fills x -2..2 from z = -10 to
    // 6, and the last strip of ground, z 6..10, is the only way round it.
    Quad(ground, -10.0f, -10.0f, -2.0f, 10.0f);
    Quad(ground, 2.0f, -10.0f, 10.0f, 10.0f);
    Quad(ground, -2.0f, 6.0f, 2.0f, 10.0f);
    NavMeshBuildSource mud;
    mud.area = 3;
    Quad(mud, -2.0f, -10.0f, 2.0f, 6.0f);
    auto mesh = NavMeshData::Bake({ground, mud}, {}, "areas test");
    ASSERT_NE(nullptr, mesh);
    NavMesh::AddNavMeshData(mesh);

    const Vector3 from(-6.0f, 0.0f, 0.0f);
    const Vector3 to(6.0f, 0.0f, 0.0f);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path));
    EXPECT_NEAR(Length(path.Corners()), 12.0f, 0.3f) << "straight across the mud";
    // Clearing bit 3 shuts the mud out. The way round touches the strip's corners at z = 6: two
    // legs of sqrt(4^2 + 6^2), about 7.2, and 4 across make about 18.4.
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::kAllAreas & ~(1 << 3), path));
    EXPECT_EQ(NavMeshPathStatus::PathComplete, path.Status());
    EXPECT_GT(Length(path.Corners()), 16.0f) << "round by the far end when the mud is left out";
    // The cost applies to the next query without a new bake. Going straight now counts 8 on ground
    // plus 4 * 10 in mud, 48 in all, against about 18.4 for the detour.
    NavMesh::SetAreaCost(3, 10.0f);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path));
    EXPECT_GT(Length(path.Corners()), 16.0f) << "and round as well when the mud costs ten times as much";
    EXPECT_FLOAT_EQ(10.0f, NavMesh::GetAreaCost(3));

    NavMeshHit hit;
    // The mud lies 1 below the point, within the reach of 2. The nearest ground is 2 across and 1
    // down, about 2.24 away, so the search for area 0 with a reach of 1.5 finds nothing.
    ASSERT_TRUE(NavMesh::SamplePosition({0.0f, 1.0f, 0.0f}, hit, 2.0f, 1 << 3));
    EXPECT_EQ(1 << 3, hit.mask);
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 1.0f, 0.0f}, hit, 1.5f, 1 << 0)) << "the walkable ground is too far";
}

TEST_F(NavTest, A_baked_mesh_comes_back_from_bytes_and_files_and_damaged_ones_are_refused)
{
    auto mesh = FloorWithWall();
    ASSERT_NE(nullptr, mesh);
    const std::vector<std::uint8_t> bytes = mesh->ToBytes();
    std::string error;
    auto copy = NavMeshData::FromBytes(bytes, "copy", &error);
    ASSERT_NE(nullptr, copy) << error;
    EXPECT_EQ(mesh->PolygonCount(), copy->PolygonCount());
    EXPECT_EQ(mesh->TileCount(), copy->TileCount());
    EXPECT_FLOAT_EQ(mesh->Settings().agent_radius, copy->Settings().agent_radius);
    // Only the copy is added, so the path below is found on data that went through bytes, not on
    // the original mesh.
    NavMesh::AddNavMeshData(copy);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, NavMesh::kAllAreas, path));
    EXPECT_NEAR(Length(path.Corners()), 14.9f, 0.8f);

    const auto file =
        std::filesystem::temp_directory_path() / ("kv_navmesh_" + std::to_string(::getpid()) + ".navmesh");
    ASSERT_TRUE(mesh->SaveFile(file));
    auto loaded = NavMeshData::LoadFile(file);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(mesh->PolygonCount(), loaded->PolygonCount());
    // The removal also prepares the last check of this test, which loads the same path and expects
    // it to be missing.
    std::filesystem::remove(file);

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Keeps the first half, so the opening bytes are intact and only the length is wrong.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    std::vector<std::uint8_t> flipped = bytes;
    // An exclusive or with a value other than zero always changes the byte. The length and the
    // opening bytes stay right, so the damage has to be noticed in the content itself.
    flipped[bytes.size() - 20] ^= 0x5a;
    std::vector<std::uint8_t> foreign = bytes;
    foreign[0] = 'X';
    std::vector<std::uint8_t> newer = bytes;
    // The byte at offset 8 is read as the format number, and the refusal quotes it.
    newer[8] = 99;
    const std::vector<Case> cases = {{"empty", {}, "too short"},
                                     {"cut", cut, "cut short"},
                                     {"flipped", flipped, "damaged"},
                                     {"foreign", foreign, "not a navigation mesh"},
                                     {"newer", newer, "format 99"}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(nullptr, NavMeshData::FromBytes(c.bytes, c.name, &why)) << c.name;
        EXPECT_NE(std::string::npos, why.find(c.reason)) << c.name << ": " << why;
        EXPECT_NE(std::string::npos, why.find(c.name)) << "the message names the source";
    }
    LogCapture log;
    // A file that is not there gives null and exactly one error, which names the path.
    EXPECT_EQ(nullptr, NavMeshData::LoadFile(file));
    EXPECT_EQ(1, log.Count(LogLevel::Error, file.string()));
}

TEST_F(NavTest, What_cannot_be_baked_gives_a_clear_warning_and_no_mesh)
{
    NavMeshBuildSource steep;
    // An upright square in the plane x = 0. Its triangles are well formed, so the slope is the
    // only ground for refusing it.
    steep.vertices = {{0, 0, 0}, {0, 5, 0}, {0, 5, 5}, {0, 0, 5}};
    steep.indices = {0, 1, 2, 0, 2, 3};
    NavMeshBuildSource speck;
    // Flat, and so walkable in itself, but with sides of 0.3 it is smaller than the margin the
    // agent keeps from a border, and nothing remains.
    speck.vertices = {{0, 0, 0}, {0, 0, 0.3f}, {0.3f, 0, 0.3f}};
    speck.indices = {0, 1, 2};
    NavMeshBuildSource broken;
    broken.vertices = {{0, 0, 0}};
    // Indices 1 and 2 point past the single vertex, so the source has to be dropped before they
    // are used.
    broken.indices = {0, 1, 2};
    NavMeshBuildSettings no_agent;
    no_agent.agent_radius = 0.0f;
    struct Case
    {
        const char* name;
        std::vector<NavMeshBuildSource> sources;
        NavMeshBuildSettings settings;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, "no triangles"},
        {"a cliff", {steep}, {}, "no triangle is walkable"},
        {"a speck", {speck}, {}, "nothing is left to walk on"},
        {"no agent", {speck}, no_agent, "radius and height"},
        {"broken", {broken}, {}, "left out"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the counts from carrying over.
        LogCapture log;
        EXPECT_EQ(nullptr, NavMeshData::Bake(c.sources, c.settings, c.name)) << c.name;
        // The reason must come exactly once, whereas the name may stand in more than one warning.
        EXPECT_EQ(1, log.Count(LogLevel::Warning, c.reason)) << c.name;
        EXPECT_GE(log.Count(LogLevel::Warning, c.name), 1) << "the warning names the bake";
    }
    LogCapture log;
    EXPECT_EQ(nullptr, NavMesh::BakeScene(SceneManager::EnsureActiveScene(), {}, NavMesh::kAllAreas))
        << "an empty scene";
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "no triangles"));
}

TEST_F(NavTest, Queries_refuse_points_that_are_not_finite)
{
    // With a mesh present, and (0, 0, -8) lying on it, the refusals come from the NaN and not from
    // a lack of anything to find.
    NavMesh::AddNavMeshData(FloorWithWall());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({nan, 0, 0}, hit, 1.0f, NavMesh::kAllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -8}, hit, nan, NavMesh::kAllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -8}, {0, nan, 0}, NavMesh::kAllAreas, path));
    EXPECT_FALSE(NavMesh::FindClosestEdge({nan, nan, nan}, hit, NavMesh::kAllAreas));
    // One warning for each of the four calls, whether the NaN was in the source, the reach, the
    // target or all of the point.
    EXPECT_EQ(4, log.Count(LogLevel::Warning));
}

TEST_F(NavTest, A_scene_loads_its_baked_mesh_or_is_baked_at_load_and_its_mesh_leaves_with_it)
{
    SceneManager::RegisterBuilder("NavYard", [](Scene& scene) {
        Object* floor = Object::Create("Floor", &scene);
        floor->transform.SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<BoxCollider>()->SetSize({10.0f, 1.0f, 10.0f});
    });
    // This scene has no colliders, so a mesh that comes with it can only have been read from a
    // file.
    SceneManager::RegisterBuilder("NavEmpty", [](Scene& scene) { Object::Create("Nothing", &scene); });

    // a content folder of our own, holding a baked mesh for NavEmpty
    const auto previous = Resources::ContentRoot();
    const auto root = std::filesystem::temp_directory_path() / ("kv_nav_content_" + std::to_string(::getpid()));
    // Set before BakedFileOf is asked for a path, so the files land under this root. The test does
    // not create the folder, so the save has to.
    Resources::SetContentRoot(root);
    NavMeshBuildSource square;
    Quad(square, -3.0f, -3.0f, 3.0f, 3.0f);
    ASSERT_TRUE(NavMeshData::Bake({square}, {}, "square")->SaveFile(NavMesh::BakedFileOf("NavEmpty")));

    LogCapture log;
    // No file exists for this scene yet, which is what sends the load to baking.
    ASSERT_TRUE(SceneManager::LoadScene("NavYard"));
    EXPECT_EQ(1, NavMesh::NavMeshDataCount());
    EXPECT_EQ(1, log.Count(LogLevel::Info, "baked at load"));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({4.0f, 1.0f, 0.0f}, hit, 2.0f, NavMesh::kAllAreas));

    ASSERT_TRUE(SceneManager::LoadScene("NavEmpty"));
    EXPECT_EQ(1, NavMesh::NavMeshDataCount()) << "the yard's mesh went with it; the file's came";
    EXPECT_FALSE(NavMesh::SamplePosition({4.0f, 1.0f, 0.0f}, hit, 0.5f, NavMesh::kAllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({2.0f, 0.0f, 0.0f}, hit, 0.5f, NavMesh::kAllAreas));

    // the offline bake writes the yard's file, which the next load of the yard reads instead of baking
    ASSERT_TRUE(NavMesh::BakeSceneFile("NavYard", {}, NavMesh::kAllAreas));
    EXPECT_TRUE(std::filesystem::exists(NavMesh::BakedFileOf("NavYard")));
    EXPECT_EQ(0, NavMesh::NavMeshDataCount()) << "a scene loaded to be baked gets no mesh";
    // The first load's message is still in the capture and would spoil the count of 0 that
    // follows.
    log.Clear();
    ASSERT_TRUE(SceneManager::LoadScene("NavYard"));
    EXPECT_EQ(0, log.Count(LogLevel::Info, "baked at load"));
    EXPECT_EQ(1, NavMesh::NavMeshDataCount());
    EXPECT_TRUE(NavMesh::SamplePosition({4.0f, 1.0f, 0.0f}, hit, 2.0f, NavMesh::kAllAreas));
    EXPECT_FALSE(NavMesh::BakeSceneFile("NoSuchScene", {}, NavMesh::kAllAreas));

    // The root is restored before its folder is deleted. The fixture does not do this, so it has
    // to happen in the test.
    Resources::SetContentRoot(previous);
    std::filesystem::remove_all(root);
}
