// The pooled effects in a window, as a player sees them, with the game's own particle table and pool: before a
// sandstone wall a muzzle flash shines bright where the fire point projects, a bullet trail draws a pale
// streak along its way, an impact throws up dust that hides part of the wall around the hit, and a bullet hole
// sits on the wall as a dark spot.
#include <gtest/gtest.h>

#include <fstream>

#include "core/enum_object_pool.hpp"
#include "core/enum_particle.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/modules/particles.hpp"
#include "core/modules/pool.hpp"
#include "core/register_core.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using TQ::EnumParticle;

const Color kSky(0.45f, 0.62f, 0.85f, 1.0f);
const Color kWall(0.78f, 0.7f, 0.56f, 1.0f);

int Kind(EnumParticle kind)
{
    return static_cast<int>(kind);
}

class EffectsWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        TQ::RegisterCoreComponents();
        engine::SceneManager::RunStartupHooks();
        // a slow frame of the window must not age the short effects past their life before they are drawn
        engine::Time::maximum_delta_time = 1.0f / 60.0f;
        engine::Object* camera_object = engine::Object::Create("Main Camera");
        camera_object->SetTag("MainCamera");
        camera_object->transform.SetPosition(Vector3(0, 1, -6));
        camera = camera_object->AddComponent<engine::Camera>();
        camera->clear_flags = engine::CameraClearFlags::SolidColor;
        camera->background_color = kSky;
        Wall();
        MakeParticles();
    }
    void TearDown() override
    {
        M_Addressables::AddressablesLoader::ReleaseAll();
        WindowTest::TearDown();
    }

    // an unlit wall 10 wide and 5 high in the plane z = 0, facing the camera
    static void Wall()
    {
        auto mesh = std::make_shared<engine::Mesh>("Wall");
        mesh->SetVertices({{-5, -1.5f, 0}, {-5, 3.5f, 0}, {5, 3.5f, 0}, {5, -1.5f, 0}});
        const int triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(triangles);
        auto material = std::make_shared<engine::Material>("Unlit/Color");
        material->SetColor("_Color", kWall);
        engine::Object* wall = engine::Object::Create("Wall");
        wall->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }

    // the world scene's particle table, as that scene holds it
    static void MakeParticles()
    {
        std::ifstream file(engine::Resources::ContentRoot() / "Scenes" / "SC_World_Map_01.json");
        ASSERT_TRUE(file.good());
        const engine::Json scene = engine::Json::parse(file);
        for (const engine::Json& object : scene["objects"]) {
            if (object.value("name", "") == "Particles") {
                engine::Json single = object;
                single["parent"] = 0;
                std::string error;
                const auto table = engine::Template::Parse(engine::Json{{"objects", {single}}}, "Particles", &error);
                ASSERT_NE(table, nullptr) << error;
                table->Build();
                return;
            }
        }
        FAIL() << "no Particles object in SC_World_Map_01";
    }

    Vector3 Screen(const Vector3& world) const { return camera->WorldToScreenPoint(world); }

    // pixels within a square of half size r around a screen point that differ from the colour by more than tolerance
    static int Changed(const Picture& shot, const Vector3& at, int r, const Color& from, float tolerance)
    {
        int n = 0;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const int x = static_cast<int>(at.x) + dx;
                const int y = static_cast<int>(at.y) + dy;
                n += Picture::Near(shot.At(x, y), from, tolerance) ? 0 : 1;
            }
        }
        return n;
    }

    engine::Camera* camera = nullptr;
};

TEST_F(EffectsWindowTest, Flash_trail_dust_and_bullet_hole_show_where_they_were_played)
{
    OpenWindow();
    ASSERT_NE(M_Particles::Particles::Instance.Get(), nullptr);
    // the bullet hole: laid on the wall facing its normal (-z), a hair in front of it
    const Vector3 hole(2.0f, 2.0f, -0.01f);
    ASSERT_NE(M_Pool::Pool::Create(static_cast<int>(TQ::EnumObjectPool::de_concrete), hole, Vector3::zero, nullptr),
              nullptr);
    // the impact: dust thrown back from the wall toward the shooter
    const Vector3 hit(-2.0f, 1.5f, -0.05f);
    M_Particles::Particles::Play(Kind(EnumParticle::im_concrete), hit,
                                 Quaternion::FromToRotation(Vector3::forward, Vector3::back));
    const Picture before = RunAndCapture(6, "effects_before.png");
    ASSERT_FALSE(before.Empty());
    EXPECT_TRUE(Picture::Near(before.At(Screen(Vector3(0, 2.8f, 0))), kWall, 0.04f)) << "the bare wall";
    EXPECT_GT(Changed(before, Screen(hit), 30, kWall, 0.06f), 60) << "dust about the hit";
    const Color spot = before.At(Screen(hole));
    EXPECT_LT(spot.r + spot.g + spot.b, 0.6f) << "the hole is dark";

    // the flash at a fire point looking right, and a trail from the left edge across the lower wall
    engine::Object* fire_point = engine::Object::Create("Fire Point");
    fire_point->transform.SetPositionAndRotation(Vector3(-1.0f, 0.2f, -1.0f), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(M_Particles::Particles::Play(Kind(EnumParticle::mf_pistol), &fire_point->transform, 1.0f), nullptr);
    const Vector3 trail_end(3.0f, -0.6f, -1.0f);
    M_Particles::Particles::Emit(Kind(EnumParticle::tr_bullet), trail_end, Vector3::right * 0.001f,
                                 Vector3(0.15f, 5.0f, 1.0f));
    const Picture shot = RunAndCapture(1, "effects_fired.png");
    ASSERT_FALSE(shot.Empty());
    const Color flash = shot.At(Screen(fire_point->transform.Position()));
    EXPECT_GT(flash.r + flash.g + flash.b, kWall.r + kWall.g + kWall.b + 0.5f) << "a bright flash";
    EXPECT_GE(flash.r, flash.b) << "never a cold one";
    // the trail lies along its way, brighter than the wall, and thin: the wall shows just above and below it
    for (const float back : {0.5f, 1.5f}) {
        const Vector3 on = trail_end - Vector3::right * back;
        const Color c = shot.At(Screen(on));
        EXPECT_GT(c.r + c.g + c.b, kWall.r + kWall.g + kWall.b + 0.1f) << back;
        EXPECT_TRUE(Picture::Near(shot.At(Screen(on + Vector3(0, 0.4f, 0))), kWall, 0.04f)) << back;
    }
}

} // namespace
} // namespace kvtest
