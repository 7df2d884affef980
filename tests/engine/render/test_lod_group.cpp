/*
 * Checks which level of a LODGroup is selected and drawn as distance, scale, size, bias and
 * quality settings change. MakeGroup builds three levels of one renderer each, so the names from
 * DrawnObjects tell which level was drawn. The tests ask SelectLOD directly for a camera and then
 * render a frame, and the two must agree. Bias and maximum level are static values in
 * QualitySettings that act on the selection without touching the group.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "engine/render/lod_group.hpp"
#include "engine/render/quality_settings.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;
using kvtest::MakeMeshObject;
using kvtest::MakeQuads;

class LODGroupTest : public kvtest::RenderTest
{
protected:
    // a man-sized group with the combined body's three levels: transition heights 0.6, 0.3 and 0.01
    LODGroup* MakeGroup()
    {
        Object* man = Object::Create("man");
        auto material = std::make_shared<Material>(Shader::Find("Standard"));
        std::vector<LOD> lods;
        const float heights[3] = {0.6f, 0.3f, 0.01f};
        for (int level = 0; level < 3; ++level) {
            MeshRenderer* r = MakeMeshObject("level " + std::to_string(level), MakeQuads("q", 1), material);
            r->GetTransform().SetParent(&man->transform, false);
            // A level is used down to its own height: 0.6 and above gives level 0, then level 1
            // down to 0.3 and level 2 down to 0.01. Below that nothing is drawn.
            lods.emplace_back(heights[level], std::vector<Renderer*>{r});
        }
        auto* group = man->AddComponent<LODGroup>();
        group->SetLODs(std::move(lods));
        group->size = 1.0f;
        // The quads span 0 to 1 in x and y, so this is their centre, and distance is measured to
        // it.
        group->local_reference_point = Vector3(0.5f, 0.5f, 0.0f);
        return group;
    }
};

TEST_F(LODGroupTest, Level_follows_the_screen_height_the_lod_bias_and_the_maximum_level)
{
    LODGroup* group = MakeGroup();
    Camera* camera = MakeCamera("Main", Vector3::zero);
    // at 60 degrees a size of 1 at distance d covers 0.866 / d of the screen's height
    struct Case
    {
        float distance;
        float bias;
        int maximum_level;
        int level;
        std::vector<std::string> drawn;
    };
    // Heights in order: 0.866 gives level 0, 0.433 level 1, 0.087 level 2, and 0.0087 is under the
    // last transition, so -1. A bias of 2 doubles 0.433 to 0.866, back to level 0. A maximum level
    // of 1 rules out level 0 even at distance 1.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 0, 0, {"level 0"}}, {2.0f, 1.0f, 0, 1, {"level 1"}}, {10.0f, 1.0f, 0, 2, {"level 2"}},
        {100.0f, 1.0f, 0, -1, {}},       {2.0f, 2.0f, 0, 0, {"level 0"}}, {1.0f, 1.0f, 1, 1, {"level 1"}},
    };
    for (const Case& c : cases) {
        // Keeps the camera in line with the reference point in x and y, so the distance between
        // them is exactly c.distance.
        camera->GetTransform().SetPosition(Vector3(0.5f, 0.5f, -c.distance));
        QualitySettings::lod_bias = c.bias;
        QualitySettings::maximum_lod_level = c.maximum_level;
        EXPECT_EQ(group->SelectLOD(*camera), c.level) << c.distance << " bias " << c.bias;
        Frames(1);
        EXPECT_EQ(group->CurrentLOD(), c.level);
        EXPECT_EQ(DrawnObjects(), c.drawn) << c.distance << " bias " << c.bias;
    }
}

TEST_F(LODGroupTest, Level_follows_the_group_moved_scaled_or_resized)
{
    LODGroup* group = MakeGroup();
    Object* cart = Object::Create("cart");
    // The group hangs under the cart, so moves and scales reach it through its parent and not
    // through its own transform.
    group->GetTransform().SetParent(&cart->transform, false);
    Camera* camera = MakeCamera("Main", Vector3(0.5f, 0.5f, -1.0f));
    // relative height = world size / (2 * distance * tan 30)
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int level;
    };
    // The steps build on each other: the cart stays at z 9 after the second and scaled by 5 after
    // the third. The second gives 0.866 / 10 = 0.087, level 2. A size of 20 at scale 5 is 100 in
    // the world, about 8.3 screen heights, level 0.
    const std::vector<Step> steps = {
        {"in front of the camera", [] {}, 0},
        {"carried to distance 10", [&] { cart->transform.SetPosition(Vector3(0, 0, 9)); }, 2},
        // world size 5, reference point (2.5, 2.5, 9): 0.42
        {"scaled by 5", [&] { cart->transform.SetLocalScale(Vector3(5, 5, 5)); }, 1},
        {"its size made 20", [&] { group->size = 20.0f; }, 0},
        {"its size back to 1", [&] { group->size = 1.0f; }, 1},
        // reference point (2.5, 2.5, -1): distance 2.83, 1.53
        {"its reference point moved near", [&] { group->local_reference_point = Vector3(0.5f, 0.5f, -2.0f); }, 0},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(group->SelectLOD(*camera), step.level) << step.what;
        Frames(1);
        EXPECT_EQ(DrawnObjects(), std::vector<std::string>{"level " + std::to_string(step.level)}) << step.what;
    }
}

TEST_F(LODGroupTest, A_forced_level_is_drawn_at_any_distance)
{
    LODGroup* group = MakeGroup();
    MakeCamera("Main", Vector3(0.5f, 0.5f, -100.0f));
    // At distance 100 the height is about 0.0087, too small for any level, so level 0 can only
    // come from the forcing. Forcing -1 returns to the selection by height, which draws nothing
    // here.
    group->ForceLOD(0);
    Frames(1);
    EXPECT_EQ(DrawnObjects(), (std::vector<std::string>{"level 0"}));
    group->ForceLOD(-1);
    Frames(1);
    EXPECT_TRUE(DrawnObjects().empty());
}

TEST_F(LODGroupTest, RecalculateBounds_fits_the_size_around_the_renderers)
{
    LODGroup* group = MakeGroup();
    // Cleared so that the 1 expected below has to come from RecalculateBounds.
    group->size = 0.0f;
    group->GetTransform().SetLocalScale(Vector3(2, 2, 2));
    group->RecalculateBounds();
    // each quad is 1 x 1 in local space; scaled by 2 it is 2 in the world and 1 in the group's space
    EXPECT_FLOAT_EQ(group->size, 1.0f);
    EXPECT_EQ(group->local_reference_point, Vector3(0.5f, 0.5f, 0));
}

TEST_F(LODGroupTest, SetQualityLevel_loads_the_level_preset_and_clamps_an_unknown_level)
{
    EXPECT_EQ(QualitySettings::Count(), 6);
    QualitySettings::SetQualityLevel(0);
    // Compared with the preset itself, so retuning level 0 does not break the test.
    EXPECT_FLOAT_EQ(QualitySettings::lod_bias, QualitySettings::Level(0).lod_bias);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    // a tier may change single values afterwards
    QualitySettings::lod_bias = 0.9f;
    // Overriding a single value does not change which level is reported.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    LogCapture log;
    // With six levels the highest index is 5, so 9 ends there with one warning. The bias of 2 also
    // shows that loading a preset replaces the 0.9 set by hand.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(QualitySettings::Names()[5], "Ultra");
    EXPECT_FLOAT_EQ(QualitySettings::lod_bias, 2.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no level 9"), 1);
}
