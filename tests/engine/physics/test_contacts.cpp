// Trigger and collision callbacks, the layer collision matrix and ignored pairs.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::ContactLog;
using kvtest::PhysicsTest;

// Steps small scenes and reads back what ContactLog components heard, as strings made of the event
// and the other object's name, such as "TriggerEnter:Ball". The names given to objects are
// therefore part of the checks. Bodies and logs are set up first, then Steps runs the world, then
// the log lines are counted. Where both sides of a pair should be told, each side carries its own
// log.
TEST_F(PhysicsTest, A_body_passing_through_a_trigger_enters_stays_and_exits_once_each)
{
    Physics::SetGravity(Vector3::zero);
    BoxCollider* zone = StaticBox("Zone", Vector3::zero, {2.0f, 2.0f, 2.0f});
    zone->SetTrigger(true);
    auto* zone_log = zone->GetObject().AddComponent<ContactLog>();
    // The zone reaches from x = -1 to 1 and the ball has radius 0.25, so they overlap from x =
    // -1.25 to 1.25: 2.5 units, half a second at speed 5. Starting at -3 puts the enter inside the
    // stepped time.
    Rigidbody* ball = Ball("Ball", {-3.0f, 0.0f, 0.0f}, 0.25f);
    auto* ball_log = ball->GetObject().AddComponent<ContactLog>();
    ball->SetVelocity({5.0f, 0.0f, 0.0f}); // crosses 6 units in 1.2 s

    Steps(70);
    for (ContactLog* log : {zone_log, ball_log}) {
        const std::string other = log == zone_log ? "Ball" : "Zone";
        EXPECT_EQ(1, log->Count("TriggerEnter:" + other));
        EXPECT_EQ(1, log->Count("TriggerExit:" + other));
        EXPECT_GT(log->Count("TriggerStay:" + other), 10);
        // front() and back() on an empty vector are undefined, so an empty log has to end the test
        // here.
        ASSERT_FALSE(log->lines.empty());
        EXPECT_EQ("TriggerEnter:" + other, log->lines.front()) << "enter comes first";
        EXPECT_EQ("TriggerExit:" + other, log->lines.back()) << "exit comes last";
        EXPECT_EQ(0, log->Count("CollisionEnter:" + other)) << "a trigger pushes nothing";
    }
    EXPECT_NEAR(ball->Velocity().x, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, A_landing_reports_its_contact_with_relative_velocity_impulse_and_points)
{
    BoxCollider* floor = StaticBox("Floor", Vector3::zero);
    auto* floor_log = floor->GetObject().AddComponent<ContactLog>();
    // The ball's underside starts at y = 1.0, half a unit above the floor's top at 0.5. Gravity
    // adds to the initial 4 units per second on the way down, hence the strict "more than 4"
    // below.
    Rigidbody* ball = Ball("Ball", {0.0f, 1.5f, 0.0f}, 0.5f, 2.0f);
    auto* ball_log = ball->GetObject().AddComponent<ContactLog>();
    ball->SetVelocity({0.0f, -4.0f, 0.0f});

    Steps(30);
    ASSERT_EQ(1, ball_log->Count("CollisionEnter:Floor"));
    ASSERT_EQ(1, floor_log->Count("CollisionEnter:Ball")) << "the static side hears of it too";
    EXPECT_GT(ball_log->Count("CollisionStay:Floor"), 5) << "resting keeps the contact";

    const Collision& hit = ball_log->enters.front();
    EXPECT_EQ(&floor->GetObject(), hit.GetObject());
    EXPECT_EQ(nullptr, hit.rigidbody.Get());
    EXPECT_GT(hit.relative_velocity.y, 4.0f) << "the floor comes up at the falling ball";
    EXPECT_NEAR(hit.relative_velocity.x, 0.0f, 1e-4f);
    EXPECT_GT(hit.impulse.y, 4.0f) << "stopping 2 kg from over 4 units per second takes over 8, at least half now";
    ASSERT_GT(hit.ContactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "the normal points from the floor to the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_EQ(&ball->GetObject(), &hit.GetContact(0).this_collider->GetObject());

    // The same contact from the other side has its signs turned: relative velocity is the other's
    // minus one's own, and the normal points from the other towards oneself.
    const Collision& seen_by_floor = floor_log->enters.front();
    EXPECT_EQ(ball, seen_by_floor.rigidbody.Get());
    EXPECT_LT(seen_by_floor.relative_velocity.y, -4.0f);
    EXPECT_NEAR(seen_by_floor.GetContact(0).normal.y, -1.0f, 1e-3f);

    ball->SetVelocity({0.0f, 6.0f, 0.0f});
    Steps(20);
    EXPECT_EQ(1, ball_log->Count("CollisionExit:Floor"));
    EXPECT_EQ(1, floor_log->Count("CollisionExit:Ball"));
}

// The collider sits on the child and the Rigidbody on the root, so one contact must reach both
// objects, and each only once.
TEST_F(PhysicsTest, Callbacks_reach_the_body_object_of_a_collider_on_a_child)
{
    StaticBox("Floor", Vector3::zero);
    Object* root = Object::Create("Man");
    root->transform.SetPosition({0.0f, 2.0f, 0.0f});
    auto* root_log = root->AddComponent<ContactLog>();
    root->AddComponent<Rigidbody>();
    Object* foot = Object::Create("Foot", root->transform);
    auto* foot_log = foot->AddComponent<ContactLog>();
    foot->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Steps(60);
    EXPECT_EQ(1, root_log->Count("CollisionEnter:Floor"));
    EXPECT_EQ(1, foot_log->Count("CollisionEnter:Floor"));
}

TEST_F(PhysicsTest, The_layer_matrix_and_ignored_pairs_decide_what_collides)
{
    struct Case
    {
        const char* name;
        bool ignore_layers;
        bool ignore_pair;
        bool lands;
    };
    const std::vector<Case> cases = {
        {"both collide", false, false, true},
        {"layers ignored", true, false, false},
        {"pair ignored", false, true, false},
    };
    for (const Case& c : cases) {
        // Clears the layer matrix between cases: the second case ignores layers 8 and 9, and the
        // third expects them to collide again.
        Physics::Reset();
        BoxCollider* floor = StaticBox("Floor", Vector3::zero);
        floor->GetObject().SetLayer(8);
        Rigidbody* ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
        ball->GetObject().SetLayer(9);
        if (c.ignore_layers) {
            // Set as (9, 8) but read back below as (8, 9), because the matrix is symmetric.
            Physics::IgnoreLayerCollision(9, 8);
        }
        if (c.ignore_pair) {
            Physics::IgnoreCollision(floor, ball->GetObject().GetComponent<Collider>());
        }
        EXPECT_EQ(c.ignore_layers, Physics::GetIgnoreLayerCollision(8, 9)) << c.name;
        EXPECT_EQ(c.ignore_pair, Physics::GetIgnoreCollision(floor, ball->GetObject().GetComponent<Collider>()));
        Steps(60);
        // A landed ball rests at y = 1.0, the floor's top at 0.5 plus its radius of 0.5. One that
        // passes through is far below 0.9 by now.
        EXPECT_EQ(c.lands, ball->GetTransform().Position().y > 0.9f) << c.name;
        DestroyImmediate(&floor->GetObject());
        DestroyImmediate(&ball->GetObject());
    }
    // Layer 3 starts with all 32 bits set, and ignoring layer 8 clears bit 8 alone, leaving
    // 0xFFFFFEFF.
    EXPECT_EQ(static_cast<int>(0xFFFFFFFFu & ~(1u << 8)), [] {
        Physics::IgnoreLayerCollision(3, 8);
        return Physics::GetLayerCollisionMask(3);
    }());
}

TEST_F(PhysicsTest, Ignoring_a_pair_while_it_touches_lets_go_at_once)
{
    BoxCollider* floor = StaticBox("Floor", Vector3::zero);
    // Placed exactly on the floor's top, so the contact exists before the pair is ignored.
    Rigidbody* ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
    auto* log = ball->GetObject().AddComponent<ContactLog>();
    Steps(20);
    ASSERT_EQ(1, log->Count("CollisionEnter:Floor"));
    Physics::IgnoreCollision(floor, ball->GetObject().GetComponent<Collider>());
    Steps(30);
    EXPECT_EQ(1, log->Count("CollisionExit:Floor"));
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f) << "it falls through";
    Physics::IgnoreCollision(floor, ball->GetObject().GetComponent<Collider>(), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(floor, ball->GetObject().GetComponent<Collider>()));
}

TEST_F(PhysicsTest, Disabling_a_trigger_inside_reports_the_exit_and_enabling_it_enters_again)
{
    Physics::SetGravity(Vector3::zero);
    BoxCollider* zone = StaticBox("Zone", Vector3::zero, {4.0f, 4.0f, 4.0f});
    zone->SetTrigger(true);
    Rigidbody* ball = Ball("Ball", Vector3::zero);
    auto* log = ball->GetObject().AddComponent<ContactLog>();
    Steps(2);
    zone->SetEnabled(false);
    Steps(2);
    zone->SetEnabled(true);
    // Without gravity the ball never leaves the zone, so the events come from the enabled flag
    // alone: enter, exit on disabling, enter again.
    Steps(2);
    EXPECT_EQ(2, log->Count("TriggerEnter:Zone"));
    EXPECT_EQ(1, log->Count("TriggerExit:Zone"));
}

TEST_F(PhysicsTest, A_callback_may_destroy_what_it_touches)
{
    class Eater : public Component
    {
    public:
        // Destroys the other object at once, while the step's callbacks are still being delivered,
        // so delivery has to cope with a collider that vanishes halfway.
        void OnTriggerEnter(Collider& other) override { DestroyImmediate(&other.GetObject()); }
    };
    Physics::SetGravity(Vector3::zero);
    BoxCollider* mouth = StaticBox("Mouth", Vector3::zero, {4.0f, 4.0f, 4.0f});
    mouth->SetTrigger(true);
    mouth->GetObject().AddComponent<Eater>();
    Ball("Food", Vector3::zero);
    // Overlaps the mouth from the start like the first ball, so a second enter is due around the
    // time the first ball is destroyed.
    Ball("More", {0.5f, 0.0f, 0.0f});
    Steps(3);
    EXPECT_EQ(nullptr, Object::Find("Food"));
    EXPECT_EQ(nullptr, Object::Find("More"));
    EXPECT_EQ(0, Physics::BodyCount());
}
