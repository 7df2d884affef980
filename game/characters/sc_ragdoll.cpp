/*
 * Turns a skeleton of plain transforms into jointed physics bodies and back. Activate builds the
 * parts of every bone that has an object, then connects the joints in a second pass; switching off
 * destroys those parts but keeps the relay scripts. The push methods work on the bodies held in
 * the bone table and do nothing while the ragdoll is off. The authoring operations fill that
 * table: FindBones has to resolve the objects first, because FindSettings and LoadRotation skip
 * bones without one.
 */
#include "characters/sc_ragdoll.hpp"

#include <cmath>

#include "characters/sc_ragdoll_bone.hpp"
#include "core/functions.hpp"
#include "engine/animation/animator.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_joint.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace TQ {

namespace {
// the unit's body weighs this while its ragdoll drags it
constexpr float kRootMassActive = 10.0f;
// the root bone's joint pulls it to the unit's body with this spring and damper on every axis
constexpr float kRootDriveSpring = 500.0f;
constexpr float kRootDriveDamper = 500.0f;
// a spread push gives each body a random share of 80 % to 120 % of its part
constexpr float kPushShareMin = 0.8f;
constexpr float kPushShareMax = 1.2f;
// squared length below which a vector counts as zero
constexpr float kZeroSquared = 1e-10f;

bool IsZero(const engine::Vector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z < kZeroSquared;
}

// a component that still exists and is not on its way out
template <class T> T* Live(const engine::Ref<T>& ref)
{
    // A component already marked for destruction can still be reached through its reference.
    // Counting it as gone lets Build add a new part soon after Remove.
    T* value = ref.Get();
    return value != nullptr && !value->IsDestroying() ? value : nullptr;
}

engine::Transform* BoneTransform(const SC_Ragdoll::ClassBone& bone)
{
    engine::Object* object = bone.transform.Get();
    return object != nullptr ? &object->transform : nullptr;
}
} // namespace

void SC_Ragdoll::Start()
{
    // Activate comes first because TestMode acts on the bodies and colliders that Build creates.
    // With no root given, no unit mass is changed.
    if (test_mode != EnumMode::None) {
        Activate(true, nullptr, false);
        TestMode(nullptr);
    }
}

// Switching on twice is allowed: Build adds only missing parts, and the root's mass is saved once.
// To get that mass back, the call that switches off must be given the same root.
void SC_Ragdoll::Activate(bool on, engine::Rigidbody* root, bool continuous)
{
    activate = on;
    if (root != nullptr) {
        if (on) {
            // Without this check a second activation would save the reduced mass as the real one.
            // A unit of mass 80 is saved as 80 and set to 10; a repeat skips the save, so
            // switching off restores 80.
            if (!root_mass_saved_) {
                root_mass = root->Mass();
                root_constraints = root->Constraints();
                root_mass_saved_ = true;
            }
            root->SetMass(kRootMassActive);
        } else if (root_mass_saved_) {
            root->SetMass(root_mass);
            root_mass_saved_ = false;
        }
    }
    for (std::size_t i = 0; i < bones.size(); ++i) {
        ClassBone& bone = bones[i];
        if (BoneTransform(bone) == nullptr) {
            continue;
        }
        if (on) {
            Build(bone, continuous);
            if (SC_Ragdoll_Bone* relay = Live(bone.script)) {
                // Written on each activation, also for a relay kept from an earlier one, so its
                // index matches the bone's present place in the table.
                relay->ragdoll = this;
                relay->bone = static_cast<int>(i);
            }
        } else {
            Remove(bone);
        }
    }
    if (!on) {
        return;
    }
    // Needs its own pass because a parent may stand later in the table than its child: bone 2 with
    // parent 5 would find no body there during the first loop. A negative parent means the unit's
    // body; a parent out of range or without a live body connects to nothing.
    for (ClassBone& bone : bones) {
        engine::Joint* joint = Live(bone.joint);
        if (joint == nullptr) {
            continue;
        }
        engine::Rigidbody* connected = root;
        if (bone.parent >= 0) {
            connected = bone.parent < static_cast<int>(bones.size())
                            ? Live(bones[static_cast<std::size_t>(bone.parent)].rigid_body)
                            : nullptr;
        }
        joint->SetConnectedBody(connected);
    }
}

// The caller must have checked that the bone's object exists, since it is dereferenced at once.
// Each part is added only when no live one is recorded, so a repeated call keeps the existing
// parts and their settings.
void SC_Ragdoll::Build(ClassBone& bone, bool continuous)
{
    engine::Object& object = *bone.transform.Get();
    const ClassBone::ClassSettings& settings = bone.settings;
    if (Live(bone.collider) == nullptr) {
        engine::Collider* collider = nullptr;
        const auto& shape = settings.collider;
        if (shape.type == ClassBone::EnumCollider::Capsule) {
            auto* capsule = object.AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(shape.radius);
            capsule->SetHeight(shape.height);
            capsule->SetCenter(shape.center);
            capsule->SetDirection(static_cast<int>(shape.axis));
            collider = capsule;
        } else if (shape.type == ClassBone::EnumCollider::Sphere) {
            auto* sphere = object.AddComponent<engine::SphereCollider>();
            sphere->SetRadius(shape.radius);
            sphere->SetCenter(shape.center);
            collider = sphere;
        }
        if (collider != nullptr && !physic_material.empty()) {
            if (auto material = engine::Resources::Load<engine::PhysicMaterial>(physic_material)) {
                collider->SetSharedMaterial(material);
            }
        }
        // Stays null when the shape is neither capsule nor sphere; such a bone still gets a body
        // and a joint, but no collider.
        bone.collider = collider;
    }
    if (Live(bone.joint) == nullptr) {
        if (Live(bone.rigid_body) == nullptr) {
            // A body already on the object is adopted rather than doubled. Its mass and collision
            // mode are overwritten, and Remove later destroys it like one made here.
            auto* body = object.GetComponent<engine::Rigidbody>();
            if (body == nullptr || body->IsDestroying()) {
                body = object.AddComponent<engine::Rigidbody>();
            }
            // Mass is held to at least 1. FindSettings cuts fractions, so a body of 0.5 is stored
            // as 0 and comes out here as 1.
            body->SetMass(static_cast<float>(std::max(settings.mass, 1)));
            body->SetCollisionDetectionMode(continuous ? engine::CollisionDetectionMode::ContinuousDynamic
                                                       : engine::CollisionDetectionMode::Discrete);
            bone.rigid_body = body;
        }
        const auto& joint_settings = settings.joint;
        if (bone.parent < 0) {
            auto* joint = object.AddComponent<engine::ConfigurableJoint>();
            joint->SetConnectedAnchor(joint_settings.connected_anchor);
            // A zero anchor counts as not authored and leaves the joint to work out its own; any
            // other value is used as written.
            joint->SetAutoConfigureConnectedAnchor(IsZero(joint_settings.connected_anchor));
            engine::JointDrive drive;
            drive.position_spring = kRootDriveSpring;
            drive.position_damper = kRootDriveDamper;
            drive.maximum_force = engine::kInfiniteForce;
            for (int axis = 0; axis < 3; ++axis) {
                joint->SetDrive(axis, drive);
            }
            bone.joint = joint;
        } else {
            auto* joint = object.AddComponent<engine::CharacterJoint>();
            joint->SetAxis(joint_settings.axis);
            joint->SetSwingAxis(joint_settings.swing_axis);
            // The limits are shifted by the bone's turn since its recorded start rotation. With an
            // offset of 20, a twist range of -60 to 60 becomes -40 to 80. The pose at the moment
            // the joint is built decides this; later activations that find a live joint leave it
            // alone.
            const float offset = TwistLimitOffset(bone);
            joint->SetLowTwistLimit({offset + joint_settings.twist_limit.x, 0.0f, 0.0f});
            joint->SetHighTwistLimit({offset + joint_settings.twist_limit.y, 0.0f, 0.0f});
            joint->SetSwing1Limit({joint_settings.swing_limit.x, 0.0f, 0.0f});
            joint->SetSwing2Limit({joint_settings.swing_limit.y, 0.0f, 0.0f});
            bone.joint = joint;
        }
    }
    if (Live(bone.script) == nullptr) {
        auto* relay = object.GetComponent<SC_Ragdoll_Bone>();
        bone.script = relay != nullptr ? relay : object.AddComponent<SC_Ragdoll_Bone>();
    }
}

// The joint goes before the body because a joint depends on the body of its own object. The relay
// script is left in place for the next activation.
void SC_Ragdoll::Remove(ClassBone& bone)
{
    if (engine::Collider* collider = Live(bone.collider)) {
        engine::Destroy(collider);
    }
    if (engine::Joint* joint = Live(bone.joint)) {
        engine::Destroy(joint);
    }
    if (engine::Rigidbody* body = Live(bone.rigid_body)) {
        engine::Destroy(body);
    }
    // Cleared at once, so pushes and the next Build don't depend on when the engine finishes the
    // destruction.
    bone.collider = nullptr;
    bone.joint = nullptr;
    bone.rigid_body = nullptr;
}

float SC_Ragdoll::TwistLimitOffset(const ClassBone& bone) const
{
    const engine::Transform* transform = BoneTransform(bone);
    // A zero start rotation is read as never recorded, which leaves the authored limits unshifted.
    if (transform == nullptr || IsZero(bone.settings.start_rotation)) {
        return 0.0f;
    }
    const engine::Vector3& axis = bone.settings.joint.axis;
    const engine::Vector3 euler = transform->LocalEulerAngles();
    // The first non-zero part of the twist axis picks the Euler angle to compare: (0, 0, 1) gives
    // 2, the z angle, and (1, 1, 0) uses x alone. An all-zero axis also falls to z.
    const int component = axis.x != 0.0f ? 0 : (axis.y != 0.0f ? 1 : 2);
    // Folding keeps the difference small across the 0/360 seam: a current angle of 350 against a
    // start of 10 gives 340, which becomes -20.
    return Functions::AngleSingle180(euler[component] - bone.settings.start_rotation[component]);
}

// Gives the whole impulse to one bone. A bad index or a bone without a live body is ignored, so
// callers need not check first.
void SC_Ragdoll::PushBone(const engine::Vector3& force, int index)
{
    if (!activate || index < 0 || index >= static_cast<int>(bones.size())) {
        return;
    }
    if (engine::Rigidbody* body = Live(bones[static_cast<std::size_t>(index)].rigid_body)) {
        body->AddForce(force, engine::ForceMode::Impulse);
    }
}

void SC_Ragdoll::PushBones(const engine::Vector3& force, ClassBone::EnumMask mask)
{
    if (!activate) {
        return;
    }
    // Gathered before any push because each share depends on how many bodies match. Bones without
    // a live body don't count, so their part goes to the others.
    std::vector<engine::Rigidbody*> pushed;
    for (const ClassBone& bone : bones) {
        engine::Rigidbody* body = Live(bone.rigid_body);
        if (body != nullptr && (mask == ClassBone::EnumMask::All || bone.mask == mask)) {
            pushed.push_back(body);
        }
    }
    // Also keeps the division below from running with a count of zero.
    if (pushed.empty()) {
        return;
    }
    // An impulse of 300 over three bodies gives 100 each, then 80 to 120 after the random factor.
    // The factors are drawn separately, so the total may land between 240 and 360.
    const engine::Vector3 share = force / static_cast<float>(pushed.size());
    for (engine::Rigidbody* body : pushed) {
        body->AddForce(share * engine::Random::Range(kPushShareMin, kPushShareMax), engine::ForceMode::Impulse);
    }
}

void SC_Ragdoll::TestMode(engine::Rigidbody* root)
{
    // A running animator would keep writing the bone poses and fight the physics.
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->SetEnabled(false);
    }
    if (root != nullptr) {
        root->SetKinematic(true);
    }
    // Bone 0 is pinned in every test mode, so the rest hangs from it; only the kinematic mode goes
    // on to freeze all bodies and switch their colliders off.
    KinematicBone(0);
    if (test_mode != EnumMode::Kinematic) {
        return;
    }
    for (const ClassBone& bone : bones) {
        if (engine::Rigidbody* body = Live(bone.rigid_body)) {
            body->SetKinematic(true);
        }
        if (engine::Collider* collider = Live(bone.collider)) {
            collider->SetEnabled(false);
        }
    }
}

void SC_Ragdoll::KinematicBone(int index)
{
    // Also covers an empty table, where even index 0 is out of range.
    if (index < 0 || index >= static_cast<int>(bones.size())) {
        return;
    }
    if (engine::Rigidbody* body = Live(bones[static_cast<std::size_t>(index)].rigid_body)) {
        body->SetKinematic(true);
    }
}

void SC_Ragdoll::OnCollisionBone(const engine::Collision& collision, const ClassBone& bone)
{
    // Subscribers are called whether or not the ragdoll is active, as activate isn't checked here.
    hit_bone_event.Invoke(collision, bone);
}

// authoring operations

void SC_Ragdoll::ActivateRagdoll()
{
    // No root is passed, so this toggle neither changes nor restores a unit's mass, and the root
    // bone's joint is connected to no body.
    Activate(!activate, nullptr, false);
}

void SC_Ragdoll::FindBones()
{
    // Walks the tree with an explicit stack and leaves out this object itself. Siblings are listed
    // last to first: children A and B give B, A, then A's children, then B's. When names repeat,
    // the first in this list wins.
    const std::vector<engine::Transform*> descendants = [this] {
        std::vector<engine::Transform*> all;
        std::vector<engine::Transform*> open{&GetTransform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            for (int i = t->ChildCount() - 1; i >= 0; --i) {
                engine::Transform* child = t->GetChild(i);
                all.push_back(child);
                open.push_back(child);
            }
        }
        return all;
    }();
    for (ClassBone& bone : bones) {
        // An unnamed bone keeps the object it was given by hand; so does a bone whose name isn't
        // found.
        if (bone.name.empty()) {
            continue;
        }
        for (engine::Transform* t : descendants) {
            if (t->GetObject().Name() == bone.name) {
                bone.transform = &t->GetObject();
                break;
            }
        }
    }
    // Runs after all names are resolved, since IsBone compares against the whole table. The climb
    // passes over transforms that aren't bones: a hand below a helper below a forearm gets the
    // forearm's index. With no bone above it, the parent stays -1.
    for (ClassBone& bone : bones) {
        bone.parent = -1;
        const engine::Transform* t = BoneTransform(bone);
        for (const engine::Transform* up = t != nullptr ? t->Parent() : nullptr; up != nullptr; up = up->Parent()) {
            int index = -1;
            if (IsBone(up, index)) {
                bone.parent = index;
                break;
            }
        }
    }
    // The first entry is the root whatever the hierarchy says: it gets the spring joint to the
    // unit's body, and TestMode pins it.
    if (!bones.empty()) {
        bones.front().parent = -1;
    }
}

// Reads settings back from components already on the bones. Whatever a bone lacks keeps its former
// setting, so a partly equipped skeleton can be read without losing the rest.
void SC_Ragdoll::FindSettings()
{
    for (ClassBone& bone : bones) {
        engine::Object* object = bone.transform.Get();
        if (object == nullptr) {
            continue;
        }
        auto& settings = bone.settings;
        if (const auto* body = object->GetComponent<engine::Rigidbody>()) {
            settings.mass = static_cast<int>(body->Mass());
        }
        // A capsule wins when both shapes are present. A sphere leaves the stored height and axis
        // as they were.
        if (const auto* capsule = object->GetComponent<engine::CapsuleCollider>()) {
            settings.collider.type = ClassBone::EnumCollider::Capsule;
            settings.collider.axis = static_cast<ClassBone::EnumAxis>(capsule->Direction());
            settings.collider.radius = capsule->Radius();
            settings.collider.height = capsule->Height();
            settings.collider.center = capsule->Center();
        } else if (const auto* sphere = object->GetComponent<engine::SphereCollider>()) {
            settings.collider.type = ClassBone::EnumCollider::Sphere;
            settings.collider.radius = sphere->Radius();
            settings.collider.center = sphere->Center();
        }
        // The twist axis is taken from a joint of any kind, while the swing axis and limits exist
        // only on a character joint.
        if (const auto* joint = object->GetComponent<engine::Joint>()) {
            settings.joint.axis = joint->Axis();
        }
        if (const auto* joint = object->GetComponent<engine::CharacterJoint>()) {
            settings.joint.swing_axis = joint->SwingAxis();
            settings.joint.twist_limit = {joint->LowTwistLimit().limit, joint->HighTwistLimit().limit};
            settings.joint.swing_limit = {joint->Swing1Limit().limit, joint->Swing2Limit().limit};
        }
    }
}

// Overwrites every bone's mass, size and joint limits, but leaves the collider's type and centre,
// the connected anchor and the start rotation alone.
void SC_Ragdoll::DefaultSettings()
{
    for (ClassBone& bone : bones) {
        bone.settings.mass = 10;
        bone.settings.collider.radius = 0.1f;
        bone.settings.collider.height = 0.5f;
        bone.settings.joint.axis = engine::Vector3(0, 0, 1);
        bone.settings.joint.swing_axis = engine::Vector3(0, 0, 1);
        bone.settings.joint.twist_limit = engine::Vector2(-60, 60);
        bone.settings.joint.swing_limit = engine::Vector2(60, 0);
    }
}

// Run this in the pose the twist limits are meant for, as TwistLimitOffset measures later poses
// against it.
void SC_Ragdoll::LoadRotation()
{
    for (ClassBone& bone : bones) {
        if (const engine::Transform* t = BoneTransform(bone)) {
            bone.settings.start_rotation = Functions::Angle180(t->LocalEulerAngles());
        }
    }
}

bool SC_Ragdoll::IsBone(const engine::Transform* transform, int& index) const
{
    index = -1;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // The null check matters because a bone without an object also yields null and would
        // otherwise match.
        if (transform != nullptr && BoneTransform(bones[i]) == transform) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

} // namespace TQ
