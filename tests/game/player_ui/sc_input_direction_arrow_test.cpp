// The HUD arrow points toward its target on the screen, also when the target is behind the camera, and hides near
// the target or without one.
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/screen.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input_direction_arrow.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Input_Direction_Arrow;
using TQ::SC_Input_Direction_Arrows;

class DirectionArrowTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Screen::Reset();
        // the rig at the origin, its main camera looking along +z
        engine::Object* rig = engine::Object::Create("Camera Rig");
        engine::Object* camera_object = engine::Object::Create("Main Camera", rig->transform);
        rig->AddComponent<TQ::SC_Camera>()->main = camera_object->AddComponent<engine::Camera>();
        // the HUD's arrow in the middle of the screen, its picture below it
        engine::Object* hud = engine::Object::Create("Arrows");
        engine::Object* element = engine::Object::Create("Direction", hud->transform);
        element->transform.SetPosition(Vector3(engine::Screen::width / 2.0f, engine::Screen::height / 2.0f, 0));
        engine::Object::Create(SC_Input_Direction_Arrow::kArrowName, element->transform);
        arrows = hud->AddComponent<SC_Input_Direction_Arrows>();
        arrows->arrow = element->AddComponent<SC_Input_Direction_Arrow>();
        target = engine::Object::Create("Target");
    }

    // where the arrow's tip points on the screen (its up direction)
    Vector3 Pointing() const { return arrows->arrow.Get()->GetTransform().Up(); }
    bool ArrowShown() const { return arrows->arrow.Get()->arrow.Get()->ActiveSelf(); }

    SC_Input_Direction_Arrows* arrows = nullptr;
    engine::Object* target = nullptr;
};

TEST_F(DirectionArrowTest, The_arrow_points_to_the_side_of_the_target_in_front_of_and_behind_the_camera)
{
    arrows->ActivateArrow(target, arrows->hide_distance);
    struct Case
    {
        Vector3 target;
        float screen_x_sign;
        float screen_y_sign;
    };
    const Case cases[] = {
        {{20, 0, 30}, 1, 0},
        {{-20, 0, 30}, -1, 0},
        {{0, 20, 30}, 0, 1},
        // behind the camera the picture mirrors; the arrow still turns to the target's side
        {{20, 0, -30}, 1, 0},
        {{-20, 0, -30}, -1, 0},
    };
    for (const Case& c : cases) {
        target->transform.SetPosition(c.target);
        Frames(1);
        EXPECT_TRUE(ArrowShown());
        const Vector3 up = Pointing();
        if (c.screen_x_sign != 0) {
            EXPECT_GT(up.x * c.screen_x_sign, 0.9f) << c.target.x << " " << c.target.z;
        }
        if (c.screen_y_sign != 0) {
            EXPECT_GT(up.y * c.screen_y_sign, 0.9f) << c.target.y;
        }
    }
}

TEST_F(DirectionArrowTest, The_arrow_hides_near_its_target_while_the_target_is_hidden_and_once_deactivated)
{
    arrows->ActivateArrow(target, 15.0f);
    target->transform.SetPosition(Vector3(0, 0, 10));
    Frames(1);
    EXPECT_FALSE(ArrowShown());
    target->transform.SetPosition(Vector3(0, 0, 20));
    Frames(1);
    EXPECT_TRUE(ArrowShown());
    target->SetActive(false);
    Frames(1);
    EXPECT_FALSE(ArrowShown());
    target->SetActive(true);
    arrows->DeactivateArrow();
    EXPECT_FALSE(arrows->arrow.Get()->GetObject().ActiveSelf());
    EXPECT_EQ(arrows->arrow.Get()->target.Get(), nullptr);
}

} // namespace
