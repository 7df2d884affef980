#pragma once
// A small world built in code for the window tests and the OpenGL benchmark: a lit ground under a directional
// light with soft shadows, combined-body men (skinned, two textures, three LOD levels), a yellow particle, and
// over them a screen-space HUD (an orange panel with a white label, an icon from a sprite) and a debug panel. Every
// place a test looks at is named here, so that a screenshot can be checked pixel by pixel.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/particles/particle_system_renderer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/debug_gui.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui.hpp"

namespace kvtest {

namespace world_scene {

inline const engine::Color kSky(0.45f, 0.62f, 0.85f, 1.0f);
inline const engine::Color kGround(0.35f, 0.55f, 0.25f, 1.0f);
// the men's shirts (texture 1 of the combined body) and skin (texture 2)
inline const engine::Color32 kShirt(200, 30, 30, 255);
inline const engine::Color32 kSkin(230, 190, 150, 255);
inline const engine::Color kParticle(1.0f, 0.9f, 0.1f, 1.0f);
inline const engine::Color kPanel(1.0f, 0.5f, 0.0f, 1.0f);
// the HUD panel: pixels from the bottom-left corner of the screen
inline const engine::Rect kPanelRect(20, 20, 320, 90);
inline const engine::Rect kLabelRect(30, 30, 300, 70);
// an icon drawn from a sprite's texture (blue), right of the panel
inline const engine::Rect kIconRect(360, 20, 90, 90);
inline const engine::Color32 kIcon(40, 90, 230, 255);
// the debug panel: pixels from the top-left corner
inline const engine::Rect kDebugBoxRect(1000, 10, 260, 60);
inline const engine::Vector3 kParticlePosition(-1.5f, 2.6f, 1.0f);
// the first man's root bone stands this far to the right of his object: his body is drawn there
inline const engine::Vector3 kFirstManBoneOffset(1.5f, 0.0f, 0.0f);
inline const engine::Vector3 kFirstManPosition(0.0f, 0.0f, 0.0f);

inline std::shared_ptr<engine::Texture2D> Solid(const engine::Color32& color, const char* name)
{
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    texture->name = name;
    texture->Fill(color);
    texture->Apply();
    return texture;
}

// A box of the given half size around a centre, with normals, first-channel UVs shifted by v_shift (the slot of
// the combined body's texture) and every vertex bound to one bone.
inline void AddBox(const engine::Vector3& center, const engine::Vector3& half, float v_shift, int bone,
                   std::vector<engine::Vector3>& vertices, std::vector<engine::Vector3>& normals,
                   std::vector<engine::Vector2>& uvs, std::vector<engine::BoneWeight>& weights,
                   std::vector<int>& triangles)
{
    using engine::Vector3;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int a = 0; a < 3; ++a) {
        for (const float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * sign;
            const Vector3 u = axes[(a + 1) % 3];
            const Vector3 v = Vector3::Cross(n, u);
            const auto base = static_cast<int>(vertices.size());
            // the half size along each of the face's axes
            const float su = std::fabs(Vector3::Dot(u, half));
            const float sv = std::fabs(Vector3::Dot(v, half));
            const float sn = std::fabs(Vector3::Dot(n, half));
            const Vector3 face = center + n * sn;
            const Vector3 corners[4] = {face - u * su - v * sv, face + u * su - v * sv, face + u * su + v * sv,
                                        face - u * su + v * sv};
            const engine::Vector2 corner_uv[4] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
            for (int c = 0; c < 4; ++c) {
                vertices.push_back(corners[c]);
                normals.push_back(n);
                uvs.emplace_back(corner_uv[c].x, corner_uv[c].y + v_shift);
                engine::BoneWeight w;
                w.weight0 = 1.0f;
                w.bone_index0 = bone;
                weights.push_back(w);
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
}

// A man in bind pose in his object's space: bone 0 the hips (legs, torso: texture 1), bone 1 the head and arms
// (texture 2), as the body combiner leaves him.
inline std::shared_ptr<engine::Mesh> ManMesh()
{
    using engine::Vector3;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::BoneWeight> weights;
    std::vector<int> triangles;
    AddBox({0, 1.2f, 0}, {0.35f, 0.45f, 0.2f}, 0.0f, 0, vertices, normals, uvs, weights, triangles);
    AddBox({-0.17f, 0.4f, 0}, {0.14f, 0.4f, 0.14f}, 0.0f, 0, vertices, normals, uvs, weights, triangles);
    AddBox({0.17f, 0.4f, 0}, {0.14f, 0.4f, 0.14f}, 0.0f, 0, vertices, normals, uvs, weights, triangles);
    AddBox({0, 1.85f, 0}, {0.17f, 0.2f, 0.17f}, 1.0f, 1, vertices, normals, uvs, weights, triangles);
    AddBox({-0.5f, 1.25f, 0}, {0.1f, 0.4f, 0.1f}, 1.0f, 1, vertices, normals, uvs, weights, triangles);
    AddBox({0.5f, 1.25f, 0}, {0.1f, 0.4f, 0.1f}, 1.0f, 1, vertices, normals, uvs, weights, triangles);
    auto mesh = std::make_shared<engine::Mesh>("Combined Meshes");
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uvs));
    mesh->SetTriangles(triangles);
    mesh->SetBoneWeights(std::move(weights));
    // the bones stand at the man's origin in the bind pose
    mesh->SetBindPoses({engine::Matrix4x4::identity, engine::Matrix4x4::identity});
    mesh->RecalculateTangents();
    return mesh;
}

inline std::shared_ptr<engine::Material> BodyMaterial(bool far_level)
{
    auto material =
        std::make_shared<engine::Material>(far_level ? "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures_LOD"
                                                     : "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures");
    material->name = far_level ? "Body LOD" : "Body";
    material->SetTexture("_MainTex1", Solid(kShirt, "shirt"));
    material->SetTexture("_MainTex2", Solid(kSkin, "skin"));
    return material;
}

// One man: an object with two bones and three combined renderers in a LOD group, as the game leaves a dressed man.
inline engine::Object* AddMan(const std::string& name, const engine::Vector3& position,
                              const engine::Vector3& bone_offset, const std::shared_ptr<engine::Mesh>& mesh,
                              const std::shared_ptr<engine::Material>& near_material,
                              const std::shared_ptr<engine::Material>& far_material)
{
    engine::Object* man = engine::Object::Create(name);
    man->transform.SetPosition(position);
    engine::Object* hips = engine::Object::Create("Hips", man->transform);
    hips->transform.SetLocalPosition(bone_offset);
    engine::Object* head = engine::Object::Create("Head", hips->transform);
    const std::vector<engine::Transform*> bones = {&hips->transform, &head->transform};
    std::vector<engine::Renderer*> levels;
    for (int level = 0; level < 3; ++level) {
        engine::Object* holder = engine::Object::Create("Combine Mesh " + std::to_string(level), man->transform);
        auto* renderer = holder->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->SetBones(bones);
        renderer->SetRootBone(&hips->transform);
        renderer->SetSharedMaterial(level < 2 ? near_material : far_material);
        levels.push_back(renderer);
    }
    auto* group = man->AddComponent<engine::LODGroup>();
    group->SetLODs({engine::LOD(0.6f, {levels[0]}), engine::LOD(0.3f, {levels[1]}), engine::LOD(0.01f, {levels[2]})});
    group->size = 2.0f;
    group->local_reference_point = engine::Vector3(0, 1, 0);
    return man;
}

// The debug readout in the corner, as the game's frame counter draws it.
class DebugBox final : public engine::Component, public engine::IOnGui
{
    KV_COMPONENT(DebugBox, engine::Component)
public:
    void OnGUI() override
    {
        engine::GuiStyle style = engine::GuiStyle::Box();
        style.draw_background = true;
        style.background = engine::Color(0.0f, 0.0f, 0.0f, 0.8f);
        style.font_size = 24;
        engine::DebugGui::Box(kDebugBoxRect, "frame " + std::to_string(engine::Time::frame_count), style);
    }
};

inline void AddHud()
{
    engine::Canvas* canvas = engine::UI::CreateCanvas("HUD");
    engine::Transform* root = &canvas->GetObject().transform;
    const auto place = [](engine::Object* o, const engine::Rect& r) {
        auto* rect = o->GetComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({r.width, r.height});
        rect->SetAnchoredPosition({r.x, r.y});
    };
    engine::Object* panel = engine::UI::CreateObject("HUD Panel", root);
    place(panel, kPanelRect);
    panel->AddComponent<engine::Image>()->color = kPanel;
    engine::Object* label = engine::UI::CreateObject("HUD Label", root);
    place(label, kLabelRect);
    auto* text = label->AddComponent<engine::Text>();
    text->text = "KOLVANE 1880";
    text->font_size = 36;
    text->color = engine::Color::white;
    engine::Object* icon = engine::UI::CreateObject("HUD Icon", root);
    place(icon, kIconRect);
    auto icon_texture = Solid(kIcon, "icon");
    icon->AddComponent<engine::Image>()->sprite = engine::Sprite::Create(icon_texture, engine::Rect(0, 0, 4, 4));
    engine::Object::Create("Debug Box")->AddComponent<DebugBox>();
}

// Where the camera looks from: close to the first man (near enough for his full LOD level, which casts shadows),
// or back over the whole crowd.
enum class View
{
    CloseUp,
    Crowd,
};

// The world: camera, light, ground, `men` men in rows in front of the camera (the first one with his root bone
// moved by kFirstManBoneOffset), the particle and the HUD.
inline void Build(int men, View view = View::CloseUp)
{
    using engine::Vector3;
    engine::Object* camera_object = engine::Object::Create("Main Camera");
    camera_object->SetTag("MainCamera");
    if (view == View::CloseUp) {
        camera_object->transform.SetPosition({0.0f, 2.5f, -4.5f});
        camera_object->transform.LookAt(Vector3(0.8f, 1.0f, 0.5f));
    } else {
        camera_object->transform.SetPosition({0.0f, 7.0f, -14.0f});
        camera_object->transform.LookAt(Vector3(0.0f, 0.0f, 12.0f));
    }
    auto* camera = camera_object->AddComponent<engine::Camera>();
    camera->clear_flags = engine::CameraClearFlags::SolidColor;
    camera->background_color = kSky;
    camera->far_clip_plane = 300.0f;

    engine::Object* sun = engine::Object::Create("Sun");
    sun->transform.SetRotation(engine::Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->shadows = engine::LightShadows::Soft;
    light->intensity = 1.0f;
    engine::RenderSettings::ambient_mode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambient_light = engine::Color(0.35f, 0.35f, 0.4f, 1.0f);

    auto ground_mesh = std::make_shared<engine::Mesh>("Ground");
    ground_mesh->SetVertices({{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}});
    ground_mesh->SetNormals({Vector3::up, Vector3::up, Vector3::up, Vector3::up});
    ground_mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int ground_triangles[] = {0, 2, 1, 0, 3, 2};
    ground_mesh->SetTriangles(ground_triangles);
    auto ground_material = std::make_shared<engine::Material>("Standard");
    ground_material->name = "Ground";
    ground_material->SetColor("_Color", kGround);
    ground_material->SetFloat("_Glossiness", 0.0f);
    engine::Object* ground = engine::Object::Create("Ground");
    ground->AddComponent<engine::MeshFilter>()->SetSharedMesh(ground_mesh);
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(ground_material);

    const auto mesh = ManMesh();
    const auto near_material = BodyMaterial(false);
    const auto far_material = BodyMaterial(true);
    for (int i = 0; i < men; ++i) {
        const int row = i / 10;
        const int column = i % 10;
        const Vector3 at =
            i == 0 ? kFirstManPosition
                   : Vector3(-9.0f + 2.0f * static_cast<float>(column), 0.0f, 3.0f + 3.0f * static_cast<float>(row));
        AddMan("Man " + std::to_string(i), at, i == 0 ? kFirstManBoneOffset : Vector3::zero, mesh, near_material,
               far_material);
    }

    engine::Object* sparks = engine::Object::Create("Spark");
    auto* system = sparks->AddComponent<engine::ParticleSystem>();
    system->main.play_on_awake = false;
    system->main.simulation_space = engine::ParticleSystemSimulationSpace::World;
    system->emission.enabled = false;
    // the system brings its renderer
    auto* particle_renderer = sparks->GetComponent<engine::ParticleSystemRenderer>();
    auto particle_material = std::make_shared<engine::Material>("Particles/Standard Unlit");
    particle_material->name = "Spark";
    particle_renderer->SetSharedMaterial(particle_material);
    engine::EmitParams params;
    params.position = kParticlePosition;
    params.velocity = Vector3::zero;
    params.start_lifetime = 1000.0f;
    params.start_size = 1.2f;
    params.start_color = kParticle;
    system->Emit(params, 1);

    AddHud();
}

} // namespace world_scene

} // namespace kvtest
