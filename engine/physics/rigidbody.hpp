#pragma once
// Rigid bodies: an object that the physics step moves. Its colliders are those on its object and on its children
// (down to the next body); they make one shape, and the mass spreads over them by volume. A kinematic body is
// moved by the game (its transform, or MovePosition/MoveRotation for a swept move that pushes what it meets) and
// is not moved by forces.
//
// The transform and the body stay in step both ways: before each physics step a transform that was changed by
// the game places (teleports) its body; after the step each moving body writes its pose back to its transform.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/method.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

namespace physics_internal {
struct BodyState;
struct World;
} // namespace physics_internal

// How a force is applied; the numbers are those the game's data stores.
enum class ForceMode
{
    // newtons, over the step
    Force = 0,
    // newton seconds, at once
    Impulse = 1,
    // units per second, at once, whatever the mass
    VelocityChange = 2,
    // units per second squared, over the step, whatever the mass
    Acceleration = 5
};

// Axes a body may not move along or turn about (world axes); combinable bit flags.
enum RigidbodyConstraints : int
{
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation
};

// Smoothing of the transform between physics steps.
enum class RigidbodyInterpolation
{
    None = 0,
    // the transform shows the pose between the last two steps
    Interpolate = 1,
    // the transform shows the pose predicted from the last step's velocity
    Extrapolate = 2
};

enum class CollisionDetectionMode
{
    Discrete = 0,
    // the modes below sweep fast bodies so that they do not pass through thin colliders
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

class Rigidbody : public Component
{
    KV_COMPONENT(Rigidbody, Component)

public:
    Rigidbody();
    ~Rigidbody() override;

    // settings
    float Mass() const { return mass; }
    // Above zero and finite; anything else is refused with a warning.
    void SetMass(float value);
    // linear drag: the velocity loses drag * step of itself each step
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angular_drag; }
    void SetAngularDrag(float value);
    bool UseGravity() const { return use_gravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return is_kinematic; }
    void SetKinematic(bool value);
    RigidbodyInterpolation Interpolation() const { return interpolation; }
    void SetInterpolation(RigidbodyInterpolation value);
    CollisionDetectionMode GetCollisionDetectionMode() const { return collision_detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    int Constraints() const { return constraints; }
    void SetConstraints(int flags);
    // radians per second; faster spins are slowed to this after each step
    float MaxAngularVelocity() const { return max_angular_velocity; }
    void SetMaxAngularVelocity(float value);

    // motion
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // radians per second about each world axis
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // the velocity of the body at a world point (its spin included)
    Vector3 GetPointVelocity(const Vector3& world_point) const;

    // pose of the body (the physics pose, which an interpolating transform trails)
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Places the body and its transform at once, keeping its velocity.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    // Moves the body at the next physics step: a kinematic body sweeps there, pushing what it meets; another
    // body is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // mass distribution
    // centre of mass in the object's space (from the colliders unless set)
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local_point);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // principal moments of inertia
    Vector3 InertiaTensor() const;

    // forces (ignored by kinematic bodies); non-finite values are refused with a warning
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // force in the body's own axes
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // torque about the world axes
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // a force at a world point, which also turns the body
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // An explosion at centre: the force acts at the point of the body's bounds nearest to the centre, away from a
    // centre lowered by upwards_modifier (which makes explosions lift), and falls off linearly with the distance
    // to zero at radius (a radius of 0 gives the full force at any distance).
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwards_modifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // sleeping: a body at rest for a while stops being simulated until something touches or pushes it
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    KV_FIELDS(Rigidbody, mass, drag, angular_drag, use_gravity, is_kinematic, interpolation, collision_detection,
              constraints)

private:
    friend struct physics_internal::World;

    void SettingsChanged();
    bool Refuse(const char* what, const Vector3& value) const;

    float mass = 1.0f;
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collision_detection = CollisionDetectionMode::Discrete;
    int constraints = kConstraintsNone;
    float max_angular_velocity = 7.0f;

    std::unique_ptr<physics_internal::BodyState> state_;
};

} // namespace engine
