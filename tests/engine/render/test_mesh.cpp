/*
 * Checks how Mesh combines several sources into one and how it handles triangles and normals.
 * CombineMeshes appends the vertices of each instance and shifts its indices by the vertices
 * before it, and its bones by the bind poses before it. The tests build small quads or bare
 * vertices with known counts, combine them, and compare the result with numbers worked out by
 * hand. LogCapture shows whether an operation logged warnings or errors.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/mesh.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeQuads;

namespace {

// Only the number of vertices matters here. The single triangle needs count to be at least 3, and
// its last index, 2, is what a caller looks for again after combining.
std::shared_ptr<Mesh> MakeVertices(int count)
{
    auto mesh = std::make_shared<Mesh>("points");
    mesh->SetVertices(std::vector<Vector3>(static_cast<std::size_t>(count)));
    mesh->SetTriangles(std::vector<int>{0, 1, 2});
    return mesh;
}

} // namespace

TEST(Mesh, CombineMeshes_counts_vertices_indices_and_sub_meshes)
{
    const auto one = MakeQuads("one", 1);        // 4 vertices, 6 indices
    const auto three = MakeQuads("three", 3);    // 12 vertices, 18 indices
    const auto split = MakeQuads("split", 4, 2); // 16 vertices, sub-meshes of 12 and 12 indices

    struct Case
    {
        const char* name;
        std::vector<CombineInstance> instances;
        bool merge;
        int vertices;
        std::vector<int> index_counts;
    };
    // Merging adds up the indices, 6 + 18 = 24, in one sub-mesh; otherwise each instance gets its
    // own. Naming both halves of split copies its 16 vertices twice, which makes 32. No instances
    // give no sub-mesh at all, not an empty one.
    const std::vector<Case> cases = {
        {"merged", {{one, 0, {}}, {three, 0, {}}}, true, 16, {24}},
        {"kept apart", {{one, 0, {}}, {three, 0, {}}}, false, 16, {6, 18}},
        // an instance brings all its vertices but only the sub-mesh it names
        {"one sub-mesh of two", {{split, 1, {}}}, true, 16, {12}},
        {"both sub-meshes", {{split, 0, {}}, {split, 1, {}}}, false, 32, {12, 12}},
        {"nothing", {}, true, 0, {}},
    };
    for (const Case& c : cases) {
        Mesh combined("combined");
        combined.CombineMeshes(c.instances, c.merge);
        EXPECT_EQ(combined.VertexCount(), c.vertices) << c.name;
        // Has to hold before the loop asks for the index count of each sub-mesh.
        ASSERT_EQ(combined.SubMeshCount(), static_cast<int>(c.index_counts.size())) << c.name;
        for (std::size_t s = 0; s < c.index_counts.size(); ++s) {
            EXPECT_EQ(combined.GetIndexCount(static_cast<int>(s)), c.index_counts[s]) << c.name << " sub-mesh " << s;
        }
    }
}

TEST(Mesh, CombineMeshes_offsets_indices_and_applies_each_matrix)
{
    const auto quad = MakeQuads("quad", 1);
    const std::vector<CombineInstance> instances = {
        {quad, 0, Matrix4x4::Translate(Vector3(10, 0, 0))},
        {quad, 0, Matrix4x4::TRS(Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0), Vector3::one)},
    };
    Mesh combined;
    combined.CombineMeshes(instances);

    // Vertex 1 of a quad is its upper left corner (0, 1, 0), here moved by 10 in x.
    EXPECT_EQ(combined.Vertices()[1], Vector3(10, 1, 0));
    // the second quad's indices point past the first quad's four vertices
    const auto& indices = combined.GetIndices(0);
    // Skips the six indices of the first quad. A quad's own are 0, 1, 2, 0, 2, 3, each raised by
    // 4.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6, indices.end()),
              (std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7}));
    // turned by 90 degrees about y: +x goes to -z, the back-facing normal (-z) to -x
    EXPECT_EQ(combined.Vertices()[7], Vector3(0, 5, -1));
    // Vertex 4 is the first one of the second quad. Its normal is turned by the matrix but not
    // moved by the translation.
    EXPECT_EQ(combined.Normals()[4], Vector3(-1, 0, 0));
    // The first quad covers x 10 to 11 and y 0 to 1; the second lies at x 0, with y 5 to 6 and z
    // -1 to 0. The bounds enclose both.
    EXPECT_EQ(combined.GetBounds().Min(), Vector3(0, 0, -1));
    EXPECT_EQ(combined.GetBounds().Max(), Vector3(11, 6, 0));
}

TEST(Mesh, CombineMeshes_switches_to_32_bit_indices_above_65535_vertices)
{
    struct Case
    {
        int first;
        int second;
        IndexFormat expected;
    };
    // The middle cases sit on either side of the limit: 32767 + 32768 = 65535 still fits 16 bits,
    // and one vertex more does not.
    const std::vector<Case> cases = {
        {30000, 30000, IndexFormat::UInt16},
        {32767, 32768, IndexFormat::UInt16},
        {32768, 32768, IndexFormat::UInt32},
        {50000, 40000, IndexFormat::UInt32},
    };
    for (const Case& c : cases) {
        const std::vector<CombineInstance> instances = {{MakeVertices(c.first), 0, {}},
                                                        {MakeVertices(c.second), 0, {}}};
        Mesh combined;
        LogCapture log;
        combined.CombineMeshes(instances);
        EXPECT_EQ(combined.GetIndexFormat(), c.expected) << c.first + c.second << " vertices";
        // The last index is the second source's 2 raised by the first source's vertex count. An
        // index cut to 16 bits would differ in the last case, where 50000 + 40000 vertices are
        // combined.
        EXPECT_EQ(combined.GetIndices(0).back(), static_cast<std::uint32_t>(c.first + 2));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

TEST(Mesh, CombineMeshes_keeps_every_vertex_bound_to_its_own_bones)
{
    // Binds all four vertices fully to bone 1 of two. pose_x marks the bind poses, so they can be
    // traced to their mesh after combining.
    auto skinned = [](const char* name, float pose_x) {
        auto mesh = MakeQuads(name, 1);
        mesh->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{1, 0, 0, 0, 1, 0, 0, 0}));
        mesh->SetBindPoses({Matrix4x4::Translate(Vector3(pose_x, 0, 0)), Matrix4x4::Translate(Vector3(pose_x, 1, 0))});
        return mesh;
    };
    const std::vector<CombineInstance> instances = {{skinned("a", 1), 0, {}}, {skinned("b", 2), 0, {}}};
    Mesh combined;
    combined.CombineMeshes(instances);

    // The bind poses of both sources are put one after the other, 2 + 2, so index 2 is the first
    // pose of "b".
    ASSERT_EQ(combined.BindPoses().size(), 4u);
    EXPECT_EQ(combined.BindPoses()[2], Matrix4x4::Translate(Vector3(2, 0, 0)));
    // vertex 0 (first source) uses its bone 1; vertex 4 (second source) its bone 1, now at 1 + 2
    EXPECT_EQ(combined.BoneWeights()[0].bone_index0, 1);
    EXPECT_EQ(combined.BoneWeights()[4].bone_index0, 3);
}

TEST(Mesh, CombineMeshes_fills_streams_missing_from_some_instances)
{
    // Has positions and triangles but no colours, unlike the quad it is combined with.
    auto bare = std::make_shared<Mesh>("bare");
    bare->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    bare->SetTriangles(std::vector<int>{0, 2, 1});
    auto coloured = MakeQuads("coloured", 1);
    coloured->SetColors(std::vector<Color>(4, Color::red));

    Mesh combined;
    combined.CombineMeshes(std::vector<CombineInstance>{{bare, 0, {}}, {coloured, 0, {}}});

    // A stream has to cover all 3 + 4 vertices once one source has it. Vertices 0 to 2 come from
    // the bare mesh and are filled with white; vertex 3 is the first of the quad and keeps its
    // red.
    ASSERT_EQ(combined.Colors().size(), 7u);
    EXPECT_EQ(combined.Colors()[0], Color::white);
    EXPECT_EQ(combined.Colors()[3], Color::red);
    EXPECT_EQ(combined.UV().size(), 7u);
}

TEST(Mesh, SetTriangles_rejects_indices_outside_the_vertices_with_an_error_naming_the_mesh)
{
    Mesh mesh("broken");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // An index equal to the vertex count, a list that is not a multiple of three, and a negative
    // index.
    const std::vector<std::vector<int>> bad = {{0, 1, 3}, {0, 1}, {0, -1, 2}};
    for (const auto& triangles : bad) {
        // A new capture for each list, so that the count of one error applies to that call alone.
        LogCapture log;
        EXPECT_FALSE(mesh.SetTriangles(triangles));
        EXPECT_EQ(log.Count(LogLevel::Error, "Mesh 'broken'"), 1);
    }
    // A rejected list leaves nothing behind, not even an empty sub-mesh.
    EXPECT_EQ(mesh.SubMeshCount(), 0);
}

TEST(Mesh, RecalculateNormals_points_clockwise_faces_at_the_viewer)
{
    Mesh mesh;
    // seen from -z (the default camera's side), up then right is clockwise
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles(std::vector<int>{0, 1, 2});
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.Normals()) {
        EXPECT_EQ(n, Vector3::back);
    }
}
