// Who hears of contacts: only components that override a contact callback, found again when components come and
// go; a trigger pair nobody listens to is not tested at all.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::ContactLog;
using kvtest::PhysicsTest;

namespace {

// Small listener types, each overriding a chosen callback, show which components make the world
// test a trigger pair. MakeWalker builds a foot trigger that overlaps the ground from the start.
// The tests add and remove listeners around Steps, then compare TestedPairCount with what the
// listeners heard. Listener changes count from the next step, so a Steps call has to come between
// a change and its check.
class TriggerCounter : public Component
{
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

class CollisionCounter : public Component
{
public:
    int stays = 0;
    void OnCollisionStay(const Collision&) override { ++stays; }
};

class Busy : public Component
{
public:
    void Update() override {}
};

// A kinematic man standing in the ground with a trigger on his foot, like the game's feet on the terrain.
struct Walker
{
    Object* ground;
    Object* man;
    Object* foot;
};

Walker MakeWalker()
{
    Walker w;
    w.ground = &PhysicsTest::StaticBox("Ground", Vector3::zero)->GetObject();
    w.man = Object::Create("Man");
    w.man->transform.SetPosition({0.0f, 1.0f, 0.0f});
    w.man->AddComponent<Rigidbody>()->SetKinematic(true);
    w.foot = Object::Create("Foot", w.man->transform);
    // World height 0.5 for the foot: the man is at y = 1 and this is half a unit lower. With
    // radius 0.3 the sole spans 0.2 to 0.8, across the ground's top at 0.5.
    w.foot->transform.SetLocalPosition({0.0f, -0.5f, 0.0f});
    auto* sole = w.foot->AddComponent<SphereCollider>();
    sole->SetRadius(0.3f);
    sole->SetTrigger(true);
    return w;
}

} // namespace

TEST_F(PhysicsTest, CallbackMaskOf_marks_the_contact_callbacks_a_type_overrides)
{
    EXPECT_EQ(kCallbackTrigger, CallbackMaskOf<TriggerCounter>());
    EXPECT_EQ(kCallbackCollision, CallbackMaskOf<CollisionCounter>());
    EXPECT_EQ(kCallbackTrigger | kCallbackCollision, CallbackMaskOf<ContactLog>());
    // Only the contact bits are compared, so a type may have other callbacks marked, as Busy might
    // for Update.
    EXPECT_EQ(0, CallbackMaskOf<Busy>() & kContactCallbacks);
    EXPECT_EQ(0, CallbackMaskOf<SphereCollider>() & kContactCallbacks);
    EXPECT_EQ(0, CallbackMaskOf<Rigidbody>() & kContactCallbacks);
}

TEST_F(PhysicsTest, A_trigger_nobody_listens_to_is_not_tested_and_a_trigger_listener_added_later_hears_the_enter)
{
    struct Case
    {
        const char* name;
        // where the listener goes: 0 the foot, 1 the man (the foot's body), 2 the ground
        int where;
    };
    const std::vector<Case> cases = {{"on the trigger's object", 0}, {"on its body's object", 1}, {"on the ground", 2}};
    for (const Case& c : cases) {
        Physics::Reset();
        const Walker w = MakeWalker();
        Steps(3);
        EXPECT_EQ(0, Physics::TestedPairCount()) << c.name;

        // no trigger callback among them: still not tested
        w.foot->AddComponent<Busy>();
        w.man->AddComponent<CollisionCounter>();
        w.ground->AddComponent<CollisionCounter>();
        Steps(2);
        EXPECT_EQ(0, Physics::TestedPairCount()) << c.name;

        // All three places must work: the trigger's own object, the object holding its body, and
        // the other side of the pair.
        Object* listener_object = c.where == 0 ? w.foot : (c.where == 1 ? w.man : w.ground);
        auto* listener = listener_object->AddComponent<TriggerCounter>();
        Steps(1);
        EXPECT_EQ(1, Physics::TestedPairCount()) << c.name;
        // The foot has been in the ground for five steps already, yet the listener still hears an
        // enter, since the pair was not tested before.
        EXPECT_EQ(1, listener->enters) << c.name;
        Steps(5);
        EXPECT_EQ(1, listener->enters) << c.name << ": one enter while it stays";
        DestroyImmediate(w.ground);
        DestroyImmediate(w.man);
    }
}

TEST_F(PhysicsTest, Listeners_added_and_removed_are_heeded_from_the_next_step_and_solid_pairs_are_always_tested)
{
    const Walker w = MakeWalker();
    // Set down at x = 5, clear of the foot at x = 0, so the ball and the foot never form a pair of
    // their own.
    Rigidbody* ball = Ball("Ball", {5.0f, 1.0f, 0.0f});
    Steps(30);
    EXPECT_EQ(1, Physics::TestedPairCount()) << "the ball on the ground; the foot's pair is left out";
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f) << "the ball rests on the ground";

    auto* log = ball->GetObject().AddComponent<ContactLog>();
    auto* foot_log = w.foot->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(1, log->Count("CollisionStay:Ground")) << "a listener added to a resting body hears the next step";
    EXPECT_EQ(2, Physics::TestedPairCount());
    EXPECT_EQ(1, foot_log->Count("TriggerEnter:Ground"));

    Destroy(foot_log);
    Steps(2);
    EXPECT_EQ(1, Physics::TestedPairCount()) << "the foot's pair is left out again";
    auto* again = w.foot->AddComponent<TriggerCounter>();
    Steps(1);
    EXPECT_EQ(1, again->enters);
    // The log was added before steps of 1, 2 and 1, which makes four stays.
    EXPECT_EQ(4, log->Count("CollisionStay:Ground")) << "one a step";
}
