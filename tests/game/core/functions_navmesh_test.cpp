// Functions::Navmesh on a baked mesh: the nearest point, the edge fallback, the growing search and the area mask.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/functions.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::NavMesh;
using engine::Vector3;
using TQ::Functions;

// the walkable area only
constexpr int kWalkable = 1 << NavMesh::kWalkableArea;
// the jump area only: the floor is not on it
constexpr int kJumpOnly = 1 << NavMesh::kJumpArea;

class FunctionsNavmesh : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        NavMesh::Install();
        NavMesh::Reset();
        // a 20 by 20 floor with its top at y = 0; the mesh keeps an agent radius (0.5) off its sides, so its edges
        // lie at x and z = +-9.5
        engine::Object* floor = engine::Object::Create("Floor");
        floor->transform.SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({20.0f, 1.0f, 20.0f});
        const std::shared_ptr<engine::NavMeshData> mesh = NavMesh::BakeScene(
            *engine::SceneManager::GetActiveScene(), engine::NavMeshBuildSettings(), NavMesh::kAllAreas);
        ASSERT_NE(mesh, nullptr);
        NavMesh::AddNavMeshData(mesh);
    }
    void TearDown() override
    {
        NavMesh::Reset();
        EngineTest::TearDown();
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.2f) << what;
    EXPECT_NEAR(actual.z, expected.z, 0.2f) << what;
}

TEST_F(FunctionsNavmesh, SamplePosition_takes_the_mesh_point_then_the_nearest_edge_then_the_position)
{
    struct Case
    {
        std::string what;
        Vector3 position;
        float distance;
        int area_mask;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"a point above the floor within the distance", {2, 1, -3}, 2, NavMesh::kAllAreas, {2, 0, -3}},
        {"the walkable area alone finds it too", {2, 1, -3}, 2, kWalkable, {2, 0, -3}},
        {"the floor beyond the distance: the nearest edge", {6, 1, 4}, 0.5f, NavMesh::kAllAreas, {9.5f, 0, 4}},
        {"nothing near: the position itself", {50, 30, 50}, 1, NavMesh::kAllAreas, {50, 30, 50}},
        {"an area mask without the floor's area: the position", {2, 1, -3}, 2, kJumpOnly, {2, 1, -3}},
    };
    for (const Case& c : cases) {
        ExpectNear(Functions::Navmesh::SamplePosition(c.position, c.distance, c.area_mask), c.expected, c.what);
    }
}

TEST_F(FunctionsNavmesh, The_growing_search_finds_the_floor_only_once_a_radius_reaches_it)
{
    struct Case
    {
        std::string what;
        float distance_min;
        float distance_max;
        float step;
        int area_mask;
        bool found;
    };
    // the point is 5 above the floor: radii 1, 4, 7 reach it at 7; radii 1, 4 never do
    const Vector3 position(-4, 5, 7);
    const std::vector<Case> cases = {
        {"radii 1, 4, 7", 1, 7, 3, NavMesh::kAllAreas, true},
        {"radii 1, 4", 1, 6, 3, NavMesh::kAllAreas, false},
        {"no radius at all", 7, 1, 3, NavMesh::kAllAreas, false},
        {"radii that reach, on an area the floor is not", 1, 10, 3, kJumpOnly, false},
    };
    for (const Case& c : cases) {
        Vector3 point(9, 9, 9);
        EXPECT_EQ(
            Functions::Navmesh::SamplePosition(position, point, c.distance_min, c.distance_max, c.step, c.area_mask),
            c.found)
            << c.what;
        ExpectNear(point, c.found ? Vector3(-4, 0, 7) : Vector3::zero, c.what);
    }
}

} // namespace
