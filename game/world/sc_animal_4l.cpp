// SC_Animal_4L: ground rays and the imposed velocity in the physics step; ground, easing, speed cap, stamina and the
// animator in the frame; footsteps with their sound and dust.
#include "world/sc_animal_4l.hpp"

#include <algorithm>
#include <cmath>

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/modules/particles.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/class_animal_type.hpp"
#include "world/sc_animal_foot.hpp"

namespace TQ {

namespace {
constexpr std::string_view kParamGrounded = "grounded";
constexpr std::string_view kParamFall = "fall";
// This parameter is read here instead of written: while the animator holds it false, Update resets
// the input before the movement step.
constexpr std::string_view kParamCanMove = "can_move";
constexpr std::string_view kParamThrottle = "throttle";
constexpr std::string_view kParamSteer = "steer";
constexpr std::string_view kParamHeight = "height";
// time steps of the animator's damped floats, in frame times
constexpr float kThrottleDampStep = 5.0f;
constexpr float kOtherDampStep = 2.0f;
// moving backwards faster than this turns the steering round
constexpr float kBackwardsSpeed = -0.5f;
} // namespace

void SC_Animal_4L::Start()
{
    // The base start comes first, then the legs. The ground state is forced last, because an
    // unforced Grounded(false) would return early when the flag is already false and leave gravity
    // and the animator unset.
    SC_Animal::Start();
    LoadLegs();
    Grounded(false, true);
}

void SC_Animal_4L::LoadLegs()
{
    // Starting at minus kStepRepeat lets a leg's first step through even at time 0, since 0 -
    // (-kStepRepeat) is not below kStepRepeat.
    last_step_.assign(legs.size(), -kStepRepeat);
    for (std::size_t i = 0; i < legs.size(); ++i) {
        if (SC_Animal_Foot* foot = legs[i].scr_foot.Get()) {
            foot->Load(this, static_cast<int>(i));
        }
    }
}

void SC_Animal_4L::ActivateLegs(bool value)
{
    for (const ClassLeg& leg : legs) {
        if (SC_Animal_Foot* foot = leg.scr_foot.Get()) {
            foot->GetObject().SetActive(value);
        }
    }
}

void SC_Animal_4L::RestoreStamina(int value)
{
    stamina.Restore(static_cast<float>(value));
}

void SC_Animal_4L::RagDoll(bool activate)
{
    SC_Animal::RagDoll(activate);
    // The feet are switched off while the ragdoll is on and come back with the living body.
    ActivateLegs(!activate);
}

// ground state

void SC_Animal_4L::Grounded(bool value, bool set)
{
    // UpdateGround calls this every frame. Returning when nothing changed also keeps a fall alive,
    // because the SetCondition(normal) below would otherwise end it in the next airborne frame.
    if (value == grounded && !set) {
        return;
    }
    grounded = value;
    // Without a movement collider, FixedUpdate sets the height from the ground rays, so gravity
    // must be off while grounded and on in the air. With a collider the gravity flag is left
    // alone.
    if (controller.collider_move.Get() == nullptr) {
        if (engine::Rigidbody* body = rigid_body.Get()) {
            body->SetUseGravity(!grounded);
        }
    }
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetBool(kParamGrounded, grounded);
    }
    SetCondition(EnumCondition::normal);
}

void SC_Animal_4L::SetCondition(EnumCondition value)
{
    if (value == condition) {
        return;
    }
    // Landing after a real fall cuts the whole velocity once. The test needs the old condition, so
    // it has to stand before the assignment below.
    if (condition == EnumCondition::fall && value == EnumCondition::normal) {
        if (engine::Rigidbody* body = rigid_body.Get()) {
            body->SetVelocity(body->Velocity() / kLandingDivisor);
        }
    }
    condition = value;
    fall_timer = 0.0f;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetBool(kParamFall, condition == EnumCondition::fall);
    }
}

// speed

int SC_Animal_4L::ClampSpeed() const
{
    int level = move.GetSpeedLevel();
    // Walking backwards is held to level 0, whatever level was asked for.
    if (throttle_current < 0.0f) {
        level = 0;
    }
    // The cap grows by one level for each full kStaminaPerLevel of stamina. With a factor of 1 and
    // 20 per level, stamina 45 would give 1 + 2 = 3. Only a value of exactly zero drops it to
    // speed_min.
    const int cap = stamina.value == 0.0f ? stamina.speed_min
                                          : stamina.speed_factor + static_cast<int>(stamina.value) / kStaminaPerLevel;
    level = level < 0 ? 0 : std::min(level, cap);
    if (InWater()) {
        level = level < 0 ? 0 : std::min(level, move.speed_level_water);
    }
    return level;
}

engine::Vector3 SC_Animal_4L::GetVelocity() const
{
    const engine::Rigidbody* body = rigid_body.Get();
    if (body == nullptr) {
        return engine::Vector3::zero;
    }
    engine::Vector3 value = body->Velocity();
    // The vertical part is dropped so that dropping or climbing doesn't count as running speed in
    // UpdateMovement.
    value.y = 0.0f;
    return value;
}

// physics step

void SC_Animal_4L::CastRay(const engine::Object* point, engine::RaycastHit& hit, bool& flag, RayCast& last)
{
    // A missing point leaves the flag and the hit as they were.
    if (point == nullptr) {
        return;
    }
    const engine::Transform& t = point->transform;
    const engine::Vector3 origin = t.Position();
    const engine::Vector3 direction = -t.Up();
    const float length = height + kRayExtra;
    // static ground under a point that did not move is where it was: the hit is kept for a few steps
    const engine::Collider* ground = flag ? hit.collider.Get() : nullptr;
    // The old hit is reused only if it struck a collider with no rigidbody, and if the ray has the
    // same length and has barely moved or turned. After kRayReuse reuses a new cast is forced, so
    // ground that was removed or changed is noticed. A miss is never reused, so an airborne animal
    // casts in every step.
    if (ground != nullptr && last.cast && last.kept < kRayReuse && length == last.length &&
        hit.rigidbody.Get() == nullptr && ground->AttachedRigidbody() == nullptr &&
        (origin - last.origin).SqrMagnitude() < kRayStill * kRayStill &&
        (direction - last.direction).SqrMagnitude() < kRayStill * kRayStill) {
        ++last.kept;
        return;
    }
    const Game* game = Game::Instance.Get();
    const int mask = game != nullptr ? game->physics.layer_mask.move : engine::Physics::kDefaultRaycastLayers;
    flag = engine::Physics::Raycast(origin, direction, hit, length, mask);
    last = RayCast{origin, direction, length, 0, true};
}

void SC_Animal_4L::FixedUpdate()
{
    if (dead || ragdoll) {
        return;
    }
    // Both rays are cast before the grounded test. UpdateGround derives grounded from their flags,
    // so an airborne animal could never land if the casts came after the return.
    CastRay(ray_forward_point.Get(), ray_cast[0], hit_forward, last_cast_[0]);
    CastRay(ray_back_point.Get(), ray_cast[1], hit_back, last_cast_[1]);
    engine::Rigidbody* body = rigid_body.Get();
    if (!grounded || body == nullptr) {
        return;
    }
    const float step = engine::Time::fixed_delta_time;
    // Only the height is steered here, at most kGroundFollow * step per physics step, so uneven
    // ground is followed smoothly instead of in jumps.
    if (controller.collider_move.Get() == nullptr) {
        const engine::Vector3 position = body->Position();
        const engine::Vector3 goal(position.x, position_y, position.z);
        body->MovePosition(engine::Vector3::MoveTowards(position, goal, kGroundFollow * step));
    }
    const engine::Vector3 current = body->Velocity();
    // Adding this difference back on x and z replaces the horizontal velocity with the wanted one:
    // wanted 3, current 1, difference 2, result 1 + 2 = 3. The y part keeps its current value.
    move_velocity = move_velocity_force - current;
    body->SetVelocity(engine::Vector3(current.x + move_velocity.x, current.y, current.z + move_velocity.z));
    const float steer = speed_local < kBackwardsSpeed ? -steer_current : steer_current;
    engine::Vector3 euler = GetTransform().EulerAngles();
    // Mobility acts as degrees per second at full steer: with 80 and a step of 0.02, a steer of 1
    // turns the body 1.6 degrees.
    euler.y += steer * step * mobility;
    body->MoveRotation(engine::Quaternion::Euler(euler));
}

// frame

void SC_Animal_4L::UpdateGround()
{
    const float delta = engine::Time::delta_time;
    if (hit_forward && hit_back) {
        // Front at 2.0 and back at 1.0 give a difference of 1.0 and a body height of 1.5, midway
        // between the hits.
        height_delta = ray_cast[0].point.y - ray_cast[1].point.y;
        position_y = ray_cast[0].point.y - height_delta / 2.0f;
    } else if (hit_forward) {
        position_y = ray_cast[0].point.y;
        // With only the front ray hitting, a fixed slope stands in for the missing height. An
        // animal without a back point stays level instead.
        height_delta = ray_back_point.Get() != nullptr ? kOneRayDelta : 0.0f;
    } else if (hit_back) {
        position_y = ray_cast[1].point.y;
        height_delta = -kOneRayDelta;
    } else {
        fall_timer += delta;
        if (fall_timer > kFallTime) {
            SetCondition(EnumCondition::fall);
        }
    }
    Grounded(hit_forward || hit_back, false);
}

void SC_Animal_4L::UpdateMovement(float delta)
{
    ClassInput& input = *move.input;
    if (doing != EnumDoing::Move) {
        // Other doings clear the axis but not the speed, so the animal eases to a halt through the
        // steps below.
        input.axis = engine::Vector3::zero;
    }
    throttle_current = engine::Mathf::MoveTowards(throttle_current, input.axis.z, delta * mobility * kThrottleEase);
    steer_current = engine::Mathf::MoveTowards(steer_current, input.axis.x, delta * mobility);
    // The throttle must be eased first, since ClampSpeed reads its sign.
    const int level = ClampSpeed();
    input.speed_level_current = level;
    const float base = move.GetSpeed(level);
    // The target builds on the speed the body really has. From rest at full throttle it is just
    // force (0.2 by default) and climbs as the body gains speed, up to base. A body held by an
    // obstacle therefore falls back to a small target.
    const float target = std::clamp(throttle_current * (GetVelocity().Magnitude() + force), -base, base);
    move_speed = engine::Mathf::MoveTowards(move_speed, target, delta * mobility * kSpeedEase);
    move_velocity_forward = GetTransform().Forward();
    move_velocity_force = move_velocity_forward * move_speed;
    direction_anim = move.speed > 0.0f ? velocity_local / move.speed : engine::Vector3::zero;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetFloat(kParamThrottle, direction_anim.z, kDampTime, kThrottleDampStep * delta);
        body_animator->SetFloat(kParamSteer, steer_current, kDampTime, kOtherDampStep * delta);
        body_animator->SetFloat(kParamHeight, 2.0f * height_delta, kDampTime, kOtherDampStep * delta);
    }
    // Running above speed_min drains stamina by the level per second, so level 3 costs 3 each
    // second. At zero stamina ClampSpeed allows no more than speed_min, which leads to the
    // recovering branch.
    if (magnitude > 1.0f && level > stamina.speed_min) {
        stamina.Remove(delta * static_cast<float>(level));
    } else {
        stamina.Add(delta, stamina.max / 3, magnitude);
    }
}

void SC_Animal_4L::Update()
{
    if (dead || ragdoll) {
        return;
    }
    const float delta = engine::Time::delta_time;
    engine::Rigidbody* body = rigid_body.Get();
    if (body != nullptr) {
        Functions::ResetFrozenRotation(body);
        velocity = body->Velocity();
    }
    // These values must be refreshed before UpdateMovement, which uses them for the animator and
    // stamina. FixedUpdate also reads speed_local to choose the steering direction.
    velocity_local = GetTransform().InverseTransformDirection(velocity);
    speed_local = velocity_local.z;
    magnitude = velocity.Magnitude();
    UpdateGround();
    ClassInput& input = *move.input;
    SetMove(input.axis.z != 0.0f, controller.collider_move.Get());
    if (const engine::Animator* body_animator = animator.Get();
        body_animator != nullptr && !body_animator->GetBool(kParamCanMove)) {
        input.Reset();
    }
    // In the air the eased speeds stay frozen, and FixedUpdate imposes no velocity either, so the
    // body keeps its momentum.
    if (grounded) {
        UpdateMovement(delta);
    }
    if (engine::Object* body_bone = controller.body.Get()) {
        engine::Transform& t = body_bone->transform;
        // The slope tilts the body bone alone, not the animal's own transform, so it doesn't alter
        // the forward direction used for movement.
        const engine::Quaternion tilt = engine::Quaternion::Euler(height_delta * kTiltDegrees, 0.0f, 0.0f);
        t.SetLocalRotation(engine::Quaternion::RotateTowards(t.LocalRotation(), tilt, delta * kTiltRate));
    }
}

// footsteps

void SC_Animal_4L::Step(int leg)
{
    if (InWater() || leg < 0 || static_cast<std::size_t>(leg) >= legs.size()) {
        return;
    }
    // Each leg names the ground ray it relies on, 0 for the front and 1 for the back. The ground
    // under the foot is taken from that ray's last hit.
    const int ray = legs[static_cast<std::size_t>(leg)].ray_cast;
    if (ray < 0 || ray > 1) {
        return;
    }
    const engine::Collider* ground = ray_cast[static_cast<std::size_t>(ray)].collider.Get();
    if (ground == nullptr) {
        return;
    }
    // A leg that reports again within kStepRepeat is ignored, so one footfall gives one sound and
    // one puff of dust.
    if (static_cast<std::size_t>(leg) < last_step_.size()) {
        float& last = last_step_[static_cast<std::size_t>(leg)];
        if (engine::Time::time - last < kStepRepeat) {
            return;
        }
        last = engine::Time::time;
    }
    const SC_Animal_Foot* foot = legs[static_cast<std::size_t>(leg)].scr_foot.Get();
    const engine::Transform& at = foot != nullptr ? foot->GetTransform() : GetTransform();
    const Game* game = Game::Instance.Get();
    const Sounds* sounds = Sounds::Instance();
    const ClassAnimalType* row = AnimalType();
    if (game != nullptr && sounds != nullptr && row != nullptr && row->step_type >= 0 &&
        static_cast<std::size_t>(row->step_type) < sounds->foot_step.size()) {
        const int surface = Functions::GetPhysicsMaterialIndex(ground, game->physics.material_mask_animal_step);
        const std::vector<ClassAudioClips>& set = sounds->foot_step[static_cast<std::size_t>(row->step_type)].clips;
        // A surface without its own clips falls back to entry 0: index -1 or 7 in a set of 4 plays
        // the first. An empty set stays silent, but the dust still follows.
        const std::size_t entry =
            surface >= 0 && static_cast<std::size_t>(surface) < set.size() ? static_cast<std::size_t>(surface) : 0;
        if (entry < set.size()) {
            Audio::PlayRandom(set[entry], at.Position(), kStepRange, 0.0f, 1.0f);
        }
    }
    StepDust(at);
}

void SC_Animal_4L::StepDust(const engine::Transform& foot) const
{
    const Game* game = Game::Instance.Get();
    if (game == nullptr || static_cast<int>(Settings::GetCurrentGraphicsSettings().particles) <
                               static_cast<int>(game->settings.level_animal_step)) {
        return;
    }
    engine::RaycastHit hit;
    // The ray starts above the foot, so it can still find the surface when the animation has sunk
    // the foot slightly into the ground.
    const engine::Vector3 from = foot.Position() + engine::Vector3::up * kDustRayLift;
    if (!engine::Physics::Raycast(from, engine::Vector3::down, hit, kDustRayLength, game->physics.layer_mask.step)) {
        return;
    }
    const engine::Vector3 position(foot.Position().x, hit.point.y + kDustLift, foot.Position().z);
    // The foot's rotation is turned until its backward axis lies along the ground normal, so the
    // dust follows the slope.
    const engine::Quaternion rotation =
        engine::Quaternion::FromToRotation(-foot.Forward(), hit.normal) * foot.Rotation();
    M_Particles::Particles::Play(kDustParticle, position, rotation);
}

} // namespace TQ
