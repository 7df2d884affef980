/*
 * Keeps what the joint kinds share: the frame settings, the break thresholds and the registration
 * with the physics world. Each joint owns a JointState that points back at it; enabling registers
 * the joint, disabling or destroying takes it out. Setters that affect the link only store the
 * value and notify World, so the link itself changes later.
 */
#include "engine/physics/joint.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

using physics_internal::World;

Joint::Joint() : state_(std::make_unique<physics_internal::JointState>())
{
    state_->owner = this;
}

Joint::~Joint()
{
    // World lists joint states by plain pointer, so a registered one must be taken out before its
    // memory goes.
    if (state_->registered) {
        World::Get().UnregisterJoint(*this);
    }
}

void Joint::Awake()
{
    // a joint links the body of its own object
    if (GetComponent<Rigidbody>() == nullptr) {
        GetObject().AddComponent<Rigidbody>();
    }
}

void Joint::OnEnable()
{
    World::Get().RegisterJoint(*this);
}
void Joint::OnDisable()
{
    World::Get().UnregisterJoint(*this);
}
void Joint::OnDestroy()
{
    World::Get().UnregisterJoint(*this);
}

void Joint::Changed()
{
    // A rebuild takes a new rest pose: a hinge standing at 40 degrees reads 0 afterwards.
    // SettingsChanged passes false to keep the link and its zero.
    World::Get().JointChanged(*this, true);
}
void Joint::SettingsChanged()
{
    World::Get().JointChanged(*this, false);
}

physics_internal::JointLink* Joint::Link() const
{
    return state_->link.get();
}

Vector3 Joint::SecondaryAxis() const
{
    // any axis across the main one
    const Vector3 a = axis.Normalized();
    // The result is never parallel to the axis but need not be perpendicular: (0, 0.8, 0.6) gives
    // a dot of 0.8 and returns up, about 37 degrees away. (0, 1, 0) gives 1 and returns forward.
    return std::fabs(Vector3::Dot(a, Vector3::up)) < 0.9f ? Vector3::up : Vector3::forward;
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    if (connected_body.Get() == body) {
        return;
    }
    connected_body = body;
    Changed();
}

void Joint::SetAnchor(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': anchor " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    anchor = value;
    Changed();
}

void Joint::SetAxis(const Vector3& value)
{
    // The squared length is compared, so lengths below about 1e-6 are refused. The axis is stored
    // unnormalised.
    if (!IsFinite(value) || value.SqrMagnitude() < 1e-12f) {
        Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': axis " + ToString(value) +
                     " must be finite and not zero; it is refused");
        return;
    }
    axis = value;
    Changed();
}

void Joint::SetConnectedAnchor(const Vector3& value)
{
    if (!IsFinite(value)) {
        Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': connected anchor " + ToString(value) +
                     " is not finite; it is refused");
        return;
    }
    connected_anchor = value;
    Changed();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    auto_configure_connected_anchor = value;
    Changed();
}

void Joint::SetBreakForce(float value)
{
    // NaN needs its own test because NaN < 0 is false; infinity passes. Without a Changed call the
    // link and its rest pose stay.
    if (std::isnan(value) || value < 0.0f) {
        Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': break force " + Number(value) +
                     " must not be negative; it is refused");
        return;
    }
    break_force = value;
}

void Joint::SetBreakTorque(float value)
{
    if (std::isnan(value) || value < 0.0f) {
        Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': break torque " + Number(value) +
                     " must not be negative; it is refused");
        return;
    }
    break_torque = value;
}

void Joint::SetEnableCollision(bool value)
{
    enable_collision = value;
    Changed();
}

Vector3 Joint::CurrentForce() const
{
    return state_->force;
}
Vector3 Joint::CurrentTorque() const
{
    return state_->torque;
}

bool Joint::IsLinked() const
{
    // Flush rebuilds changed joints first, so the answer reflects changes made since the last
    // step; Link returns the current pointer without flushing.
    World::Get().Flush();
    return state_->link != nullptr;
}

bool Joint::IsBroken() const
{
    return state_->broken;
}

} // namespace engine
