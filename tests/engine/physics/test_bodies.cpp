// Rigid bodies: falling and resting, forces, explosions, freezing, kinematic moves, compound bodies and the
// transform kept in step with the body.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::PhysicsTest;

TEST_F(PhysicsTest, A_falling_ball_lands_on_a_box_and_comes_to_rest_there)
{
    StaticBox("Floor", Vector3::zero); // top at y = 0.5
    Rigidbody* ball = Ball("Ball", {0.0f, 5.0f, 0.0f});

    Steps(25);
    // half a second of free fall: about g t^2 / 2 = 1.23 down
    EXPECT_NEAR(ball->GetTransform().Position().y, 3.75f, 0.1f);
    EXPECT_NEAR(ball->Velocity().y, -9.81f * 0.5f, 0.1f);

    // The fall of 4 units takes about 0.9 seconds, which leaves some 2 of the 3 seconds run so far
    // for settling. The resting height is the floor's top at 0.5 plus the ball's radius of 0.5.
    Steps(125);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.02f) << "resting on the floor's top";
    EXPECT_LT(ball->Velocity().Magnitude(), 0.05f);
    EXPECT_EQ(ball->GetTransform().Position(), ball->Position()) << "the transform follows the body";

    Steps(150);
    EXPECT_TRUE(ball->IsSleeping()) << "at rest long enough, it sleeps";
    // No step runs between the push and the check, so the waking has to be immediate.
    ball->AddForce({0.0f, 5.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_FALSE(ball->IsSleeping()) << "a push wakes it";
}

TEST_F(PhysicsTest, Forces_change_velocity_as_their_mode_says)
{
    Physics::SetGravity(Vector3::zero);
    struct Case
    {
        ForceMode mode;
        float expected; // velocity along x after one step, for 10 along x on a body of mass 2
    };
    const float step = Time::fixed_delta_time;
    // With a step of 0.02 the rows come to 0.1, 0.2, 5 and 10. Force and Acceleration are
    // multiplied by the step, the other two act in full, and only Force and Impulse are divided by
    // the mass.
    const std::vector<Case> cases = {
        {ForceMode::Force, 10.0f / 2.0f * step},
        {ForceMode::Acceleration, 10.0f * step},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody* body = BoxBody("Body", Vector3::zero, Vector3::one, 2.0f);
        body->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f) << "mode " << static_cast<int>(c.mode);
        // The new velocity carries the body for the whole step, not the average of old and new:
        // the impulse moves it 5 * 0.02 = 0.1, not 0.05.
        EXPECT_NEAR(body->GetTransform().Position().x, c.expected * step, 1e-4f);
        // Each case starts at the origin, where a body left behind would overlap the next one and
        // push it.
        DestroyImmediate(&body->GetObject());
    }
}

TEST_F(PhysicsTest, Torque_turns_a_body_and_force_off_its_centre_turns_it_too)
{
    Physics::SetGravity(Vector3::zero);
    Rigidbody* spun = BoxBody("Spun", Vector3::zero);
    spun->SetAngularDrag(0.0f);
    spun->AddTorque({0.0f, 2.0f, 0.0f}, ForceMode::VelocityChange);
    Rigidbody* pushed = BoxBody("Pushed", {5.0f, 0.0f, 0.0f});
    pushed->SetAngularDrag(0.0f);
    pushed->AddForceAtPosition({0.0f, 0.0f, 1.0f}, {5.5f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(spun->AngularVelocity().y, 2.0f, 1e-4f);
    // The push along +Z acts 0.5 out along +X, which turns the box about negative y, hence the
    // fabs. For a solid unit cube of mass 1 the inertia is 1/6, so the spin is about 0.5 * 6 = 3.
    EXPECT_GT(std::fabs(pushed->AngularVelocity().y), 0.5f) << "an off-centre push spins it";
    EXPECT_NEAR(pushed->Velocity().z, 1.0f, 1e-4f) << "and moves it as a central push would";
}

TEST_F(PhysicsTest, An_explosion_pushes_away_and_falls_off_linearly_to_nothing_at_its_radius)
{
    Physics::SetGravity(Vector3::zero);
    struct Case
    {
        float centre_distance; // from the explosion to the ball's centre, along x
        float expected_speed;  // impulse 10, radius 10, falling off from the ball's nearest point (0.5 nearer)
    };
    // The nearest points lie 2.5, 6.5 and 11.5 away, giving 7.5, 3.5 and, beyond the radius, 0.
    // The mass is 1, so impulse and speed are the same number.
    const std::vector<Case> cases = {
        {3.0f, 10.0f * (1.0f - 2.5f / 10.0f)}, {7.0f, 10.0f * (1.0f - 6.5f / 10.0f)}, {12.0f, 0.0f}};
    for (const Case& c : cases) {
        Rigidbody* ball = Ball("Ball", {c.centre_distance, 0.0f, 0.0f});
        ball->AddExplosionForce(10.0f, Vector3::zero, 10.0f, 0.0f, ForceMode::Impulse);
        EXPECT_NEAR(ball->Velocity().x, c.expected_speed, 1e-3f) << "at " << c.centre_distance;
        EXPECT_NEAR(ball->Velocity().y, 0.0f, 1e-4f);
        DestroyImmediate(&ball->GetObject());
    }
    Rigidbody* lifted = Ball("Lifted", {3.0f, 0.0f, 0.0f});
    lifted->AddExplosionForce(10.0f, Vector3::zero, 10.0f, 2.0f, ForceMode::Impulse);
    EXPECT_GT(lifted->Velocity().y, 1.0f) << "the upwards modifier lowers the centre, lifting the body";
    // The falloff still uses the true centre, 2.5 from the ball. Measured from the lowered one the
    // distance would be greater and the push weaker than 7.5.
    EXPECT_NEAR(lifted->Velocity().Magnitude(), 7.5f, 1e-3f) << "without changing the strength";
}

TEST_F(PhysicsTest, Frozen_axes_neither_move_nor_turn)
{
    Rigidbody* body = BoxBody("Body", {0.0f, 3.0f, 0.0f});
    body->SetConstraints(kFreezePositionY | kFreezeRotation);
    body->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    // Torque goes on all three axes, so one left unfrozen would show in the rotation.
    body->AddTorque({1.0f, 1.0f, 1.0f}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_NEAR(body->GetTransform().Position().y, 3.0f, 1e-5f) << "gravity cannot pull a frozen y";
    // Twenty steps at 1 unit a second make 0.4; the lower limit leaves room for drag.
    EXPECT_GT(body->GetTransform().Position().x, 0.3f) << "x stays free";
    EXPECT_EQ(body->GetTransform().Rotation(), Quaternion::identity);
}

TEST_F(PhysicsTest, A_moved_transform_places_its_body_and_a_kinematic_body_sweeps_to_MovePosition)
{
    Physics::SetGravity(Vector3::zero);
    Rigidbody* body = BoxBody("Body", Vector3::zero);
    body->SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(1);
    body->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(body->Position().y, 10.0f, 1e-5f) << "placed where the transform was put";
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-4f) << "keeping its velocity";

    Rigidbody* pusher = BoxBody("Pusher", {-3.0f, 20.0f, 0.0f});
    pusher->SetKinematic(true);
    Rigidbody* ball = Ball("Ball", {0.0f, 20.0f, 0.0f});
    for (int i = 0; i < 30; ++i) {
        // The target is taken from the current position and set anew before each step, so 30 moves
        // of 0.1 lead from -3 to 0. That is a speed of 5. The gap to the ball is 2, so they meet
        // after about 20 steps and the rest of the way is spent pushing.
        pusher->MovePosition(pusher->Position() + Vector3(0.1f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 0.0f, 1e-4f) << "a kinematic body goes exactly where moved";
    EXPECT_NEAR(pusher->GetTransform().Position().y, 20.0f, 1e-5f);
    EXPECT_GT(ball->Velocity().x, 2.0f) << "and pushes what it meets on the way";

    pusher->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(pusher->Position().y, 20.0f, 1e-5f) << "forces do not move a kinematic body";
}

TEST_F(PhysicsTest, Colliders_on_child_objects_make_one_body_whose_mass_follows_their_volume)
{
    Physics::SetGravity(Vector3::zero);
    Object* root = Object::Create("Cart");
    Object* left = Object::Create("Left", root->transform);
    left->transform.SetLocalPosition({-1.0f, 0.0f, 0.0f});
    left->AddComponent<BoxCollider>();
    Object* right = Object::Create("Right", root->transform);
    right->transform.SetLocalPosition({1.0f, 0.0f, 0.0f});
    right->AddComponent<BoxCollider>()->SetSize({3.0f, 1.0f, 1.0f}); // three times the volume
    auto* body = root->AddComponent<Rigidbody>();

    // The colliders were there before the body and no step has run: adding the Rigidbody is enough
    // to claim those of its children.
    EXPECT_EQ(body, left->GetComponent<BoxCollider>()->AttachedRigidbody());
    EXPECT_EQ(body, right->GetComponent<BoxCollider>()->AttachedRigidbody());
    EXPECT_NEAR(body->CenterOfMass().x, 0.5f, 1e-4f) << "(-1 * 1 + 1 * 3) / 4";
    EXPECT_EQ(1, Physics::BodyCount());

    // The push goes through the centre of mass, so nothing turns and both boxes rise by 10 * 0.02
    // = 0.2.
    body->AddForce({0.0f, 1.0f, 0.0f}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_NEAR(left->transform.Position().y, right->transform.Position().y, 1e-5f) << "they move as one";
    EXPECT_GT(left->transform.Position().y, 0.15f);
}

TEST_F(PhysicsTest, An_interpolating_body_shows_the_pose_between_its_last_two_steps)
{
    Physics::SetGravity(Vector3::zero);
    Rigidbody* body = BoxBody("Body", Vector3::zero);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(1, 0.02); // one step: at 0.02
    Frames(1, 0.03); // one more step (at 0.04) and a half step left over
    EXPECT_NEAR(body->Position().x, 0.04f, 1e-4f);
    EXPECT_NEAR(body->GetTransform().Position().x, 0.03f, 1e-4f) << "halfway between 0.02 and 0.04";
    Frames(1, 0.01); // the left-over half makes one more step
    // Had the shown 0.03 been taken for a move of the transform, this step would end at 0.05.
    EXPECT_NEAR(body->Position().x, 0.06f, 1e-4f) << "the shown pose never teleports the body";
}

TEST_F(PhysicsTest, A_fast_body_passes_a_thin_wall_unless_it_is_swept_continuously)
{
    Physics::SetGravity(Vector3::zero);
    struct Case
    {
        CollisionDetectionMode mode;
        bool stopped;
    };
    for (const Case& c : std::vector<Case>{{CollisionDetectionMode::Discrete, false},
                                           {CollisionDetectionMode::ContinuousDynamic, true}}) {
        // The wall fills x from 4.95 to 5.05. In discrete steps the ball is at 4 and then at 8,
        // reaching 4.1 and starting again at 7.9, so no step finds the two touching.
        BoxCollider* wall = StaticBox("Wall", {5.0f, 0.0f, 0.0f}, {0.1f, 10.0f, 10.0f});
        Rigidbody* bullet = Ball("Bullet", Vector3::zero, 0.1f);
        bullet->SetCollisionDetectionMode(c.mode);
        bullet->SetVelocity({200.0f, 0.0f, 0.0f}); // 4 units a step
        Steps(5);
        EXPECT_EQ(c.stopped, bullet->GetTransform().Position().x < 5.0f) << "mode " << static_cast<int>(c.mode);
        DestroyImmediate(&wall->GetObject());
        DestroyImmediate(&bullet->GetObject());
    }
}

TEST_F(PhysicsTest, A_placed_collider_put_under_a_body_becomes_part_of_it)
{
    StaticBox("Floor", Vector3::zero);
    Object* plank = Object::Create("Plank");
    plank->transform.SetPosition({0.0f, 2.0f, 0.0f});
    plank->AddComponent<BoxCollider>()->SetSize({3.0f, 0.2f, 3.0f});
    // These steps put the plank into the world as a static collider of its own first, so joining
    // the cart has to change what is already there.
    Steps(2);
    Rigidbody* cart = Ball("Cart", {0.0f, 3.0f, 0.0f});
    // Passing true keeps the plank where it is in the world, 1 below the cart's centre.
    plank->transform.SetParent(&cart->GetTransform(), true);
    Steps(100);
    const float y = cart->GetTransform().Position().y;
    // The plank's underside is 1.1 below the cart's centre, so with the floor's top at 0.5 the
    // cart rests near 1.6. On a plank left static it would stop at 2.6, and with no plank at 1.0;
    // the limits of 2 and 1.4 rule out both.
    EXPECT_LT(y, 2.0f) << "the plank fell with the cart instead of holding it up";
    EXPECT_GT(y, 1.4f) << "the cart rests on its plank, which rests on the floor";
}
