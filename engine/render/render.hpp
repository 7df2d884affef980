#pragma once
// The render module's entry: Install() once at start-up (idempotent) adds the draw pass at FramePhase::Draw and
// registers the component types; Reset() returns every render setting to its default and gives a fresh recording
// backend (tests).

namespace engine {

struct Render
{
    static void Install();
    static void Reset();
    // the order of the draw pass among the draw hooks
    static constexpr int kDrawHookOrder = 0;
};

} // namespace engine
