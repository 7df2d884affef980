/*
 * Runs particle systems: births from a shape, motion under gravity, ageing, death, and the values
 * used to draw them. Step drives everything: it ages and moves the living particles first, then
 * advances the cycle clock and emits through Emit and RunBursts, which both end in EmitOne.
 * EmitOne checks the caps through Room and takes its start values from EmitParams or the modules.
 * Play, Stop, Pause and Simulate change state_ and emitting_, which decide what Step does. Each
 * change to the size of particles_ is also reported through detail::CountParticles, and new code
 * that adds or removes particles must keep to that.
 */
#include "engine/particles/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/particles/particle_system_renderer.hpp"
#include "engine/particles/particles.hpp"
#include "engine/particles/particles_registry.hpp"

namespace engine {

// Equal ends return without drawing, so a constant colour does not advance the random sequence.
// Otherwise one draw serves all channels, and the result lies on the straight line between the two
// colours.
Color MinMaxColor::Evaluate(RandomSource& random) const
{
    if (min == max) {
        return min;
    }
    return Color::Lerp(min, max, random.Value());
}

// With a start lifetime of 4 and 1 second left the age is 0.75. A lifetime of zero or less counts
// as fully aged, which also avoids the division, and the clamp covers particles whose remaining
// life exceeds their start lifetime.
float Particle::NormalizedAge() const
{
    if (start_lifetime <= 0.0f) {
        return 1.0f;
    }
    return Mathf::Clamp01(1.0f - remaining_lifetime / start_lifetime);
}

ParticleSystem::~ParticleSystem()
{
    // Particles still alive here are taken off the shared count; after OnDisable there are none
    // left, so this subtracts zero.
    detail::CountParticles(-ParticleCount());
    if (registered_) {
        detail::UnregisterSystem(this);
    }
}

void ParticleSystem::Awake()
{
    if (GetComponent<ParticleSystemRenderer>() == nullptr) {
        GetObject().AddComponent<ParticleSystemRenderer>();
    }
}

void ParticleSystem::OnEnable()
{
    // registered_ mirrors the registration, so that the destructor unregisters only a system that
    // OnDisable has not already removed.
    detail::RegisterSystem(this);
    registered_ = true;
    // Only this system starts; child systems follow their own play_on_awake when they are enabled.
    if (main.play_on_awake) {
        Play(false);
    }
}

void ParticleSystem::OnDisable()
{
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    detail::UnregisterSystem(this);
    registered_ = false;
}

// Actions passed here call other methods with with_children false, since the walk already reaches
// the children and would otherwise visit them again.
template <class F> void ParticleSystem::ForEachSystem(bool with_children, F&& action)
{
    if (!with_children) {
        action(*this);
        return;
    }
    for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) {
        action(*system);
    }
}

// Rewinds the clock and the emission state but leaves living particles alone, so playing again
// after a plain Stop adds to those still in the air. Seeding comes before the delay is drawn, so a
// fixed random_seed repeats the delay too.
void ParticleSystem::Restart()
{
    time_ = 0.0f;
    emission_carry_ = 0.0f;
    emitting_ = true;
    if (use_auto_random_seed) {
        random_.Seed(static_cast<std::uint32_t>(Random::Source().Range(0, INT_MAX)));
    } else {
        random_.Seed(random_seed);
    }
    delay_left_ = std::max(0.0f, main.start_delay.Evaluate(random_));
}

void ParticleSystem::Play(bool with_children)
{
    ForEachSystem(with_children, [](ParticleSystem& s) {
        // A paused system resumes where it was, without a new seed or a rewound clock.
        if (s.state_ == State::Paused) {
            s.state_ = State::Playing;
            return;
        }
        // A system whose single cycle has ended but whose last particles still live is Playing
        // without emitting, and it falls through to a restart.
        if (s.state_ == State::Playing && s.emitting_) {
            return;
        }
        s.Restart();
        s.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool with_children, ParticleSystemStopBehavior behavior)
{
    ForEachSystem(with_children, [behavior](ParticleSystem& s) {
        // With StopEmitting the living particles stay, and Step goes on moving and ageing them,
        // because it returns early only for Paused.
        s.emitting_ = false;
        s.state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            s.Clear(false);
        }
    });
}

void ParticleSystem::Pause(bool with_children)
{
    ForEachSystem(with_children, [](ParticleSystem& s) { s.state_ = State::Paused; });
}

void ParticleSystem::Clear(bool with_children)
{
    ForEachSystem(with_children, [](ParticleSystem& s) {
        detail::CountParticles(-s.ParticleCount());
        s.particles_.clear();
    });
}

// The caps are tested again for each particle, so a request for 50 with room for 20 emits 20 and
// drops the rest.
void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) {
        EmitOne(nullptr);
    }
}

void ParticleSystem::Emit(const EmitParams& params, int count)
{
    for (int i = 0; i < count; ++i) {
        EmitOne(&params);
    }
}

void ParticleSystem::Simulate(float seconds, bool with_children, bool restart)
{
    ForEachSystem(with_children, [seconds, restart](ParticleSystem& s) {
        if (restart) {
            s.Clear(false);
            s.Restart();
        }
        // Step does nothing while Paused, so the state is Playing for the call and Paused
        // afterwards, which holds the result still until Play.
        s.state_ = State::Playing;
        s.Step(seconds);
        s.state_ = State::Paused;
    });
}

bool ParticleSystem::IsAlive(bool with_children) const
{
    // IsEmitting requires Playing, so a paused system counts as alive only through its particles.
    const auto alive = [](const ParticleSystem& s) { return s.IsEmitting() || !s.particles_.empty(); };
    if (!with_children) {
        return alive(*this);
    }
    for (const ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true)) {
        if (alive(*system)) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::SetParticles(std::vector<Particle> particles)
{
    // The count is corrected by the difference: replacing 10 particles with 4 reports -6.
    const int before = ParticleCount();
    if (static_cast<int>(particles.size()) > main.max_particles) {
        particles.resize(static_cast<std::size_t>(std::max(0, main.max_particles)));
    }
    particles_ = std::move(particles);
    detail::CountParticles(ParticleCount() - before);
}

// The result can be negative, for instance after max_particles was lowered below the living count,
// so callers must test for <= 0.
int ParticleSystem::Room() const
{
    const int own = main.max_particles - ParticleCount();
    const int global = Particles::Budget() - Particles::LiveCount();
    return std::min(own, global);
}

void ParticleSystem::ShapePoint(Vector3& position, Vector3& direction)
{
    position = Vector3::zero;
    direction = Vector3::forward;
    // A disabled shape emits from the origin along forward, and its offset and rotation are not
    // applied either.
    if (!shape.enabled) {
        return;
    }
    const float thickness = Mathf::Clamp01(shape.radius_thickness);
    switch (shape.shape_type) {
    case ParticleSystemShapeType::Sphere:
    case ParticleSystemShapeType::Hemisphere: {
        Vector3 unit = random_.OnUnitSphere();
        if (shape.shape_type == ParticleSystemShapeType::Hemisphere && unit.z < 0.0f) {
            unit.z = -unit.z;
        }
        // uniform over the shell between (1 - thickness) and 1 of the radius
        const float inner = (1.0f - thickness) * (1.0f - thickness) * (1.0f - thickness);
        // Volume grows with the cube of the radius, hence the cube root. At thickness 1 a draw of
        // 0.125 gives half the radius, which encloses an eighth of the volume; at thickness 0
        // inner is 1 and the points lie on the surface.
        const float r = shape.radius * std::cbrt(Mathf::Lerp(inner, 1.0f, random_.Value()));
        position = unit * r;
        direction = unit;
        break;
    }
    case ParticleSystemShapeType::Cone:
    case ParticleSystemShapeType::Circle: {
        const float phi = random_.Range(0.0f, 2.0f * Mathf::PI);
        const float inner = (1.0f - thickness) * (1.0f - thickness);
        // Area grows with the square of the radius, so here a square root keeps the spread even.
        // Thickness 0.5 gives inner 0.25, and rho runs from 0.5 to 1.
        const float rho = Mathf::Sqrt(Mathf::Lerp(inner, 1.0f, random_.Value()));
        const Vector3 radial(Mathf::Cos(phi), Mathf::Sin(phi), 0.0f);
        position = radial * (rho * shape.radius);
        if (shape.shape_type == ParticleSystemShapeType::Cone) {
            // the further out on the base, the more the direction leans, up to the cone's angle at the rim
            const float tilt = rho * Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
            // With an angle of 25, a point halfway out leans 12.5 degrees from the z axis. Sine
            // and cosine of the same tilt keep the vector at unit length.
            direction = Vector3(radial.x * Mathf::Sin(tilt), radial.y * Mathf::Sin(tilt), Mathf::Cos(tilt));
        } else {
            direction = radial;
        }
        break;
    }
    case ParticleSystemShapeType::Box:
        // Subtracting 0.5 centres the box: a scale of 2 spans -1 to 1. Radius and thickness play
        // no part.
        position = Vector3((random_.Value() - 0.5f) * shape.scale.x, (random_.Value() - 0.5f) * shape.scale.y,
                           (random_.Value() - 0.5f) * shape.scale.z);
        direction = Vector3::forward;
        break;
    }
    // The direction is later multiplied by the start speed, so the blend must end at unit length.
    if (shape.random_direction_amount > 0.0f) {
        direction = Vector3::Slerp(direction, random_.OnUnitSphere(), Mathf::Clamp01(shape.random_direction_amount))
                        .Normalized();
    }
    const Quaternion turn = Quaternion::Euler(shape.rotation);
    // The point is turned about the shape's own centre and then offset, so shape.rotation does not
    // swing shape.position around.
    position = turn * position + shape.position;
    direction = turn * direction;
}

void ParticleSystem::EmitOne(const EmitParams* params)
{
    if (Room() <= 0) {
        return;
    }
    Particle p;
    p.start_lifetime =
        params != nullptr && params->start_lifetime ? *params->start_lifetime : main.start_lifetime.Evaluate(random_);
    if (p.start_lifetime <= 0.0f) {
        return; // a particle without life is never seen
    }
    p.remaining_lifetime = p.start_lifetime;

    Vector3 shape_position;
    Vector3 direction;
    ShapePoint(shape_position, direction);
    const bool world = main.simulation_space == ParticleSystemSimulationSpace::World;
    const Transform& t = GetTransform();
    // A given position is taken as it is. The shape's point is then only an offset to it, so in
    // world space it goes through TransformVector, not TransformPoint, which would add the
    // object's own position.
    if (params != nullptr && params->position) {
        p.position = *params->position;
        if (params->apply_shape_to_position) {
            p.position += world ? t.TransformVector(shape_position) : shape_position;
        }
    } else {
        p.position = world ? t.TransformPoint(shape_position) : shape_position;
    }
    if (params != nullptr && params->velocity) {
        p.velocity = *params->velocity;
    } else {
        const float speed = main.start_speed.Evaluate(random_);
        p.velocity = (world ? t.TransformDirection(direction) : direction) * speed;
    }

    // The per-axis value wins over the single one when both are set, and either wins over the main
    // module; rotation below follows the same order.
    if (params != nullptr && params->start_size3d) {
        p.start_size3d = *params->start_size3d;
    } else if (params != nullptr && params->start_size) {
        p.start_size3d = Vector3::one * *params->start_size;
    } else if (main.start_size_3d) {
        p.start_size3d = Vector3(main.start_size_x.Evaluate(random_), main.start_size_y.Evaluate(random_),
                                 main.start_size_z.Evaluate(random_));
    } else {
        p.start_size3d = Vector3::one * main.start_size.Evaluate(random_);
    }

    if (params != nullptr && params->rotation3d) {
        p.rotation3d = *params->rotation3d;
    } else if (params != nullptr && params->rotation) {
        p.rotation3d = Vector3(0.0f, 0.0f, *params->rotation);
    } else if (main.start_rotation_3d) {
        p.rotation3d = Vector3(main.start_rotation_x.Evaluate(random_), main.start_rotation_y.Evaluate(random_),
                               main.start_rotation_z.Evaluate(random_));
    } else {
        p.rotation3d = Vector3(0.0f, 0.0f, main.start_rotation.Evaluate(random_));
    }
    // No module supplies a spin, so without this value the particle keeps its default.
    if (params != nullptr && params->angular_velocity3d) {
        p.angular_velocity3d = *params->angular_velocity3d;
    }
    p.start_color =
        params != nullptr && params->start_color ? *params->start_color : main.start_color.Evaluate(random_);
    p.gravity_modifier = main.gravity_modifier.Evaluate(random_);
    p.random_seed = static_cast<std::uint32_t>(random_.Range(0, INT_MAX));
    particles_.push_back(p);
    detail::CountParticles(1);
}

// Fires the bursts whose time lies in from <= at < to. The half-open range lets a firing on the
// border of two steps happen once: at 1.0 it is skipped by 0.9 to 1.0 and taken by 1.0 to 1.1.
void ParticleSystem::RunBursts(float from, float to)
{
    for (const Burst& burst : emission.bursts) {
        // A cycles value below 1 still fires once. Three cycles from time 0 at an interval of 0.01
        // fire at 0, 0.01 and 0.02.
        for (int c = 0; c < std::max(1, burst.cycles); ++c) {
            const float at = burst.time + static_cast<float>(c) * burst.repeat_interval;
            if (at < from || at >= to) {
                continue;
            }
            if (burst.probability < 1.0f && random_.Value() > burst.probability) {
                continue;
            }
            Emit(static_cast<int>(Mathf::Round(burst.count.Evaluate(random_))));
        }
    }
}

void ParticleSystem::Step(float delta_time)
{
    if (state_ == State::Paused || delta_time < 0.0f) {
        return;
    }
    const float dt = delta_time * main.simulation_speed;

    // the living
    const bool world = main.simulation_space == ParticleSystemSimulationSpace::World;
    // Velocities are kept in the simulation space, so for local particles world gravity is turned
    // into the object's axes, anew each step because the object may have rotated.
    const Vector3 gravity = world ? Particles::gravity : GetTransform().InverseTransformDirection(Particles::gravity);
    const std::size_t before = particles_.size();
    // Ageing and removal come before motion and emission, so the dead free their room for this
    // step's births, and newborns are not aged until the next step.
    std::erase_if(particles_, [dt](Particle& p) {
        p.remaining_lifetime -= dt;
        return p.remaining_lifetime <= 0.0f;
    });
    detail::CountParticles(static_cast<int>(particles_.size()) - static_cast<int>(before));
    for (Particle& p : particles_) {
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity += gravity * (p.gravity_modifier * dt);
        p.position += p.velocity * dt;
        p.rotation3d += p.angular_velocity3d * dt;
    }

    // the newborn
    if (state_ == State::Playing && emitting_) {
        float emit_time = dt;
        if (delay_left_ > 0.0f) {
            // The part of the step left after the delay runs out still emits: with 0.3 left and a
            // step of 0.5, emit_time is 0.2.
            delay_left_ -= dt;
            emit_time = delay_left_ < 0.0f ? -delay_left_ : 0.0f;
            delay_left_ = std::max(0.0f, delay_left_);
        }
        float from = time_;
        float to = time_ + emit_time;
        // The floor keeps the loop below moving forward when the duration is zero or negative.
        const float duration = std::max(main.duration, 1e-4f);
        // Each pass covers the stretch up to the end of a cycle. With duration 5, time 4.9 and 0.3
        // to emit, the first pass runs 4.9 to 5 and the second 0 to 0.2, so bursts at the start of
        // the new cycle are not missed.
        while (emit_time > 0.0f) {
            const float end = std::min(to, duration);
            if (emission.enabled) {
                // The fraction is carried between steps: 10 per second at 0.016 s adds 0.16 a
                // step, so the seventh step reaches 1.12, emits one and keeps 0.12. Births dropped
                // by the caps are subtracted as well and are not made up later.
                emission_carry_ += emission.rate_over_time.Evaluate(random_) * (end - from);
                // a whole particle less a rounding error still counts as a particle
                const int count = static_cast<int>(emission_carry_ + 1e-4f);
                emission_carry_ -= static_cast<float>(count);
                Emit(count);
                RunBursts(from, end);
            }
            if (to < duration) {
                time_ = to;
                break;
            }
            if (!main.loop) {
                time_ = duration;
                emitting_ = false;
                break;
            }
            to -= duration;
            from = 0.0f;
            time_ = 0.0f;
            // A step ending exactly on the cycle's end stops here at time 0, and the next step
            // starts there, bursts at 0 included.
            if (to <= 0.0f) {
                break;
            }
        }
    }

    // a system that finished its cycle stops once its last particle is gone
    if (state_ == State::Playing && !emitting_ && particles_.empty()) {
        state_ = State::Stopped;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const
{
    if (main.simulation_space == ParticleSystemSimulationSpace::World) {
        return particle.position;
    }
    return GetTransform().TransformPoint(particle.position);
}

// The scale is taken as absolute, so an object mirrored by a negative scale does not give its
// particles negative sizes.
Vector3 ParticleSystem::CurrentSize(const Particle& particle) const
{
    Vector3 size = particle.start_size3d;
    if (size_over_lifetime.enabled) {
        size = size * size_over_lifetime.size.Evaluate(particle.NormalizedAge());
    }
    const Vector3 scale = GetTransform().LossyScale();
    return Vector3(size.x * Mathf::Abs(scale.x), size.y * Mathf::Abs(scale.y), size.z * Mathf::Abs(scale.z));
}

Color ParticleSystem::CurrentColor(const Particle& particle) const
{
    Color c = particle.start_color;
    if (color_over_lifetime.enabled) {
        const Color over = Color::Lerp(color_over_lifetime.start, color_over_lifetime.end, particle.NormalizedAge());
        // Channels multiply, alpha included: a start alpha of 0.5 under a fade at 0.5 gives 0.25.
        c = Color(c.r * over.r, c.g * over.g, c.b * over.b, c.a * over.a);
    }
    return c;
}

} // namespace engine
