#pragma once
// The frame loop. One Step() is one frame:
//   input hooks; start callbacks of components not started yet; fixed steps as the accumulated time asks
//   (each: FixedUpdate, then the fixed-step hooks: physics step and its trigger and contact callbacks);
//   start callbacks again (for components made during the fixed steps); Update; due delayed invocations and
//   routines; animation hooks; LateUpdate; late hooks (audio); draw hooks; deferred destruction;
//   end-of-frame hooks and pending scene loads.
// Engine modules plug their work in as hooks; the game only writes components.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class Component;
class Object;

enum class FramePhase
{
    Input,
    FixedStep,
    Animation,
    Late,
    Draw,
    EndOfFrame
};

class Loop
{
public:
    // One frame of the given real duration in seconds.
    static void Step(double real_seconds);
    static bool InFrame() { return in_frame_; }

    // Hooks of one phase run in ascending order, then in the order they were added.
    static int AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    static void RemoveHook(int id);

    // Runs deferred destruction now; for code outside the frame (tools, tests).
    static void FlushDestruction();
    // Destroys every object and scene and resets time; hooks stay. For tests and shutdown.
    static void Reset();

    // statistics
    static int LiveComponentCount();

private:
    static bool in_frame_;
};

// While one lives, components that are created wait with Awake and OnEnable until it ends, so that a
// template or scene is complete before any of its components wakes. Batches nest.
class CreationBatch
{
public:
    CreationBatch();
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;
};

namespace detail {
// Used by Object, Component and Scene; not for game code.
void RegisterComponent(Component& component);
void ComponentBecameActive(Component& component);
void ComponentBecameInactive(Component& component);
// a component's memory is going away: take it out of every list
void ForgetComponent(Component& component);
void QueueDestroy(Object* object, Component* component, float delay);
void CancelComponentWork(Component& component, bool routines, bool invocations);
void TearDownObjectNow(Object& object);
void BeginCreationBatch();
void EndCreationBatch();
} // namespace detail

} // namespace engine
