// Joints: a chain that holds, limits, motors and drives, breaking and removal.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using kvtest::PhysicsTest;

namespace {

// Builds jointed bodies, steps the world and compares positions, angles and forces with what the
// joint should allow, within tolerances that leave room for the solver's error. A joint without a
// connected body holds its own body to the world. Connected bodies are mostly kinematic, so
// whatever moves is the joint's doing. BreakListener keeps the force of each break it is told of,
// so a test can check both how often a joint broke and how hard it was pulled.
class BreakListener : public Component
{
    KV_COMPONENT(BreakListener, Component)
    KV_METHODS(KV_METHOD(OnJointBreak))

public:
    // Named in KV_METHODS and not marked as an override, so a rename has to change both places.
    void OnJointBreak(float force) { forces.push_back(force); }
    std::vector<float> forces;
};

} // namespace

TEST_F(PhysicsTest, A_chain_of_hinges_hangs_from_the_world_and_keeps_its_links)
{
    // five links of 1 unit hanging down from y = 10, the first one on the world
    std::vector<Rigidbody*> links;
    for (int i = 0; i < 5; ++i) {
        // Link i has its centre at 9.5 - i and its pin half a unit higher, at 10 - i. Link 1 is
        // thus pinned at y = 9, the lower end of link 0.
        Rigidbody* link =
            BoxBody("Link" + std::to_string(i), {0.0f, 9.5f - static_cast<float>(i), 0.0f}, {0.2f, 1.0f, 0.2f});
        auto* hinge = link->GetObject().AddComponent<HingeJoint>();
        hinge->SetAnchor({0.0f, 0.5f, 0.0f});
        hinge->SetAxis({0.0f, 0.0f, 1.0f});
        // The link is pushed into the vector only after this line, so back() is the one above it.
        // For the first link the vector is still empty and back() would be undefined, hence the
        // null, which pins it to the world.
        hinge->SetConnectedBody(i == 0 ? nullptr : links.back());
        links.push_back(link);
    }
    links.back()->AddForce({5.0f, 0.0f, 0.0f}, ForceMode::VelocityChange); // swing it
    Steps(200);
    EXPECT_EQ(5, Physics::JointCount());
    // Carries the expected pin down the chain: first the world point, then the lower end of each
    // link, against which the next link's upper end is measured.
    Vector3 top(0.0f, 10.0f, 0.0f);
    for (Rigidbody* link : links) {
        const Vector3 upper = link->GetTransform().TransformPoint({0.0f, 0.5f, 0.0f});
        EXPECT_LT(Vector3::Distance(upper, top), 0.05f) << link->GetObject().Name() << " stays on its pin";
        EXPECT_NEAR(link->GetTransform().Position().z, 0.0f, 1e-3f) << "a hinge about z swings in the x-y plane";
        top = link->GetTransform().TransformPoint({0.0f, -0.5f, 0.0f});
    }
    // After the loop this is the free end of the last link. Hanging straight it would be at y = 5,
    // so 8 leaves room for the swing.
    EXPECT_LT(top.y, 8.0f) << "the chain hangs down";
}

TEST_F(PhysicsTest, A_hinge_keeps_within_its_limits_and_its_motor_turns_it_the_way_it_says)
{
    Physics::SetGravity(Vector3::zero);
    struct Case
    {
        float min;
        float max;
        float push; // angular velocity about the hinge axis
    };
    // The limits are uneven, so a joint that mixed up its two ends or the sign of its angle would
    // stop at the wrong one.
    for (const Case& c : std::vector<Case>{{-10.0f, 30.0f, 5.0f}, {-10.0f, 30.0f, -5.0f}}) {
        Rigidbody* door = BoxBody("Door", {0.5f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.1f});
        auto* hinge = door->GetObject().AddComponent<HingeJoint>();
        // The door is 1 wide with its centre at x = 0.5, so this anchor puts the hinge on its edge
        // at x = 0.
        hinge->SetAnchor({-0.5f, 0.0f, 0.0f});
        hinge->SetAxis({0.0f, 1.0f, 0.0f});
        hinge->SetUseLimits(true);
        hinge->SetLimits({c.min, c.max});
        Steps(1);
        door->SetAngularVelocity({0.0f, c.push, 0.0f});
        Steps(60);
        const float limit = c.push > 0.0f ? c.max : c.min;
        EXPECT_NEAR(hinge->Angle(), limit, 2.5f) << "pushed " << c.push << " it rests on its limit";
        // Folds the yaw into -180 to 180, so that a door turned to 350 degrees compares as -10
        // with the hinge's signed angle.
        const float yaw = Mathf::DeltaAngle(0.0f, door->GetTransform().EulerAngles().y);
        EXPECT_NEAR(yaw, hinge->Angle(), 0.5f) << "the angle is the body's own turn about the axis";
        DestroyImmediate(&door->GetObject());
    }

    Rigidbody* wheel = BoxBody("Wheel", Vector3::zero, {1.0f, 1.0f, 0.2f});
    auto* axle = wheel->GetObject().AddComponent<HingeJoint>();
    axle->SetAxis({0.0f, 0.0f, 1.0f});
    axle->SetUseMotor(true);
    axle->SetMotor({90.0f, 100.0f, false});
    Steps(50);
    EXPECT_NEAR(axle->Velocity(), 90.0f, 2.0f) << "degrees per second about the axis";
    EXPECT_GT(axle->Angle(), 45.0f);

    // The motor has to be off and the wheel stopped before the spring is judged. The wheel is then
    // more than 45 degrees from rest, so the return to 0 is real movement.
    axle->SetUseMotor(false);
    axle->SetUseSpring(true);
    axle->SetSpring({50.0f, 5.0f, 0.0f});
    wheel->SetAngularVelocity(Vector3::zero);
    Steps(300);
    EXPECT_NEAR(axle->Angle(), 0.0f, 2.0f) << "the spring pulls it back to its target";
}

TEST_F(PhysicsTest, A_character_joint_twists_only_between_its_low_and_high_limits)
{
    Physics::SetGravity(Vector3::zero);
    Rigidbody* torso = BoxBody("Torso", Vector3::zero, {0.4f, 0.6f, 0.3f}, 10.0f);
    // Keeps the torso where it is, so the shoulder stays at a known point and the arm alone takes
    // up the spin.
    torso->SetKinematic(true);
    for (const float spin : {6.0f, -6.0f}) {
        Rigidbody* arm = BoxBody("Arm", {0.0f, -0.8f, 0.0f}, {0.15f, 1.0f, 0.15f});
        auto* joint = arm->GetObject().AddComponent<CharacterJoint>();
        joint->SetConnectedBody(torso);
        // The arm's centre is at y = -0.8 and its upper end half a unit higher, at -0.3, which is
        // also the torso's lower face. The pin check below uses that point.
        joint->SetAnchor({0.0f, 0.5f, 0.0f});
        // The twist axis runs along the arm, so a spin about y is pure twist and does not touch
        // the swing limits.
        joint->SetAxis({0.0f, 1.0f, 0.0f});
        joint->SetSwingAxis({1.0f, 0.0f, 0.0f});
        joint->SetHighTwistLimit({60.0f});
        joint->SetLowTwistLimit({-10.0f});
        Steps(1);
        arm->SetAngularVelocity({0.0f, spin, 0.0f});
        Steps(40);
        const float twist = joint->TwistAngle();
        EXPECT_NEAR(twist, spin > 0.0f ? 60.0f : -10.0f, 4.0f) << "spun " << spin;
        const Vector3 pin = arm->GetTransform().TransformPoint({0.0f, 0.5f, 0.0f});
        EXPECT_LT(Vector3::Distance(pin, {0.0f, -0.3f, 0.0f}), 0.02f) << "the arm stays on the shoulder";
        DestroyImmediate(&arm->GetObject());
    }
}

TEST_F(PhysicsTest, A_configurable_joint_drive_pulls_its_body_to_the_target_with_bounded_force)
{
    Physics::SetGravity(Vector3::zero);
    // Both an unbounded and a bounded drive must end at the same place, since the bound is large
    // enough for this load.
    for (const float maximum_force : {kInfiniteForce, 1000.0f}) {
        Rigidbody* anchor = BoxBody("Anchor", Vector3::zero, Vector3::one, 10.0f);
        anchor->SetKinematic(true);
        Rigidbody* pelvis = BoxBody("Pelvis", {2.0f, 0.0f, 0.0f}, Vector3::one, 10.0f);
        auto* joint = pelvis->GetObject().AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(anchor);
        joint->SetAutoConfigureConnectedAnchor(false);
        // Pins the connected anchor to the anchor body's centre, so the pelvis begins with an
        // offset of 2 along x for the drives to remove.
        joint->SetConnectedAnchor(Vector3::zero);
        for (int axis = 0; axis < 3; ++axis) {
            joint->SetDrive(axis, {500.0f, 50.0f, maximum_force});
        }
        Steps(1);
        EXPECT_NEAR(joint->CurrentOffset().x, 2.0f, 0.05f) << "starts two units from the anchor";
        Steps(250);
        EXPECT_LT(Vector3::Distance(pelvis->GetTransform().Position(), Vector3::zero), 0.02f)
            << "pulled onto the anchor, maximum force " << maximum_force;
        // The target is in the same frame as CurrentOffset: once settled, both read (0, 0.5, 0),
        // and with the anchor at the origin the pelvis is at y = 0.5.
        joint->SetTargetPosition({0.0f, 0.5f, 0.0f});
        Steps(250);
        EXPECT_LT(Vector3::Distance(joint->CurrentOffset(), {0.0f, 0.5f, 0.0f}), 0.02f) << "then held at the target";
        EXPECT_NEAR(pelvis->GetTransform().Position().y, 0.5f, 0.02f);
        DestroyImmediate(&pelvis->GetObject());
        DestroyImmediate(&anchor->GetObject());
    }

    // a weak drive cannot hold against a steady pull
    Rigidbody* anchor = BoxBody("Anchor", Vector3::zero, Vector3::one, 10.0f);
    anchor->SetKinematic(true);
    Rigidbody* load = BoxBody("Load", Vector3::zero, Vector3::one, 1.0f);
    auto* joint = load->GetObject().AddComponent<ConfigurableJoint>();
    joint->SetConnectedBody(anchor);
    // Only the x axis is driven, with its force capped at 2. Against a pull of 5 that leaves at
    // least 3 N on 1 kg, so the load drifts away however far it is from the target.
    joint->SetDrive(0, {1000.0f, 10.0f, 2.0f});
    Steps(1);
    for (int i = 0; i < 50; ++i) {
        // Renewed before each step to keep the pull steady.
        load->AddForce({5.0f, 0.0f, 0.0f});
        Steps(1);
    }
    EXPECT_GT(load->GetTransform().Position().x, 1.0f) << "5 N against at most 2 N";
}

TEST_F(PhysicsTest, A_fixed_joint_carries_its_body_along)
{
    Rigidbody* carrier = BoxBody("Carrier", Vector3::zero);
    carrier->SetKinematic(true);
    Rigidbody* load = BoxBody("Load", {0.0f, 2.0f, 0.0f});
    load->GetObject().AddComponent<FixedJoint>()->SetConnectedBody(carrier);
    for (int i = 0; i < 50; ++i) {
        // Fifty moves of 0.05 add up to 2.5 along x. The load should follow by the same amount
        // while keeping its 2 units of height above the carrier.
        carrier->MovePosition(carrier->Position() + Vector3(0.05f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(load->GetTransform().Position().x, 2.5f, 0.05f);
    EXPECT_NEAR(load->GetTransform().Position().y, 2.0f, 0.05f) << "held up against gravity";
}

TEST_F(PhysicsTest, A_joint_pulled_past_its_break_force_breaks_tells_its_object_and_goes)
{
    struct Case
    {
        float break_force;
        bool breaks;
    };
    // A weight of 1 kg pulls with 9.81, which lies between the two break forces: 50 holds and 5
    // gives way.
    for (const Case& c : std::vector<Case>{{50.0f, false}, {5.0f, true}}) {
        Rigidbody* weight = BoxBody("Weight", {0.0f, 5.0f, 0.0f}, Vector3::one, 1.0f);
        auto* listener = weight->GetObject().AddComponent<BreakListener>();
        auto* joint = weight->GetObject().AddComponent<FixedJoint>();
        joint->SetBreakForce(c.break_force); // gravity pulls with 9.81
        // Turns null once the joint is destroyed, whereas the raw pointer would dangle. That is
        // why the joint is read again only in the branch where it did not break.
        Ref<Joint> ref(joint);
        Steps(30);
        EXPECT_EQ(c.breaks, ref.Get() == nullptr) << "break force " << c.break_force;
        EXPECT_EQ(c.breaks ? 1u : 0u, listener->forces.size());
        if (c.breaks) {
            EXPECT_GT(listener->forces.front(), 5.0f);
            EXPECT_LT(weight->GetTransform().Position().y, 4.0f) << "it falls once free";
        } else {
            EXPECT_NEAR(weight->GetTransform().Position().y, 5.0f, 0.01f);
            EXPECT_NEAR(joint->CurrentForce().y, 9.81f, 0.2f) << "the link holds the weight up";
        }
        DestroyImmediate(&weight->GetObject());
    }
}

TEST_F(PhysicsTest, Removing_a_joint_or_its_connected_body_lets_go)
{
    Rigidbody* top = BoxBody("Top", {0.0f, 5.0f, 0.0f});
    top->SetKinematic(true);
    Rigidbody* hanging = BoxBody("Hanging", {0.0f, 3.0f, 0.0f});
    auto* joint = hanging->GetObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(top);
    Steps(10);
    EXPECT_EQ(1, Physics::JointCount());
    EXPECT_NEAR(hanging->GetTransform().Position().y, 3.0f, 0.01f);
    Destroy(joint);
    Steps(20);
    EXPECT_EQ(0, Physics::JointCount());
    EXPECT_LT(hanging->GetTransform().Position().y, 2.5f);

    Rigidbody* other = BoxBody("Other", {5.0f, 3.0f, 0.0f});
    // The first joint is gone by now, so the count of 1 below is this hinge alone.
    other->GetObject().AddComponent<HingeJoint>()->SetConnectedBody(top);
    Steps(2);
    EXPECT_EQ(1, Physics::JointCount());
    // The hinge component stays on the other body, but its link has to go with the body it was
    // connected to.
    DestroyImmediate(&top->GetObject());
    Steps(2);
    EXPECT_EQ(0, Physics::JointCount()) << "no link to a body that is gone";
}

TEST_F(PhysicsTest, A_joint_adds_the_body_it_needs)
{
    Object* bone = Object::Create("Bone");
    bone->AddComponent<CapsuleCollider>();
    // No Rigidbody was added by hand. Adding the joint must bring one, and after a step the joint
    // counts even without a connected body.
    bone->AddComponent<CharacterJoint>();
    EXPECT_NE(nullptr, bone->GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_EQ(1, Physics::JointCount());
}
