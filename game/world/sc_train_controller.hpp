#pragma once
// SC_Train_Controller: the train. The locomotive and its wagons are free rigid bodies pulled toward their places
// along a track spline, by a spring-damper on position and a proportional-derivative torque on rotation. The
// locomotive's travelled distance advances at an eased speed, each wagon follows wagonSpacing behind, and an
// arc-length table built once at load turns distances into spline parameters. Stations hold the train for a while;
// the controller also drives the wheel animation, the smoke, the running sounds, a bell on every stop and start and
// the horn. It sits on an object that moves with the train (the stations measure their distance to it). Per scene.

#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/splines/spline_container.hpp"

namespace TQ {

class SC_Train_Station;

class SC_Train_Controller : public engine::Component
{
    KV_COMPONENT(SC_Train_Controller, engine::Component)

public:
    static constexpr const char* kSpeedParameter = "Speed";

    // the locomotive or one wagon
    class Wagon
    {
    public:
        engine::Ref<engine::Object> transform;
        // the body on transform, taken at load
        engine::Ref<engine::Rigidbody> rb;
        // in the wagon's own axes: added to the track point to give the place its body is pulled to
        engine::Vector3 localCenterOffset;
        // added to the wagon's distance along the track while running
        float extraDistanceOffset = 0.0f;

        KV_FIELDS(Wagon, transform, localCenterOffset, extraDistanceOffset)
    };

    // a running sound: volume and pitch follow the locomotive's speed
    class Sound
    {
    public:
        engine::Ref<engine::AudioSource> audio_source;
        float speed_multiplier = 0.1f;
        // at or below this speed the sound stops
        float speed_min = 0.1f;
        float volume_min = 0.5f;
        float volume_max = 1.0f;
        float pich_min = 0.5f;
        float pich_max = 1.5f;

        KV_FIELDS(Sound, audio_source, speed_multiplier, speed_min, volume_min, volume_max, pich_min, pich_max)
    };

    // the track; its transform places the spline in the world
    engine::Ref<engine::SplineContainer> splineContainer;
    int splineIndex = 0;
    // samples of the arc-length table; at least kMinDistanceSamples are used
    int distanceSamples = 400;
    // the locomotive first, then the wagons in order
    std::vector<Wagon> wagons;
    // cruising speed, units per second
    float targetSpeed = 10.0f;
    // speed change per second
    float acceleration = 5.0f;
    // distance along the track between consecutive wagons
    float wagonSpacing = 10.0f;
    // lift of every wagon's place above the track, along the wagon's up axis
    float heightOffset = 0.0f;
    float positionStiffness = 35.0f;
    float positionDamping = 8.0f;
    // cap of the linear acceleration
    float maxAcceleration = 80.0f;
    float rotationStiffness = 25.0f;
    float rotationDamping = 6.0f;
    // cap of the angular acceleration
    float maxAngularAcceleration = 120.0f;
    std::vector<Sound> move_sounds;
    engine::Ref<engine::AudioSource> horn_sound;
    engine::Ref<engine::AudioSource> bell_sound;
    // seconds between horn attempts
    float horn_interval = 5.0f;
    // wheel and rod animation, float parameter "Speed"
    engine::Ref<engine::Animator> animator;
    float animation_wheel_radius = 0.75f;
    engine::Ref<engine::ParticleSystem> ps_smoke;
    // the smoke's local Euler angles at rest, and the angle added per unit of speed
    engine::Vector3 ps_smoke_angle;
    engine::Vector3 ps_smoke_speed_axis;
    std::vector<engine::Ref<SC_Train_Station>> stations;
    // the track is closed (taken from the spline at load)
    bool loop = false;
    // a station holds the train
    bool stop = false;
    // the stop value for which the bell last rang
    bool switch_bell = false;
    // 1 running, 0 stopping
    float throttle = 0.0f;

    KV_FIELDS(SC_Train_Controller, splineContainer, splineIndex, distanceSamples, wagons, targetSpeed, acceleration,
              wagonSpacing, heightOffset, positionStiffness, positionDamping, maxAcceleration, rotationStiffness,
              rotationDamping, maxAngularAcceleration, move_sounds, horn_sound, bell_sound, horn_interval, animator,
              animation_wheel_radius, ps_smoke, ps_smoke_angle, ps_smoke_speed_axis, stations)

    static constexpr int kMinDistanceSamples = 16;

    // life cycle
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // queries
    // the track, at least one wagon and a body on the first one; nothing runs while false
    bool IsReady() const;
    engine::Object* GetLocomotive() const;
    engine::Rigidbody* GetLocomotiveRB() const;
    // world position, tangent and up at a distance along the track
    void EvaluateAtDistance(float distance, engine::Vector3& position, engine::Vector3& tangent,
                            engine::Vector3& up) const;
    // the spline parameter at a distance along the track; 0 without a table
    float DistanceToT(float distance) const;
    // a distance wrapped onto a closed track or clamped onto an open one (0 on a track without length)
    float WrapDistance(float distance) const;
    static float CalculateWheelAnimationSpeed(float vehicleSpeed, float wheelRadius, int framesPerFullRotation,
                                              float animationFrameRate);

    // sounds
    void PlayHorn();
    void PlayBell();

    // the travelled state, read by tests and tools
    float CurrentSpeed() const { return _currentSpeed; }
    float Distance() const { return _distance; }
    float SplineLength() const { return _splineLength; }
    float CurrentMagnitude() const { return _currentMagnitude; }
    int SampleCount() const { return _cumDist.empty() ? 0 : static_cast<int>(_cumDist.size()) - 1; }

private:
    void Load();
    void BuildTable();
    void ApplyForces(const Wagon& wagon, const engine::Vector3& position, const engine::Vector3& tangent,
                     const engine::Vector3& up) const;
    void ApplyTorque(engine::Rigidbody& body, const engine::Quaternion& target) const;
    void UpdateSounds();
    engine::Routine HornRoutine();

    float _currentSpeed = 0.0f;
    float _distance = 0.0f;
    float _splineLength = 0.0f;
    float _currentMagnitude = 0.0f;
    std::vector<float> _cumDist;
    std::vector<float> _tSamples;
};

} // namespace TQ
