/*
 * Checks how content files end up in component fields, and how the fields are written back. The
 * fixture fills a temporary content folder with models, textures and material records. The tests
 * then build objects from JSON templates, or call the asset loaders directly, and compare the
 * results with what the loaders return for the same path. Asset identity matters throughout:
 * loading one path twice has to give the same object. The remaining tests cover skin binding,
 * missing assets, unknown shaders and texture settings, mostly by counting captured log messages.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/models/material_assets.hpp"
#include "engine/models/model.hpp"
#include "engine/particles/particle_system_renderer.hpp"
#include "engine/particles/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/models/gltf_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// A content folder with the crate model (Body unskinned in "Crate", skinned in "Man"), a wood material record over a
// clamped, point-filtered texture, and a record naming a shader that does not exist.
class ModelFieldsTest : public kvtest::EngineTest
{
protected:
    // Puts the base fixture and the modules in place first, then writes the folder and makes it
    // the content root. The previous root is remembered before that, for TearDown.
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        Physics::Install();
        Render::Install();
        Particles::Install();
        Models::Install();
        previous_root_ = Resources::ContentRoot();
        auto crate = kvtest::SkinnedCrate();
        // Serialised before the skin is removed. Node 1 is Body, and a skin of -1 means none, so
        // the second set of bytes differs from the first only in that reference.
        const auto skinned = crate.Glb();
        crate.model.nodes[1].skin = -1;
        const auto plain = crate.Glb();
        // Built from an iterator pair because the bytes include zeros, at which a plain C string
        // would end.
        dir_.Write("Resources/Models/Test/Crate.glb", std::string(plain.begin(), plain.end()));
        dir_.Write("Resources/Models/Test/Man.glb", std::string(skinned.begin(), skinned.end()));
        const auto png = kvtest::TinyPng();
        dir_.Write("Resources/Textures/Wood.png", std::string(png.begin(), png.end()));
        // Import settings lie next to the image under the same name; all three differ from the
        // defaults that the texture test expects.
        dir_.Write("Resources/Textures/Wood.json",
                   R"({"wrap_mode": "Clamp", "filter_mode": "Point", "mipmaps": false})");
        // Shares the name Wood with the material inside the crate but not its values: the colour
        // is (1, 0.5, 0.25) here and (0.5, 0.25, 0.125) there, which tells the two apart.
        dir_.Write("Resources/Materials/Wood.json", R"({"shader": "Standard",
            "properties": {"_Color": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}, "_Glossiness": 0.2,
                           "_MainTex_ST": {"x": 2, "y": 2, "z": 0, "w": 0}},
            "keywords": ["_NORMALMAP"], "textures": {"_MainTex": "Textures/Wood"}})");
        dir_.Write("Resources/Materials/Strange.json",
                   R"({"shader": "No/Such Shader", "properties": {"_Glossiness": 1}})");
        Resources::SetContentRoot(dir_.Path());
    }
    void TearDown() override
    {
        // Done while dir_ still exists, since the fixture's members are destroyed only after
        // TearDown.
        Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    // Parses the text as if it came from the file named by source, the name that warnings about
    // its fields begin with. A parse error fails the test and gives null, so callers check the
    // result.
    static Object* Build(const char* text, const char* source = "content/Scenes/Test.json")
    {
        std::string error;
        const auto parsed = Template::Parse(Json::parse(text), source, &error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? Instantiate(*parsed) : nullptr;
    }

    // Finds the fields of the first component of that type on an object of that name. The
    // reference points into captured, which must outlive it, so a temporary must not be passed. If
    // nothing matches, an empty value with static lifetime is returned.
    static const Json& Fields(const Json& captured, const std::string& object, const std::string& type)
    {
        for (const Json& o : captured["objects"]) {
            for (const Json& c : o["components"]) {
                if (o["name"] == object && c["type"] == type) {
                    return c["fields"];
                }
            }
        }
        static const Json none;
        return none;
    }

    kvtest::TempDir dir_;
    std::filesystem::path previous_root_;
};

TEST_F(ModelFieldsTest, A_template_naming_a_mesh_materials_and_a_collider_mesh_instantiates_with_them)
{
    // References between components go by id, and the LOD group names renderer 8 before the object
    // holding it appears. Far also lists its renderer ahead of its mesh filter and names the model
    // without a node, which selects the first node that has a mesh.
    Object* root = Build(R"({"objects": [
        {"id": 1, "name": "Crate", "components": [
            {"type": "MeshFilter", "id": 2, "fields": {"mesh": "Models/Test/Crate#Body"}},
            {"type": "MeshRenderer", "id": 3, "fields": {"materials": ["Materials/Wood", "Models/Test/Crate#Glass"],
                                                         "shadow_casting": false}},
            {"type": "MeshCollider", "id": 4, "fields": {"mesh": "Models/Test/Crate#Body", "convex": false}},
            {"type": "LODGroup", "id": 5, "fields": {"lods": [
                {"screen_relative_height": 0.5, "renderers": [3]},
                {"screen_relative_height": 0.1, "renderers": [8]}]}}]},
        {"id": 6, "name": "Far", "parent": 1, "components": [
            {"type": "MeshRenderer", "id": 8},
            {"type": "MeshFilter", "id": 7, "fields": {"mesh": "Models/Test/Crate"}}]},
        {"id": 9, "name": "Smoke", "parent": 1, "components": [
            {"type": "ParticleSystemRenderer", "id": 10, "fields": {"materials": ["Materials/Wood"]}}]}]})");
    ASSERT_NE(root, nullptr);
    const auto mesh = Models::LoadMesh("Models/Test/Crate#Body");
    ASSERT_TRUE(mesh);
    // Compares pointers: the field and the loader have to share one mesh.
    EXPECT_EQ(root->GetComponent<MeshFilter>()->SharedMesh(), mesh);

    const auto* renderer = root->GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->SharedMaterials().size(), 2u);
    const Material& wood = *renderer->SharedMaterials()[0];
    EXPECT_EQ(wood.name, "Wood");
    // The record's colour, not that of the crate's own Wood.
    EXPECT_EQ(wood.GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(wood.GetFloat("_Glossiness"), 0.2f);
    EXPECT_EQ(wood.GetVector("_MainTex_ST"), Vector4(2, 2, 0, 0));
    EXPECT_TRUE(wood.IsKeywordEnabled("_NORMALMAP"));
    const auto texture = std::dynamic_pointer_cast<Texture2D>(wood.GetTexture("_MainTex"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->wrap_mode, TextureWrapMode::Clamp);
    EXPECT_EQ(texture->filter_mode, FilterMode::Point);
    EXPECT_FALSE(texture->MipChain());
    // A material inside a model is addressed like a mesh, by the model's path, # and its name.
    EXPECT_EQ(renderer->SharedMaterials()[1], Models::LoadMaterial("Models/Test/Crate#Glass"));
    EXPECT_EQ(renderer->shadow_casting_mode, ShadowCastingMode::Off);

    // a renderer without materials takes its model node's own, whichever of it and its filter was read first
    const auto* far = root->transform.Find("Far")->GetObject().GetComponent<MeshRenderer>();
    ASSERT_EQ(far->SharedMaterials().size(), 2u);
    EXPECT_EQ(far->SharedMaterials()[0]->name, "Wood");
    EXPECT_EQ(far->SharedMaterials()[0]->GetShader()->Name(), "Standard");
    EXPECT_EQ(far->SharedMaterials()[1]->name, "Glass");

    const auto* particles = root->transform.Find("Smoke")->GetObject().GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(particles->SharedMaterial(), MaterialAssets::Load("Materials/Wood"));

    // the collider stands where the drawn quad is
    const auto* collider = root->GetComponent<MeshCollider>();
    ASSERT_TRUE(collider->Mesh());
    // Quad and triangle together: 4 + 3 vertices and 6 + 3 indices.
    EXPECT_EQ(collider->Mesh()->vertices.size(), 7u);
    EXPECT_EQ(collider->Mesh()->indices.size(), 9u);
    RaycastHit hit;
    // After the change of sign in x the quad covers -1 to 0, and the ray passes through its
    // middle. It meets the quad at z = 0 before the triangle's plane at z = 1. With x unmirrored
    // the same ray would miss.
    EXPECT_TRUE(collider->Raycast(Ray(Vector3(-0.5f, 0.5f, -5), Vector3::forward), hit, 10));
    EXPECT_NEAR(hit.point.z, 0.0f, 1e-3f);

    const auto* group = root->GetComponent<LODGroup>();
    ASSERT_EQ(group->LodCount(), 2);
    // The ids of the template have become references to the live renderers, including the one that
    // was named ahead of its object.
    EXPECT_EQ(group->GetLODs()[0].renderers.front().Get(), renderer);
    EXPECT_EQ(group->GetLODs()[1].renderers.front().Get(), far);
    // The template gives no size for the group, so this value has to come from the renderers'
    // bounds.
    EXPECT_NEAR(group->size, 1.0f, 1e-4f) << "fitted around the renderers: the crate is one unit wide";

    // captured back, the same references
    const Json captured = Template::FromObject(*root)->ToJson();
    EXPECT_EQ(Fields(captured, "Crate", "MeshFilter")["mesh"], "Models/Test/Crate#Body");
    EXPECT_EQ(Fields(captured, "Crate", "MeshRenderer")["materials"],
              Json::parse(R"(["Materials/Wood", "Models/Test/Crate#Glass"])"));
    EXPECT_EQ(Fields(captured, "Crate", "MeshRenderer")["shadow_casting"], false);
    EXPECT_EQ(Fields(captured, "Crate", "MeshCollider")["mesh"], "Models/Test/Crate#Body");
    EXPECT_EQ(Fields(captured, "Crate", "LODGroup")["lods"].size(), 2u);
    EXPECT_EQ(Fields(captured, "Smoke", "ParticleSystemRenderer")["materials"], Json::parse(R"(["Materials/Wood"])"));
}

TEST_F(ModelFieldsTest, A_skinned_renderer_binds_to_its_bones_by_id_or_by_name)
{
    // Body names its mesh and root bone but no bones, while Hat lists bones 3 and 2, the reverse
    // of the skin's order. The positions are in engine space, so Hips has x = -1 where the glTF
    // fixture has 1.
    Object* root = Build(R"({"objects": [
        {"id": 1, "name": "Man"},
        {"id": 2, "name": "Hips", "parent": 1, "position": {"x": -1, "y": 0, "z": 0}},
        {"id": 3, "name": "Spine", "parent": 2, "position": {"x": 0, "y": 1, "z": 0}},
        {"id": 4, "name": "Body", "parent": 1, "components": [
            {"type": "SkinnedMeshRenderer", "id": 5, "fields": {"mesh": "Models/Test/Man#Body", "root_bone": 2,
             "bounds": {"center": {"x": 0, "y": 1, "z": 0}, "extents": {"x": 1, "y": 1, "z": 1}}}}]},
        {"id": 6, "name": "Hat", "parent": 1, "components": [
            {"type": "SkinnedMeshRenderer", "id": 7, "fields": {"mesh": "Models/Test/Man#Body", "bones": [3, 2],
             "root_bone": 3, "materials": ["Materials/Wood"]}}]}]})");
    ASSERT_NE(root, nullptr);
    Transform* hips = root->transform.Find("Hips");
    Transform* spine = root->transform.Find("Hips/Spine");
    const auto* body = root->transform.Find("Body")->GetObject().GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(body->SharedMesh(), Models::LoadMesh("Models/Test/Man#Body"));
    EXPECT_EQ(body->Bones(), (std::vector<Transform*>{hips, spine})) << "bound by the skin's joint names";
    EXPECT_EQ(body->RootBone(), hips);
    // Taken from the template's bounds field and not worked out from the mesh.
    EXPECT_EQ(body->local_bounds.center, Vector3(0, 1, 0));
    // Body lists no materials and so receives Wood and Glass from its model node.
    EXPECT_EQ(body->SharedMaterials().size(), 2u);

    const auto* hat = root->transform.Find("Hat")->GetObject().GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(hat->Bones(), (std::vector<Transform*>{spine, hips})) << "bones given by id stay as given";
    // A list in the template replaces the model's materials altogether, even though it has one
    // entry for two sub-meshes.
    ASSERT_EQ(hat->SharedMaterials().size(), 1u);

    const Json captured = Template::FromObject(*root)->ToJson();
    const Json& fields = Fields(captured, "Hat", "SkinnedMeshRenderer");
    EXPECT_EQ(fields["mesh"], "Models/Test/Man#Body");
    ASSERT_EQ(fields["bones"].size(), 2u);
    // Captured ids need not equal those in the text above, so the two fields are compared with
    // each other: both mean Spine.
    EXPECT_EQ(fields["root_bone"], fields["bones"][0]);
    EXPECT_EQ(fields["materials"], Json::parse(R"(["Materials/Wood"])"));
}

TEST_F(ModelFieldsTest, A_field_naming_a_missing_asset_warns_naming_the_file_the_object_and_the_field)
{
    // Has to exist before Build, as the warnings are logged while the template is instantiated.
    LogCapture log;
    Object* root = Build(R"({"objects": [{"id": 1, "name": "Shed", "components": [
            {"type": "MeshFilter", "id": 2, "fields": {"mesh": "Models/Test/Crate#Roof"}},
            {"type": "MeshRenderer", "id": 3, "fields": {"materials": ["Models/Test/Crate#Wood", "Materials/Nope"]}},
            {"type": "MeshCollider", "id": 4, "fields": {"mesh": "Models/Test/Gone#Body"}}]}]})",
                         "content/Scenes/Town.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<MeshFilter>()->SharedMesh(), nullptr) << "the object loads without the mesh";
    // The missing second material leaves its slot in the list, so the other entries still line up
    // with their sub-meshes.
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->SharedMaterials().size(), 2u) << "the found material keeps its place";
    struct Expected
    {
        const char* field;
        const char* asset;
    };
    // The three cases fail at different points: a node absent from an existing model, one entry of
    // a list, and a whole model that is absent. For the list the message has to give the entry's
    // index as well.
    for (const Expected& e : {Expected{"component 'MeshFilter': mesh: ", "'Models/Test/Crate#Roof'"},
                              Expected{"component 'MeshRenderer': materials[1]: ", "'Materials/Nope'"},
                              Expected{"component 'MeshCollider': mesh: ", "'Models/Test/Gone#Body'"}}) {
        SCOPED_TRACE(e.field);
        const std::string place = std::string("content/Scenes/Town.json: object 'Shed' ") + e.field;
        EXPECT_EQ(log.Count(LogLevel::Warning, place), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, e.asset), 1);
    }
    // With one match for each place above, a total of 3 means that nothing else was warned about,
    // the found material included.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(ModelFieldsTest, A_material_record_naming_an_unknown_shader_gets_the_error_shader_and_one_warning)
{
    LogCapture log;
    // An unknown shader does not make the load fail; a usable material comes back.
    const auto strange = MaterialAssets::Load("Materials/Strange");
    ASSERT_TRUE(strange);
    EXPECT_EQ(strange->GetShader(), Shader::ErrorShader());
    EXPECT_FALSE(strange->GetShader()->IsSupported());
    EXPECT_FLOAT_EQ(strange->GetFloat("_Glossiness"), 1.0f) << "the values are kept for a shader that comes later";
    EXPECT_EQ(MaterialAssets::Load("Materials/Strange"), strange) << "cached by path";
    // Counted after the second Load, so it also shows that a cached material does not warn again.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Strange.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'No/Such Shader'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ModelFieldsTest, Textures_load_from_png_or_jpeg_with_their_import_settings_or_the_defaults)
{
    std::vector<std::uint8_t> jpeg;
    // Four pixels of one colour, 3 bytes each. JPEG is lossy, and a flat image keeps the decoded
    // values close to the originals.
    const unsigned char pixels[12] = {200, 10, 10, 200, 10, 10, 200, 10, 10, 200, 10, 10};
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &jpeg, 2, 2, 3, pixels, 90);
    const auto png = kvtest::TinyPng();
    // Written without a settings file, so the defaults apply.
    dir_.Write("Resources/Textures/Plain.png", std::string(png.begin(), png.end()));
    dir_.Write("Resources/Textures/Sand.jpg", std::string(jpeg.begin(), jpeg.end()));
    // Says nothing about mipmaps, so this one setting has to fall back to its default while the
    // other two are taken from the file.
    dir_.Write("Resources/Textures/Sand.json", R"({"wrap_mode": "Mirror", "filter_mode": "Bilinear"})");
    struct Case
    {
        const char* path;
        TextureWrapMode wrap;
        FilterMode filter;
        bool mipmaps;
    };
    for (const Case& c : {Case{"Textures/Plain", TextureWrapMode::Repeat, FilterMode::Trilinear, true},
                          Case{"Textures/Sand", TextureWrapMode::Mirror, FilterMode::Bilinear, true},
                          Case{"Textures/Wood", TextureWrapMode::Clamp, FilterMode::Point, false}}) {
        SCOPED_TRACE(c.path);
        const auto texture = TextureAssets::Load(c.path);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), 2);
        EXPECT_EQ(texture->wrap_mode, c.wrap);
        EXPECT_EQ(texture->filter_mode, c.filter);
        EXPECT_EQ(texture->MipChain(), c.mipmaps);
        EXPECT_EQ(TextureAssets::Load(c.path), texture) << "cached by path";
    }
    // The red written was 200 of 255, about 0.78; the lower limit leaves room for compression
    // loss.
    EXPECT_GT(TextureAssets::Load("Textures/Sand")->GetPixel(0, 0).r, 0.6f) << "the JPEG's red decoded";
    // Started only now, so that the loads above cannot add to the count.
    LogCapture log;
    EXPECT_EQ(TextureAssets::Load("Textures/Nowhere"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Textures/Nowhere'"), 1);
}

} // namespace
