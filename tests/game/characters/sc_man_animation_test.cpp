// The animator contract: locomotion feeds the parameters and the two movement layers, animation events reach the
// man through the body's relay with its shared latch, inverse kinematics and the look-at.
#include <gtest/gtest.h>

#include "characters/sc_animator.hpp"
#include "characters/sc_weapon_object.hpp"
#include "engine/animation/animator.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;

// Tests fire animation events by hand through the animator, so each test controls the time between
// two events instead of depending on where a clip places them.
class AnimationTest : public kvtest::CharacterTest
{
protected:
    SC_Man* Ready()
    {
        // The frames run before anything is read, because callers check layer weights and
        // parameters straight after this returns.
        SC_Man* man = SpawnMan();
        Frames(5);
        return man;
    }
    static engine::Animator& AnimatorOf(SC_Man& man) { return *man.animator.Get(); }
    // The integer doubles as a flag for events that switch something: the default 0 turns hand IK
    // off when the name is IK.
    static void Event(SC_Man& man, const char* name, int argument = 0)
    {
        engine::AnimationEvent event;
        event.function_name = name;
        event.int_parameter = argument;
        AnimatorOf(man).FireEvent(event);
    }
};

TEST_F(AnimationTest, The_mens_controller_declares_the_contract)
{
    SC_Man* man = Ready();
    engine::Animator& animator = AnimatorOf(*man);
    ASSERT_NE(animator.runtime_animator_controller, nullptr);
    EXPECT_EQ(animator.GetLayerName(1), "FullBody");
    EXPECT_EQ(animator.GetLayerName(2), "Torso");
    EXPECT_GE(man->GetTorsoAlwaysLayer(), 0);
    EXPECT_TRUE(animator.HasState(0, SC_Man::GET_UP_FROM_FACE));
    EXPECT_TRUE(animator.HasState(0, SC_Man::GET_UP_FROM_BACK));
    EXPECT_TRUE(animator.HasState(man->GetTorsoAlwaysLayer(), SC_Man::TORSO_ALWAYS_EMPTY));
    // The count is exact, so adding or removing a controller parameter means changing this number
    // too.
    EXPECT_EQ(animator.ParameterCount(), 18);
    // a state for every use animation and upper-body animation
    for (int value = 1; value <= SC_Man::kAnimCount; ++value) {
        man->PlayAnim(static_cast<SC_Man::EnumAnim>(value));
        Frames(2);
        // After two frames the transition may still be running, so the tagged state can be either
        // the current or the next one.
        EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsTag("Action") ||
                    animator.GetNextAnimatorStateInfo(0).IsTag("Action"))
            << value;
        man->PlayAnim(SC_Man::EnumAnim::none);
        // Time to leave the state; a leftover Action tag would let the next value pass without
        // having a state of its own.
        Frames(20);
    }
    for (int value = 1; value < SC_Man::kAnimLocalCount; ++value) {
        man->PlayAnimLocal(static_cast<SC_Man::EnumAnimLocal>(value));
        Frames(2);
        EXPECT_TRUE(man->IsTorsoAction()) << value;
        man->PlayAnimLocal(SC_Man::EnumAnimLocal::none);
        Frames(30);
        EXPECT_FALSE(man->IsTorsoAction()) << value;
    }
}

TEST_F(AnimationTest, Walking_feeds_the_direction_and_blends_the_movement_layers)
{
    SC_Man* man = Ready();
    engine::Animator& animator = AnimatorOf(*man);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.0f);
    man->move.input->axis = {0, 0, 1};
    Frames(60);
    // Forward input is the axis's z, but it arrives in the animator as direction_y.
    EXPECT_GT(animator.GetFloat("direction_y"), 0.8f);
    EXPECT_NEAR(animator.GetFloat("direction_x"), 0.0f, 0.05f);
    EXPECT_TRUE(animator.GetBool("grounded"));
    // moving: Torso up first, then FullBody out
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.0f);
    // the legs swing while he walks
    const float thigh = man->b_left_upperleg.Get()->transform.LocalEulerAngles().x;
    Frames(12);
    EXPECT_GT(std::abs(man->b_left_upperleg.Get()->transform.LocalEulerAngles().x - thigh), 2.0f);
    man->move.input->axis = engine::Vector3::zero;
    Frames(60);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(2), 0.0f);
}

TEST_F(AnimationTest, Latched_events_drop_the_next_latched_event_within_0_15_s_and_other_events_pass)
{
    SC_Man* man = Ready();
    man->Action(SC_Man::EnumAction::use_object, false);
    Event(*man, "AnimFinished");
    // 5 x 0.02 = 0.1 s after AnimFinished, still within 0.15 s, so the EndCondition that follows
    // is dropped and the action stays.
    Frames(5, 0.02);
    Event(*man, "EndCondition");
    EXPECT_EQ(man->action, SC_Man::EnumAction::use_object);
    const int sounds = audio->ActiveCount();
    Event(*man, "Voice", 3);
    Event(*man, "IK", 0);
    EXPECT_EQ(audio->ActiveCount(), sounds + 1);
    EXPECT_FALSE(man->can_IK);
    // Now 0.2 s after AnimFinished. EndCondition gets through, which also shows that the one
    // dropped at 0.1 s did not restart the latch: only 0.1 s has passed since then.
    Frames(5, 0.02);
    Event(*man, "EndCondition");
    EXPECT_EQ(man->action, SC_Man::EnumAction::none);
    EXPECT_TRUE(man->rigid_body.Get()->IsKinematic() == false);
}

TEST_F(AnimationTest, Hand_IK_fades_in_toward_the_weapon_and_the_IK_event_fades_it_out)
{
    SC_Man* man = Ready();
    auto* model = engine::Object::Create("Model", man->GetTransform())->AddComponent<TQ::SC_Weapon_Object>();
    model->IK_right = true;
    man->CurrentWeapon()->weapon_object = model;
    // the weapon's model is made: its draw does not make another
    man->CurrentWeapon()->loaded = true;
    Frames(15);
    EXPECT_FLOAT_EQ(man->IK_Lerp, 1.0f);
    man->IK(false);
    Frames(5);
    // Still above zero after 5 frames and zero after 15: the weight fades rather than snapping.
    EXPECT_GT(man->IK_Lerp, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(man->IK_Lerp, 0.0f);
    // a full-body animation takes the hands off the weapon as well
    man->IK(true);
    // IK_Lerp is already 0 here, and 15 frames were enough to reach 1 above, so a final 0 means
    // the animation holds the weight down although IK is allowed again.
    man->PlayAnim(SC_Man::EnumAnim::looting);
    Frames(15);
    EXPECT_FLOAT_EQ(man->IK_Lerp, 0.0f);
}

TEST_F(AnimationTest, A_second_look_target_is_refused_while_the_first_is_held_and_a_far_target_is_dropped)
{
    SC_Man* man = Ready();
    engine::Object* first = engine::Object::Create("First");
    first->transform.SetPosition({0, 1.6f, 3});
    engine::Object* second = engine::Object::Create("Second");
    second->transform.SetPosition({1, 1.6f, 3});
    engine::Object* behind = engine::Object::Create("Behind");
    behind->transform.SetPosition({0, 1.6f, -3});
    // Refusal happens inside the call, so no frame is needed before the check.
    man->LookToTarget(&behind->transform, 10);
    EXPECT_EQ(man->look_target.Get(), nullptr);
    man->LookToTarget(&first->transform, 10);
    man->LookToTarget(&second->transform, 10);
    EXPECT_EQ(man->look_target.Get(), first);
    Frames(25);
    EXPECT_GT(man->look_target_weight, 0.4f);
    first->transform.SetPosition({0, 1.6f, 30});
    // Dropping a held target takes a frame, unlike the refusal above: the distance is checked
    // again while he looks.
    Frames(1);
    EXPECT_EQ(man->look_target.Get(), nullptr);
}

TEST_F(AnimationTest, The_spine_correction_holds_the_torso_while_the_assets_ask_for_it)
{
    SC_Man* man = Ready();
    // the seated clips drive sr_weight to 1: the spine cancels the hips' pitch plus spine_rot
    man->PlayAnim(SC_Man::EnumAnim::sitting_wagon_01);
    Frames(40);
    engine::Animator& animator = AnimatorOf(*man);
    EXPECT_FLOAT_EQ(animator.GetFloat("sr_weight"), 1.0f);
    const float hips = man->b_pelvis.Get()->transform.LocalEulerAngles().x;
    const float spine = man->b_spine.Get()->transform.LocalEulerAngles().x;
    // The angles cancel only modulo a full turn. With hips 350, spine 5 and spine_rot 5 the sum is
    // 360, plus 720 is 1080, and the remainder is 0. The 720 keeps the dividend positive, since
    // fmod keeps its sign.
    EXPECT_NEAR(std::fmod(hips + spine + animator.GetFloat("spine_rot") + 720.0f, 360.0f), 0.0f, 1.0f);
}

} // namespace
