// The combined body: every level of detail merges the skinned pieces into one skinned renderer with one sub-mesh and
// one multi-texture material; the pieces are switched off; combining again replaces the renderers.
#include <gtest/gtest.h>

#include "characters/skinned_mesh_combiner.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;
using TQ::SkinnedMeshCombiner;

class CombineTest : public kvtest::CharacterTest
{
protected:
    // a skinned source of one bone with a mesh of the given vertex count and a material of its own or shared
    engine::SkinnedMeshRenderer* Source(const std::shared_ptr<engine::Material>& material, int vertices = 24)
    {
        engine::Object* bone = engine::Object::Create("Bone");
        engine::Object* object = engine::Object::Create("Source");
        auto* renderer = object->AddComponent<engine::SkinnedMeshRenderer>();
        auto mesh = std::make_shared<engine::Mesh>("Source");
        std::vector<engine::Vector3> positions(static_cast<std::size_t>(vertices));
        std::vector<engine::Vector2> uv(static_cast<std::size_t>(vertices), engine::Vector2(0.5f, 0.5f));
        for (int i = 0; i < vertices; ++i) {
            positions[static_cast<std::size_t>(i)] = engine::Vector3(static_cast<float>(i % 7), 0, 0);
        }
        mesh->SetIndexFormat(engine::IndexFormat::UInt32);
        mesh->SetVertices(positions);
        mesh->SetUV(uv);
        mesh->SetTriangles(std::vector<int>{0, 1, 2});
        mesh->SetBoneWeights(std::vector<engine::BoneWeight>(static_cast<std::size_t>(vertices), {1, 0, 0, 0}));
        mesh->SetBindPoses({engine::Matrix4x4::identity});
        renderer->SetSharedMesh(mesh);
        renderer->SetBones({&bone->transform});
        renderer->SetSharedMaterial(material);
        return renderer;
    }
    static std::shared_ptr<engine::Material> NewMaterial() { return std::make_shared<engine::Material>("Standard"); }
};

TEST_F(CombineTest, A_dressed_man_gets_three_levels_of_one_sub_mesh_and_one_material_each)
{
    SC_Man* man = SpawnMan();
    man->body.SetClothes(1, 6, 10, 13, 0);
    Frames(160);
    ASSERT_TRUE(man->combine_body);
    const engine::LODGroup* group = man->lod_group.Get();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->LodCount(), 3);
    EXPECT_FLOAT_EQ(group->GetLODs()[0].screen_relative_transition_height, 0.6f);
    EXPECT_FLOAT_EQ(group->GetLODs()[2].screen_relative_transition_height, 0.01f);
    ASSERT_EQ(man->body.combine_mesh.size(), 3u);
    // skin (torso, hands, head), shirt, trousers and boots: four materials; the hat is rigid and stays apart
    for (int level = 0; level < 3; ++level) {
        const engine::SkinnedMeshRenderer* combined = man->body.combine_mesh[level].Get();
        ASSERT_NE(combined, nullptr) << level;
        EXPECT_EQ(combined->SharedMesh()->SubMeshCount(), 1) << level;
        ASSERT_EQ(combined->SharedMaterials().size(), 1u) << level;
        EXPECT_EQ(combined->SharedMaterial()->GetShader()->Name(),
                  std::string("QD/Standard/Multiple/SH_Multiple_Skinned_4") +
                      (level == 2 ? "_Textures_LOD" : "_Textures"))
            << level;
        EXPECT_EQ(group->GetLODs()[level].renderers.size(), 1u);
        EXPECT_EQ(combined->BoneCount(), 20 * static_cast<int>(man->body.GetAllRenderers(level).size()));
        // the model pieces: head, chest and hands, shirt, trousers and boots, each one skinned mesh of the men's
        // models; the combined mesh holds all their vertices and triangles, each vertex on its own bones
        const std::vector<engine::SkinnedMeshRenderer*> sources = man->body.GetAllRenderers(level);
        ASSERT_EQ(sources.size(), 6u) << level;
        int vertices = 0;
        std::size_t triangles = 0;
        for (const engine::SkinnedMeshRenderer* source : sources) {
            EXPECT_EQ(source->SharedMesh()->resource_path.rfind("Models/Man/", 0), 0u);
            vertices += source->SharedMesh()->VertexCount();
            triangles += source->SharedMesh()->Triangles().size();
        }
        EXPECT_EQ(combined->BoneCount(), 120) << level;
        EXPECT_EQ(combined->SharedMesh()->BindPoses().size(), 120u) << level;
        EXPECT_EQ(combined->SharedMesh()->VertexCount(), vertices) << level;
        EXPECT_EQ(combined->SharedMesh()->Triangles().size(), triangles) << level;
        EXPECT_EQ(combined->SharedMesh()->GetIndexFormat(), engine::IndexFormat::UInt16) << level;
        // the skin's painted texture (the face) is the first of the combined material's textures
        EXPECT_NE(combined->SharedMaterial()->GetTexture("_MainTex1"), nullptr) << level;
        EXPECT_EQ(combined->SharedMaterial()->GetTexture("_MainTex1"),
                  sources.front()->SharedMaterial()->GetTexture("_MainTex"))
            << level;
    }
    // the pieces are authored at three levels: each level combines its own, cheaper ones further away
    EXPECT_LT(man->body.combine_mesh[1].Get()->SharedMesh()->VertexCount(),
              man->body.combine_mesh[0].Get()->SharedMesh()->VertexCount());
    EXPECT_LT(man->body.combine_mesh[2].Get()->SharedMesh()->VertexCount(),
              man->body.combine_mesh[1].Get()->SharedMesh()->VertexCount());
    EXPECT_NE(man->body.GetAllRenderers(2).front(), man->body.GetAllRenderers(0).front());
    // the combined body stands where the pieces stood: the same points, piece after piece
    {
        engine::SkinnedMeshRenderer* combined = man->body.combine_mesh[0].Get();
        engine::Mesh baked("Combined");
        combined->BakeMesh(baked);
        const engine::Matrix4x4 combined_to_world = combined->GetTransform().LocalToWorldMatrix();
        float lowest = 10.0f;
        float highest = -10.0f;
        for (const engine::Vector3& v : baked.Vertices()) {
            const engine::Vector3 world = combined_to_world.MultiplyPoint3x4(v);
            lowest = std::min(lowest, world.y);
            highest = std::max(highest, world.y);
        }
        EXPECT_NEAR(lowest, 0.0f, 0.05f);
        EXPECT_GT(highest, 1.7f);
        EXPECT_LT(highest, 1.9f);
    }
    EXPECT_FALSE(man->body.links.clothes[0]
                     .Get()
                     ->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)
                     ->GetObject()
                     .ActiveSelf());
    EXPECT_TRUE(man->body.links.clothes[3].Get()->ActiveSelf());

    const engine::Ref<engine::SkinnedMeshRenderer> first = man->body.combine_mesh[0];
    man->CombineBody();
    Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_NE(man->body.combine_mesh[0].Get(), nullptr);
    EXPECT_EQ(man->GetObject().GetComponents<engine::LODGroup>().size(), 1u);
}

TEST_F(CombineTest, A_body_that_is_not_custom_keeps_its_template_look_and_is_never_combined)
{
    SC_Man* man = SpawnMan();
    man->script_body.Get()->custom_body = false;
    man->body.SetClothes(1, 6, 10, 0, 0);
    Frames(160);
    EXPECT_FALSE(man->combine_body);
    EXPECT_EQ(man->body.links.clothes[0].Get(), nullptr);
}

TEST_F(CombineTest, Materials_group_the_sources_and_choose_the_multi_texture_shader)
{
    struct Case
    {
        int sources;
        int materials;
        bool lod;
        std::string shader;
        float highest_v;
    };
    // each material group's UVs move up by its position, so texture k covers v in [k - 1, k)
    const Case cases[] = {{3, 1, false, "QD/Standard/Multiple/SH_Multiple_Skinned_1_Textures", 0.5f},
                          {4, 4, false, "QD/Standard/Multiple/SH_Multiple_Skinned_4_Textures", 3.5f},
                          {7, 7, false, "QD/Standard/Multiple/SH_Multiple_Skinned_6_Textures", 6.5f},
                          {2, 2, true, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures_LOD", 1.5f}};
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<engine::Material>> materials;
        for (int i = 0; i < c.materials; ++i) {
            materials.push_back(NewMaterial());
            materials.back()->SetColor("_Color", engine::Color(0.1f * static_cast<float>(i + 1), 0, 0, 1));
        }
        std::vector<engine::SkinnedMeshRenderer*> sources;
        for (int i = 0; i < c.sources; ++i) {
            sources.push_back(Source(materials[static_cast<std::size_t>(i % c.materials)]));
        }
        engine::Object* parent = engine::Object::Create("Parent");
        const engine::SkinnedMeshRenderer* combined =
            SkinnedMeshCombiner::CombineSkinnedMeshes(sources, &parent->transform, true, c.lod);
        ASSERT_NE(combined, nullptr);
        EXPECT_EQ(combined->SharedMaterial()->GetShader()->Name(), c.shader);
        EXPECT_EQ(combined->SharedMesh()->SubMeshCount(), 1);
        EXPECT_EQ(combined->BoneCount(), c.sources);
        float highest = 0.0f;
        for (const engine::Vector2& uv : combined->SharedMesh()->UV()) {
            highest = std::max(highest, uv.y);
        }
        EXPECT_FLOAT_EQ(highest, c.highest_v) << c.shader;
        // the tint of source k goes to slot k + 1 while the shader has one
        EXPECT_EQ(combined->SharedMaterial()->GetColor("_Color1"), materials[0]->GetColor("_Color"));
        EXPECT_EQ(combined->GetTransform().Parent(), &parent->transform);
    }
    EXPECT_EQ(SkinnedMeshCombiner::CombineSkinnedMeshes({}, nullptr, true, false), nullptr);
}

TEST_F(CombineTest, Meshes_stay_16_bit_indexed_up_to_50000_vertices)
{
    struct Case
    {
        int vertices;
        engine::IndexFormat format;
    };
    const Case cases[] = {{50000, engine::IndexFormat::UInt16}, {50001, engine::IndexFormat::UInt32}};
    for (const Case& c : cases) {
        const auto material = NewMaterial();
        const engine::SkinnedMeshRenderer* combined =
            SkinnedMeshCombiner::CombineSkinnedMeshes({Source(material, c.vertices)}, nullptr, true, false);
        ASSERT_NE(combined, nullptr);
        EXPECT_EQ(combined->SharedMesh()->GetIndexFormat(), c.format) << c.vertices;
        EXPECT_EQ(combined->SharedMesh()->VertexCount(), c.vertices);
    }
}

} // namespace
