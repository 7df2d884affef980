// The camera rig: mode selection, look input, auto-rotation toward the target, wall avoidance, target changes and
// the drunk effect's switch-off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "tests/game/player_ui/rig_fixture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::SC_Camera;
using RotateType = SC_Camera::ClassCamera::EnumRotateType;

// The tests build a rig by code, feed it scripted mouse input and walls, run frames, and read back
// yaw, pitch, camera distance and field of view. Physics and input are static services, so they
// are reset around each test, and the scripted source is taken only after that reset. A few tests
// call the rig's methods directly to look at a rule without the frame loop. The expected times
// rest on a default frame of 0.02 seconds.
class CameraRigTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
        engine::Input::Install();
        engine::Input::Reset();
        script = &engine::Input::UseScriptedSource();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        engine::Physics::Reset();
        engine::Input::Reset();
    }

    // The position is the centre of a plate 0.2 thick along z, so its faces lie 0.1 in front of
    // and behind it.
    static engine::Object* Wall(const engine::Vector3& position)
    {
        engine::Object* wall = engine::Object::Create("Wall");
        wall->transform.SetPosition(position);
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(6, 6, 0.2f));
        return wall;
    }

    engine::ScriptedInputSource* script = nullptr;
};

TEST_F(CameraRigTest, Mode_selection_wraps_and_clamps_into_the_table)
{
    kvtest::Rig r = kvtest::Rig::Make(3);
    struct Case
    {
        // What is stored and what is read differ for negative values, so the two are checked
        // separately.
        int set;
        int stored;
        int read;
    };
    // With three modes, 3 and 99 are past the end and are stored as 0. A negative index is stored
    // as given, and only the read clamps it, so -2 gives mode 0.
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 0, 0}, {99, 0, 0}, {-2, -2, 0}};
    for (const Case& c : cases) {
        r.rig->SetCamera(c.set);
        EXPECT_EQ(r.rig->current_camera, c.stored) << c.set;
        EXPECT_EQ(r.rig->GetCurrentCamera(), &r.rig->cameras[static_cast<std::size_t>(c.read)]) << c.set;
    }
    // Stepping on from the last mode, 2, leads back to 0.
    r.rig->SetCamera(2);
    r.rig->NextCamera();
    EXPECT_EQ(r.rig->current_camera, 0);
    // a mode index past the table (editor data) reads the last mode
    r.rig->current_camera = 7;
    EXPECT_EQ(r.rig->GetCurrentCamera(), &r.rig->cameras[2]);
}

TEST_F(CameraRigTest, An_empty_mode_table_changes_nothing_and_the_rig_still_follows)
{
    kvtest::Rig r = kvtest::Rig::Make(0);
    engine::Object* man = engine::Object::Create("Man");
    r.rig->SetTarget(man, true, 0.0f);
    r.rig->NextCamera();
    EXPECT_EQ(r.rig->GetCurrentCamera(), nullptr);
    man->transform.SetPosition(engine::Vector3(4, 0, 2));
    // A held drag would normally turn the rig, but without a mode it must leave the yaw alone.
    script->MouseDown(0, engine::Vector2(100, 100));
    script->MouseDelta(engine::Vector2(40, 0));
    Frames(3);
    // The distance is still the one Rig::Make placed the camera at, because no mode supplies
    // another.
    EXPECT_FLOAT_EQ(r.CameraZ(), -3.0f);
    EXPECT_NEAR(r.rig->GetRotateHor(), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Vector3::Distance(r.rig->GetTransform().Position(), man->transform.Position()), 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, The_mouse_drags_the_look_only_while_its_button_is_held_and_a_fifth_while_zoomed)
{
    kvtest::Rig r = kvtest::Rig::Make();
    struct Case
    {
        bool held;
        bool zoom;
        float yaw;
    };
    // A drag of 20 turns the rig by 5 degrees in the heading test below, so 40 gives 10 degrees
    // here, and a fifth of that, 2 degrees, while zoomed. A mouse that moves without its button
    // held gives nothing in either state.
    const Case cases[] = {{false, false, 0.0f},
                          {true, false, 40 * SC_Camera::kMouseLookScale},
                          {true, true, 40 * SC_Camera::kMouseLookScale * SC_Camera::kZoomInputScale},
                          {false, true, 0.0f}};
    for (const Case& c : cases) {
        if (c.held) {
            script->MouseDown(0, engine::Vector2(100, 100));
        } else {
            script->MouseUp(0, engine::Vector2(100, 100));
        }
        script->MouseDelta(engine::Vector2(40, 0));
        r.rig->zoom = c.zoom;
        // The yaw adds up over the rows, so each row measures only its own change.
        const float before = r.rig->GetRotateHor();
        Frames(1);
        EXPECT_NEAR(r.rig->GetRotateHor() - before, c.yaw, 1e-3f) << c.held << c.zoom;
    }
}

TEST_F(CameraRigTest, Dragging_up_lowers_the_pitch_within_the_limits)
{
    kvtest::Rig r = kvtest::Rig::Make();
    // Looking up is negative pitch, so the upper limit is a negative number. The drag is long
    // enough to run into it, and the pitch must stop exactly there.
    r.rig->vertical_limit_up = -30.0f;
    script->MouseDown(0, engine::Vector2(100, 100));
    script->MouseDelta(engine::Vector2(0, 400));
    Frames(1);
    EXPECT_NEAR(r.rig->GetRotateVer(), -30.0f, 1e-3f);
}

TEST_F(CameraRigTest, Auto_rotation_starts_after_three_seconds_without_input_and_only_while_the_rig_moves)
{
    kvtest::Rig r = kvtest::Rig::Make();
    // This type turns toward the target only horizontally, which is why the vertical question is
    // answered with false in every row.
    r.rig->cameras[0].rotate_type = RotateType::Input_Traget_Hor;
    engine::Object* man = engine::Object::Create("Man");
    r.rig->SetTarget(man, true, 0.0f);
    r.rig->speed = 1.0f;

    struct Case
    {
        float input;
        float seconds;
        float rig_speed;
        bool turns;
    };
    // each row runs after the previous one: input restarts the 3 s, standing still never turns
    const Case cases[] = {{0.5f, 0.1f, 1.0f, false}, {0.0f, 2.9f, 1.0f, false}, {0.0f, 0.2f, 0.0f, false},
                          {0.0f, 0.0f, 1.0f, true},  {0.2f, 0.0f, 1.0f, false}, {0.0f, 2.0f, 1.0f, false}};
    // The idle time adds up across the rows. Input in row 1 restarts it, and row 2 brings it to
    // 2.9 s, still too short. Row 3 reaches 3.1 s, but the rig stands still. Row 4 adds no time
    // and turns as soon as the rig moves. Input in row 5 starts the wait again, and the 2 s of row
    // 6 are not enough.
    for (const Case& c : cases) {
        // The frame time is set by hand because no frame runs here; the call itself advances the
        // idle time.
        engine::Time::delta_time = c.seconds;
        r.rig->speed = c.rig_speed;
        EXPECT_EQ(r.rig->IsRotateToTargetHorizontal(c.input), c.turns) << c.input << " " << c.seconds;
        EXPECT_FALSE(r.rig->IsRotateToTargetVertical(c.input));
    }
}

TEST_F(CameraRigTest, A_moving_target_turns_the_rig_toward_its_heading_once_the_look_is_left_alone)
{
    kvtest::Rig r = kvtest::Rig::Make();
    r.rig->cameras[0].rotate_type = RotateType::Input_Traget_Hor;
    engine::Object* man = engine::Object::Create("Man");
    r.rig->SetTarget(man, true, 0.0f);
    // A yaw of 90 degrees faces along +x, the direction in which the man is moved below.
    man->transform.SetEulerAngles(engine::Vector3(0, 90, 0));
    // a short drag turns the rig by 5 degrees and restarts the 3 s
    script->MouseMove(engine::Vector2(100, 100));
    script->NextFrame();
    script->MouseDown(0, engine::Vector2(100, 100));
    script->MouseDelta(engine::Vector2(20, 0));
    script->NextFrame();
    // The delta is cleared together with the release, so later frames carry no look input and the
    // wait can run out.
    script->MouseUp(0, engine::Vector2(100, 100));
    script->MouseDelta(engine::Vector2::zero);
    for (int i = 0; i < 100; ++i) {
        // The man has to keep moving, because a standing rig never turns by itself.
        man->transform.SetPosition(engine::Vector3(0.05f * static_cast<float>(i), 0, 0));
        Frames(1);
    }
    // 2 s: still waiting
    EXPECT_NEAR(r.rig->GetRotateHor(), 5.0f, 1e-3f);
    // The index goes on from 100 so that the man does not jump back. These 300 frames are 6 s:
    // about one ends the wait and the rest is left for turning.
    for (int i = 100; i < 400; ++i) {
        man->transform.SetPosition(engine::Vector3(0.05f * static_cast<float>(i), 0, 0));
        Frames(1);
    }
    // The turn is gradual, so the test asks only for clear progress from 5 toward 90 degrees, not
    // for arrival.
    EXPECT_GT(r.rig->GetRotateHor(), 60.0f);
}

TEST_F(CameraRigTest, A_wall_pulls_the_camera_in_at_once_and_it_eases_back_out_when_the_view_clears)
{
    kvtest::Rig r = kvtest::Rig::Make();
    Frames(1);
    EXPECT_NEAR(r.CameraZ(), -3.0f, 1e-3f);
    // the pivot is at (0.5, 1.6, 0) looking along +z: a wall 1.5 units behind it
    engine::Object* wall = Wall(engine::Vector3(0.5f, 1.6f, -1.6f));
    // A single frame has to be enough, since a camera that eased inward would show the inside of
    // the wall meanwhile.
    Frames(1);
    // The near face is at -1.6 + 0.1 = -1.5, and the camera stops short of it by the rig's gap.
    EXPECT_NEAR(r.CameraZ(), -(1.5f - r.rig->ray_cast_offset), 0.02f);

    wall->SetActive(false);
    Frames(1);
    const float first = r.CameraZ();
    // After one frame the camera may have begun to move out but must not have passed -2.5, which
    // rules out a jump straight back to -3.
    EXPECT_LT(first, -1.45f);
    EXPECT_GT(first, -3.0f + 0.5f);
    Frames(120);
    EXPECT_NEAR(r.CameraZ(), -3.0f, 0.01f);
}

TEST_F(CameraRigTest, A_wall_nearer_than_the_gap_keeps_the_camera_at_the_pivot)
{
    kvtest::Rig r = kvtest::Rig::Make();
    // The near face is only 0.02 behind the pivot. Taking the gap off that would put the camera in
    // front of the pivot, so the distance is held at zero.
    Wall(engine::Vector3(0.5f, 1.6f, -0.12f));
    Frames(1);
    EXPECT_NEAR(r.CameraZ(), 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, A_mode_without_ray_ignores_the_wall)
{
    kvtest::Rig r = kvtest::Rig::Make();
    // The wall stands where it pulled the camera in before, so only the ray type can explain the
    // full distance.
    r.rig->cameras[0].raycast = SC_Camera::EnumRaycastType::None;
    Wall(engine::Vector3(0.5f, 1.6f, -1.6f));
    Frames(1);
    EXPECT_NEAR(r.CameraZ(), -3.0f, 1e-3f);
}

TEST_F(CameraRigTest, SetTarget_snaps_with_the_targets_yaw_or_glides_along_a_smoothstep)
{
    kvtest::Rig r = kvtest::Rig::Make();
    engine::Object* man = engine::Object::Create("Man");
    man->transform.SetPosition(engine::Vector3(10, 0, 0));
    man->transform.SetEulerAngles(engine::Vector3(0, 45, 0));

    // A duration of zero moves the rig within the call, before any frame, and the true flag makes
    // it take the target's yaw.
    r.rig->SetTarget(man, true, 0.0f);
    EXPECT_NEAR(engine::Vector3::Distance(r.rig->GetTransform().Position(), man->transform.Position()), 0.0f, 1e-4f);
    EXPECT_NEAR(r.rig->GetRotateHor(), 45.0f, 1e-3f);

    engine::Object* other = engine::Object::Create("Other");
    // Both targets share x = 10, so the glide shows in z alone.
    other->transform.SetPosition(engine::Vector3(10, 0, 20));
    r.rig->SetTarget(other, false, 1.0f);
    // a quarter of the way in time is 3/16 - 2/64 = 0.15625 of the way in space
    Frames(1, 0.25);
    // The smoothstep is 3t² - 2t³, so a quarter of the second puts the rig at z = 3.125.
    EXPECT_NEAR(r.rig->GetTransform().Position().z, 20.0f * 0.15625f, 0.01f);
    // At half time the curve is at exactly one half, which gives z = 10.
    Frames(1, 0.25);
    EXPECT_NEAR(r.rig->GetTransform().Position().z, 10.0f, 0.01f);
    // Five quarter seconds have now passed for a glide of one second, so the progress must stop at
    // 1 and the rig must not overshoot.
    Frames(3, 0.25);
    EXPECT_NEAR(r.rig->GetTransform().Position().z, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r.rig->move_progress, 1.0f);
    // following directly from now on
    other->transform.SetPosition(engine::Vector3(0, 0, 0));
    // The target jumps 20 units and the rig is there after one frame, so the finished glide adds
    // no more delay.
    Frames(1);
    EXPECT_NEAR(r.rig->GetTransform().Position().Magnitude(), 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, The_drunk_effect_sways_the_view_and_switched_off_leaves_no_roll_and_no_field_of_view_offset)
{
    kvtest::Rig r = kvtest::Rig::Make();
    EXPECT_FALSE(r.rig->IsRenderTexturePostProcess());
    r.rig->ActivateAlcoholEffect(true);
    // This sets the strength to aim for; the strength in use follows over the coming frames.
    r.rig->UpdateAlcoholEffect(0.8f);
    EXPECT_FLOAT_EQ(r.drunk->strength, 0.8f);
    EXPECT_TRUE(r.rig->IsRenderTexturePostProcess());
    // ten seconds: the strength in use eases up to 0.8 at 0.1 a second and sways the view
    float widest = 0.0f;
    float rolled = 0.0f;
    // At 0.1 a second the strength needs 8 of these 10 seconds to reach 0.8, which leaves 2
    // seconds of full sway.
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        widest = std::max(widest, std::fabs(r.rig->fov_offset));
        const float roll = r.camera->GetTransform().LocalEulerAngles().z;
        // Euler angles may read as 359 for a roll of -1, so the angle is folded into -180 to 180:
        // 359 + 180 = 539, which leaves 179, and minus 180 gives -1.
        rolled = std::max(rolled, std::fabs(std::fmod(roll + 180.0f, 360.0f) - 180.0f));
    }
    EXPECT_GT(widest, 0.5f);
    EXPECT_GT(rolled, 0.5f);

    // Switching off must clear the roll and the offset within the call, so both are read before
    // another frame runs.
    r.rig->ActivateAlcoholEffect(false);
    EXPECT_FLOAT_EQ(r.rig->fov_offset, 0.0f);
    EXPECT_FALSE(r.rig->IsRenderTexturePostProcess());
    const float roll = r.camera->GetTransform().LocalEulerAngles().z;
    EXPECT_NEAR(std::fmod(roll + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    // Further frames show that no remaining strength brings the sway back and that the view rests
    // at the mode's own 60 degrees.
    Frames(60);
    EXPECT_FLOAT_EQ(r.rig->fov_offset, 0.0f);
    EXPECT_NEAR(r.camera->field_of_view, 60.0f, 0.01f);
}

} // namespace
