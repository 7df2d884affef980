// The men in a window, as a player sees them: a man in an open shirt, trousers, boots and a cowboy hat, the sheriff
// in his coat and black hat, and a bare-headed woman, standing in front of the camera in the sun. Where their known
// parts project, the picture shows skin on the faces and hands, the clothes' colours on the bodies, the hats on
// top, and the woman's painted hair where a bald man shows his scalp; after the combine the men look the same.
#include <gtest/gtest.h>

#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using engine::Color;
using engine::Vector3;

const Color kBackground(0.45f, 0.62f, 0.85f, 1.0f);

class MenWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        TQ::RegisterCoreComponents();
        TQ::RegisterCharacterComponents();
        engine::SceneManager::RunStartupHooks();
        TQ::Library::ResetInstance();
        hub = kvtest::CreateMenHub(1);
        engine::Object* ground = engine::Object::Create("Ground");
        ground->transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        engine::Object* camera_object = engine::Object::Create("Main Camera");
        camera_object->SetTag("MainCamera");
        camera_object->transform.SetPosition({0.0f, 1.2f, 4.6f});
        camera_object->transform.LookAt(Vector3(0.0f, 1.0f, 0.0f));
        camera = camera_object->AddComponent<engine::Camera>();
        camera->clear_flags = engine::CameraClearFlags::SolidColor;
        camera->background_color = kBackground;
        camera->field_of_view = 40.0f;
        // the sun behind the camera, high up
        engine::Object* sun = engine::Object::Create("Sun");
        sun->transform.SetRotation(engine::Quaternion::Euler(40.0f, 165.0f, 0.0f));
        auto* light = sun->AddComponent<engine::Light>();
        light->type = engine::LightType::Directional;
        light->intensity = 0.85f;
        engine::RenderSettings::ambient_mode = engine::AmbientMode::Flat;
        engine::RenderSettings::ambient_light = Color(0.4f, 0.4f, 0.42f, 1.0f);
    }

    void TearDown() override
    {
        TQ::Library::ResetInstance();
        WindowTest::TearDown();
    }

    // a man of the template at x facing the camera, held still so that he stands where he was put
    TQ::SC_Man* Man(std::string_view path, float x, const std::array<int, 5>& clothes, int hairs, int beard)
    {
        const auto prefab = engine::Resources::LoadTemplate(path);
        if (!prefab) {
            return nullptr;
        }
        engine::Object* object = engine::Instantiate(*prefab, Vector3(x, 0, 0), engine::Quaternion::identity);
        object->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        auto* man = object->GetComponent<TQ::SC_Man>();
        man->body.SetClothes(clothes[0], clothes[1], clothes[2], clothes[3], clothes[4]);
        man->body.SetHairs(hairs);
        man->body.SetBeard(beard);
        man->body.SetColorHairs(1);
        return man;
    }

    // the pixel where a point of a man (his space: x to his right, y up, z to his front) projects
    Color At(const Picture& shot, const TQ::SC_Man& man, const Vector3& local) const
    {
        return shot.At(camera->WorldToScreenPoint(man.GetTransform().TransformPoint(local)));
    }

    // skin, lit or in shade: warm, red well above green and green above blue (a cream shirt is not)
    static bool Skin(const Color& c) { return c.r > 0.45f && c.r > c.g + 0.08f && c.g > c.b + 0.04f; }
    // a small part (a hand, a few pixels wide, one facet lit and the next in shade): skin within 3 pixels
    static bool SkinAround(const Picture& shot, const Vector3& screen_point)
    {
        const int x = static_cast<int>(std::lround(screen_point.x));
        const int y = static_cast<int>(std::lround(screen_point.y));
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (Skin(shot.At(x + dx, y + dy))) {
                    return true;
                }
            }
        }
        return false;
    }

    TQ::Game* hub = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(MenWindowTest, Dressed_men_and_a_woman_show_skin_clothes_and_hats_where_their_parts_project)
{
    OpenWindow();
    // the cowboy: open shirt (cream), trousers (blue), boots, cowboy hat, tie; short hair and a full beard
    TQ::SC_Man* cowboy = Man("Prefabs/Man", -1.1f, {1, 6, 10, 13, 18}, 2, 9);
    // the sheriff: coat (near black), black hat; a bald head
    TQ::SC_Man* sheriff = Man("Prefabs/Man", 0.0f, {4, 9, 12, 14, 0}, 0, 0);
    // a woman in a blue shirt and brown trousers, no hat and no hair piece: her own hair is painted on her head
    TQ::SC_Man* woman = Man("Prefabs/Man_Woman", 1.1f, {2, 8, 11, 0, 0}, 0, 0);
    // a bald man for comparison, bare-headed too
    TQ::SC_Man* bald = Man("Prefabs/Man", 2.2f, {2, 8, 11, 0, 0}, 0, 0);
    ASSERT_NE(cowboy, nullptr);
    ASSERT_NE(sheriff, nullptr);
    ASSERT_NE(woman, nullptr);
    ASSERT_NE(bald, nullptr);

    for (const bool combined : {false, true}) {
        if (combined) {
            // the combine follows the body build by 1 to 3 seconds
            for (int frame = 0; frame < 5000 && !(cowboy->combine_body && sheriff->combine_body &&
                                                  woman->combine_body && bald->combine_body);
                 ++frame) {
                ASSERT_TRUE(runner.Frame());
            }
            ASSERT_TRUE(cowboy->combine_body && sheriff->combine_body && woman->combine_body && bald->combine_body);
        }
        const Picture shot = RunAndCapture(3, combined ? "men-combined.png" : "men.png");
        ASSERT_FALSE(shot.Empty());
        const std::string when = combined ? " (combined)" : " (pieces)";
        for (const TQ::SC_Man* man : {cowboy, sheriff, woman, bald}) {
            // the face between the eyes and the mouth
            EXPECT_TRUE(Skin(At(shot, *man, {0.0f, 1.69f, 0.12f}))) << man->GetTransform().Position().x << when;
        }
        for (const TQ::SC_Man* man : {cowboy, woman, bald}) {
            // his left hand, in the sun, hanging beside the trousers (the sheriff's coat hides his)
            const Vector3 hand = man->b_left_hand.Get()->transform.Position() + Vector3(0.0f, -0.06f, 0.0f);
            EXPECT_TRUE(SkinAround(shot, camera->WorldToScreenPoint(hand))) << man->GetTransform().Position().x << when;
        }
        // the cowboy's cream shirt, blue trousers and brown hat crown
        const Color shirt = At(shot, *cowboy, {0.08f, 1.2f, 0.1f});
        EXPECT_GT(shirt.r, 0.45f) << when;
        EXPECT_GT(shirt.b, 0.3f) << when;
        EXPECT_FALSE(Skin(shirt)) << when;
        const Color trousers = At(shot, *cowboy, {0.1f, 0.7f, 0.08f});
        EXPECT_GT(trousers.b, trousers.r + 0.05f) << when;
        const Color hat = At(shot, *cowboy, {0.0f, 1.85f, 0.0f});
        EXPECT_GT(hat.r, hat.b + 0.05f) << when;
        EXPECT_LT(hat.r + hat.g + hat.b, shirt.r + shirt.g + shirt.b) << when;
        // the sheriff's dark coat and black hat
        const Color coat = At(shot, *sheriff, {0.08f, 1.2f, 0.12f});
        EXPECT_LT(coat.r + coat.g + coat.b, 0.9f) << when;
        const Color black_hat = At(shot, *sheriff, {0.0f, 1.85f, 0.0f});
        EXPECT_LT(black_hat.r + black_hat.g + black_hat.b, 0.6f) << when;
        // the woman's hair on her crown, where the bald man shows skin
        EXPECT_TRUE(Skin(At(shot, *bald, {0.0f, 1.765f, 0.095f}))) << when;
        const Color hair = At(shot, *woman, {0.0f, 1.765f, 0.09f});
        EXPECT_FALSE(Skin(hair)) << when;
        EXPECT_LT(hair.r + hair.g + hair.b, 1.2f) << when;
        // above the hats and beside the men the background stays
        EXPECT_TRUE(Picture::Near(At(shot, *sheriff, {0.0f, 2.3f, 0.0f}), kBackground, 0.03f)) << when;
        EXPECT_LT(shot.LargestColorShare(), 0.9) << when;
    }
}

} // namespace
} // namespace kvtest
