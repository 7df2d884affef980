// SC_Man: damage with its crime report, killer record and network copy, damage from falls and collisions, the
// switch between the animated body and the ragdoll with its push, death, and standing up: the ragdoll's pose blends
// into a recorded lying pose, then a get-up animation plays.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include <cmath>

#include "characters/characters_texts.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_bones_pose.hpp"
#include "characters/sc_ragdoll.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace TQ {

namespace {
// a push longer than this knocks a man down
constexpr float kKnockDownForce = 300.0f;
// the knock-down push carries this many times the man's velocity
constexpr float kPushVelocityShare = 100.0f;
// falls and ragdoll bones hitting the world hurt above this impact speed
constexpr float kFallImpact = 10.0f;
// a heavier body running into the man hurts above this impact speed when it moves faster than kHeavyBodySpeed
constexpr float kBodyImpact = 5.0f;
constexpr float kHeavyBodySpeed = 3.0f;
// damage per unit of impact speed of falls and body hits; a ragdoll's head takes kHeadFactor per unit
constexpr float kImpactDamage = 5.0f;
constexpr float kHeadFactor = 3.0f;
// the push of a landing: share of the man's velocity across and up
constexpr float kFallPushAcross = 100.0f;
constexpr float kFallPushUp = 50.0f;
// the ragdoll bone pushed when a downed man is hit again
constexpr int kDownedPushBone = 2;
// the stand-up check: the man must be slower than this, then lie for kStandUpWait seconds
constexpr float kStillSpeed = 0.1f;
constexpr float kStandUpWait = 3.0f;
// the lying pose blend: rate per second and the remaining angle (degrees, all bones) at which it ends
constexpr float kPoseBlendRate = 3.0f;
constexpr float kPoseEndAngle = 10.0f;
// turning upright: degrees per second, and the angle and dot product at which the turn is done
constexpr float kUprightSpeed = 100.0f;
constexpr float kUprightAngle = 0.1f;
constexpr float kUprightDot = 0.999999f;
// the marker of a dead non-player man
constexpr int kDeadIconSize = 10;
// recorded poses: lying on the face, lying on the back
constexpr int kPoseFace = 1;
constexpr int kPoseBack = 2;
} // namespace

// damage

void SC_Man::Damage(int value, const engine::Vector3& push, EnumDamageType type, SC_Man* owner)
{
    (void)type;
    if (unkillable || value <= 0 || health <= 0) {
        return;
    }
    health -= value;
    VoiceDamage();
    if (owner != nullptr) {
        if (social_type != EnumUnitSocialType::Bandit && wanted->level <= 0) {
            if (Game* game = Game::Instance.Get()) {
                game->wanted.Crime(health <= 0 ? dead_crime_type : damage_crime_type, this, owner,
                                   GetTransform().Position(), true);
            }
        }
        if (owner->player) {
            SetEnemyTarget(owner);
            if (health <= 0) {
                ForwardServices::PlayerKill(this);
            }
        }
    }
    if (health <= 0) {
        if (owner != nullptr) {
            SetKiller(owner);
        }
        Death(push);
    } else if (push.Magnitude() > kKnockDownForce) {
        RagDollForce(push, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
    }
    // whoever hurt the man tells every other copy, his owner's included
    if (engine::NetworkView* view = network_view.Get(); view != nullptr && IsNetwork()) {
        view->RPC(CharactersTexts::kDamageNet, engine::NetTarget::Others, value, push);
    }
}

void SC_Man::Damage_NET(int value, engine::Vector3 push)
{
    // another client's report is checked before it is used: damage is never negative, the push is a number, and a
    // protected man is not hurt by another player
    if (value <= 0) {
        Dropped(CharactersTexts::kDamageNet, "damage " + std::to_string(value) + " is not above 0");
        return;
    }
    if (!engine::IsFinite(push)) {
        Dropped(CharactersTexts::kDamageNet, "the push is not a finite vector");
        return;
    }
    if (unkillable) {
        Dropped(CharactersTexts::kDamageNet, "the man is unkillable");
        return;
    }
    if (health <= 0) {
        return;
    }
    health -= value;
    VoiceDamage();
    if (health <= 0) {
        Death(push);
    } else if (push.Magnitude() > kKnockDownForce) {
        RagDollForce(push, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
    }
}

void SC_Man::SetKiller(SC_Man* man)
{
    killer = man;
    if (man == nullptr || !IsNetwork() || IsMine() || bot) {
        return;
    }
    engine::NetworkView* own_view = network_view.Get();
    const engine::NetworkView* killer_view = man->network_view.Get();
    if (own_view != nullptr && killer_view != nullptr) {
        own_view->RPCToMember(CharactersTexts::kKillerNet, own_view->Owner(), killer_view->ViewId());
    }
}

void SC_Man::Killer_NET(int view_id, const engine::NetMessageInfo& info)
{
    // the killer's client tells the victim's owner; a member may name only a man whose view it drives
    if (!IsMine()) {
        Dropped(CharactersTexts::kKillerNet, "this client does not own the man");
        return;
    }
    if (!SenderDrivesView(view_id, info)) {
        Dropped(CharactersTexts::kKillerNet, "member " + std::to_string(info.sender) + " does not drive view " +
                                                 std::to_string(view_id) + " it names as the killer");
        return;
    }
    engine::NetworkView* view = engine::Net::FindView(view_id);
    killer = view != nullptr ? view->GetComponent<SC_Man>() : nullptr;
}

void SC_Man::Death(const engine::Vector3& push)
{
    if (dead) {
        return;
    }
    dead = true;
    health = 0;
    RagDollForce(push, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
    VoiceDeath();
    map_icon.Destroy();
    if (witness.Has()) {
        witness.Closed(this);
    }
    if (player) {
        ForwardServices::PlayerDeadPlayer();
    } else if (icon_dead > 0) {
        ClassMapIcon icon;
        icon.icon = icon_dead;
        icon.color = engine::Color(1, 1, 1, 1);
        CreateMiniMapIcon(icon, "", true, kDeadIconSize, 0);
    }
    ForwardServices::UseObjectActivate(&GetObject());
    ForwardServices::TextMeshActivate(controller.text_name.Get(), false);
}

// ragdoll

void SC_Man::RagDollForce(const engine::Vector3& push, bool with_velocity, SC_Ragdoll::ClassBone::EnumMask mask)
{
    if (ragdoll) {
        AddBoneForce(push, kDownedPushBone);
        return;
    }
    const engine::Rigidbody* body_rb = rigid_body.Get();
    const engine::Vector3 carried =
        with_velocity && body_rb != nullptr ? body_rb->Velocity() * kPushVelocityShare : engine::Vector3::zero;
    RagDoll(true);
    const SC_Body* body_component = script_body.Get();
    if (SC_Ragdoll* ragdoll_component = body_component != nullptr ? body_component->ragdoll.Get() : nullptr) {
        ragdoll_component->PushBones(push + carried, mask);
    }
}

void SC_Man::AddBoneForce(const engine::Vector3& push, int bone)
{
    const SC_Body* body_component = script_body.Get();
    if (SC_Ragdoll* ragdoll_component = body_component != nullptr ? body_component->ragdoll.Get() : nullptr) {
        ragdoll_component->PushBone(push, bone);
    }
}

void SC_Man::RagDoll(bool on)
{
    if (ragdoll == on) {
        return;
    }
    const SC_Body* body_component = script_body.Get();
    SC_Ragdoll* ragdoll_component = body_component != nullptr ? body_component->ragdoll.Get() : nullptr;
    engine::Rigidbody* body_rb = rigid_body.Get();
    if (on) {
        ragdoll = true;
        action = EnumAction::ragdoll;
        if (ragdoll_component != nullptr) {
            ragdoll_component->Activate(true, body_rb, player);
        }
        if (engine::Collider* spine = body_component != nullptr ? body_component->collider_spine.Get() : nullptr) {
            spine->SetEnabled(false);
        }
        ResetVehicle();
        ResetUse(true);
        if (!dead && IsOwner()) {
            StopCoroutine(stand_up_check_);
            stand_up_check_ = StartCoroutine(StandUpCheck());
        }
    } else {
        ragdoll = false;
        if (ragdoll_component != nullptr) {
            ragdoll_component->Activate(false, body_rb, false);
        }
    }
    ActivateRagDollComponent(!ragdoll);
    if (body_rb != nullptr) {
        // while the ragdoll is on, its root joint drags the man's body; standing up keeps it kinematic
        body_rb->SetKinematic(!ragdoll);
        body_rb->SetUseGravity(!ragdoll);
    }
}

void SC_Man::ActivateRagDollComponent(bool on)
{
    if (engine::Collider* collider = collider_move.Get()) {
        collider->SetEnabled(on);
    }
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetEnabled(on);
    }
    if (SC_Body* body_component = script_body.Get()) {
        body_component->ActivateFootTriggets(on);
    }
}

void SC_Man::ActivateSpineCollider(bool on)
{
    const SC_Body* body_component = script_body.Get();
    if (engine::Collider* spine = body_component != nullptr ? body_component->collider_spine.Get() : nullptr) {
        spine->SetEnabled(on);
    }
    if (engine::Collider* collider = collider_move.Get()) {
        collider->SetEnabled(!on);
    }
}

void SC_Man::TestRagDoll()
{
    RagDoll(true);
    const SC_Body* body_component = script_body.Get();
    if (SC_Ragdoll* ragdoll_component = body_component != nullptr ? body_component->ragdoll.Get() : nullptr) {
        ragdoll_component->TestMode(rigid_body.Get());
    }
    dead = true;
}

// collisions

void SC_Man::OnCollisionEnter(const engine::Collision& collision)
{
    if (!IsOwner() || viewport) {
        return;
    }
    const float impact = collision.relative_velocity.Magnitude();
    if (fall) {
        if (impact > kFallImpact) {
            Damage(
                static_cast<int>(impact * kImpactDamage),
                engine::Vector3(kFallPushAcross * velocity.x, kFallPushUp * velocity.y, kFallPushAcross * velocity.z),
                EnumDamageType::Impulse, nullptr);
        }
        fall = false;
        return;
    }
    if (impact <= kBodyImpact) {
        return;
    }
    const engine::Rigidbody* other = collision.rigidbody.Get();
    const engine::Rigidbody* body_rb = rigid_body.Get();
    if (other != nullptr && body_rb != nullptr && other->Velocity().Magnitude() > kHeavyBodySpeed &&
        other->Mass() > body_rb->Mass()) {
        Damage(static_cast<int>(impact * kImpactDamage), collision.relative_velocity * kPushVelocityShare,
               EnumDamageType::Impulse, nullptr);
    }
}

void SC_Man::RagdollHit(const engine::Collision& collision, int bone_type)
{
    if (!IsOwner() || collision.rigidbody.Get() != nullptr) {
        return;
    }
    const float impact = collision.relative_velocity.Magnitude();
    if (impact <= kFallImpact) {
        return;
    }
    const float factor = bone_type == static_cast<int>(SC_Ragdoll::ClassBone::EnumType::Head) ? kHeadFactor : 1.0f;
    Damage(static_cast<int>(impact * factor), engine::Vector3::zero, EnumDamageType::Impulse, nullptr);
}

// standing up

engine::Routine SC_Man::StandUpCheck()
{
    while (true) {
        const engine::Rigidbody* body_rb = rigid_body.Get();
        if (body_rb == nullptr || body_rb->Velocity().Magnitude() <= kStillSpeed) {
            break;
        }
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{kStandUpWait};
    if (!dead) {
        StandUp();
    }
}

void SC_Man::StandUp()
{
    StandUp_Local();
    if (IsMine()) {
        SendOthers(CharactersTexts::kStandUpNet);
    }
}

void SC_Man::StandUp_NET(const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kStandUpNet, info)) {
        return;
    }
    // a late stand-up of a man who died meanwhile, or a second one
    if (dead || action == EnumAction::stand_up) {
        Dropped(CharactersTexts::kStandUpNet, dead ? "the man is dead" : "the man is already standing up");
        return;
    }
    StandUp_Local();
}

void SC_Man::StandUp_Local()
{
    // a dead man stays down
    if (dead || action == EnumAction::stand_up) {
        return;
    }
    Grounded(true);
    if (ragdoll) {
        RagDoll(false);
    }
    Action(EnumAction::stand_up, false);
    int pose = kPoseBack;
    if (const engine::Object* pelvis = b_pelvis.Get()) {
        const float facing = engine::Vector3::Dot(pelvis->transform.Up(), Functions::GetDirection(stand_up_direction));
        pose = facing < 0.0f ? kPoseFace : kPoseBack;
    }
    SetBonesPose(pose);
    StartCoroutine(TurnUpright());
}

engine::Routine SC_Man::TurnUpright()
{
    const engine::Transform& self = GetTransform();
    const engine::Quaternion target =
        engine::Quaternion::FromToRotation(self.Up(), engine::Vector3::up) * self.Rotation();
    while (true) {
        engine::Rigidbody* body_rb = rigid_body.Get();
        const engine::Quaternion current = body_rb != nullptr ? body_rb->Rotation() : GetTransform().Rotation();
        if (engine::Quaternion::Angle(current, target) <= kUprightAngle ||
            std::abs(engine::Quaternion::Dot(current, target)) > kUprightDot) {
            co_return;
        }
        const engine::Quaternion next =
            engine::Quaternion::RotateTowards(current, target, kUprightSpeed * engine::Time::delta_time);
        if (body_rb != nullptr) {
            body_rb->MoveRotation(next);
        } else {
            GetTransform().SetRotation(next);
        }
        co_await engine::NextFrame{};
    }
}

void SC_Man::SetBonesPose(int pose)
{
    bones_pose = pose;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetEnabled(false);
    }
}

void SC_Man::UpdateBonesPose()
{
    const auto& poses = body.bones_poses;
    if (bones_pose >= static_cast<int>(poses.size())) {
        EndBonesPose();
        return;
    }
    const SC_Bones_Pose* pose = poses[static_cast<std::size_t>(bones_pose)].Get();
    if (pose == nullptr) {
        EndBonesPose();
        return;
    }
    std::vector<engine::Transform*> transforms;
    transforms.reserve(bones.size());
    for (const auto& bone : bones) {
        engine::Object* object = bone.Get();
        transforms.push_back(object != nullptr ? &object->transform : nullptr);
    }
    if (Functions::BonePose(transforms, *pose, kPoseBlendRate * engine::Time::delta_time) < kPoseEndAngle) {
        EndBonesPose();
    }
}

void SC_Man::EndBonesPose()
{
    engine::Animator* body_animator = animator.Get();
    if (body_animator != nullptr) {
        body_animator->SetEnabled(true);
    }
    if (action == EnumAction::stand_up) {
        const bool face = bones_pose == kPoseFace;
        PlayAnim(face ? EnumAnim::stand_up_face : EnumAnim::stand_up_back);
        const int state = face ? GET_UP_FROM_FACE : GET_UP_FROM_BACK;
        if (body_animator != nullptr && body_animator->HasState(0, state)) {
            body_animator->Play(state, 0, 0.0f);
        }
    }
    bones_pose = 0;
}

} // namespace TQ
