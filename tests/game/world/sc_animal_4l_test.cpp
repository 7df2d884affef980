// Four-legged locomotion: the speed cap, the ground from the two rays, landing, doings that stop the body, and the
// relays of the animated model.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/register_characters.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "tests/game/world/animal_fixture.hpp"
#include "world/sc_animal_animator.hpp"

namespace {

using TQ::SC_Animal_4L;

class SC_Animal_4LTest : public kvtest::AnimalTest
{
};

// With speed_factor 0 the cap is one level per full 25 points of stamina: 100 gives 4, 50 gives 2
// and 24 gives 0. The asked level is lowered to the cap but never raised to it, as the last case
// shows.
TEST_F(SC_Animal_4LTest, The_speed_level_is_capped_by_stamina_and_backwards_throttle)
{
    struct Case
    {
        float stamina;
        int speed_factor;
        int speed_min;
        float throttle;
        int asked;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 1, 1, 1.0f, 4, 1},    // exhausted: speed_min
        {0.5f, 1, 0, 1.0f, 4, 1},    // speed_factor + 0
        {100.0f, 0, 0, 1.0f, 4, 4},  // full
        {50.0f, 0, 0, 1.0f, 4, 2},   // half
        {24.0f, 0, 0, 1.0f, 4, 0},   // below 25
        {100.0f, 0, 0, -0.5f, 4, 0}, // backwards throttle
        {100.0f, 0, 0, 1.0f, 1, 1},  // below the cap: as asked
    };
    // One animal serves all cases. Each case writes every field listed in the table, and no frame
    // runs in between, so nothing carries over or recovers.
    SC_Animal_4L* horse = FourLegged(engine::Vector3(0, 1, 0));
    for (const Case& c : cases) {
        horse->stamina.value = c.stamina;
        horse->stamina.speed_factor = c.speed_factor;
        horse->stamina.speed_min = c.speed_min;
        horse->throttle_current = c.throttle;
        horse->move.input->speed_level = c.asked;
        EXPECT_EQ(horse->ClampSpeed(), c.expected) << c.stamina << " " << c.throttle;
    }
}

// height_delta is the ground height at the front ray minus that at the back ray. In these cases a
// single ray without a hit counts as 0.5 below the floor, hence -0.5 with the front over the edge
// and 0.5 with the back over it. Only when both miss is the animal ungrounded and falling, with a
// delta of 0.
TEST_F(SC_Animal_4LTest, The_ground_rays_give_the_height_the_slope_and_the_fall)
{
    // the floor ends at z = 0: a body at z 0 has its front ray over nothing, at z -40 its back ray
    struct Case
    {
        engine::Vector3 at;
        bool grounded;
        float height_delta;
        bool fall;
    };
    const Case cases[] = {
        {engine::Vector3(0, 0.5f, -10), true, 0.0f, false},
        {engine::Vector3(0, 0.5f, 0), true, -0.5f, false},
        {engine::Vector3(0, 0.5f, -40), true, 0.5f, false},
        {engine::Vector3(0, 0.5f, 30), false, 0.0f, true},
    };
    Floor(0.0f, -20.0f);
    for (const Case& c : cases) {
        SC_Animal_4L* deer = FourLegged(c.at);
        deer->rigid_body.Get()->SetUseGravity(false);
        Frames(1);
        // Switched off again after the first frame, so that the body keeps the height of its case
        // even if starting up turned gravity on.
        deer->rigid_body.Get()->SetUseGravity(false);
        Frames(10);
        EXPECT_EQ(deer->grounded, c.grounded) << c.at.z;
        EXPECT_NEAR(deer->height_delta, c.height_delta, 1e-4f) << c.at.z;
        EXPECT_EQ(deer->condition == SC_Animal_4L::EnumCondition::fall, c.fall) << c.at.z;
        // Taken out of the scene so that it cannot disturb the next case's animal.
        deer->GetObject().SetActive(false);
    }
}

// A ray hit on static ground is kept for some steps, while a hit on ground with a rigid body is
// not. The test puts a static box under the front ray and a moving one under the back ray to tell
// the two apart.
TEST_F(SC_Animal_4LTest, A_still_animal_finds_new_ground_within_a_few_steps_and_follows_moving_ground_at_once)
{
    Floor(0.0f, 0.0f);
    SC_Animal_4L* deer = FourLegged(engine::Vector3(0, 0.5f, 0));
    deer->rigid_body.Get()->SetUseGravity(false);
    Frames(10);
    // The flat start must hold first; otherwise the later deltas could not be put down to the step
    // or the cart.
    ASSERT_TRUE(deer->grounded);
    ASSERT_NEAR(deer->height_delta, 0.0f, 1e-4f);

    // a static step appears under the front ray point: found within the steps a kept hit lasts
    engine::Object* step = engine::Object::Create("Step");
    // The centre at 0.1 with a height of 0.2 puts the top at 0.2, and z = 1 is under the front
    // ray.
    step->transform.SetPosition(engine::Vector3(0, 0.1f, 1));
    step->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.5f, 0.2f, 0.5f));
    // A kept hit may have been taken just before the step appeared, so one step beyond the reuse
    // count is needed for a certain new cast.
    Frames(SC_Animal_4L::kRayReuse + 1);
    EXPECT_NEAR(deer->height_delta, 0.2f, 1e-3f);

    // ground that belongs to a body is cast again every step
    engine::Object* cart = engine::Object::Create("Cart");
    cart->transform.SetPosition(engine::Vector3(0, 0.05f, -1));
    cart->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.5f, 0.1f, 0.5f));
    // The rigid body is what makes this moving ground; being kinematic, it stays exactly where the
    // test puts it.
    cart->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Frames(10);
    ASSERT_NEAR(deer->height_delta, 0.1f, 1e-3f);
    // the move reaches the physics world at the next step, the ray at the one after
    for (const float top : {0.2f, 0.3f, 0.25f}) {
        // The box is 0.1 high, so its centre lies 0.05 under the wanted top. For a top of 0.3 the
        // back ground is above the front step at 0.2, and the delta becomes -0.1.
        cart->transform.SetPosition(engine::Vector3(0, top - 0.05f, -1));
        Frames(2);
        EXPECT_NEAR(deer->height_delta, 0.2f - top, 1e-3f) << top;
    }
}

// The change from fall to normal is what scales the velocity, on all three axes alike. No frame
// runs between the two calls, so gravity and ground contact cannot blur the result.
TEST_F(SC_Animal_4LTest, Landing_after_a_fall_keeps_a_tenth_of_the_velocity)
{
    SC_Animal_4L* deer = FourLegged(engine::Vector3(0, 5, 0));
    Frames(1);
    deer->SetCondition(SC_Animal_4L::EnumCondition::fall);
    deer->rigid_body.Get()->SetVelocity(engine::Vector3(10, -20, 5));
    deer->SetCondition(SC_Animal_4L::EnumCondition::normal);
    const engine::Vector3 v = deer->rigid_body.Get()->Velocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    EXPECT_NEAR(v.y, -2.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.5f, 1e-4f);
}

// Both animals get the same input, so the difference in distance comes from the doing alone.
TEST_F(SC_Animal_4LTest, Forward_input_moves_the_body_and_a_doing_keeps_it_still)
{
    Floor();
    for (const auto doing : {TQ::SC_Animal::EnumDoing::Move, TQ::SC_Animal::EnumDoing::Eat}) {
        SC_Animal_4L* deer = FourLegged(engine::Vector3(0, 1.5f, -10));
        // The body starts above the floor and needs these frames to begin settling before the
        // start position is read.
        Frames(5);
        deer->doing = doing;
        deer->move.input->axis = engine::Vector3(0, 0, 1);
        deer->move.input->speed_level = 2;
        const float start = deer->GetTransform().Position().z;
        Frames(100);
        const float moved = deer->GetTransform().Position().z - start;
        if (doing == TQ::SC_Animal::EnumDoing::Move) {
            EXPECT_GT(moved, 2.0f);
            // the eased speed rises by at most mobility * 0.05 = 4 per second
            EXPECT_LE(deer->move_speed, 4.0f * 2.1f + 1e-3f);
        } else {
            EXPECT_LT(std::fabs(moved), 0.05f);
        }
        // The next animal starts at the same spot, so this one must be out of its way.
        deer->GetObject().SetActive(false);
    }
}

TEST_F(SC_Animal_4LTest, Side_input_turns_the_body_by_mobility_degrees_a_second)
{
    Floor();
    SC_Animal_4L* deer = FourLegged(engine::Vector3(0, 0.5f, -10));
    Frames(5);
    deer->move.input->axis = engine::Vector3(1, 0, 0);
    // the steering eases in within the first frame (mobility 80 per second), then turns 80 degrees a second
    Frames(50);
    const float yaw = deer->GetTransform().EulerAngles().y;
    EXPECT_NEAR(yaw, 80.0f, 5.0f);
}

TEST_F(SC_Animal_4LTest, The_animals_animator_stops_the_input_in_a_doing_and_gives_it_back_on_the_move)
{
    // The animation system and the character component types are set up before the controller is
    // loaded and an animator uses it.
    engine::AnimationSystem::Install();
    TQ::RegisterCharacterComponents();
    const auto controller = engine::AnimatorController::Load("Animators/Animal_4L");
    ASSERT_NE(controller, nullptr);
    Floor();
    SC_Animal_4L* deer = FourLegged(engine::Vector3(0, 0.5f, -10));
    auto* animator = deer->GetObject().AddComponent<engine::Animator>();
    animator->runtime_animator_controller = controller;
    deer->animator = animator;
    Frames(5);
    // A reference to the animal's own input, so writing to it below is the same as steering the
    // animal.
    TQ::ClassInput& input = *deer->move.input;
    deer->Sleep(true);
    // The parameter follows the animator's state, so the controller gets some frames to reach
    // sleep, and more below to wake up.
    Frames(20);
    EXPECT_FALSE(animator->GetBool("can_move"));
    input.axis = engine::Vector3(0, 0, 1);
    Frames(1);
    EXPECT_EQ(input.axis, engine::Vector3::zero) << "\"can_move\" false clears the input every frame";
    deer->Sleep(false);
    Frames(30);
    EXPECT_TRUE(animator->GetBool("can_move"));
    // The same input as before now has to survive the frame, which shows that the clearing has
    // stopped.
    input.axis = engine::Vector3(0, 0, 1);
    Frames(1);
    EXPECT_EQ(input.axis, engine::Vector3(0, 0, 1));
}

// The relay methods are called directly, as animation events would call them. Walker records the
// leg numbers: front left 0, front right 1, back left 2, back right 3.
TEST_F(SC_Animal_4LTest, The_model_relays_steps_to_the_legs_and_pins_the_frozen_bone_axes)
{
    struct Walker : SC_Animal_4L
    {
        std::vector<int> steps;
        void Step(int leg) override { steps.push_back(leg); }
    };
    Walker* walker = Animal<Walker>(engine::Vector3(0, 1, 0));
    engine::Object* model = engine::Object::Create("Model");
    engine::Object* bone = engine::Object::Create("Root");
    bone->transform.SetLocalPosition(engine::Vector3(1, 2, 3));
    auto* relay = model->AddComponent<TQ::SC_Animal4L_Animator>();
    relay->script_animal = walker;
    relay->root_bone = bone;
    // Each component acts as a factor on the bone's local position: 0 pins the axis to zero and 1
    // leaves it. The bone at (1, 2, 3) therefore ends at (0, 2, 0).
    relay->freeze_position = engine::Vector3(0, 1, 0);
    relay->SimpleStepFL();
    relay->SimpleStepFR();
    relay->SimpleStepBL();
    relay->SimpleStepBR();
    EXPECT_EQ(walker->steps, (std::vector<int>{0, 1, 2, 3}));
    Frames(1);
    EXPECT_EQ(bone->transform.LocalPosition(), engine::Vector3(0, 2, 0));
}

TEST_F(SC_Animal_4LTest, A_foot_that_comes_down_on_the_ground_is_one_step_of_its_leg)
{
    struct Walker : SC_Animal_4L
    {
        std::vector<int> steps;
        void Step(int leg) override { steps.push_back(leg); }
    };
    Floor();
    // a leg of length 0.5 under the body, its foot ball sunk by half its radius when the body stands on the ground
    Walker* walker = Animal<Walker>(engine::Vector3(0, 1, 0));
    // This animal is built directly as a Walker, so the ray points and the speed it needs to stand
    // on the ground are set by hand.
    walker->ray_forward_point = RayPoint(*walker, engine::Vector3(0, 1, 1));
    walker->ray_back_point = RayPoint(*walker, engine::Vector3(0, 1, -1));
    walker->move.speed = 2.0f;
    engine::Object* leg = RayPoint(*walker, engine::Vector3(0.3f, 0.5f, 0.5f));
    engine::Object* foot = engine::Object::Create("Foot");
    foot->transform.SetParent(&leg->transform, false);
    // With the body on the ground the ball's centre is at 0.5 - 0.475 = 0.025. Its radius of 0.05
    // then reaches 0.025 below the floor.
    foot->transform.SetLocalPosition(engine::Vector3(0, -0.475f, 0));
    auto* ball = foot->AddComponent<engine::SphereCollider>();
    // As a trigger the ball reports the ground without carrying the body.
    ball->SetTrigger(true);
    ball->SetRadius(0.05f);
    walker->legs.push_back({foot->AddComponent<TQ::SC_Animal_Foot>(), 0});
    // A leg without a foot must be tolerated and must add no step.
    walker->legs.push_back({nullptr, 1});
    Frames(60);
    ASSERT_TRUE(walker->grounded);
    EXPECT_EQ(walker->steps, (std::vector<int>{0})) << "it came down once and stands";
    // the foot lifted and put down again, as a stride does
    foot->transform.SetLocalPosition(engine::Vector3(0, -0.375f, 0));
    Frames(5);
    foot->transform.SetLocalPosition(engine::Vector3(0, -0.475f, 0));
    Frames(5);
    EXPECT_EQ(walker->steps, (std::vector<int>{0, 0}));
}

} // namespace
