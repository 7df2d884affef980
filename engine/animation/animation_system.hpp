#pragma once
// The animation module's entry: Install() adds the animation pass to the frame (FramePhase::Animation, after
// Update and the routines, before LateUpdate) and registers the Animator component type. The pass evaluates every
// active and enabled animator once, in the order they were created.

namespace engine {

class AnimationSystem
{
public:
    // Idempotent; the app calls it at start-up, tests in SetUp.
    static void Install();
    // Forgets the cached controllers and the visibility query; for tests.
    static void Reset();

    // One pass over every active and enabled animator with this frame's time (what the frame hook runs).
    static void UpdateAll();
    static int AnimatorCount();
};

} // namespace engine
