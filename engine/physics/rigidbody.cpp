/*
 * Lets game code steer a rigid body whose simulated half is a Bullet body kept by the physics
 * world. Settings are checked, stored in plain fields and marked as changed; the world applies
 * them at its next flush. Calls that read or push the body go first through Live, which runs that
 * flush, so a force added right after a mass change already acts on the new mass. The enable,
 * disable and destroy hooks register the body and take it out again. While it is unregistered,
 * pushes do nothing and poses are read from the transform.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

using physics_internal::FromBt;
using physics_internal::ToBt;
using physics_internal::World;

// The state exists from the start, but the Bullet body inside it is made only at the first
// registration.
Rigidbody::Rigidbody() : state_(std::make_unique<physics_internal::BodyState>())
{
    state_->owner = this;
}

// The world's lists hold raw pointers to the state, so a body that is still registered must leave
// them before state_ is freed.
Rigidbody::~Rigidbody()
{
    if (state_->registered) {
        World::Get().UnregisterBody(*this);
    }
}

void Rigidbody::OnEnable()
{
    World::Get().RegisterBody(*this);
}
void Rigidbody::OnDisable()
{
    World::Get().UnregisterBody(*this);
}
// Running after OnDisable does no harm: UnregisterBody returns at once for a body that is already
// out.
void Rigidbody::OnDestroy()
{
    World::Get().UnregisterBody(*this);
}

// Marks the settings as changed for the next flush, so several setters in a row normally cost a
// single ApplySettings.
void Rigidbody::SettingsChanged()
{
    World::Get().BodySettingsChanged(*this);
}

// Returns true when the value must not be used, so a caller leaves at once; the warning has then
// been logged under the name given in what.
bool Rigidbody::Refuse(const char* what, const Vector3& value) const
{
    if (IsFinite(value)) {
        return false;
    }
    Log::Warning(std::string("Rigidbody.") + what + " on '" + GetObject().Name() + "': " + ToString(value) +
                 " is not finite; it is refused");
    return true;
}

// settings

void Rigidbody::SetMass(float value)
{
    // Zero has to be refused as well as negative values, because Bullet takes a mass of zero to
    // mean a body that cannot be moved.
    if (!IsPositiveFinite(value)) {
        Log::Warning("Rigidbody on '" + GetObject().Name() + "': mass " + Number(value) +
                     " must be above zero and finite; it is refused");
        return;
    }
    mass = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value)
{
    // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would pass the
    // second one alone.
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("Rigidbody on '" + GetObject().Name() + "': drag " + Number(value) +
                     " must be zero or more and finite; it is refused");
        return;
    }
    drag = value;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value)
{
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("Rigidbody on '" + GetObject().Name() + "': angular drag " + Number(value) +
                     " must be zero or more and finite; it is refused");
        return;
    }
    angular_drag = value;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value)
{
    use_gravity = value;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool value)
{
    // Applying settings takes the body out of the world and wakes it, so an unchanged value stops
    // here.
    if (value == is_kinematic) {
        return;
    }
    is_kinematic = value;
    SettingsChanged();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation value)
{
    interpolation = value;
    // Drops the stored earlier pose so that smoothing in the new mode does not start from an old
    // one.
    state_->has_previous = false;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value)
{
    collision_detection = value;
    SettingsChanged();
}

void Rigidbody::SetConstraints(int flags)
{
    // Keeps only the six axis bits: flags of 3 become 2 (kFreezePositionX), since bit 0 names no
    // axis.
    constraints = flags & kFreezeAll;
    SettingsChanged();
}

void Rigidbody::SetMaxAngularVelocity(float value)
{
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("Rigidbody on '" + GetObject().Name() + "': maximum angular velocity " + Number(value) +
                     " must be zero or more and finite; it is refused");
        return;
    }
    // The value is only stored. ApplySettings does not pass it to Bullet, so there is no change to
    // mark.
    max_angular_velocity = value;
}

// motion

namespace {

// The body brought up to date with every change, or null when it is not in the world.
btRigidBody* Live(const physics_internal::BodyState& state)
{
    // This flushes the whole world and not only this body, so even a const getter may rebuild
    // shapes and joints. With nothing changed it returns at once.
    World::Get().Flush();
    // The Bullet body is kept after unregistering, so the flag decides here and not the pointer.
    return state.registered ? state.body.get() : nullptr;
}

} // namespace

Vector3 Rigidbody::Velocity() const
{
    const btRigidBody* body = Live(*state_);
    return body != nullptr ? FromBt(body->getLinearVelocity()) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& velocity)
{
    if (Refuse("velocity", velocity)) {
        return;
    }
    // Outside the world the velocity is dropped, not kept for later: RegisterBody starts every
    // body at rest.
    if (btRigidBody* body = Live(*state_); body != nullptr && !is_kinematic) {
        body->setLinearVelocity(ToBt(velocity));
        // A zero velocity gives a sleeping body nothing to do, so it is left asleep.
        if (velocity.SqrMagnitude() > 0.0f) {
            body->activate(true);
        }
    }
}

Vector3 Rigidbody::AngularVelocity() const
{
    const btRigidBody* body = Live(*state_);
    return body != nullptr ? FromBt(body->getAngularVelocity()) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity)
{
    if (Refuse("angularVelocity", velocity)) {
        return;
    }
    if (btRigidBody* body = Live(*state_); body != nullptr && !is_kinematic) {
        body->setAngularVelocity(ToBt(velocity));
        if (velocity.SqrMagnitude() > 0.0f) {
            body->activate(true);
        }
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& world_point) const
{
    const btRigidBody* body = Live(*state_);
    if (body == nullptr) {
        return Vector3::zero;
    }
    // Bullet wants the point as an offset from the centre of mass in world axes, and adds spin x
    // offset to the linear velocity. A body spinning at 2 about y gives (6, 0, 0) at a point 3
    // along z from its centre.
    return FromBt(body->getVelocityInLocalPoint(ToBt(world_point) - body->getCenterOfMassPosition()));
}

Vector3 Rigidbody::Position() const
{
    if (!Live(*state_)) {
        return GetTransform().Position();
    }
    // Bullet's own transform sits at the centre of mass, so ObjectPose is used to get back to the
    // object's origin.
    return FromBt(World::ObjectPose(*state_).getOrigin());
}

Quaternion Rigidbody::Rotation() const
{
    if (!Live(*state_)) {
        return GetTransform().Rotation();
    }
    return FromBt(World::ObjectPose(*state_).getRotation());
}

void Rigidbody::SetPosition(const Vector3& position)
{
    if (Refuse("position", position)) {
        return;
    }
    GetTransform().SetPosition(position);
    // The flush inside Live may rebuild the body at the pose Bullet still holds, so the sync has
    // to come after it.
    if (Live(*state_)) {
        World::Get().SyncBody(*state_);
    }
}

void Rigidbody::SetRotation(const Quaternion& rotation)
{
    if (!physics_internal::IsFinite(rotation)) {
        Log::Warning("Rigidbody.rotation on '" + GetObject().Name() + "': the rotation is not finite; it is refused");
        return;
    }
    GetTransform().SetRotation(rotation);
    if (Live(*state_)) {
        World::Get().SyncBody(*state_);
    }
}

void Rigidbody::MovePosition(const Vector3& position)
{
    if (Refuse("MovePosition", position)) {
        return;
    }
    // Only the request is stored, and a later call replaces it. RegisterBody clears it, so a move
    // asked for before the body is enabled is lost.
    state_->move_position = true;
    state_->target_position = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    if (!physics_internal::IsFinite(rotation)) {
        Log::Warning("Rigidbody.MoveRotation on '" + GetObject().Name() +
                     "': the rotation is not finite; it is refused");
        return;
    }
    state_->move_rotation = true;
    state_->target_rotation = rotation.Normalized();
}

// mass distribution

Vector3 Rigidbody::CenterOfMass() const
{
    // Called only for its flush, so that a centre just set or colliders just added show in the
    // result.
    Live(*state_);
    return FromBt(state_->com.getOrigin());
}

void Rigidbody::SetCenterOfMass(const Vector3& local_point)
{
    if (Refuse("centerOfMass", local_point)) {
        return;
    }
    state_->custom_com = true;
    state_->custom_com_point = local_point;
    // Both flags are needed: shape_dirty makes the flush rebuild this body, and without
    // structure_dirty the flush returns before it looks at any body.
    state_->shape_dirty = true;
    World::Get().structure_dirty = true;
}

void Rigidbody::ResetCenterOfMass()
{
    state_->custom_com = false;
    state_->shape_dirty = true;
    World::Get().structure_dirty = true;
}

Vector3 Rigidbody::WorldCenterOfMass() const
{
    const btRigidBody* body = Live(*state_);
    return body != nullptr ? FromBt(body->getCenterOfMassPosition()) : GetTransform().Position();
}

Vector3 Rigidbody::InertiaTensor() const
{
    Live(*state_);
    // local_inertia is kept for a mass of 1. A body without colliders has 0.1 on each axis, so a
    // mass of 5 gives 0.5.
    return FromBt(state_->local_inertia) * mass;
}

// forces

namespace {

// Multiplies a world vector by the body's inertia. The moments hold only along the body's own
// axes, so v is turned into them (the transpose undoes a rotation), scaled and turned back. For a
// body turned 90 degrees about z with moments (1, 2, 3), a v of (1, 0, 0) gives (2, 0, 0).
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& local_inertia, const btVector3& v)
{
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    const btVector3 local = basis.transpose() * v;
    return basis *
           btVector3(local.x() * local_inertia.x(), local.y() * local_inertia.y(), local.z() * local_inertia.z());
}

} // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (Refuse("AddForce", force)) {
        return;
    }
    btRigidBody* body = Live(*state_);
    if (body == nullptr || is_kinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass when it integrates, so multiplying here cancels it: an
        // acceleration of 3 on a mass of 4 becomes a force of 12.
        body->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body->applyCentralImpulse(f * mass);
        break;
    }
    // Bullet does not integrate a sleeping body, so without this the push would show no effect.
    body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode)
{
    if (Refuse("AddRelativeForce", force)) {
        return;
    }
    // The value was checked before turning it, so a warning names this method and the caller's own
    // vector.
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (Refuse("AddTorque", torque)) {
        return;
    }
    btRigidBody* body = Live(*state_);
    if (body == nullptr || is_kinematic) {
        return;
    }
    const btVector3 t = ToBt(torque);
    const btVector3 inertia = state_->local_inertia * mass;
    switch (mode) {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Turning the wanted angular acceleration into a torque takes the full inertia, not just
        // the mass, because the moments may differ per axis.
        body->applyTorque(InertiaTimes(*body, inertia, t));
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->applyTorqueImpulse(InertiaTimes(*body, inertia, t));
        break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode)
{
    if (Refuse("AddRelativeTorque", torque)) {
        return;
    }
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode)
{
    if (Refuse("AddForceAtPosition", force) || Refuse("AddForceAtPosition", position)) {
        return;
    }
    btRigidBody* body = Live(*state_);
    if (body == nullptr || is_kinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    // The arm runs from the centre of mass in world axes; a force whose line passes through that
    // centre gives no spin.
    const btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body->applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        body->applyForce(f * mass, arm);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        body->applyImpulse(f * mass, arm);
        break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwards_modifier,
                                  ForceMode mode)
{
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards_modifier) || radius < 0.0f ||
        Refuse("AddExplosionForce", centre)) {
        Log::Warning("Rigidbody.AddExplosionForce on '" + GetObject().Name() + "': force " + Number(force) +
                     ", radius " + Number(radius) + " or upwards modifier " + Number(upwards_modifier) +
                     " is not usable (finite, radius zero or more); it is refused");
        return;
    }
    btRigidBody* body = Live(*state_);
    if (body == nullptr || is_kinematic) {
        return;
    }
    // the nearest point of the body's bounds (its centre of mass when it has no collider)
    Vector3 point = FromBt(body->getCenterOfMassPosition());
    bool has_bounds = false;
    Bounds bounds;
    // Joins the boxes of the colliders that make up the body's shape. Followers, such as triggers,
    // are not in this list and do not count.
    for (const physics_internal::ColliderState* c : state_->children) {
        Bounds b;
        if (physics_internal::BoundsOf(*c, b)) {
            if (has_bounds) {
                bounds.Encapsulate(b);
            } else {
                bounds = b;
                has_bounds = true;
            }
        }
    }
    if (has_bounds) {
        point = bounds.ClosestPoint(centre);
    }
    const float distance = Vector3::Distance(point, centre);
    float falloff = 1.0f;
    if (radius > 0.0f) {
        if (distance > radius) {
            return;
        }
        // With a radius of 10 and a distance of 4 the factor is 0.6, so a force of 50 acts as 30.
        // The check for a radius above zero also keeps this division from a zero divisor.
        falloff = 1.0f - distance / radius;
    }
    // Only the direction uses the lowered centre; the falloff above used the real one. With the
    // centre at the origin, a modifier of 2 and a point at (2, 0, 0), the push goes along (2, 2,
    // 0), half of it upwards.
    const Vector3 lowered = centre - Vector3::up * upwards_modifier;
    Vector3 direction = (point - lowered).Normalized();
    // When the point and the lowered centre coincide there is no direction to take, so the push
    // goes straight up.
    if (direction.SqrMagnitude() == 0.0f) {
        direction = Vector3::up;
    }
    AddForceAtPosition(direction * (force * falloff), point, mode);
}

// sleeping

void Rigidbody::Sleep()
{
    if (btRigidBody* body = Live(*state_); body != nullptr && !is_kinematic) {
        // The velocities are cleared first, or the body would carry on with them when it next
        // wakes.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp()
{
    if (btRigidBody* body = Live(*state_)) {
        body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const
{
    const btRigidBody* body = Live(*state_);
    // A body outside the world counts as not sleeping.
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

} // namespace engine
