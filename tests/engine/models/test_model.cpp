/*
 * Reads well-formed .glb bytes with Model::Read and checks the engine's meshes, materials and
 * objects made from them. Three tests follow the crate from the fixture, first as a mesh, then as
 * materials, then as instantiated objects whose skin is baked at rest and after a bone has moved.
 * The last one builds a large mesh by hand to get past 16-bit indices. Expected positions differ
 * from the fixture's numbers because x changes sign on the way in.
 */
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/models/model.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/models/gltf_fixture.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class ModelTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        Render::Install();
    }

    // Reports a failed read with its error text but still returns null, since a gtest ASSERT
    // cannot be used in a function that returns a value. Callers therefore assert the result
    // before using it.
    static std::shared_ptr<Model> ReadCrate()
    {
        std::string error;
        auto model = Model::Read(kvtest::SkinnedCrate().Glb(), "Models/Test/Crate", &error);
        EXPECT_TRUE(model) << error;
        return model;
    }
};

TEST_F(ModelTest, A_skinned_node_tree_with_two_primitives_reads_into_one_mesh_with_two_sub_meshes)
{
    const auto model = ReadCrate();
    ASSERT_TRUE(model);
    ASSERT_EQ(model->Nodes().size(), 4u);
    const ModelMesh* entry = model->NodeMesh("Body");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(model->NodeMesh(""), entry) << "without a node name: the first node with a mesh";
    const Mesh& mesh = *entry->mesh;
    EXPECT_EQ(mesh.resource_path, "Models/Test/Crate#Body");
    // 4 vertices of the quad and 3 of the triangle share one vertex array, so the triangle's
    // vertices are 4, 5 and 6. Its indices 0, 1, 2 become 4, 5, 6, and swapping the last two gives
    // 4, 6, 5.
    EXPECT_EQ(mesh.VertexCount(), 7);
    EXPECT_EQ(mesh.Normals().size(), 7u);
    EXPECT_EQ(mesh.UV().size(), 7u);
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    EXPECT_EQ(mesh.GetIndexCount(0), 6);
    EXPECT_EQ(mesh.GetIndexCount(1), 3);
    // the second primitive's indices follow the first one's vertices, turned to clockwise fronts
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{4, 6, 5}));
    // glTF's x is mirrored into the engine's left-handed frame; v runs up from the image's bottom
    const Bounds& bounds = mesh.GetBounds();
    // The file's x from 0 to 1 becomes -1 to 0, hence the centre at -0.5. In z the quad lies at 0
    // and the triangle at 1, hence 0.5.
    EXPECT_NEAR(bounds.center.x, -0.5f, 1e-5f);
    EXPECT_NEAR(bounds.center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.center.z, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.extents.x, 0.5f, 1e-5f);
    EXPECT_EQ(mesh.Vertices()[1], Vector3(-1, 0, 0));
    // The file has (1, 1) for this vertex, and v becomes 1 - 1 = 0.
    EXPECT_EQ(mesh.UV()[2], Vector2(1, 0));
    // each primitive's own front faces the viewer of glTF's +z, which stays +z
    EXPECT_EQ(mesh.Normals()[0], Vector3(0, 0, 1));

    // bone bindings: the quad on Hips, the triangle on Spine, by the skin's joint names
    ASSERT_EQ(mesh.BindPoses().size(), 2u);
    ASSERT_EQ(mesh.BoneWeights().size(), 7u);
    EXPECT_EQ(mesh.BoneWeights()[0].bone_index0, 0);
    // Vertex 4 is the first of the triangle; index 1 selects Spine in the joint list checked
    // below.
    EXPECT_EQ(mesh.BoneWeights()[4].bone_index0, 1);
    EXPECT_FLOAT_EQ(mesh.BoneWeights()[4].weight0, 1.0f);
    ASSERT_EQ(entry->skin, 0);
    EXPECT_EQ(model->Skins()[0].joint_names, (std::vector<std::string>{"Hips", "Spine"}));
    // Hips at engine x = -1: its bind pose undoes that
    EXPECT_NEAR(mesh.BindPoses()[0].MultiplyPoint3x4(Vector3(-1, 0, 0)).x, 0.0f, 1e-5f);
}

TEST_F(ModelTest, Materials_map_onto_the_standard_shader)
{
    const auto model = ReadCrate();
    ASSERT_TRUE(model);
    const ModelMesh* entry = model->NodeMesh("Body");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->materials.size(), 2u);
    const Material& wood = *entry->materials[0];
    EXPECT_EQ(wood.GetShader()->Name(), "Standard");
    EXPECT_EQ(wood.name, "Wood");
    EXPECT_EQ(wood.resource_path, "Models/Test/Crate#Wood");
    EXPECT_EQ(wood.GetColor("_Color"), Color(0.5f, 0.25f, 0.125f, 1));
    EXPECT_FLOAT_EQ(wood.GetFloat("_Metallic"), 0.25f);
    // Smoothness is the opposite of the file's roughness: 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(wood.GetFloat("_Glossiness"), 0.25f);
    EXPECT_FALSE(wood.IsKeywordEnabled("_NORMALMAP"));

    const Material& glass = *entry->materials[1];
    // Looking the material up by name has to give the same object that the mesh entry holds, not
    // an equal copy.
    EXPECT_EQ(model->FindMaterial("Glass").get(), &glass);
    EXPECT_TRUE(glass.IsKeywordEnabled("_NORMALMAP"));
    // The file's alpha mode BLEND shows in two places, in this keyword and in the render queue.
    EXPECT_TRUE(glass.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(glass.RenderQueue(), 3000);
    const auto bump = std::dynamic_pointer_cast<Texture2D>(glass.GetTexture("_BumpMap"));
    ASSERT_TRUE(bump);
    EXPECT_EQ(bump->Width(), 2);
    // the image's top row (red, green) is the texture's upper row
    EXPECT_EQ(bump->GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(bump->wrap_mode, TextureWrapMode::Repeat);
    EXPECT_TRUE(bump->MipChain());
}

TEST_F(ModelTest, The_node_tree_instantiates_as_objects_with_the_skin_bound_to_the_joint_objects)
{
    const auto model = ReadCrate();
    ASSERT_TRUE(model);
    Object* root = model->Instantiate();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Root");
    Transform* hips = root->transform.Find("Hips");
    Transform* spine = root->transform.Find("Hips/Spine");
    Transform* body = root->transform.Find("Body");
    ASSERT_TRUE(hips && spine && body);
    EXPECT_EQ(hips->Position(), Vector3(-1, 0, 0));
    // Spine's own offset is (0, 1, 0); added to Hips at (-1, 0, 0) it gives this world position.
    EXPECT_EQ(spine->Position(), Vector3(-1, 1, 0));
    auto* renderer = body->GetObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Bone order has to match the skin's joint order, because the vertices' bone indices point
    // into this list.
    EXPECT_EQ(renderer->Bones(), (std::vector<Transform*>{hips, spine}));
    EXPECT_EQ(renderer->RootBone(), hips);
    EXPECT_EQ(renderer->SharedMaterials().size(), 2u);

    // at rest the skin leaves the vertices where the file put them; moving the spine moves the triangle only
    Mesh rest;
    renderer->BakeMesh(rest);
    EXPECT_NEAR((rest.Vertices()[5] - Vector3(-1, 0, 1)).Magnitude(), 0.0f, 1e-5f);
    // Vertex 5 belongs wholly to Spine. Its bind pose takes (-1, 0, 1) to (0, -1, 1), and the
    // bone, now at (-1, 3, 0), brings it to (-1, 2, 1). Vertex 1 hangs on Hips and must stay.
    spine->SetPosition(spine->Position() + Vector3(0, 2, 0));
    Mesh moved;
    renderer->BakeMesh(moved);
    EXPECT_NEAR((moved.Vertices()[5] - Vector3(-1, 2, 1)).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((moved.Vertices()[1] - Vector3(-1, 0, 0)).Magnitude(), 0.0f, 1e-5f);
}

TEST_F(ModelTest, Thirty_two_bit_indices_and_many_vertices_read_into_a_32_bit_mesh)
{
    kvtest::GltfBuilder b;
    // More than the 65536 vertices that 16-bit indices can reach.
    const std::size_t n = 70000;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < n; ++i) {
        // Each row of three points lies on one line, so the triangles have no area; this test
        // looks at counts and the index format only.
        positions.insert(positions.end(), {static_cast<float>(i % 3), static_cast<float>(i / 3), 0});
    }
    // The bound stops before an incomplete triangle: 23333 triangles use 69999 indices, and the
    // last vertex, 69999, is in none of them.
    for (std::uint32_t i = 0; i + 2 < n; i += 3) {
        indices.insert(indices.end(), {i, i + 1, i + 2});
    }
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = b.Floats(positions, TINYGLTF_TYPE_VEC3, 3);
    p.indices = b.Accessor(indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size());
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    b.model.meshes.push_back(mesh);
    // Neither a scene nor a material is added, so the model has to be readable without them.
    b.model.nodes.push_back(tinygltf::Node());
    b.model.nodes[0].name = "Big";
    b.model.nodes[0].mesh = 0;
    std::string error;
    const auto model = Model::Read(b.Glb(), "Models/Big", &error);
    ASSERT_TRUE(model) << error;
    const Mesh& m = *model->NodeMesh("Big")->mesh;
    EXPECT_EQ(m.VertexCount(), static_cast<int>(n));
    EXPECT_EQ(m.GetIndexFormat(), IndexFormat::UInt32);
    EXPECT_EQ(m.GetIndexCount(0), static_cast<int>(indices.size()));
    EXPECT_EQ(model->NodeMesh("Big")->materials.size(), 1u) << "a primitive without a material gets the default one";
}

} // namespace
