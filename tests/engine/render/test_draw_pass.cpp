/*
 * Runs whole frames over small scenes and compares the recorded cameras, clears and draws with
 * what the scene should produce. The tests follow the draw pass from its inputs, such as
 * materials, global shader values, layers, bounds, lights and bones, to the records that reach the
 * backend. Those records change only when a frame runs, so a scene change is followed by Frames
 * before they are read again. Bounds, baked meshes and a disabled renderer's visibility are asked
 * of the renderer itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/light.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;
using kvtest::MakeMeshObject;
using kvtest::MakeQuads;

class DrawPassTest : public kvtest::RenderTest
{
protected:
    // Members are built with the fixture object, before SetUp runs, so finding the shader here
    // must not depend on anything SetUp installs.
    std::shared_ptr<Material> standard = std::make_shared<Material>(Shader::Find("Standard"));
    std::shared_ptr<Mesh> quad = MakeQuads("quad", 1);

    // "body" skinned to its one child "bone" at `bone_at`, bound while the bone stood at (0, 1, 0)
    struct Skin
    {
        Object* body;
        Object* bone;
        std::shared_ptr<Mesh> mesh;
        SkinnedMeshRenderer* renderer;
    };
    Skin MakeSkin(const Vector3& bone_at)
    {
        Object* body = Object::Create("body");
        Object* bone = Object::Create("bone", body->transform);
        bone->transform.SetLocalPosition(bone_at);
        auto mesh = MakeQuads("skin", 1);
        // Each of the quad's four vertices gives its full weight to the one bone, so the whole
        // quad moves rigidly with it.
        mesh->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{1, 0, 0, 0, 0, 0, 0, 0}));
        // The bind pose is the inverse of where the bone stood: with the bone at (0, 1, 0) the two
        // cancel out and the vertices stay as modelled.
        mesh->SetBindPoses({Matrix4x4::Translate(Vector3(0, -1, 0))});
        auto* skin = body->AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(mesh);
        skin->SetBones({&bone->transform});
        skin->SetRootBone(&bone->transform);
        return {body, bone, mesh, skin};
    }
};

TEST_F(DrawPassTest, Frame_shows_the_material_keywords_and_global_values_at_draw_time)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    standard->name = "Wall";
    standard->EnableKeyword("_NORMALMAP");
    standard->EnableKeyword("NOT_DECLARED");
    standard->SetColor("_Color", Color::green);
    MakeMeshObject("wall", quad, standard);
    Shader::EnableKeyword("FOG_ON");
    Shader::SetGlobalFloat("_WindTurbulence", 10.0f);
    Shader::SetGlobalVector("_ScreenSpaceReflection_UVTransform", Vector4(1, -1, 0, 1));
    auto copy = std::make_shared<RenderTexture>(64, 32, 0);
    Shader::SetGlobalTexture("_ScreenSpaceReflection", copy);

    Frames(1);

    const DrawRecord* draw = LastFrame().FindDraw("wall");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->camera, "Main");
    EXPECT_EQ(draw->material, "Wall");
    EXPECT_EQ(draw->shader, "Standard");
    // The list joins the global keyword with the material's own. NOT_DECLARED was enabled as well
    // but is missing, since the shader doesn't declare it.
    EXPECT_EQ(draw->keywords, (std::vector<std::string>{"FOG_ON", "_NORMALMAP"}));
    EXPECT_EQ(draw->properties.GetColor(PropertyToId("_Color")), Color::green);
    const PropertySheet& globals = LastFrame().FindCamera("Main")->globals;
    EXPECT_FLOAT_EQ(globals.GetFloat(PropertyToId("_WindTurbulence")), 10.0f);
    EXPECT_EQ(globals.GetVector(PropertyToId("_ScreenSpaceReflection_UVTransform")), Vector4(1, -1, 0, 1));
    EXPECT_EQ(globals.GetTexture(PropertyToId("_ScreenSpaceReflection")), copy);

    // the next frame follows the changes
    standard->DisableKeyword("_NORMALMAP");
    Shader::DisableKeyword("FOG_ON");
    Shader::SetGlobalTexture("_ScreenSpaceReflection", nullptr);
    Frames(1);
    // Both keywords went off, one on the material and one globally, so an empty list shows that
    // neither source is remembered from the frame before.
    EXPECT_TRUE(LastFrame().FindDraw("wall")->keywords.empty());
    EXPECT_EQ(LastFrame().globals.GetTexture(PropertyToId("_ScreenSpaceReflection")), nullptr);
}

TEST_F(DrawPassTest, Cameras_draw_by_depth_and_only_the_layers_they_cull_for)
{
    Camera* overlay = MakeCamera("Overlay", Vector3(0, 0, -10), 5);
    // The two masks are exact opposites, so no layer is drawn by both cameras: this one takes
    // layer 5 and World takes the rest.
    overlay->culling_mask = 1 << 5;
    overlay->clear_flags = CameraClearFlags::Depth;
    MakeCamera("World", Vector3(0, 0, -10), -1)->culling_mask = ~(1 << 5);
    MakeMeshObject("ground", quad, standard);
    MakeMeshObject("hud", quad, standard)->GetObject().SetLayer(5);

    Frames(1);

    ASSERT_EQ(LastFrame().cameras.size(), 2u);
    // World was made second but has depth -1 against 5, so the order comes from depth and not from
    // creation.
    EXPECT_EQ(LastFrame().cameras[0].name, "World");
    EXPECT_EQ(LastFrame().cameras[1].name, "Overlay");
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& d : LastFrame().draws) {
        seen.emplace_back(d.camera, d.object);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"World", "ground"}, {"Overlay", "hud"}}));
    // the overlay keeps the world's colour and clears depth only
    EXPECT_EQ(LastFrame().clears[1].color, false);
    EXPECT_EQ(LastFrame().clears[1].depth, true);
}

TEST_F(DrawPassTest, Renderers_outside_the_view_or_disabled_are_not_drawn_and_not_visible)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    MeshRenderer* front = MakeMeshObject("front", quad, standard);
    // The camera stands at z = -10 and looks along +z, so z = -20 is 10 units behind it.
    MeshRenderer* behind = MakeMeshObject("behind", quad, standard, Vector3(0, 0, -20));
    MeshRenderer* off = MakeMeshObject("off", quad, standard);
    off->SetEnabled(false);
    // This one is straight ahead, but at 5010 units it lies past the far end of the view.
    MakeMeshObject("far", quad, standard, Vector3(0, 0, 5000));

    Frames(1);

    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"front"}));
    EXPECT_TRUE(front->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_FALSE(off->IsVisible());
}

TEST_F(DrawPassTest, Culling_follows_a_renderer_moved_by_its_parent_and_its_mesh_swapped_or_edited)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    Object* cart = Object::Create("cart");
    MeshRenderer* load = MakeMeshObject("load", quad, standard);
    load->GetTransform().SetParent(&cart->transform, false);
    MeshFilter* filter = load->GetComponent<MeshFilter>();
    auto far_quad = MakeQuads("far", 1);
    // Bounds are recalculated after the vertices change, so that culling sees the quad at x 5000
    // to 5001, centre 5000.5.
    far_quad->SetVertices({{5000, 0, 0}, {5000, 1, 0}, {5001, 1, 0}, {5001, 0, 0}});
    far_quad->RecalculateBounds();

    const std::vector<std::string> drawn = {"load"};
    const std::vector<std::string> none;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> drawn;
        Vector3 center;
    };
    // The steps build on each other and must run in this order: each change starts from the state
    // the one before left, so the far mesh stays swapped in for the last two steps.
    const std::vector<Step> steps = {
        {"as placed", [] {}, drawn, {0.5f, 0.5f, 0}},
        {"the parent moved behind the camera",
         [&] { cart->transform.SetPosition(Vector3(0, 0, -20)); },
         none,
         {0.5f, 0.5f, -20}},
        {"the parent back", [&] { cart->transform.SetPosition(Vector3::zero); }, drawn, {0.5f, 0.5f, 0}},
        {"a far mesh swapped in", [&] { filter->SetSharedMesh(far_quad); }, none, {5000.5f, 0.5f, 0}},
        {"that mesh edited back into view",
         [&] {
             // Edits the mesh in place without setting it on the filter again, so the renderer has
             // to notice the change in a mesh it already holds.
             far_quad->SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
             far_quad->RecalculateBounds();
         },
         drawn,
         {1, 1, 0}},
        {"the parent scaled", [&] { cart->transform.SetLocalScale(Vector3(2, 2, 2)); }, drawn, {2, 2, 0}},
    };
    for (const Step& step : steps) {
        step.change();
        // The draw list is taken from a recorded frame, so each change needs a frame of its own
        // before the check.
        Frames(1);
        EXPECT_EQ(DrawnObjects(), step.drawn) << step.what;
        EXPECT_EQ(load->GetBounds().center, step.center) << step.what;
    }
    // The edited quad spans 0 to 2, so its extents are 1; the parent's scale of 2 doubles them,
    // just as it moved the centre from 1 to 2.
    EXPECT_EQ(load->GetBounds().extents, Vector3(2, 2, 0));
}

TEST_F(DrawPassTest, Visibility_is_the_last_finished_frame_s_until_the_next_one_ends_or_the_renderer_is_disabled)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    MeshRenderer* sign = MakeMeshObject("sign", quad, standard);
    Transform& t = sign->GetTransform();
    // No frame has finished yet, so there is nothing to be visible in.
    EXPECT_FALSE(sign->IsVisible());
    Frames(1);
    EXPECT_TRUE(sign->IsVisible());
    t.SetPosition(Vector3(0, 0, -20));
    // The object is already behind the camera, but the answer still comes from the frame that
    // finished before the move.
    EXPECT_TRUE(sign->IsVisible());
    Frames(1);
    EXPECT_FALSE(sign->IsVisible());
    t.SetPosition(Vector3::zero);
    Frames(2);
    EXPECT_TRUE(sign->IsVisible());
    sign->SetEnabled(false);
    // Disabling takes effect at once, unlike the move above, which needed a frame to show.
    EXPECT_FALSE(sign->IsVisible());
    sign->SetEnabled(true);
    // Enabling again doesn't bring the old answer back; the renderer counts as visible only after
    // another frame has drawn it.
    EXPECT_FALSE(sign->IsVisible());
    Frames(1);
    EXPECT_TRUE(sign->IsVisible());
}

TEST_F(DrawPassTest, Opaque_draws_go_front_to_back_and_transparent_ones_back_to_front)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    auto glass = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    // Objects are made in an order that matches neither sort, so the expected list can't come from
    // creation order.
    MakeMeshObject("far glass", quad, glass, Vector3(0, 0, 20));
    MakeMeshObject("far wall", quad, standard, Vector3(0, 0, 20));
    MakeMeshObject("near glass", quad, glass, Vector3(0, 0, 1));
    MakeMeshObject("near wall", quad, standard, Vector3(0, 0, 1));

    Frames(1);

    // From the camera at z = -10 the near pair is 11 units away and the far pair 30. The walls
    // come first, nearest leading, then the glass, farthest leading, so that each pane blends over
    // what lies behind it.
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"near wall", "far wall", "far glass", "near glass"}));
}

TEST_F(DrawPassTest, A_camera_with_a_target_texture_draws_into_it_with_its_viewport)
{
    Camera* mirror = MakeCamera("Mirror", Vector3(0, 0, -10));
    mirror->target_texture = std::make_shared<RenderTexture>(512, 512, 16);
    mirror->target_texture->name = "MirrorRT";
    // The rect is a share of the target, not of the screen: half of the texture's 512 pixels gives
    // the viewport width of 256 below.
    mirror->rect = Rect(0, 0, 0.5f, 1);
    MakeMeshObject("wall", quad, standard);

    Frames(1);

    const CameraRecord* camera = LastFrame().FindCamera("Mirror");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target, "MirrorRT");
    EXPECT_EQ(camera->viewport.width, 256);
    EXPECT_EQ(LastFrame().FindDraw("wall")->target, "MirrorRT");
    // The test never creates the texture itself, so it is drawing into it that does.
    EXPECT_TRUE(mirror->target_texture->IsCreated());
}

TEST_F(DrawPassTest, Lights_reach_the_backend_with_shadows_limited_by_the_quality_level)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    Object* sun = Object::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    RenderSettings::fog = true;
    RenderSettings::fog_color = Color::gray;

    struct Case
    {
        int level;
        LightShadows expected;
    };
    // The light asks for soft shadows throughout, and the level only caps that: level 0 gives
    // none, level 2 lowers them to hard and level 5 lets them through.
    for (const Case& c : std::vector<Case>{{0, LightShadows::None}, {2, LightShadows::Hard}, {5, LightShadows::Soft}}) {
        QualitySettings::SetQualityLevel(c.level);
        Frames(1);
        const CameraRecord* camera = LastFrame().FindCamera("Main");
        ASSERT_EQ(camera->lights.size(), 1u);
        EXPECT_EQ(camera->lights[0].shadows, c.expected) << QualitySettings::Names()[static_cast<std::size_t>(c.level)];
        // Compared with the setting as it stands after the level change, so the test doesn't fix a
        // distance for each level.
        EXPECT_EQ(camera->environment.shadow_distance, QualitySettings::shadow_distance);
        EXPECT_TRUE(camera->environment.fog);
        EXPECT_EQ(camera->environment.fog_color, Color::gray);
    }
}

TEST_F(DrawPassTest, Skinned_renderers_hand_over_bone_times_bind_pose_matrices)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    const Skin made = MakeSkin(Vector3(0, 1, 0));
    Object* bone = made.bone;
    SkinnedMeshRenderer* skin = made.renderer;
    skin->SetSharedMaterial(standard);

    // Moves the bone 2 units along x from its bind position; the height of 1 stays and is
    // cancelled by the bind pose, which leaves a matrix that moves by (2, 0, 0).
    bone->transform.SetLocalPosition(Vector3(2, 1, 0));
    Frames(1);

    const DrawRecord* draw = LastFrame().FindDraw("body");
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->skin_matrices.size(), 1u);
    EXPECT_EQ(draw->skin_matrices[0].GetPosition(), Vector3(2, 0, 0));
    EXPECT_TRUE(draw->local_to_world.IsIdentity());

    Mesh baked;
    skin->BakeMesh(baked);
    // Vertex 2 is the quad's corner (1, 1, 0), so the same matrix takes it to (3, 1, 0).
    EXPECT_EQ(baked.Vertices()[2], Vector3(3, 1, 0));
}

TEST_F(DrawPassTest, Skinned_bounds_follow_the_root_bone_its_parents_and_the_bind_pose)
{
    const Skin made = MakeSkin(Vector3(2, 1, 0));
    Object* body = made.body;
    Object* bone = made.bone;
    const std::shared_ptr<Mesh>& mesh = made.mesh;
    SkinnedMeshRenderer* skin = made.renderer;

    // The quad's centre (0.5, 0.5, 0) moves by bone plus bind pose, (2, 1, 0) + (0, -1, 0) = (2,
    // 0, 0). No frame runs in this test, so each answer has to follow the change just before it.
    EXPECT_EQ(skin->GetBounds().center, Vector3(2.5f, 0.5f, 0));
    bone->transform.SetLocalPosition(Vector3(2, 3, 0));
    EXPECT_EQ(skin->GetBounds().center, Vector3(2.5f, 2.5f, 0));
    mesh->SetBindPoses({Matrix4x4::Translate(Vector3(0, -3, 0))});
    // The new bind pose takes off 3 where the bone adds 3, so the centre drops from 2.5 back to
    // 0.5 although no transform moved.
    EXPECT_EQ(skin->GetBounds().center, Vector3(2.5f, 0.5f, 0));
    body->transform.SetPosition(Vector3(0, 0, 4));
    // The bone is a child of the body, so moving the body carries the bounds along by 4 in z.
    EXPECT_EQ(skin->GetBounds().center, Vector3(2.5f, 0.5f, 4));
}

TEST_F(DrawPassTest, Queued_meshes_are_drawn_for_one_frame)
{
    Camera* camera = MakeCamera("Main", Vector3(0, 0, -10));
    MakeCamera("Other", Vector3(0, 0, -10), 1);
    // The last argument ties the draw to one camera; Other stands in the same place and would see
    // the quad too, yet one draw is expected.
    Graphics::DrawMesh(quad, Matrix4x4::identity, standard, 0, camera);

    Frames(1);
    ASSERT_EQ(LastFrame().draws.size(), 1u);
    EXPECT_EQ(LastFrame().draws[0].camera, "Main");
    EXPECT_EQ(LastFrame().draws[0].mesh, "quad");

    Frames(1);
    // Nothing was queued again and the scene holds no mesh object, so a queue that wasn't emptied
    // would show up here.
    EXPECT_TRUE(LastFrame().draws.empty());
}
