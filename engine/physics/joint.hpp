#pragma once
// Joints: a link between the body on the joint's object and a connected body (or the world when none is
// connected). A joint needs a Rigidbody on its object and adds one when it has none. The joint's frame is its
// anchor and axes, taken in the object's space; the pose the two bodies have when the joint is built (at the
// next physics step after a change) is its rest pose, from which its angles are measured.
//
// A joint whose connected body is destroyed lets go (it is not pinned to the world instead); connecting it again,
// or to the world with SetConnectedBody(nullptr), links it anew.
//
// A joint whose force or torque exceeds its break force or break torque breaks: its link goes at once, the
// object's components get the method call "OnJointBreak" with the force (a float) and the joint component is
// destroyed at the end of the frame.

#include <limits>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

namespace physics_internal {
struct JointLink;
struct JointState;
struct World;
} // namespace physics_internal

inline constexpr float kInfiniteForce = std::numeric_limits<float>::infinity();

// angular limits of a hinge, degrees
struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float contact_distance = 0.0f;
    KV_FIELDS(JointLimits, min, max, bounciness, contact_distance)
};

// a spring towards a target angle (degrees) of a hinge
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float target_position = 0.0f;
    KV_FIELDS(JointSpring, spring, damper, target_position)
};

// a motor turning a hinge at a target speed (degrees per second) with at most a force
struct JointMotor
{
    float target_velocity = 0.0f;
    float force = 0.0f;
    bool free_spin = false;
    KV_FIELDS(JointMotor, target_velocity, force, free_spin)
};

// one limit of a character or configurable joint: degrees for angles, units for distances
struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contact_distance = 0.0f;
    KV_FIELDS(SoftJointLimit, limit, bounciness, contact_distance)
};

// a position drive of a configurable joint: a spring and damper towards the target, with at most a force
struct JointDrive
{
    float position_spring = 0.0f;
    float position_damper = 0.0f;
    float maximum_force = kInfiniteForce;
    KV_FIELDS(JointDrive, position_spring, position_damper, maximum_force)
};

class Joint : public Component
{
    KV_COMPONENT(Joint, Component)

public:
    Joint();
    ~Joint() override;

    // the other body; null links to the world
    Rigidbody* ConnectedBody() const { return connected_body.Get(); }
    void SetConnectedBody(Rigidbody* body);
    // the joint's point, in the object's space
    const Vector3& Anchor() const { return anchor; }
    void SetAnchor(const Vector3& value);
    // the joint's main axis, in the object's space
    const Vector3& Axis() const { return axis; }
    void SetAxis(const Vector3& value);
    // the joint's point on the connected body, in its space (in world space without one); computed from the
    // rest pose while auto_configure_connected_anchor is set
    const Vector3& ConnectedAnchor() const { return connected_anchor; }
    void SetConnectedAnchor(const Vector3& value);
    bool AutoConfigureConnectedAnchor() const { return auto_configure_connected_anchor; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // newtons and newton metres; infinite never breaks. Must not be negative.
    float BreakForce() const { return break_force; }
    void SetBreakForce(float value);
    float BreakTorque() const { return break_torque; }
    void SetBreakTorque(float value);
    // whether the two linked bodies collide with each other
    bool EnableCollision() const { return enable_collision; }
    void SetEnableCollision(bool value);

    // what the link did in the last step (on this joint's body)
    Vector3 CurrentForce() const;
    Vector3 CurrentTorque() const;
    // the link is in the world (false before the first step, while a body is missing, and once broken)
    bool IsLinked() const;
    bool IsBroken() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    KV_FIELDS(Joint, connected_body, anchor, axis, connected_anchor, auto_configure_connected_anchor, break_force,
              break_torque, enable_collision)

protected:
    // Subclasses call this after a change of their settings; the link is rebuilt at the next step.
    void Changed();
    // Settings that can change on a built link without rebuilding it (limits, springs, motors).
    void SettingsChanged();
    // The frame's second axis, in the object's space (the first is Axis), and the column of the constraint
    // frame it takes (1 or 2).
    virtual Vector3 SecondaryAxis() const;
    virtual int SecondaryColumn() const { return 1; }
    // Makes the link's constraint between its bodies and frames; Apply then sets its limits, springs and drives.
    virtual void Build(physics_internal::JointLink& link) const = 0;
    virtual void Apply(physics_internal::JointLink& link) const = 0;
    // the link while it is in the world, else null
    physics_internal::JointLink* Link() const;

    Ref<Rigidbody> connected_body;
    Vector3 anchor;
    Vector3 axis{1.0f, 0.0f, 0.0f};
    Vector3 connected_anchor;
    bool auto_configure_connected_anchor = true;
    float break_force = kInfiniteForce;
    float break_torque = kInfiniteForce;
    bool enable_collision = false;

private:
    friend struct physics_internal::World;

    std::unique_ptr<physics_internal::JointState> state_;
};

} // namespace engine
