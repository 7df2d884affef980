// SC_Man: the animator contract: the inverse-kinematics pass (hands on weapons and carried objects, feet on seat
// pegs), the head's look-at, the spine correction and the queries of the upper-body layer "TorsoAlways".
#include "characters/sc_man.hpp"

#include "characters/man_animator_ids.hpp"
#include "core/functions.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {
// how fast the hand and foot goals and the look-at fade in and out, per second
constexpr float kIKRate = 5.0f;
// At 1 per second the look-at needs a full second to fade in, five times as long as the hands and
// feet.
constexpr float kLookRate = 1.0f;
// below this the look-at is left alone
constexpr float kLookWeightOff = 0.01f;
// the look-at's body, head, eyes and clamp weights
constexpr float kLookBody = 0.2f;
constexpr float kLookHead = 1.0f;
// A weight of zero keeps the eyes out of the look-at; head and body do the turning.
constexpr float kLookEyes = 0.0f;
constexpr float kLookClamp = 0.4f;
// a target beyond this measure (Functions::DotToAngle) is behind the man
constexpr float kLookAngle = 140.0f;

// Gives null for an empty reference, which the callers use as their sign that there is nothing to
// reach for or look at.
engine::Transform* TransformOf(const engine::Ref<engine::Object>& ref)
{
    engine::Object* object = ref.Get();
    return object != nullptr ? &object->transform : nullptr;
}
} // namespace

// Sets the goals first, then moves their shared weight for the next pass, then handles the look-at
// and the spine. All goals share IK_Lerp, so hands and feet fade together.
void SC_Man::AnimatorIK(int layer)
{
    (void)layer;
    engine::Animator* body_animator = animator.Get();
    if (body_animator == nullptr) {
        return;
    }
    // The weight comes from the previous pass, because the new one depends on whether a goal gets
    // set below. A goal that has just appeared therefore starts at the old weight instead of
    // jumping to full.
    const float w = IK_Lerp;
    bool goal_set = false;
    const auto goal = [&](engine::AvatarIKGoal which, const engine::Transform* target) {
        // A missing target is skipped and does not set goal_set, so a pose with no targets at all
        // lets the weight fade out.
        if (target == nullptr) {
            return;
        }
        body_animator->SetIKPositionWeight(which, w);
        body_animator->SetIKRotationWeight(which, w);
        body_animator->SetIKPosition(which, target->Position());
        body_animator->SetIKRotation(which, target->Rotation());
        goal_set = true;
    };
    if (InVehicle()) {
        SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
        if (const SC_Vehicle::ClassPlace* seat = seat_vehicle != nullptr && seat_vehicle->HasPlace(vehicle.place)
                                                     ? seat_vehicle->GetPlace(vehicle.place)
                                                     : nullptr) {
            goal(engine::AvatarIKGoal::LeftFoot, TransformOf(seat->IK.foot_l));
            goal(engine::AvatarIKGoal::RightFoot, TransformOf(seat->IK.foot_r));
        }
    } else if (const SC_Weapon* current = weapon.current_weapon.Get();
               current != nullptr && animation == EnumAnim::none) {
        if (const SC_Weapon_Object* model = current->weapon_object.Get()) {
            // The right hand is tied to the weapon point only if the model asks for it; the left
            // hand goes to the model's own grip whenever there is one.
            if (model->IK_right) {
                goal(engine::AvatarIKGoal::RightHand, TransformOf(weapon.weapon_point));
            }
            goal(engine::AvatarIKGoal::LeftHand, TransformOf(model->IK_left));
        }
    }
    // Comes after the weapon block so that a carried object wins: if both apply, its targets
    // overwrite the hands set above.
    if (const SC_Object_Pickup* carried = pickup_object.object.Get();
        carried != nullptr && action_local == EnumActionLocal::carry_object) {
        goal(engine::AvatarIKGoal::RightHand, TransformOf(carried->IK_Right));
        goal(engine::AvatarIKGoal::LeftHand, TransformOf(carried->IK_Left));
    }

    // An action on the upper-body layer pulls the weight to 0, so that its animation gets the arms
    // back. With a frame time of 0.02 a step is 0.1, and a full fade takes ten frames.
    const float target_weight = goal_set && can_IK && !IsTorsoAction() ? 1.0f : 0.0f;
    IK_Lerp = engine::Mathf::MoveTowards(IK_Lerp, target_weight, kIKRate * engine::Time::delta_time);

    if (const engine::Transform* target = TransformOf(look_target)) {
        look_target_weight = engine::Mathf::MoveTowards(look_target_weight, 1.0f, kLookRate * engine::Time::delta_time);
        // The position is remembered so that, once the target is gone, the head fades out from the
        // last point seen.
        look_target_position = target->Position();
    } else if (look_target_weight <= kLookWeightOff) {
        // The spine correction does not depend on the look-at and has to run on this early return
        // as well.
        UpdateSpineBone();
        return;
    } else {
        look_target_weight = engine::Mathf::MoveTowards(look_target_weight, 0.0f, kLookRate * engine::Time::delta_time);
    }
    body_animator->SetLookAtWeight(look_target_weight, kLookBody, kLookHead, kLookEyes, kLookClamp);
    body_animator->SetLookAtPosition(look_target_position);
    UpdateSpineBone();
}

// Corrects only the pitch of the spine, as far as the animator's weight parameter asks for it. It
// runs last in AnimatorIK and leaves the bone untouched at a weight of 0 or below.
void SC_Man::UpdateSpineBone()
{
    engine::Animator* body_animator = animator.Get();
    if (body_animator == nullptr) {
        return;
    }
    const float sr = body_animator->GetFloat(ManAnimatorIds::kSrWeight);
    if (sr <= 0.0f) {
        return;
    }
    const engine::Transform* spine = body_animator->GetBoneTransform(engine::HumanBodyBones::Spine);
    const engine::Transform* hips = body_animator->GetBoneTransform(engine::HumanBodyBones::Hips);
    if (spine == nullptr || hips == nullptr) {
        return;
    }
    const float r = body_animator->GetFloat(ManAnimatorIds::kSpineRot);
    const engine::Vector3 e = spine->LocalEulerAngles();
    const float h = hips->LocalEulerAngles().x;
    // Blends from the animated pitch to one that cancels the pitch of the hips and the extra angle
    // r. With a spine pitch of 10, hips at 20, r at 5 and a weight of 0.5, it goes from 10 towards
    // -25 and ends at -7.5. Yaw and roll are put back from the animation below.
    const engine::Quaternion q = engine::Quaternion::Lerp(engine::Quaternion::Euler(e.x, 0.0f, 0.0f),
                                                          engine::Quaternion::Euler(-h - r, 0.0f, 0.0f), sr);
    body_animator->SetBoneLocalRotation(engine::HumanBodyBones::Spine,
                                        engine::Quaternion::Euler(q.EulerAngles().x, e.y, e.z));
}

// look-at

void SC_Man::LookToTarget(engine::Transform* target, float distance)
{
    // The first target keeps its place: a new one is refused until UpdateLookTarget has released
    // the old.
    if (look_target.Get() != nullptr || target == nullptr) {
        return;
    }
    const engine::Transform& self = GetTransform();
    const engine::Vector3 to_target = target->Position() - self.Position();
    if (to_target.Magnitude() > distance) {
        return;
    }
    if (Functions::DotToAngle(self.Forward(), to_target.Normalized()) < kLookAngle) {
        look_target = &target->GetObject();
        // The distance is stored with the target because UpdateLookTarget releases it by the same
        // range at which it was taken.
        look_target_distance = distance;
    }
}

void SC_Man::UpdateLookTarget()
{
    const engine::Transform* target = TransformOf(look_target);
    if (target == nullptr) {
        // Clears a reference whose object is gone, so that LookToTarget can accept another.
        look_target = nullptr;
        return;
    }
    const engine::Transform& self = GetTransform();
    const engine::Vector3 to_target = target->Position() - self.Position();
    if (to_target.Magnitude() > look_target_distance ||
        Functions::DotToAngle(self.Forward(), to_target.Normalized()) > kLookAngle) {
        // Only the reference is dropped here; the weight stays, and AnimatorIK fades it out
        // smoothly.
        look_target = nullptr;
    }
}

// the upper-body layer

int SC_Man::GetTorsoAlwaysLayer()
{
    // -2 means not looked up yet. The result is kept even if the layer does not exist, while a
    // missing animator returns -1 without storing it, so the lookup is tried again later.
    if (torso_always_layer == -2) {
        const engine::Animator* body_animator = animator.Get();
        if (body_animator == nullptr) {
            return -1;
        }
        torso_always_layer = body_animator->GetLayerIndex(TORSO_ALWAYS_LAYER);
    }
    return torso_always_layer;
}

// True if the layer is in any state but the empty one, or is on its way from the empty state into
// another. An action that is fading out to empty still counts, because its state is the current
// one until the transition ends.
bool SC_Man::IsTorsoAction()
{
    const int layer = GetTorsoAlwaysLayer();
    const engine::Animator* body_animator = animator.Get();
    if (layer < 0 || body_animator == nullptr) {
        return false;
    }
    if (body_animator->GetCurrentAnimatorStateInfo(layer).full_path_hash != TORSO_ALWAYS_EMPTY) {
        return true;
    }
    if (body_animator->IsInTransition(layer)) {
        return body_animator->GetNextAnimatorStateInfo(layer).full_path_hash != TORSO_ALWAYS_EMPTY;
    }
    return false;
}

// Looks at the next state alone, so outside a transition it is false even while an action plays.
// It is also true when an action starts from the empty state.
bool SC_Man::IsTorsoActionReplaced()
{
    const int layer = GetTorsoAlwaysLayer();
    const engine::Animator* body_animator = animator.Get();
    if (layer < 0 || body_animator == nullptr || !body_animator->IsInTransition(layer)) {
        return false;
    }
    return body_animator->GetNextAnimatorStateInfo(layer).full_path_hash != TORSO_ALWAYS_EMPTY;
}

void SC_Man::SetAnimCondition(int condition)
{
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kAnimCondition, condition);
    }
}

// Without an animator the answer is 0, which cannot be told from a condition that was set to 0.
int SC_Man::GetAnimCondition() const
{
    const engine::Animator* body_animator = animator.Get();
    return body_animator != nullptr ? body_animator->GetInteger(ManAnimatorIds::kAnimCondition) : 0;
}

} // namespace TQ
