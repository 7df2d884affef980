// SC_Man: locomotion: the movement branch of the frame (seated, attached to a use point, free on foot), the ground
// test, walking with speed levels and stamina, the hand-over of velocity to the physics step, turning, jumping,
// falling and the two animator layers that blend with movement.
#include "characters/sc_man.hpp"

#include <algorithm>
#include <cmath>

#include "characters/characters_texts.hpp"
#include "characters/man_animator_ids.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_ragdoll.hpp"
#include "core/functions.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {
// the long ground ray: nothing within this far below sends the owner's man into the ragdoll
constexpr float kGroundRayLength = 6.0f;
// seconds without ground before the man counts as airborne
constexpr float kGroundedGrace = 0.5f;
// how fast the smoothed movement input follows the input axis, per second
constexpr float kInputFollow = 50.0f;
// a velocity change above this counts as moving for the friction switch
constexpr float kMovingChange = 0.01f;
// damping time of the animator's direction floats, seconds
constexpr float kDirectionDamp = 0.3f;
// above this speed the movement layers blend in
constexpr float kMovingMagnitude = 0.1f;
// rate of the movement layer blends, per second
constexpr float kLayerBlendRate = 5.0f;
// turning toward the requested yaw and pitch: factor per second of the fixed step
constexpr float kTurnRate = 5.0f;
// the stamina cap rises one speed level per this much stamina
constexpr int kStaminaPerLevel = 25;
// a big carried load costs this much stamina per unit of speed on top of one point per second
constexpr float kBigLoadCost = 0.5f;
// above this speed a man spends stamina
constexpr float kSpendingMagnitude = 1.0f;
// the jump: impulse per unit of velocity and the upward impulse
constexpr float kJumpVelocityImpulse = 100.0f;
constexpr float kJumpUpImpulse = 500.0f;
// seconds the jump flag lasts
constexpr float kJumpTime = 1.0f;
// the voice line of a jump
constexpr int kJumpVoice = 8;
// the ground snapping ray starts this high above the man and is this long
constexpr float kSnapRayStart = 1.0f;
constexpr float kSnapRayLength = 2.0f;
// heights within this count as equal while moving to the ground
constexpr float kGroundHeightTolerance = 0.01f;

engine::Transform* TransformOf(const engine::Ref<engine::Object>& ref)
{
    engine::Object* object = ref.Get();
    return object != nullptr ? &object->transform : nullptr;
}
} // namespace

// movement branch of the frame

void SC_Man::UpdateMovement()
{
    if (InVehicle()) {
        UpdateSeat();
        return;
    }
    if (IsUseAttach()) {
        UpdateUseAttach();
        return;
    }
    if (action != EnumAction::none) {
        return;
    }
    if (weapon.fire || weapon.fire_pose) {
        RotateVer(rotate.x);
    }
    Grounded(CheckGrounded());
    if (grounded) {
        UpdateWalk();
    }
    UpdateWeapon();
}

void SC_Man::UpdateSeat()
{
    SC_Vehicle* seat_vehicle_here = vehicle.vehicle.Get();
    const SC_Vehicle::ClassPlace* seat = seat_vehicle_here != nullptr && seat_vehicle_here->HasPlace(vehicle.place)
                                             ? seat_vehicle_here->GetPlace(vehicle.place)
                                             : nullptr;
    if (const engine::Transform* point = seat != nullptr ? TransformOf(seat->point) : nullptr) {
        SetPosition(point->Position(), false);
        SetRotation(point->EulerAngles(), false);
    }
    engine::Animator* body_animator = animator.Get();
    const SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    if (body_animator == nullptr || seat_vehicle == nullptr) {
        return;
    }
    const float step = ForwardServices::VehicleSpeedStep(*seat_vehicle);
    const float forward = step != 0.0f ? ForwardServices::VehicleForwardSpeed(*seat_vehicle) / step : 0.0f;
    const float dt2 = engine::Time::delta_time * 2.0f;
    body_animator->SetFloat(ManAnimatorIds::kDirectionX, move.input->axis.x, kDirectionDamp, dt2);
    body_animator->SetFloat(ManAnimatorIds::kDirectionY, forward, kDirectionDamp, dt2);
}

// positions and rotations

void SC_Man::SetRotate(float x, float y)
{
    rotate.x = Functions::AngleSingle180(x);
    rotate.y = y;
}

void SC_Man::SetPosition(const engine::Vector3& position, bool interpolated)
{
    engine::Rigidbody* body_rb = rigid_body.Get();
    if (interpolate && interpolated && body_rb != nullptr) {
        body_rb->MovePosition(position);
    } else {
        GetTransform().SetPosition(position);
    }
}

void SC_Man::SetRotation(const engine::Vector3& euler, bool interpolated)
{
    SetRotation(engine::Quaternion::Euler(euler), interpolated);
}

void SC_Man::SetRotation(const engine::Quaternion& rotation, bool interpolated)
{
    engine::Rigidbody* body_rb = rigid_body.Get();
    if (interpolate && interpolated && body_rb != nullptr) {
        body_rb->MoveRotation(rotation);
    } else {
        GetTransform().SetRotation(rotation);
    }
}

void SC_Man::RotateHor(float yaw)
{
    engine::Rigidbody* body_rb = rigid_body.Get();
    if (body_rb == nullptr) {
        return;
    }
    const engine::Quaternion target = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
    body_rb->MoveRotation(
        engine::Quaternion::Slerp(body_rb->Rotation(), target, engine::Time::fixed_delta_time * kTurnRate));
}

void SC_Man::RotateVer(float pitch)
{
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetFloat(ManAnimatorIds::kAimV, pitch);
    }
    const SC_Body* body_component = script_body.Get();
    if (engine::Transform* aim = body_component != nullptr ? TransformOf(body_component->aim_point) : nullptr) {
        aim->SetLocalRotation(engine::Quaternion::Slerp(aim->LocalRotation(),
                                                        engine::Quaternion::Euler(pitch, 0.0f, 0.0f),
                                                        engine::Time::fixed_delta_time * kTurnRate));
    }
}

// ground test

bool SC_Man::CheckGrounded()
{
    if (freeze_physics || InVehicle()) {
        return true;
    }
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3::up * grounded_offset;
    bool near_ground = false;
    if (IsOwner()) {
        if (!engine::Physics::Raycast(origin, engine::Vector3::down, grounded_hit, kGroundRayLength, MoveMask())) {
            RagDollForce(engine::Vector3::zero, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
            return false;
        }
        // the short ray starts where the long one did: it hits exactly when the long one hit that close
        near_ground = grounded_hit.distance <= 2.0f * grounded_offset;
    } else {
        near_ground = IsRayCastGrounded();
    }
    if (jump || !near_ground) {
        grounded_timer -= engine::Time::delta_time;
        if (grounded_timer > 0.0f) {
            fall = true;
            return true;
        }
        return IsOwner() ? false : grounded_NET;
    }
    grounded_timer = kGroundedGrace;
    return true;
}

bool SC_Man::IsRayCastGrounded()
{
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3::up * grounded_offset;
    return engine::Physics::Raycast(origin, engine::Vector3::down, grounded_hit, 2.0f * grounded_offset, MoveMask());
}

void SC_Man::Grounded(bool value)
{
    if (value == grounded) {
        return;
    }
    grounded = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetBool(ManAnimatorIds::kGrounded, value);
    }
}

// walking

void SC_Man::UpdateWalk()
{
    const float dt = engine::Time::delta_time;
    ClassInput& input = *move.input;
    input.speed_level_current = ClampSpeed();
    const int level = input.speed_level_current;

    move_velocity_input = engine::Vector3::MoveTowards(
        move_velocity_input, engine::Vector3::ClampMagnitude(input.axis, 1.0f), kInputFollow * dt);
    move_velocity_forward = GetTransform().TransformDirection(move_velocity_input);
    const float wanted = std::clamp(GetVelocity().Magnitude() + force, 0.0f, std::max(move.GetSpeed(level), 0.0f));
    move_velocity_force = move_velocity_forward * wanted;

    SetMove(move_velocity.Magnitude() > kMovingChange, controller.collider.Get());
    CalculateStamina(level);

    engine::Animator* body_animator = animator.Get();
    if (const engine::Rigidbody* body_rb = rigid_body.Get()) {
        const engine::Vector3 v = body_rb->Velocity();
        const engine::Vector3 flat = engine::Vector3(v.x, 0.0f, v.z).Normalized();
        const engine::Vector3 local = GetTransform().InverseTransformDirection(flat * v.Magnitude());
        move_velocity_anim = move.speed != 0.0f ? local / move.speed : engine::Vector3::zero;
    }
    if (body_animator != nullptr) {
        body_animator->SetFloat(ManAnimatorIds::kDirectionX, move_velocity_anim.x, kDirectionDamp, dt * 2.0f);
        body_animator->SetFloat(ManAnimatorIds::kDirectionY, move_velocity_anim.z, kDirectionDamp, dt * 2.0f);
        body_animator->SetBool(ManAnimatorIds::kFirePos, weapon.fire_pose);
    }

    // movement layers: starting to move first raises Torso and then fades FullBody out; stopping first brings
    // FullBody back and then fades Torso out
    const float blend = kLayerBlendRate * dt;
    al_weight = magnitude > kMovingMagnitude ? 1.0f : 0.0f;
    if (al_weight == 1.0f && al_weight_t < 1.0f) {
        al_weight_t = engine::Mathf::MoveTowards(al_weight_t, 1.0f, blend);
    } else {
        al_weight_b = engine::Mathf::MoveTowards(al_weight_b, al_weight, blend);
        if (al_weight == 1.0f) {
            al_weight_t = engine::Mathf::MoveTowards(al_weight_t, 1.0f, blend);
        } else if (al_weight_b <= 0.0f) {
            al_weight_t = engine::Mathf::MoveTowards(al_weight_t, 0.0f, blend);
        }
    }
    if (body_animator != nullptr && body_animator->LayerCount() > static_cast<int>(EnumAnimatorLayer::Torso)) {
        body_animator->SetLayerWeight(static_cast<int>(EnumAnimatorLayer::FullBody), 1.0f - al_weight_b);
        body_animator->SetLayerWeight(static_cast<int>(EnumAnimatorLayer::Torso), al_weight_t);
    }
}

int SC_Man::ClampSpeed()
{
    ClassInput& input = *move.input;
    if (!IsOwner()) {
        return input.speed_level_current;
    }
    int level = move.GetSpeedLevel();
    const auto cap = [&level](int limit) { level = std::max(std::min(level, limit), 0); };
    if (const SC_Weapon* current = weapon.current_weapon.Get()) {
        cap(static_cast<int>(current->move_speed_max));
    }
    if (const SC_Object_Pickup* carried = pickup_object.object.Get()) {
        cap(ForwardServices::PickupMoveSpeedMax(*carried));
    }
    if (InWater()) {
        cap(move.speed_level_water);
    }
    cap(stamina.set_speed_min ? stamina.speed_min
                              : stamina.speed_factor + static_cast<int>(stamina.value) / kStaminaPerLevel);
    return level;
}

engine::Vector3 SC_Man::GetVelocity() const
{
    const engine::Rigidbody* body_rb = rigid_body.Get();
    if (body_rb == nullptr) {
        return engine::Vector3::zero;
    }
    engine::Vector3 v = body_rb->Velocity();
    v.y = 0.0f;
    return v;
}

void SC_Man::CalculateStamina(int level)
{
    const float dt = engine::Time::delta_time;
    const SC_Object_Pickup* carried = pickup_object.object.Get();
    if (carried != nullptr && ForwardServices::PickupIsBigCarry(*carried)) {
        stamina.Remove(dt * (magnitude * kBigLoadCost + 1.0f));
    } else if (magnitude > kSpendingMagnitude && stamina.speed_min < level) {
        stamina.Remove(dt * static_cast<float>(level));
    } else {
        stamina.Add(dt, stamina.max / 3);
    }
}

// physics step

void SC_Man::FixedUpdate()
{
    if (viewport || dead) {
        return;
    }
    FixedWalk();
}

void SC_Man::FixedWalk()
{
    if (InVehicle() || action != EnumAction::none || !grounded) {
        return;
    }
    engine::Rigidbody* body_rb = rigid_body.Get();
    if (body_rb == nullptr) {
        return;
    }
    if (!body_rb->IsKinematic()) {
        const engine::Vector3 v = body_rb->Velocity();
        move_velocity = move_velocity_force - v;
        body_rb->SetVelocity(engine::Vector3(v.x + move_velocity.x, v.y, v.z + move_velocity.z));
    }
    if (move.input->axis.Magnitude() > 0.0f || weapon.fire || weapon.fire_pose) {
        RotateHor(rotate.y);
    }
}

// jump

bool SC_Man::CanJump() const
{
    return !jump && grounded && action == EnumAction::none && !ragdoll && !InVehicle() && !dead;
}

void SC_Man::Jump()
{
    if (!CanJump()) {
        return;
    }
    Jump_Local();
    if (IsMine()) {
        SendOthers(CharactersTexts::kJumpNet);
    }
}

void SC_Man::Jump_Local()
{
    jump = true;
    Grounded(false);
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetBool(ManAnimatorIds::kJump, true);
        body_animator->SetFloat(ManAnimatorIds::kJumpDirectionY, move_velocity_anim.z);
    }
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        body_rb->AddForce(velocity * kJumpVelocityImpulse + engine::Vector3(0.0f, kJumpUpImpulse, 0.0f),
                          engine::ForceMode::Impulse);
    }
    Voice(kJumpVoice);
    Invoke("JumpFalse", kJumpTime);
}

void SC_Man::Jump_NET(const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kJumpNet, info)) {
        return;
    }
    // a late jump of a man who died or went down meanwhile
    if (!CanJump()) {
        Dropped(CharactersTexts::kJumpNet, "the man cannot jump now");
        return;
    }
    Jump_Local();
}

void SC_Man::ResetMove()
{
    move.input->axis = engine::Vector3::zero;
    move_velocity_anim = engine::Vector3::zero;
    move_velocity_input = engine::Vector3::zero;
    move_velocity_forward = engine::Vector3::zero;
    move_velocity_force = engine::Vector3::zero;
    move_velocity = engine::Vector3::zero;
    if (engine::Rigidbody* body_rb = rigid_body.Get(); body_rb != nullptr && !body_rb->IsKinematic()) {
        body_rb->SetVelocity(engine::Vector3::zero);
    }
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetFloat(ManAnimatorIds::kDirectionX, 0.0f);
        body_animator->SetFloat(ManAnimatorIds::kDirectionY, 0.0f);
    }
}

void SC_Man::FreezePhysics(bool value)
{
    freeze_physics = value;
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        body_rb->SetKinematic(value);
        body_rb->SetUseGravity(!value);
    }
}

// ground snapping

void SC_Man::ResetRotation()
{
    interpolate = false;
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        body_rb->SetInterpolation(engine::RigidbodyInterpolation::None);
    }
    GetTransform().SetEulerAngles(engine::Vector3::zero);
}

void SC_Man::SetPositionRayPoint()
{
    engine::RaycastHit hit;
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3::up * kSnapRayStart;
    if (engine::Physics::Raycast(origin, engine::Vector3::down, hit, kSnapRayLength, StepMask())) {
        GetTransform().SetPosition(hit.point);
    }
}

void SC_Man::MoveToGroundHeight(float distance, float speed)
{
    StartCoroutine(GroundHeight(distance, speed));
}

engine::Routine SC_Man::GroundHeight(float distance, float speed)
{
    engine::RaycastHit hit;
    const engine::Vector3 origin = GetTransform().Position() + engine::Vector3::up * (distance * 0.5f);
    if (!engine::Physics::Raycast(origin, engine::Vector3::down, hit, distance, StepMask())) {
        co_return;
    }
    while (true) {
        engine::Rigidbody* body_rb = rigid_body.Get();
        const engine::Vector3 position = GetTransform().Position();
        if (body_rb == nullptr || std::abs(hit.point.y - position.y) <= kGroundHeightTolerance) {
            co_return;
        }
        engine::Vector3 next = position;
        next.y = engine::Mathf::MoveTowards(position.y, hit.point.y, speed * engine::Time::delta_time);
        body_rb->MovePosition(next);
        co_await engine::NextFrame{};
    }
}

} // namespace TQ
