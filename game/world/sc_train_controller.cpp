/*
 * Runs a train along a spline by pushing rigid bodies instead of placing them. Loading comes
 * first: it takes the bodies, builds the distance table and sets the bodies on the track. Then
 * each fixed step eases the speed, advances the travelled distance and turns every wagon's share
 * of it into a point and a direction, from which force and torque follow. The frame update sets
 * the throttle that the fixed step reads, and asks the stations last whether to stop. Sounds,
 * wheels and smoke follow the measured speed of the first body, not the eased one.
 */
#include "world/sc_train_controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/splines/spline_container.hpp"
#include "world/sc_train_station.hpp"

namespace TQ {

namespace {

// a source may sound: it exists, is enabled and its object is active
bool CanSound(const engine::AudioSource* source)
{
    return source != nullptr && source->IsActiveAndEnabled();
}

engine::Vector3 NormalizedOrZero(const engine::Vector3& v)
{
    const float length = v.Magnitude();
    // A vector too short to have a reliable direction gives zero, which avoids dividing by almost
    // nothing.
    return length > 0.00001f ? v / length : engine::Vector3::zero;
}

engine::Vector3 ClampLength(const engine::Vector3& v, float max_length)
{
    const float squared = v.SqrMagnitude();
    if (squared > max_length * max_length && squared > 0.0f) {
        return v * (max_length / std::sqrt(squared));
    }
    return v;
}

} // namespace

bool SC_Train_Controller::IsReady() const
{
    // The bodies are filled in by Load, so this is false until Start has run, and both updates do
    // nothing.
    return splineContainer.Get() != nullptr && !wagons.empty() && wagons.front().rb.Get() != nullptr;
}

engine::Object* SC_Train_Controller::GetLocomotive() const
{
    return wagons.empty() ? nullptr : wagons.front().transform.Get();
}

engine::Rigidbody* SC_Train_Controller::GetLocomotiveRB() const
{
    return wagons.empty() ? nullptr : wagons.front().rb.Get();
}

void SC_Train_Controller::Start()
{
    Load();
    StartCoroutine(HornRoutine());
}

void SC_Train_Controller::Load()
{
    const engine::SplineContainer* container = splineContainer.Get();
    if (container != nullptr) {
        const engine::Spline* spline = container->GetSpline(splineIndex);
        loop = spline != nullptr && spline->closed;
    }
    // The locomotive starts far enough along for the last wagon to stand at distance 0: four
    // entries at spacing 10 start at 30, 20, 10 and 0.
    _distance = wagonSpacing * static_cast<float>(wagons.size() > 0 ? wagons.size() - 1 : 0);

    for (Wagon& wagon : wagons) {
        engine::Object* object = wagon.transform.Get();
        if (object == nullptr) {
            continue;
        }
        wagon.rb = object->GetComponent<engine::Rigidbody>();
        if (engine::Rigidbody* body = wagon.rb.Get()) {
            body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
            body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
        }
        // Detached so that a moving parent does not carry the wagon along while forces drive its
        // body.
        object->transform.SetParent(nullptr, true);
    }

    // Must come before the placing below, which reads the table through WrapDistance and
    // EvaluateAtDistance.
    BuildTable();
    if (container == nullptr) {
        return;
    }

    for (std::size_t i = 0; i < wagons.size(); ++i) {
        engine::Rigidbody* body = wagons[i].rb.Get();
        if (body == nullptr) {
            continue;
        }
        // The start uses the plain spacing; the wagon's extra distance, its centre offset and the
        // height come in with the forces of FixedUpdate.
        const float d = WrapDistance(_distance - wagonSpacing * static_cast<float>(i));
        engine::Vector3 position, tangent, up;
        EvaluateAtDistance(d, position, tangent, up);
        body->SetPosition(position);
        body->SetRotation(engine::Quaternion::LookRotation(tangent, up));
        body->SetVelocity(engine::Vector3::zero);
        body->SetAngularVelocity(engine::Vector3::zero);
    }
}

void SC_Train_Controller::BuildTable()
{
    // Emptied before the early returns: without a table the length is 0, and WrapDistance and
    // DistanceToT both answer 0.
    _cumDist.clear();
    _tSamples.clear();
    _splineLength = 0.0f;
    const engine::SplineContainer* container = splineContainer.Get();
    if (container == nullptr) {
        return;
    }
    if (splineIndex < 0 || splineIndex >= container->SplineCount()) {
        engine::Log::Warning("SC_Train_Controller '" + GetObject().Name() + "': splineIndex " +
                             std::to_string(splineIndex) + " is outside the track's " +
                             std::to_string(container->SplineCount()) +
                             " splines; the train is pulled to the track's start");
        return;
    }
    const int n = std::max(distanceSamples, kMinDistanceSamples);
    // n segments need n + 1 entries; entry 0 keeps distance 0 and parameter 0.
    _cumDist.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    _tSamples.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    engine::Vector3 previous = container->EvaluateWorld(splineIndex, 0.0f).position;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const engine::Vector3 p = container->EvaluateWorld(splineIndex, t).position;
        // Adds up straight pieces between samples, so the length comes out slightly short on
        // curves and closer with more samples.
        _cumDist[static_cast<std::size_t>(i)] = _cumDist[static_cast<std::size_t>(i) - 1] + (p - previous).Magnitude();
        _tSamples[static_cast<std::size_t>(i)] = t;
        previous = p;
    }
    _splineLength = _cumDist.back();
}

float SC_Train_Controller::WrapDistance(float distance) const
{
    const float length = _splineLength;
    // a track without length has one place to be
    if (!(length > 0.01f) || !std::isfinite(distance)) {
        return 0.0f;
    }
    if (loop) {
        // fmod keeps the sign of its first argument, so the length is added and the remainder
        // taken again. On a track of 100, -5 gives -5, then 95; 205 gives 5, then 105, then 5.
        const float wrapped = std::fmod(std::fmod(distance, length) + length, length);
        return wrapped < length ? wrapped : 0.0f;
    }
    // On an open track, places beyond an end gather at that end.
    return std::clamp(distance, 0.0f, length);
}

float SC_Train_Controller::DistanceToT(float distance) const
{
    if (_cumDist.size() < 2) {
        return 0.0f;
    }
    const float d = std::clamp(distance, 0.0f, _splineLength);
    std::size_t lo = 0;
    std::size_t hi = _cumDist.size() - 1;
    // Halves the range until lo and hi are neighbours around d. With distances 0, 10, 20, 30 and d
    // = 25, lo goes to 1 and then 2 while hi stays 3; u is 0.5, and the parameter lies halfway
    // between 2/3 and 1, about 0.83.
    while (hi - lo >= 2) {
        const std::size_t mid = (lo + hi) / 2;
        if (_cumDist[mid] < d) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // Samples at the same spot would give a span of 0; the floor keeps the division finite.
    const float span = std::max(_cumDist[hi] - _cumDist[lo], 0.0001f);
    const float u = std::clamp((d - _cumDist[lo]) / span, 0.0f, 1.0f);
    return _tSamples[lo] + u * (_tSamples[hi] - _tSamples[lo]);
}

void SC_Train_Controller::EvaluateAtDistance(float distance, engine::Vector3& position, engine::Vector3& tangent,
                                             engine::Vector3& up) const
{
    const engine::SplineContainer* container = splineContainer.Get();
    if (container == nullptr) {
        position = tangent = engine::Vector3::zero;
        up = engine::Vector3::up;
        return;
    }
    const engine::SplineSample sample = container->EvaluateWorld(splineIndex, DistanceToT(distance));
    position = sample.position;
    tangent = sample.tangent;
    // An up vector of almost no length cannot orient a wagon, so world up takes its place.
    up = sample.up.SqrMagnitude() < 0.0001f ? engine::Vector3::up : sample.up;
}

float SC_Train_Controller::CalculateWheelAnimationSpeed(float vehicleSpeed, float wheelRadius,
                                                        int framesPerFullRotation, float animationFrameRate)
{
    if (!(wheelRadius > 0.0f) || framesPerFullRotation <= 0 || !(animationFrameRate > 0.0f)) {
        return 0.0f;
    }
    // Wheel turns per second over the turns per second the clip shows at normal speed. At 2 turns
    // per second, with 60 frames per turn at 30 frames per second, the clip shows 0.5, so the
    // result is 4.
    return vehicleSpeed / (2.0f * engine::Mathf::PI * wheelRadius) /
           (animationFrameRate / static_cast<float>(framesPerFullRotation));
}

void SC_Train_Controller::FixedUpdate()
{
    if (!IsReady()) {
        return;
    }
    const float step = engine::Time::fixed_delta_time;
    const float target = targetSpeed * throttle;
    const float change = acceleration * step;
    // Limits the change per step without overshooting the target. With acceleration 5 and a step
    // of 0.02 the speed moves by at most 0.1, so 0 to 10 takes about 2 seconds.
    _currentSpeed = _currentSpeed + std::clamp(target - _currentSpeed, -change, change);
    _distance += step * _currentSpeed;
    if (_splineLength > 0.01f) {
        _distance = WrapDistance(_distance);
    }
    for (std::size_t i = 0; i < wagons.size(); ++i) {
        const Wagon& wagon = wagons[i];
        // Each wagon wraps on its own: on a closed track of 100 with spacing 10, a locomotive at 5
        // has its next wagon at 95, across the seam.
        const float d = WrapDistance(_distance - wagonSpacing * static_cast<float>(i) + wagon.extraDistanceOffset);
        engine::Vector3 position, tangent, up;
        EvaluateAtDistance(d, position, tangent, up);
        ApplyForces(wagon, position, tangent, up);
    }
}

void SC_Train_Controller::ApplyForces(const Wagon& wagon, const engine::Vector3& position,
                                      const engine::Vector3& tangent, const engine::Vector3& up) const
{
    engine::Rigidbody* body = wagon.rb.Get();
    const engine::Object* object = wagon.transform.Get();
    if (body == nullptr || object == nullptr) {
        return;
    }
    const engine::Vector3 offset =
        object->transform.TransformVector(wagon.localCenterOffset + engine::Vector3::up * heightOffset);
    const engine::Vector3 desired_velocity = NormalizedOrZero(tangent) * _currentSpeed;
    // The spring pulls toward the place and the damper toward the track velocity. At matching
    // velocity, 1 unit off asks for 35 with the default stiffness; 3 units ask for 105, which the
    // default cap cuts to 80.
    const engine::Vector3 a = (position + offset - body->Position()) * positionStiffness +
                              (desired_velocity - body->Velocity()) * positionDamping;
    body->AddForce(ClampLength(a, maxAcceleration), engine::ForceMode::Acceleration);
    ApplyTorque(*body, engine::Quaternion::LookRotation(tangent, up));
}

void SC_Train_Controller::ApplyTorque(engine::Rigidbody& body, const engine::Quaternion& target) const
{
    engine::Quaternion error = target * engine::Quaternion::Inverse(body.Rotation());
    // A quaternion and its negative are the same rotation; a positive w picks the short way round,
    // 10 degrees instead of 350.
    if (error.w < 0.0f) {
        error = engine::Quaternion(-error.x, -error.y, -error.z, -error.w);
    }
    float angle_degrees = 0.0f;
    engine::Vector3 axis;
    error.ToAngleAxis(angle_degrees, axis);
    // Without a usable axis or angle there is no direction to turn in, so this step adds no
    // torque.
    if (axis.SqrMagnitude() < 0.0001f || !std::isfinite(angle_degrees)) {
        return;
    }
    axis = NormalizedOrZero(axis);
    // The angle goes to radians to match the angular velocity: 10 degrees at stiffness 25 gives
    // about 4.4 before damping.
    const engine::Vector3 torque =
        axis * (angle_degrees * engine::Mathf::Deg2Rad * rotationStiffness) - body.AngularVelocity() * rotationDamping;
    body.AddTorque(ClampLength(torque, maxAngularAcceleration), engine::ForceMode::Acceleration);
}

void SC_Train_Controller::Update()
{
    if (!IsReady()) {
        return;
    }
    // Uses the stop flag left by the previous frame's station check, since the new one is only
    // found at the end of this method.
    throttle = stop ? 0.0f : 1.0f;
    _currentMagnitude = GetLocomotiveRB()->Velocity().Magnitude();

    UpdateSounds();

    if (engine::Animator* wheels = animator.Get()) {
        // Half the wheel turns per second: at radius 0.75 a speed of about 9.42 is 2 turns, so the
        // animator gets 1.
        const float speed = animation_wheel_radius > 0.0f
                                ? _currentMagnitude / (2.0f * engine::Mathf::PI * animation_wheel_radius) * 0.5f
                                : 0.0f;
        wheels->SetFloat(kSpeedParameter, speed);
    }
    if (engine::ParticleSystem* smoke = ps_smoke.Get()) {
        smoke->GetTransform().SetLocalEulerAngles(ps_smoke_angle + ps_smoke_speed_axis * _currentMagnitude);
    }

    stop = false;
    for (const engine::Ref<SC_Train_Station>& station : stations) {
        if (SC_Train_Station* s = station.Get(); s != nullptr && s->CheckStation(this)) {
            stop = true;
            // The first station that holds the train ends the search; CheckStation is not called
            // on the later ones in that frame.
            break;
        }
    }
}

void SC_Train_Controller::UpdateSounds()
{
    // Both flags start false, so the bell stays silent until a station first stops the train.
    if (stop != switch_bell) {
        PlayBell();
        switch_bell = stop;
    }
    for (const Sound& sound : move_sounds) {
        engine::AudioSource* source = sound.audio_source.Get();
        if (!CanSound(source)) {
            continue;
        }
        if (_currentMagnitude > sound.speed_min) {
            if (!source->IsPlaying()) {
                source->Play();
            }
        } else if (source->IsPlaying()) {
            source->Stop();
        }
        // Asked again after Play or Stop, so a source that has just started gets its volume and
        // pitch in the same frame.
        if (source->IsPlaying()) {
            const float value = _currentMagnitude * sound.speed_multiplier;
            // The upper bound is raised to the lower one if needed, because std::clamp requires
            // ordered bounds. With the defaults, speed 3 gives 0.3, which becomes 0.5 for both
            // volume and pitch.
            source->volume = std::clamp(value, sound.volume_min, std::max(sound.volume_min, sound.volume_max));
            source->pitch = std::clamp(value, sound.pich_min, std::max(sound.pich_min, sound.pich_max));
        }
    }
}

void SC_Train_Controller::PlayHorn()
{
    engine::AudioSource* source = horn_sound.Get();
    // A train slower than 1 unit per second does not sound its horn.
    if (_currentMagnitude >= 1.0f && CanSound(source)) {
        source->Play();
    }
}

void SC_Train_Controller::PlayBell()
{
    engine::AudioSource* source = bell_sound.Get();
    if (CanSound(source)) {
        source->Play();
    }
}

engine::Routine SC_Train_Controller::HornRoutine()
{
    while (true) {
        // A silent attempt is not made up for: the next one comes a full horn_interval later.
        PlayHorn();
        co_await engine::WaitForSeconds{horn_interval};
    }
}

} // namespace TQ
