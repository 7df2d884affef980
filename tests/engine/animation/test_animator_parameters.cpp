/*
 * Checks the parameter and layer interface of an Animator by calling setters and getters directly.
 * No frame is run here, so each value read back comes from the controller's defaults or from a
 * call made just before it. The later tests open a log capture ahead of the calls that should be
 * refused, then compare both the unchanged value and the number of warnings. Parameters can be
 * addressed by name or by hash, and layers by an index looked up from the name.
 */
#include "engine/core/log.hpp"
#include "tests/engine/animation/animation_test_support.hpp"

using namespace engine;

namespace {

class ParametersTest : public kvtest::AnimationTest
{
};

TEST_F(ParametersTest, Parameters_start_at_their_defaults_and_keep_what_is_set_by_name_or_hash)
{
    Animator* animator = MakeAnimator(kvtest::kManController);
    EXPECT_EQ(animator->ParameterCount(), 6);
    EXPECT_TRUE(animator->GetBool("grounded"));
    EXPECT_EQ(animator->GetInteger("anim"), -1);
    EXPECT_FLOAT_EQ(animator->GetFloat("direction_x"), 0.0f);
    EXPECT_FALSE(animator->GetBool("jump"));

    animator->SetFloat("direction_x", 0.5f);
    // Each value is written through one form of key and read through the other where possible, so
    // a mismatch between name lookup and hash lookup would show up here.
    animator->SetFloat(Hash("direction_y"), -1.0f);
    animator->SetInteger("anim", 12);
    animator->SetBool(Hash("grounded"), false);
    // A trigger reads as a bool: true once set, and false again after the reset below or after a
    // transition uses it.
    animator->SetTrigger("jump");
    EXPECT_FLOAT_EQ(animator->GetFloat(Hash("direction_x")), 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("direction_y"), -1.0f);
    EXPECT_EQ(animator->GetInteger(Hash("anim")), 12);
    EXPECT_FALSE(animator->GetBool("grounded"));
    EXPECT_TRUE(animator->GetBool("jump"));
    animator->ResetTrigger(Hash("jump"));
    EXPECT_FALSE(animator->GetBool("jump"));
}

TEST_F(ParametersTest, A_damped_float_follows_its_target_smoothly_without_overshoot)
{
    Animator* animator = MakeAnimator(kvtest::kManController);
    float previous = 0.0f;
    // 150 steps of 0.02 s make 3 s, ten times the 0.3 s damping time, which is why the value must
    // be within 0.001 of the target at the end.
    for (int frame = 0; frame < 150; ++frame) {
        animator->SetFloat("direction_y", 1.0f, 0.3f, 0.02f);
        const float value = animator->GetFloat("direction_y");
        ASSERT_GE(value, previous) << "frame " << frame;
        ASSERT_LE(value, 1.0f) << "frame " << frame;
        if (frame == 0) {
            EXPECT_GT(value, 0.0f);
            EXPECT_LT(value, 0.05f) << "one 20 ms step of a 0.3 s damping moves only a little";
        }
        // Frame 14 is the fifteenth call, so 15 × 0.02 s = 0.3 s has been damped by then.
        if (frame == 14) {
            // about one damping time in: most of the way, not all of it
            EXPECT_GT(value, 0.5f);
            EXPECT_LT(value, 0.9f);
        }
        previous = value;
    }
    EXPECT_NEAR(previous, 1.0f, 1e-3f);

    animator->SetFloat("direction_y", 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("direction_y"), 0.25f) << "an undamped set lands at once";
}

TEST_F(ParametersTest, A_missing_or_mistyped_parameter_is_one_warning_and_changes_nothing)
{
    Animator* animator = MakeAnimator(kvtest::kManController);
    const LogCapture log;
    // Three rounds of one set and one get make six failed lookups, yet a single warning is
    // expected for the name.
    for (int i = 0; i < 3; ++i) {
        animator->SetFloat("no_such", 1.0f);
        EXPECT_FLOAT_EQ(animator->GetFloat("no_such"), 0.0f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "no parameter 'no_such'"), 1);

    // The wrong type is refused rather than converted: the float stays at 0 instead of becoming 3.
    animator->SetInteger("direction_x", 3);
    EXPECT_FLOAT_EQ(animator->GetFloat("direction_x"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'direction_x' is a float, not a int"), 1);

    // A parameter driven by a curve belongs to the clip, so a write from code is dropped and the
    // 0.25 stays.
    animator->SetFloat("sr_weight", 0.9f);
    EXPECT_FLOAT_EQ(animator->GetFloat("sr_weight"), 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'sr_weight' is driven by a clip curve"), 1);

    Object* bare = Object::Create("Bare");
    auto* without_controller = bare->AddComponent<Animator>();
    // The two calls here and the read below all lack a controller, and together they log one
    // warning. The read falls back to false.
    without_controller->SetBool("grounded", true);
    without_controller->Play("Base.Idle");
    EXPECT_FALSE(without_controller->GetBool("grounded"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator 'Bare': no animator controller"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ParametersTest, Layers_are_found_by_name_and_weigh_what_they_are_given)
{
    Animator* animator = MakeAnimator(kvtest::kManController);
    const LogCapture log;
    EXPECT_EQ(animator->LayerCount(), 4);
    EXPECT_EQ(animator->GetLayerIndex("TorsoAlways"), 3);
    EXPECT_EQ(animator->GetLayerIndex("Aim"), -1);
    EXPECT_EQ(animator->GetLayerName(1), "FullBody");
    EXPECT_EQ(log.Lines().size(), 0u) << "asking for an absent layer is not a warning";

    const int full_body = animator->GetLayerIndex("FullBody");
    const int torso = animator->GetLayerIndex("Torso");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(full_body), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(torso), 0.5f);
    animator->SetLayerWeight(full_body, 0.75f);
    // Weights are clamped, so 3.0 is stored as 1.0. Layer 0 ignores the weight given to it
    // altogether.
    animator->SetLayerWeight(torso, 3.0f);
    animator->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(full_body), 0.75f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(torso), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f) << "the base layer always weighs 1";

    // Valid indices run from 0 to 3. The set and the get each warn, so the count is 2, unlike a
    // missing parameter, which is reported once.
    animator->SetLayerWeight(9, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(9), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no layer 9"), 2);
}

} // namespace
