#pragma once
// Particle systems. A system emits particles over time (a rate and bursts) from a shape (cone, sphere, hemisphere,
// box or circle), or on request (Emit, also one particle with its own position, rotation, velocity, size, colour
// and lifetime), moves them under gravity and its speed, and hands them to its ParticleSystemRenderer as
// billboards. Particles live in the system's local space (they follow its object) or in world space (they stay
// where they were emitted).
//
// Two caps hold: a system never has more than main.max_particles alive, and all systems together never more than
// the global budget (Particles::SetBudget); emission beyond either is dropped.
//
// Angles are in degrees. Sizes and emission shapes scale with the object's world scale.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

// A value drawn uniformly between min and max each time it is used (a constant when they are equal).
struct MinMaxFloat
{
    float min = 0.0f;
    float max = 0.0f;

    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
    constexpr MinMaxFloat(float min_value, float max_value) : min(min_value), max(max_value) {}

    float Evaluate(RandomSource& random) const { return min == max ? min : random.Range(min, max); }
    bool IsConstant() const { return min == max; }

    KV_FIELDS(MinMaxFloat, min, max)
};

// A colour drawn between two colours each time it is used.
struct MinMaxColor
{
    Color min = Color::white;
    Color max = Color::white;

    MinMaxColor() = default;
    MinMaxColor(const Color& constant) : min(constant), max(constant) {}
    MinMaxColor(const Color& min_value, const Color& max_value) : min(min_value), max(max_value) {}

    Color Evaluate(RandomSource& random) const;

    KV_FIELDS(MinMaxColor, min, max)
};

enum class ParticleSystemSimulationSpace
{
    Local,
    World
};

enum class ParticleSystemShapeType
{
    Sphere,
    Hemisphere,
    Cone,
    Box,
    Circle
};

enum class ParticleSystemStopBehavior
{
    StopEmittingAndClear,
    StopEmitting
};

struct MainModule
{
    // seconds of one emission cycle
    float duration = 5.0f;
    bool loop = true;
    // seconds from Play to the first emission
    MinMaxFloat start_delay = 0.0f;
    MinMaxFloat start_lifetime = 5.0f;
    MinMaxFloat start_speed = 5.0f;
    // one size for all axes, or per axis when start_size_3d
    MinMaxFloat start_size = 1.0f;
    bool start_size_3d = false;
    MinMaxFloat start_size_x = 1.0f;
    MinMaxFloat start_size_y = 1.0f;
    MinMaxFloat start_size_z = 1.0f;
    // about the view axis, or per axis when start_rotation_3d (degrees)
    MinMaxFloat start_rotation = 0.0f;
    bool start_rotation_3d = false;
    MinMaxFloat start_rotation_x = 0.0f;
    MinMaxFloat start_rotation_y = 0.0f;
    MinMaxFloat start_rotation_z = 0.0f;
    MinMaxColor start_color;
    // multiple of Particles::gravity
    MinMaxFloat gravity_modifier = 0.0f;
    ParticleSystemSimulationSpace simulation_space = ParticleSystemSimulationSpace::Local;
    float simulation_speed = 1.0f;
    bool use_unscaled_time = false;
    bool play_on_awake = true;
    int max_particles = 1000;

    KV_FIELDS(MainModule, duration, loop, start_delay, start_lifetime, start_speed, start_size, start_size_3d,
              start_size_x, start_size_y, start_size_z, start_rotation, start_rotation_3d, start_rotation_x,
              start_rotation_y, start_rotation_z, start_color, gravity_modifier, simulation_space, simulation_speed,
              use_unscaled_time, play_on_awake, max_particles)
};

struct Burst
{
    // seconds into the cycle
    float time = 0.0f;
    MinMaxFloat count = 30.0f;
    // times the burst fires in a cycle, repeat_interval apart
    int cycles = 1;
    float repeat_interval = 0.01f;
    // chance that a firing emits, 0..1
    float probability = 1.0f;

    KV_FIELDS(Burst, time, count, cycles, repeat_interval, probability)
};

struct EmissionModule
{
    bool enabled = true;
    // particles per second
    MinMaxFloat rate_over_time = 10.0f;
    std::vector<Burst> bursts;

    KV_FIELDS(EmissionModule, enabled, rate_over_time, bursts)
};

struct ShapeModule
{
    bool enabled = true;
    ParticleSystemShapeType shape_type = ParticleSystemShapeType::Cone;
    // cone opening from its axis, degrees
    float angle = 25.0f;
    float radius = 1.0f;
    // 0 emits from the surface (edge), 1 from the whole volume (area)
    float radius_thickness = 1.0f;
    // box size
    Vector3 scale = Vector3::one;
    // offset and turn of the shape within the object
    Vector3 position;
    Vector3 rotation;
    // 0 along the shape's directions, 1 fully random directions
    float random_direction_amount = 0.0f;

    KV_FIELDS(ShapeModule, enabled, shape_type, angle, radius, radius_thickness, scale, position, rotation,
              random_direction_amount)
};

// Colour multiplied over each particle's life: from start to end by its age.
struct ColorOverLifetimeModule
{
    bool enabled = false;
    Color start = Color::white;
    Color end = Color::white;

    KV_FIELDS(ColorOverLifetimeModule, enabled, start, end)
};

// Size multiplied by a curve over each particle's normalised age (0..1).
struct SizeOverLifetimeModule
{
    bool enabled = false;
    AnimationCurve size = AnimationCurve::Linear(0, 1, 1, 1);
};

struct Particle
{
    // in the simulation space
    Vector3 position;
    Vector3 velocity;
    // degrees per axis
    Vector3 rotation3d;
    Vector3 angular_velocity3d;
    Vector3 start_size3d = Vector3::one;
    Color start_color = Color::white;
    float start_lifetime = 1.0f;
    float remaining_lifetime = 1.0f;
    float gravity_modifier = 0.0f;
    std::uint32_t random_seed = 0;

    // 0 at birth, 1 at death
    float NormalizedAge() const;
};

// One emitted particle's own values; what is left unset comes from the system's modules. The position is in the
// simulation space and replaces the shape's point (apply_shape_to_position adds the shape's point to it).
struct EmitParams
{
    std::optional<Vector3> position;
    std::optional<Vector3> velocity;
    std::optional<float> start_lifetime;
    std::optional<float> start_size;
    std::optional<Vector3> start_size3d;
    // about the view axis (degrees)
    std::optional<float> rotation;
    std::optional<Vector3> rotation3d;
    std::optional<Vector3> angular_velocity3d;
    std::optional<Color> start_color;
    bool apply_shape_to_position = false;
};

class ParticleSystem final : public Component
{
    KV_COMPONENT(ParticleSystem, Component)
public:
    ~ParticleSystem() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule color_over_lifetime;
    SizeOverLifetimeModule size_over_lifetime;
    // reseeded from the global random source at every Play while set
    bool use_auto_random_seed = true;
    std::uint32_t random_seed = 0;

    KV_FIELDS(ParticleSystem, main, emission, shape, color_over_lifetime, use_auto_random_seed, random_seed)

    // control (with_children: the systems on child objects too)
    void Play(bool with_children = true);
    void Stop(bool with_children = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool with_children = true);
    void Clear(bool with_children = true);
    // Emits count particles now (from the shape, with the start values), also while stopped.
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances the simulation by seconds now (also while paused or stopped, as Play would).
    void Simulate(float seconds, bool with_children = true, bool restart = true);

    // state
    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsEmitting() const { return state_ == State::Playing && emitting_; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // still emitting or has particles (itself or, with_children, any child system)
    bool IsAlive(bool with_children = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // seconds into the current cycle
    float Time() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }
    void SetParticles(std::vector<Particle> particles);

    // One step of the simulation (the particles' frame hook calls it with the frame time).
    void Step(float delta_time);

    // world position of a particle (its position in world space whatever the simulation space)
    Vector3 WorldPosition(const Particle& particle) const;
    // size after the size-over-lifetime curve and the object's scale
    Vector3 CurrentSize(const Particle& particle) const;
    Color CurrentColor(const Particle& particle) const;

private:
    enum class State
    {
        Stopped,
        Playing,
        Paused
    };

    template <class F> void ForEachSystem(bool with_children, F&& action);
    // how many more particles may be born now (the system's cap and the global budget)
    int Room() const;
    void EmitOne(const EmitParams* params);
    void ShapePoint(Vector3& position, Vector3& direction);
    void RunBursts(float from, float to);
    void Restart();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delay_left_ = 0.0f;
    float emission_carry_ = 0.0f;
    std::vector<Particle> particles_;
    RandomSource random_;
    bool registered_ = false;
};

} // namespace engine
