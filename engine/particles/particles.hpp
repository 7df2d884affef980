#pragma once
// The particle module's entry and its global state: Install() (idempotent) adds the simulation at
// FramePhase::Late (after the late-frame callbacks, before drawing) and registers the component types; the global
// particle budget caps live particles across all systems.

#include <climits>

#include "engine/core/math.hpp"

namespace engine {

struct Particles
{
    static void Install();
    // Clears the budget and gravity back to their defaults (tests).
    static void Reset();

    // live particles of all systems together at most (emission beyond it is dropped)
    static void SetBudget(int max_live_particles);
    static int Budget();
    static int LiveCount();

    // the acceleration gravity_modifier scales
    static Vector3 gravity;

    static constexpr int kDefaultBudget = 20000;
    // the simulation runs among the late hooks after audio (order 0)
    static constexpr int kSimulationHookOrder = 100;
};

namespace detail {
// particles born (positive) or gone (negative), kept by ParticleSystem
void CountParticles(int delta);
} // namespace detail

} // namespace engine
