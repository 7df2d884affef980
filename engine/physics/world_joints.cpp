// Joints in the physics world: building their Bullet constraints from the joint's frame, the drives Bullet has no
// force limit for, and breaking.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine::physics_internal {

namespace {

// Removes every entry equal to value and keeps the order of the rest; a value that is not in the
// list changes nothing.
template <class T> void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Any unit vector at right angles to v.
Vector3 Perpendicular(const Vector3& v)
{
    // A vector close to vertical would give a cross product with up near zero length, so right
    // takes its place: for v = (0, 1, 0) the test fails and the cross with right still has length
    // 1.
    const Vector3 other = std::fabs(v.y) < 0.9f ? Vector3::up : Vector3::right;
    return Vector3::Cross(v, other).Normalized();
}

// The joint's world frame: x along the primary axis, the secondary axis made perpendicular to it in the given column.
btMatrix3x3 FrameBasis(Vector3 primary, Vector3 secondary, int secondary_column)
{
    primary = primary.Normalized();
    // A normalised vector has squared length near 1, so a value under 0.5 means there was no
    // direction to normalise.
    if (primary.SqrMagnitude() < 0.5f) {
        primary = Vector3::right;
    }
    // Takes out the part that lies along primary: with primary (1, 0, 0) and secondary (1, 1, 0)
    // the dot is 1 and (0, 1, 0) remains. Parallel axes leave nothing, which the length test below
    // catches.
    secondary = secondary - primary * Vector3::Dot(primary, secondary);
    secondary = secondary.Normalized();
    if (secondary.SqrMagnitude() < 0.5f) {
        secondary = Perpendicular(primary);
    }
    Vector3 y;
    Vector3 z;
    // The operand order in both branches keeps the frame right-handed; swapping it would mirror
    // the basis, which is then no rotation.
    if (secondary_column == 2) {
        z = secondary;
        y = Vector3::Cross(z, primary);
    } else {
        y = secondary;
        z = Vector3::Cross(primary, y);
    }
    // Bullet's constructor takes its elements row by row, so the axes end up as the columns.
    return btMatrix3x3(primary.x, y.x, z.x, primary.y, y.y, z.y, primary.z, y.z, z.z);
}

// Bullet stores an inverse mass of zero for bodies that forces can't move; they come back here as
// mass 0, which ApplyJointDrives tests for.
float MassOf(const btRigidBody& body)
{
    return body.getInvMass() > 0.0f ? 1.0f / body.getInvMass() : 0.0f;
}

} // namespace

float JointTwistDegrees(const JointLink& link)
{
    // the joint's frame on its body against the one on the connected body; the twist is the turn about x
    const btQuaternion a = (link.a->getWorldTransform() * link.frame_a).getRotation();
    const btQuaternion b = (link.b->getWorldTransform() * link.frame_b).getRotation();
    const btQuaternion relative = b.inverse() * a;
    // Twice atan2 spans -360 to 360 degrees, because a quaternion and its negative are the same
    // turn. With x = 0.707 and w = -0.707 it gives 270 degrees, which the wrap below turns into
    // -90.
    float angle = 2.0f * std::atan2(relative.x(), relative.w());
    if (angle > Mathf::PI) {
        angle -= 2.0f * Mathf::PI;
    } else if (angle < -Mathf::PI) {
        angle += 2.0f * Mathf::PI;
    }
    return angle * Mathf::Rad2Deg;
}

// Only lists the joint and marks it for building; BuildJoint makes the constraint. A repeated call
// refreshes the owner pointer and adds no second entry.
void World::RegisterJoint(Joint& joint)
{
    JointState& j = *joint.state_;
    j.owner = &joint;
    if (j.registered) {
        return;
    }
    j.registered = true;
    j.dirty = true;
    joints.push_back(&j);
    structure_dirty = true;
}

void World::UnregisterJoint(Joint& joint)
{
    JointState& j = *joint.state_;
    if (!j.registered) {
        return;
    }
    DropJointLink(j);
    j.registered = false;
    EraseValue(joints, &j);
}

// A rebuild is for changes that need a new constraint; otherwise only the settings are marked
// stale. BuildJoint clears both flags.
void World::JointChanged(Joint& joint, bool rebuild)
{
    JointState& j = *joint.state_;
    if (rebuild) {
        j.dirty = true;
    } else {
        j.settings_dirty = true;
    }
    structure_dirty = true;
}

// Leaves the joint registered and does not set dirty, so the caller decides whether it is to be
// built again. Without a link it does nothing.
void World::DropJointLink(JointState& j)
{
    if (!j.link) {
        return;
    }
    // The constraint must leave the dynamics world before the link that owns it is reset, or the
    // world would keep a dangling pointer.
    dynamics.removeConstraint(j.link->constraint.get());
    if (j.a != nullptr) {
        EraseValue(j.a->joints, &j);
        // A sleeping body would otherwise stay where the joint had held it.
        j.a->body->activate(true);
    }
    if (j.b != nullptr) {
        EraseValue(j.b->joints, &j);
        j.b->body->activate(true);
    }
    j.link.reset();
    j.a = nullptr;
    j.b = nullptr;
}

void World::DropJointLinks(BodyState& body)
{
    // Works on a copy because DropJointLink erases from body.joints, which would invalidate the
    // loop's iterators.
    const std::vector<JointState*> linked = body.joints;
    for (JointState* j : linked) {
        DropJointLink(*j);
        j->dirty = true;
    }
    if (!linked.empty()) {
        structure_dirty = true;
    }
}

// Replaces any old link with a new one. The flags are cleared before the checks, so an early
// return leaves the joint with no link and not marked dirty.
void World::BuildJoint(JointState& j)
{
    Joint& joint = *j.owner;
    DropJointLink(j);
    j.dirty = false;
    j.settings_dirty = false;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (own == nullptr || !own->state_->registered) {
        return; // waits for its body
    }
    Rigidbody* other = joint.connected_body.Get();
    BodyState* a = own->state_.get();
    BodyState* b = other != nullptr && other->state_->registered ? other->state_.get() : nullptr;
    if (other != nullptr && b == nullptr) {
        return; // waits for the connected body to enter the world
    }
    if (other == nullptr && !joint.connected_body.IsUnset()) {
        return; // its connected body is gone: it lets go rather than pin its body to the world
    }
    if (b == a) {
        Log::Warning(std::string(joint.TypeName()) + " on '" + joint.GetObject().Name() +
                     "': its connected body is its own body; the joint does nothing");
        return;
    }
    // The break test compares lengths with these limits, so a limit of -1 would be exceeded even
    // by zero force; such values are replaced in the joint itself.
    for (float* limit : {&joint.break_force, &joint.break_torque}) {
        if (std::isnan(*limit) || *limit < 0.0f) {
            Log::Warning(std::string(joint.TypeName()) + " on '" + joint.GetObject().Name() +
                         "': a negative break force or torque never breaks it");
            *limit = kInfiniteForce;
        }
    }
    const Transform& t = joint.GetTransform();
    const Vector3 anchor = t.TransformPoint(joint.anchor);
    if (!engine::IsFinite(anchor) || !engine::IsFinite(joint.axis)) {
        Log::Warning(std::string(joint.TypeName()) + " on '" + joint.GetObject().Name() +
                     "': its anchor or axis is not finite; the joint does nothing");
        return;
    }
    const btMatrix3x3 basis = FrameBasis(t.TransformDirection(joint.axis), t.TransformDirection(joint.SecondaryAxis()),
                                         joint.SecondaryColumn());
    const btTransform frame(basis, ToBt(anchor));
    auto link = std::make_unique<JointLink>();
    link->a = a->body.get();
    // Stored relative to the body, so body transform times frame_a gives the joint's current world
    // frame; the twist, drive and break code all rely on this.
    link->frame_a = a->body->getWorldTransform().inverse() * frame;
    if (b != nullptr) {
        const Transform& ot = other->GetTransform();
        // Both frames then coincide at build time, so the joint starts with no offset, and the
        // computed anchor is written back to the joint.
        if (joint.auto_configure_connected_anchor) {
            joint.connected_anchor = ot.InverseTransformPoint(anchor);
            link->frame_b = b->body->getWorldTransform().inverse() * frame;
        } else {
            const btTransform connected(basis, ToBt(ot.TransformPoint(joint.connected_anchor)));
            link->frame_b = b->body->getWorldTransform().inverse() * connected;
        }
        link->b = b->body.get();
    } else {
        // With no connected body, connected_anchor is a world position and frame_b a world frame.
        if (joint.auto_configure_connected_anchor) {
            joint.connected_anchor = anchor;
            link->frame_b = frame;
        } else {
            link->frame_b = btTransform(basis, ToBt(joint.connected_anchor));
        }
        link->b = &btTypedConstraint::getFixedBody();
    }
    joint.Build(*link);
    if (!link->constraint) {
        return;
    }
    // Bullet keeps this pointer and writes to it while solving. The feedback lives in the
    // heap-allocated link, so moving the unique_ptr into j.link below leaves its address valid.
    link->constraint->setJointFeedback(&link->feedback);
    link->constraint->enableFeedback(true);
    joint.Apply(*link);
    // Bullet's flag means the opposite of ours: true turns off collisions between the two linked
    // bodies.
    dynamics.addConstraint(link->constraint.get(), !joint.enable_collision);
    j.a = a;
    j.b = b;
    // These back references let DropJointLinks find the joint from either body.
    a->joints.push_back(&j);
    a->body->activate(true);
    if (b != nullptr) {
        b->joints.push_back(&j);
        b->body->activate(true);
    }
    j.link = std::move(link);
    j.force = Vector3::zero;
    j.torque = Vector3::zero;
}

// Handles only configurable joints with at least one finite drive limit. Forces are added to the
// bodies, so this has to run before the step that should use them.
void World::ApplyJointDrives(float step)
{
    for (JointState* j : joints) {
        if (!j->link) {
            continue;
        }
        const auto* joint = dynamic_cast<const ConfigurableJoint*>(j->owner);
        if (joint == nullptr) {
            continue;
        }
        bool finite = false;
        for (int i = 0; i < 3; ++i) {
            finite = finite || std::isfinite(joint->Drive(i).maximum_force);
        }
        if (!finite) {
            continue;
        }
        // Drives with a force limit are pushed here each step: force = spring * (target - offset) - damper * speed,
        // cut to the limit; spring and damper are capped where an explicit step would stop being stable.
        btRigidBody& a = *j->link->a;
        btRigidBody& b = *j->link->b;
        const btTransform fa = a.getWorldTransform() * j->link->frame_a;
        const btTransform fb = b.getWorldTransform() * j->link->frame_b;
        // The transpose of a rotation is its inverse, so offset and speed are measured along the
        // joint's own axes, as seen from the first body.
        const btVector3 offset = fa.getBasis().transpose() * (fa.getOrigin() - fb.getOrigin());
        // Bullet takes these arms from the centre of mass but in world axes, both for the point
        // velocity and for applyForce.
        const btVector3 ra = fa.getOrigin() - a.getCenterOfMassPosition();
        const btVector3 rb = fb.getOrigin() - b.getCenterOfMassPosition();
        const btVector3 speed =
            fa.getBasis().transpose() * (a.getVelocityInLocalPoint(ra) - b.getVelocityInLocalPoint(rb));
        const float ma = MassOf(a);
        const float mb = MassOf(b);
        // The reduced mass of the pair: 2 and 2 give 1, while an immovable second body leaves ma
        // alone. If the first body has no mass the result is 0 and the joint is skipped.
        const float mass = mb > 0.0f ? ma * mb / (ma + mb) : ma;
        if (mass <= 0.0f) {
            continue;
        }
        btVector3 local(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const JointDrive& drive = joint->Drive(i);
            if (!std::isfinite(drive.maximum_force) || joint->LinearMotion(i) == ConfigurableJointMotion::Locked) {
                continue;
            }
            // For mass 1 and a step of 0.02 the spring is capped at 2500 and the damper at 50.
            const float spring = std::min(drive.position_spring, mass / (step * step));
            const float damper = std::min(drive.position_damper, mass / step);
            const float f = spring * (joint->TargetPosition()[i] - offset[i]) - damper * speed[i];
            // Each axis is cut on its own: spring 100 at offset 0.5 from target 0, at rest, gives
            // -50, and a limit of 20 makes it -20.
            local[i] = std::clamp(f, -drive.maximum_force, drive.maximum_force);
        }
        const btVector3 force = fa.getBasis() * local;
        a.applyForce(force, ra);
        a.activate(true);
        // The second body gets the equal and opposite force, unless it can't be moved.
        if (mb > 0.0f) {
            b.applyForce(-force, rb);
            b.activate(true);
        }
    }
}

// Reads the feedback of the last solve, so it belongs after the step. It also refreshes each
// linked joint's force and torque, broken or not.
void World::CheckJointBreaks(float)
{
    std::vector<std::pair<Ref<Joint>, float>> broken;
    for (JointState* j : joints) {
        if (!j->link) {
            continue;
        }
        const btJointFeedback& fb = j->link->feedback;
        const btRigidBody& a = *j->link->a;
        const btVector3 anchor = (a.getWorldTransform() * j->link->frame_a).getOrigin();
        const btVector3 arm = anchor - a.getCenterOfMassPosition();
        // Moves the torque from the centre of mass to the anchor. With arm (1, 0, 0), force (0,
        // 10, 0) and reported torque (0, 0, 10), the cross product is (0, 0, 10) and no torque
        // remains at the joint.
        const btVector3 torque = fb.m_appliedTorqueBodyA - arm.cross(fb.m_appliedForceBodyA);
        j->force = FromBt(fb.m_appliedForceBodyA);
        j->torque = FromBt(torque);
        const float force = fb.m_appliedForceBodyA.length();
        // Either limit alone is enough, and a load exactly equal to its limit still holds.
        if (force > j->owner->break_force || torque.length() > j->owner->break_torque) {
            broken.emplace_back(j->owner, force);
        }
    }
    for (auto& [ref, force] : broken) {
        Joint* joint = ref.Get();
        if (joint == nullptr) {
            continue;
        }
        JointState& j = *joint->state_;
        // The link goes at once, but dirty stays as it is and the joint stays listed;
        // RaiseJointBreaks sends the message and destroys it later.
        DropJointLink(j);
        j.broken = true;
        broken_joints.emplace_back(ref, force);
    }
}

void World::RaiseJointBreaks()
{
    // Handlers run user code, so the queue is moved out first: a break queued meanwhile goes to
    // the emptied member and can't disturb this loop.
    auto list = std::move(broken_joints);
    broken_joints.clear();
    for (auto& [ref, force] : list) {
        if (Joint* joint = ref.Get()) {
            // Sent before Destroy, so handlers run while the joint has not yet been handed over
            // for destruction.
            joint->GetObject().SendMessage("OnJointBreak", MethodArg::Float(force));
            Destroy(joint);
        }
    }
}

} // namespace engine::physics_internal
