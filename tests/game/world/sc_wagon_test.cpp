// The wagon and its harnessed horses: letting go of horses whose joints broke, the leading horse, urging, tipping,
// the health and stamina of the team, and the reins between the wagon's rein points and the driver's hands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/fixed_joint.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_harness.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_wagon.hpp"

namespace kvtest {
namespace {

using engine::Vector3;

// Builds floating wagons with hinged horses, then drives, breaks, tips or destroys them and checks
// which horse leads, which are let go and where straps and reins hang. Wagon fills the seats, rein
// points and horse slots before it calls OnAwakeVehicle, and Horse places the straps before
// LoadParams. Harnessed horses share the wagon's input object, and a horse let go gets another.
// ParentOf makes the movement of straps and reins visible, since they change hands by changing
// their parent in the hierarchy.
class WagonTest : public UseTest
{
protected:
    // a floating wagon body with a driver seat, rein points and `horses` harnessed horses side by side ahead of it,
    // each tied by a hinge about the upright of the given break force, each with a strap of type Front and both reins
    TQ::SC_Wagon* Wagon(int horse_count, float break_force = engine::kInfiniteForce)
    {
        engine::Object* object = engine::Object::Create("Wagon");
        object->transform.SetPosition({0, 1, 6});
        auto* body = object->AddComponent<engine::Rigidbody>();
        // Without gravity the wagon stays at height 1 with no wheels or ground under it, so
        // movement comes from what a test does to it.
        body->SetUseGravity(false);
        object->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 0.5f, 3.4f});
        auto* wagon = object->AddComponent<TQ::SC_Wagon>();
        TQ::SC_Vehicle::ClassPlace seat;
        seat.driveable = true;
        seat.point = engine::Object::Create("Seat", object->transform);
        // This becomes place 0, the one the tests pass to SetMan.
        wagon->places.push_back(seat);
        wagon->rein_point_l = engine::Object::Create("Rein_Point_L", object->transform);
        wagon->rein_point_r = engine::Object::Create("Rein_Point_R", object->transform);
        for (int i = 0; i < horse_count; ++i) {
            TQ::SC_Wagon::ClassHorse slot;
            // Horses stand 1.5 apart and 3 ahead of the wagon's centre: indices 0, 1 and 2 give x
            // of -0.75, 0.75 and 2.25.
            slot.horse = Horse(*object, {static_cast<float>(i) * 1.5f - 0.75f, 1, 9});
            auto* joint = object->AddComponent<engine::HingeJoint>();
            joint->SetAxis(Vector3::up);
            // The horse's world x can serve as the anchor's x because the wagon stands at x 0
            // without rotation. The 2 along z puts the hinge at world z 8, between the wagon's
            // front at 7.7 and the horse's rear at 8.15.
            joint->SetAnchor({slot.horse->GetTransform().Position().x, 0, 2});
            joint->SetConnectedBody(slot.horse->GetComponent<engine::Rigidbody>());
            // The default of infinite force keeps the hinge whole under any pull; a test that
            // wants horses to tear loose passes a small value.
            joint->SetBreakForce(break_force);
            // All hinges sit on the wagon object, so the slot has to remember which one belongs to
            // its horse.
            slot.joint = joint;
            TQ::SC_Harness::ClassPoint front;
            // The same type as the strap that Horse adds, so each slot has a point for its horse's
            // strap to hang on.
            front.type = TQ::SC_Harness::EnumPoint::Front;
            front.point = engine::Object::Create("Harness_Point_" + std::to_string(i), object->transform);
            slot.harness_points.push_back(front);
            wagon->horses.push_back(slot);
        }
        // Comes last, when seats, rein points and horse slots are complete.
        wagon->OnAwakeVehicle();
        return wagon;
    }

    // a horse under the wagon in the scene data, with a floating body, a strap and both reins on it
    static TQ::SC_Horse* Horse(engine::Object& wagon, const Vector3& position)
    {
        engine::Object* object = engine::Object::Create("Horse", wagon.transform);
        // A world position, so the wagon's own offset as parent does not shift the horse.
        object->transform.SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        object->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.0f, 1.7f});
        auto* horse = object->AddComponent<TQ::SC_Horse>();
        auto* harness = object->AddComponent<TQ::SC_Harness>();
        harness->rein_l = Strap(*object, "Rein_L", {-0.2f, 1.2f, 0.8f});
        harness->rein_r = Strap(*object, "Rein_R", {0.2f, 1.2f, 0.8f});
        TQ::SC_Harness::ClassPoint strap;
        strap.type = TQ::SC_Harness::EnumPoint::Front;
        strap.point = Strap(*object, "Strap", {0, 0.5f, -0.8f});
        harness->points.push_back(strap);
        // Called once reins and strap stand at their places on the horse. Tests later expect them
        // back at exactly these local positions, so moving one after this call would blur what its
        // rest pose is.
        harness->LoadParams();
        horse->harness = harness;
        return horse;
    }

    // Places the strap in the local space of its owner, so its rest pose holds wherever the horse
    // stands or turns.
    static engine::Object* Strap(engine::Object& on, const std::string& name, const Vector3& local)
    {
        engine::Object* strap = engine::Object::Create(name, on.transform);
        strap->transform.SetLocalPosition(local);
        strap->transform.SetLocalEulerAngles({0, 30, 0});
        return strap;
    }

    static TQ::SC_Harness* HarnessOf(TQ::SC_Horse* horse) { return horse->harness.Get(); }

    // Gives null for an object at the top of the hierarchy, which the tests read as being let go
    // into the world.
    static const engine::Object* ParentOf(const engine::Object* object)
    {
        const engine::Transform* parent = object->transform.Parent();
        return parent != nullptr ? &parent->GetObject() : nullptr;
    }
};

TEST_F(WagonTest, At_start_the_horses_move_on_their_own_with_straps_on_the_wagon_and_reins_on_its_rein_points)
{
    TQ::SC_Wagon* wagon = Wagon(2);
    Frames(1);
    for (const auto& slot : wagon->horses) {
        TQ::SC_Horse* horse = slot.horse.Get();
        ASSERT_NE(horse, nullptr);
        EXPECT_EQ(ParentOf(&horse->GetObject()), nullptr) << "out of the wagon's hierarchy";
        TQ::SC_Harness* harness = HarnessOf(horse);
        // The strap has left the horse and hangs exactly on the wagon's point, at local zero,
        // while the horse itself is no child of the wagon.
        EXPECT_EQ(ParentOf(harness->points[0].point.Get()), slot.harness_points[0].point.Get());
        EXPECT_EQ(harness->points[0].point->transform.LocalPosition(), Vector3::zero);
        EXPECT_EQ(ParentOf(harness->rein_l.Get()), wagon->rein_point_l.Get());
        EXPECT_EQ(ParentOf(harness->rein_r.Get()), wagon->rein_point_r.Get());
        // Both sides hold the same input object, so what is written to the wagon's input reaches
        // the horses without copying.
        EXPECT_EQ(horse->move.input, wagon->move.input) << "the horses walk by the wagon's input";
    }
    EXPECT_EQ(wagon->current_horse.Get(), wagon->horses[0].horse.Get()) << "the first horse leads";
}

TEST_F(WagonTest, Two_joints_that_break_in_one_frame_let_their_horses_go_one_a_frame)
{
    // A break force of 1 lets the slightest real pull tear the hinges.
    TQ::SC_Wagon* wagon = Wagon(2, 1.0f);
    Frames(1);
    TQ::SC_Horse* first = wagon->horses[0].horse.Get();
    TQ::SC_Horse* second = wagon->horses[1].horse.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // both horses bolt: the next physics step breaks both joints
    for (TQ::SC_Horse* horse : {first, second}) {
        horse->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
    }
    Frames(1);
    EXPECT_EQ(wagon->horses[0].horse.Get(), nullptr) << "the first horse goes in the frame its joint broke";
    // Its joint is broken as well, yet the slot is still filled: one horse is released per frame,
    // so for a frame a slot can hold a horse with no joint.
    EXPECT_NE(wagon->horses[1].horse.Get(), nullptr) << "the second waits for the next frame";
    // The lead does not pass to the second horse in this frame, unlike when a leader dies with a
    // sound horse beside it.
    EXPECT_EQ(wagon->current_horse.Get(), nullptr) << "the leading horse went";
    EXPECT_NE(first->move.input, wagon->move.input) << "an input of its own";
    const TQ::SC_Harness* harness = HarnessOf(first);
    EXPECT_EQ(ParentOf(harness->points[0].point.Get()), &first->GetObject()) << "the strap back on the horse";
    // The local position that Horse gave the strap, restored after it hung at zero on the wagon's
    // point.
    EXPECT_EQ(harness->points[0].point->transform.LocalPosition(), Vector3(0, 0.5f, -0.8f));
    EXPECT_EQ(ParentOf(harness->rein_l.Get()), &first->GetObject());
    // The second slot still counts as a horse that can pull; a frame later, with both slots empty,
    // the answer turns false.
    EXPECT_TRUE(wagon->CanMove());

    Frames(1);
    EXPECT_EQ(wagon->horses[1].horse.Get(), nullptr);
    EXPECT_NE(second->move.input, wagon->move.input);
    EXPECT_FALSE(wagon->CanMove()) << "no horse is left";
    // Emptied slots add nothing, so the totals fall to 0 although the list still has two slots.
    EXPECT_EQ(wagon->GetHealth(), 0);
    EXPECT_EQ(wagon->GetStaminaMax(), 0);
}

TEST_F(WagonTest, When_the_leading_horse_dies_the_next_living_one_leads_in_the_same_frame)
{
    TQ::SC_Wagon* wagon = Wagon(3);
    Frames(1);
    TQ::SC_Horse* first = wagon->horses[0].horse.Get();
    ASSERT_EQ(wagon->current_horse.Get(), first);
    // The second horse dies too, so the lead has to skip a dead candidate and reach index 2.
    wagon->horses[1].horse->dead = true;
    first->dead = true;
    Frames(1);
    EXPECT_EQ(wagon->current_horse.Get(), wagon->horses[2].horse.Get());
    EXPECT_EQ(wagon->horses[0].horse.Get(), first) << "a dead horse stays in its slot";
}

TEST_F(WagonTest, The_other_horses_turn_toward_the_leading_horse_heading)
{
    TQ::SC_Wagon* wagon = Wagon(2);
    // each horse on a pivot of its own, free to turn about its upright
    for (auto& slot : wagon->horses) {
        // The hinges to the wagon would hold the horses in line. Each gets a pivot with no
        // connected body instead, stored in the slot before the next frame so that the horse is
        // not taken for one whose joint broke.
        engine::Destroy(slot.joint.Get());
        auto* pivot = slot.horse->GetObject().AddComponent<engine::HingeJoint>();
        pivot->SetAxis(Vector3::up);
        slot.joint = pivot;
    }
    Frames(1);
    TQ::SC_Horse* leader = wagon->horses[0].horse.Get();
    TQ::SC_Horse* other = wagon->horses[1].horse.Get();
    ASSERT_NE(other, nullptr);
    leader->GetComponent<engine::Rigidbody>()->SetRotation(engine::Quaternion::Euler(0, 40, 0));
    // 30 frames are 0.6 s. Closing 5 parts a second of the gap leaves about a twentieth of 40
    // degrees, some 2 degrees, which fits the tolerance of 3 below.
    Frames(30);
    // The leader must keep its heading: the others turn to it, and it is not drawn back toward
    // them.
    ASSERT_NEAR(leader->GetTransform().EulerAngles().y, 40.0f, 0.5f);
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 40.0f, 3.0f) << "about 5 a second of the gap";
    EXPECT_NEAR(other->GetTransform().EulerAngles().x, 0.0f, 0.5f) << "keeping its own pitch";
}

TEST_F(WagonTest, GetHealth_sums_the_living_horses_and_stamina_sums_whole_values)
{
    TQ::SC_Wagon* wagon = Wagon(2);
    TQ::SC_Horse* a = wagon->horses[0].horse.Get();
    TQ::SC_Horse* b = wagon->horses[1].horse.Get();
    a->health = 80;
    a->health_max = 100;
    b->health = 0;
    b->dead = true;
    b->health_max = 120;
    a->stamina.value = 40.9f;
    b->stamina.value = 10.5f;
    a->stamina.max = 100;
    b->stamina.max = 50;
    // No frame has run since the fields were set: the sums are taken from the horses at the moment
    // of the call.
    EXPECT_EQ(wagon->GetHealth(), 80);
    // The maximum counts the dead horse too, 100 + 120, while the current health above comes from
    // the living one alone.
    EXPECT_EQ(wagon->GetHealthMax(), 220);
    // Each horse's value is cut to a whole number before adding; adding first would give 51.4 and
    // so 51. The dead horse's stamina is included.
    EXPECT_EQ(wagon->GetStamina(), 50) << "40 + 10";
    EXPECT_EQ(wagon->GetStaminaMax(), 150);

    // With no horses the sums are 0, not an error, and the wagon cannot move.
    TQ::SC_Wagon* bare = Wagon(0);
    EXPECT_EQ(bare->GetHealth(), 0);
    EXPECT_EQ(bare->GetHealthMax(), 0);
    EXPECT_EQ(bare->GetStamina(), 0);
    EXPECT_FALSE(bare->CanMove());
}

TEST_F(WagonTest, A_roll_beyond_the_fall_angle_tips_the_wagon_and_lets_the_horses_go)
{
    struct Case
    {
        float roll;
        bool falls;
    };
    // The limit is 45 degrees to either side, and 45 itself still stands. Angles past a half turn
    // count as negative: 315 is -45 and holds, 300 is -60 and falls.
    for (const Case c : {Case{45, false}, Case{46, true}, Case{-46, true}, Case{315, false}, Case{300, true}}) {
        engine::Loop::Reset();
        engine::Physics::Reset();
        TQ::SC_Wagon* wagon = Wagon(1);
        // A kinematic body keeps the roll it is given; otherwise physics and the hinge could turn
        // it before the check.
        wagon->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        Frames(1);
        wagon->GetTransform().SetEulerAngles({0, 0, c.roll});
        Frames(1);
        EXPECT_EQ(wagon->fall, c.falls) << c.roll;
        EXPECT_EQ(wagon->horses[0].horse.Get() == nullptr, c.falls) << c.roll;
    }
}

TEST_F(WagonTest, Tipping_over_throws_the_driver_once_and_destroying_the_wagon_takes_its_horses)
{
    TQ::SC_Wagon* wagon = Wagon(2);
    TQ::SC_Man* driver = SpawnMan({3, 0, 6});
    ASSERT_NE(driver, nullptr);
    Frames(1);
    ASSERT_TRUE(wagon->SetMan(0, driver, false));
    wagon->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 4});
    // Called directly with the wagon upright, so the fall's effects are tested apart from the roll
    // that normally brings it about.
    wagon->Fall();
    EXPECT_TRUE(wagon->fall);
    EXPECT_TRUE(driver->ragdoll) << "thrown off";
    EXPECT_FALSE(wagon->CanMove()) << "the horses let go";
    wagon->Fall();
    EXPECT_TRUE(wagon->fall) << "a second fall changes nothing";

    TQ::SC_Wagon* other = Wagon(2);
    Frames(1);
    // References, not plain pointers, because the objects are about to be destroyed and a
    // reference then reads as null.
    const engine::Ref<TQ::SC_Horse> a = other->horses[0].horse;
    const engine::Ref<TQ::SC_Horse> b = other->horses[1].horse;
    const engine::Ref<TQ::SC_Wagon> self = other;
    // The horses left the wagon's hierarchy at the start, so removing the wagon object would not
    // take them along; this call has to see to them itself.
    other->Destroy();
    Frames(2);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(self.Get(), nullptr);
}

TEST_F(WagonTest, A_broken_wheel_leaves_the_wagon_once)
{
    TQ::SC_Wagon* wagon = Wagon(0);
    engine::Object* wheel = engine::Object::Create("Wheel", wagon->GetObject().transform);
    wheel->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    // The wheel carries its joint and names the wagon as the connected body, the reverse of the
    // horses' hinges.
    auto* joint = wheel->AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(wagon->GetComponent<engine::Rigidbody>());
    TQ::SC_Wagon::ClassWheel record;
    record.wheel = wheel;
    record.joint = joint;
    wagon->wheels.push_back(record);
    // Frames with a sound joint come first, so that the later Broken can only come from losing it.
    Frames(2);
    EXPECT_EQ(wagon->wheels[0].condition, TQ::SC_Wagon::ClassWheel::EnumCondition::Normal);
    // Removing the joint has the same effect on the record as a break: its reference becomes
    // empty.
    engine::Destroy(joint);
    Frames(2);
    EXPECT_EQ(wagon->wheels[0].condition, TQ::SC_Wagon::ClassWheel::EnumCondition::Broken);
    EXPECT_EQ(ParentOf(wheel), nullptr);
    // Counted after the wheel was handed over, so any growth in later frames would mean it is
    // registered again and again.
    const std::size_t garbage = hub->garbage_objects.size();
    Frames(2);
    EXPECT_EQ(hub->garbage_objects.size(), garbage) << "handed to the clean-up once";
}

TEST_F(WagonTest, The_reins_go_to_the_drivers_hands_and_back_to_the_rein_points)
{
    TQ::SC_Wagon* wagon = Wagon(2);
    TQ::SC_Man* driver = SpawnMan({3, 0, 6});
    ASSERT_NE(driver, nullptr);
    Frames(1);
    ASSERT_NE(driver->Reins_L(), nullptr);
    // No frame runs before the checks, so the reins must change hands within SetMan itself.
    ASSERT_TRUE(wagon->SetMan(0, driver, false));
    for (const auto& slot : wagon->horses) {
        const TQ::SC_Harness* harness = HarnessOf(slot.horse.Get());
        // The reins of both horses end in the same pair of hands.
        EXPECT_EQ(ParentOf(harness->rein_l.Get()), &driver->Reins_L()->GetObject());
        EXPECT_EQ(ParentOf(harness->rein_r.Get()), &driver->Reins_R()->GetObject());
    }
    // A null man empties the seat, and the reins return to the wagon's points rather than to the
    // horses.
    ASSERT_TRUE(wagon->SetMan(0, nullptr, false));
    for (const auto& slot : wagon->horses) {
        const TQ::SC_Harness* harness = HarnessOf(slot.horse.Get());
        EXPECT_EQ(ParentOf(harness->rein_l.Get()), wagon->rein_point_l.Get());
        EXPECT_EQ(ParentOf(harness->rein_r.Get()), wagon->rein_point_r.Get());
    }
}

TEST_F(WagonTest, Taking_the_saddle_puts_the_reins_in_the_riders_hands_and_leaving_it_puts_them_back)
{
    // Horse needs a parent to be created under; this object fills that role for a horse without a
    // wagon.
    engine::Object* stand = engine::Object::Create("Stand");
    TQ::SC_Horse* horse = Horse(*stand, {0, 0, 4});
    // Detached with its world position kept, so the horse stands free at the top of the hierarchy.
    horse->GetTransform().SetParent(nullptr, true);
    auto* rider = horse->GetObject().AddComponent<TQ::SC_Rider>();
    TQ::SC_Vehicle::ClassPlace saddle;
    saddle.driveable = true;
    saddle.point = engine::Object::Create("Saddle", horse->GetObject().transform);
    rider->places.push_back(saddle);
    rider->OnAwakeVehicle();
    TQ::SC_Man* man = SpawnMan({2, 0, 4});
    ASSERT_NE(man, nullptr);
    Frames(1);
    const TQ::SC_Harness* harness = HarnessOf(horse);
    ASSERT_TRUE(rider->SetMan(0, man, false));
    EXPECT_EQ(ParentOf(harness->rein_l.Get()), &man->Reins_L()->GetObject());
    EXPECT_EQ(ParentOf(harness->rein_r.Get()), &man->Reins_R()->GetObject());
    ASSERT_TRUE(rider->SetMan(0, nullptr, false));
    // A ridden horse has no rein points to return to, so the reins go back onto the horse itself.
    EXPECT_EQ(ParentOf(harness->rein_l.Get()), &horse->GetObject());
    EXPECT_EQ(harness->rein_l->transform.LocalPosition(), Vector3(-0.2f, 1.2f, 0.8f)) << "at its rest pose";
    EXPECT_EQ(ParentOf(harness->rein_r.Get()), &horse->GetObject());
}

TEST_F(WagonTest, The_driver_urges_every_seven_seconds_while_accelerating_or_pushing_on_slowly)
{
    struct Case
    {
        const char* what;
        float forward;
        bool accelerate;
        float speed;
        int urges;
    };
    // 15 s of driving: at 0, 7 and 14 s
    for (const Case c : {Case{"accelerate at full speed", 0, true, 6, 3}, Case{"pushing on slowly", 0.5f, false, 1, 3},
                         Case{"pushing on at speed", 0.5f, false, 3, 0}, Case{"barely pushing", 0.2f, false, 1, 0}}) {
        // Timers, bodies and men of the previous row must not carry over. The reset also takes the
        // hub and the ground, which is why both are built again before the wagon.
        engine::Loop::Reset();
        engine::Physics::Reset();
        hub = CreateMenHub(kGroundMask);
        ground = Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        TQ::SC_Wagon* wagon = Wagon(1);
        TQ::SC_Man* driver = SpawnMan({3, 0, 6});
        Frames(1);
        ASSERT_TRUE(wagon->SetMan(0, driver, false));
        auto* body = wagon->GetComponent<engine::Rigidbody>();
        int urges = 0;
        // Taken before the first driven frame, so that the urge at 0 s is counted too.
        float last = wagon->timer_horse_urge;
        // 750 frames at 50 a second make the 15 s.
        for (int i = 0; i < 15 * 50; ++i) {
            // Written anew before each frame, so the intended input holds even if something else
            // changes it in between.
            wagon->move.input->axis = Vector3(0, 0, c.forward);
            wagon->move.input->accelerate = c.accelerate;
            // the team runs at the speed: wagon and horse
            body->SetVelocity(wagon->GetTransform().Rotation() * Vector3(0, 0, c.speed));
            wagon->horses[0].horse->GetComponent<engine::Rigidbody>()->SetVelocity(body->Velocity());
            Frames(1);
            // An urge is recognised by the timer going up from one frame to the next; a timer that
            // falls or stands still counts as none.
            urges += wagon->timer_horse_urge > last ? 1 : 0;
            last = wagon->timer_horse_urge;
        }
        EXPECT_EQ(urges, c.urges) << c.what;
    }
}

} // namespace
} // namespace kvtest
