/*
 * Advances the engine one frame at a time and keeps the work that components leave for later:
 * callbacks, starts, timed method calls, coroutines and destruction. Component and object services
 * write into the one Runtime that RT() returns, and Loop::Step works it off in a set order: input
 * hooks, starts, fixed steps, starts again, Update, invocations, routines, LateUpdate, drawing,
 * destruction. Callbacks may create, destroy or schedule in the middle of these walks, so entries
 * are nulled or flagged first and removed afterwards. The slots stored in a component must match
 * its places in the lists.
 */
#include "engine/core/loop.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scratch.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace engine {

// True from the start of Step until its EndOfFrame hooks are done; pending scene work runs after
// it is cleared.
bool Loop::in_frame_ = false;

// Gives the loop the private state of objects and components.
struct ComponentAccess
{
    static bool& Awoken(Component& c) { return c.awoken_; }
    static bool& Started(Component& c) { return c.started_; }
    static bool& ActiveAndEnabled(Component& c) { return c.active_and_enabled_; }
    static bool& Destroying(Component& c) { return c.destroying_; }
    static bool& TornDown(Component& c) { return c.torn_down_; }
    static bool Enabled(const Component& c) { return c.enabled_; }
    static std::uint8_t Callbacks(const Component& c) { return c.callbacks_; }
    static std::uint32_t& Slot(Component& c, int list) { return c.slots_[list]; }
    static std::uint32_t& StartSlot(Component& c) { return c.start_slot_; }
    static Object* Owner(const Component& c) { return c.object_; }
};

struct ObjectAccess
{
    static void ComponentsChanged(Object& o) { o.ComponentsChanged(); }
    static bool& Destroying(Object& o) { return o.destroying_; }
    static bool& ActiveInHierarchy(Object& o) { return o.active_in_hierarchy_; }
    static std::vector<std::unique_ptr<Component>>& Components(Object& o) { return o.components_; }
    static std::vector<std::unique_ptr<Object>>& Children(Object& o) { return o.children_; }
    static Object* Parent(Object& o) { return o.parent_; }
    static std::vector<std::unique_ptr<Object>>& Roots(Scene& s);
};

} // namespace engine

#include "engine/core/scene_access.hpp"

namespace engine {

// Defined only here because it needs SceneAccess, whose header is included after the access
// structs are declared.
std::vector<std::unique_ptr<Object>>& ObjectAccess::Roots(Scene& s) { return SceneAccess::Roots(s); }

namespace {

using CA = ComponentAccess;
using OA = ObjectAccess;

struct Hook
{
    int id;
    FramePhase phase;
    int order;
    // shared, so that a frame phase can hold on to the hooks it runs without copying them
    std::shared_ptr<const std::function<void()>> run;
};

// Names an object or a component to tear down. Refs are used so that a target which has died in
// another way before its due time reads as null and is skipped.
struct PendingDestroy
{
    Ref<Object> object;
    Ref<Component> component;
    double due;
};

// A rate of zero means a single call. Cancelling only sets the flag; RunInvocations erases the
// entry at the end of its pass.
struct Invocation
{
    std::uint64_t id;
    Component* owner;
    std::string method;
    double due;
    float rate;
    bool cancelled = false;
};

// While running is set the coroutine is executing and its handle must not be destroyed; stopped
// marks an entry that RunRoutines will erase.
struct RoutineState
{
    std::uint32_t id;
    Component* owner;
    Routine::Handle handle;
    int suspended_frame;
    bool running = false;
    bool stopped = false;
};

constexpr int kUpdateList = 0;
constexpr int kLateList = 1;
constexpr int kFixedList = 2;

struct Runtime
{
    // One list per callback kind. For each non-null entry the component's slot for that list
    // equals its index, which lets Unlist null it without a search; lists_dirty tells that nulls
    // are waiting to be squeezed out.
    std::vector<Component*> lists[3];
    bool lists_dirty = false;
    std::vector<Component*> pending_start;
    std::vector<Hook> hooks;
    int next_hook_id = 1;
    std::vector<PendingDestroy> destroy_queue;
    std::vector<Invocation> invocations;
    std::uint64_t next_invocation_id = 1;
    std::vector<RoutineState> routines;
    std::uint32_t next_routine_id = 1;
    // the owner of the routine being resumed, for nested routines
    Component* current_routine_owner = nullptr;
    double fixed_accumulator = 0.0;
    // callback lists being walked; they are compacted only when none is
    int walking = 0;
    int live_components = 0;
    // components made while a template or scene is being built wait here for their Awake
    int batch_depth = 0;
    std::vector<Ref<Component>> batch;
};

Runtime& RT()
{
    static Runtime runtime;
    return runtime;
}

bool ComponentRunnable(Component& c) { return CA::ActiveAndEnabled(c) && CA::Started(c); }

void RunHooks(FramePhase phase)
{
    // the phase's hooks as they were when it began: a hook may add or remove hooks
    static ScratchVectors<std::shared_ptr<const std::function<void()>>> pool;
    auto runs = pool.Lease();
    // Holding the shared pointers keeps a function alive while it runs, even if it removes its own
    // hook. A hook removed during the phase by an earlier one still runs this time.
    for (const Hook& h : RT().hooks) {
        if (h.phase == phase) {
            runs->push_back(h.run);
        }
    }
    for (const auto& run : *runs) {
        (*run)();
    }
}

void RunList(int list, void (Component::*callback)())
{
    Runtime& rt = RT();
    auto& components = rt.lists[list];
    // Components registered during the walk land beyond count and wait for the next walk. Access
    // is by index because such a registration may reallocate the vector.
    const std::size_t count = components.size();
    // the lists keep their places while walked (an immediate destruction only nulls its entries)
    ++rt.walking;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (c != nullptr && ComponentRunnable(*c)) {
            (c->*callback)();
        }
    }
    --rt.walking;
}

void RunPendingStarts()
{
    auto& pending = RT().pending_start;
    // by index: a Start may make components that start in the same pass
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        if (c == nullptr) {
            continue;
        }
        // The slot is freed before the checks: a component that was disabled while waiting is
        // dropped here unstarted, and can queue again when it is next enabled. Started is set
        // before Start runs, so Start happens once per component.
        CA::StartSlot(*c) = UINT32_MAX;
        pending[i] = nullptr;
        if (CA::ActiveAndEnabled(*c) && !CA::Started(*c)) {
            CA::Started(*c) = true;
            c->Start();
        }
    }
    pending.clear();
}

void Unlist(Component& c)
{
    Runtime& rt = RT();
    for (int list = 0; list < 3; ++list) {
        std::uint32_t& slot = CA::Slot(c, list);
        if (slot != UINT32_MAX) {
            rt.lists[list][slot] = nullptr;
            slot = UINT32_MAX;
            rt.lists_dirty = true;
        }
    }
    std::uint32_t& start = CA::StartSlot(c);
    if (start != UINT32_MAX) {
        // Loop::Reset empties pending_start without touching the slots, so the entry is nulled
        // only if it really is this component.
        if (start < rt.pending_start.size() && rt.pending_start[start] == &c) {
            rt.pending_start[start] = nullptr;
        }
        start = UINT32_MAX;
    }
}

void CompactLists()
{
    Runtime& rt = RT();
    // Moving entries during a walk would make RunList skip or repeat components, so the work waits
    // until no walk is open.
    if (!rt.lists_dirty || rt.walking > 0) {
        return;
    }
    for (int list = 0; list < 3; ++list) {
        auto& components = rt.lists[list];
        std::size_t out = 0;
        for (std::size_t i = 0; i < components.size(); ++i) {
            // Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B], and the
            // slot of B changes from 2 to 1.
            if (Component* c = components[i]) {
                components[out] = c;
                CA::Slot(*c, list) = static_cast<std::uint32_t>(out);
                ++out;
            }
        }
        components.resize(out);
    }
    rt.lists_dirty = false;
}

void AwakeAndEnable(Component& c)
{
    Object* owner = CA::Owner(c);
    if (CA::TornDown(c) || owner == nullptr || !owner->ActiveInHierarchy()) {
        return;
    }
    // Awake or OnEnable may tear the component down at once (DestroyImmediate, a scene change)
    const Ref<Component> alive(&c);
    // Awake runs once, at the first moment the owner is active in the hierarchy, even if the
    // component itself is disabled.
    if (!CA::Awoken(c)) {
        CA::Awoken(c) = true;
        c.Awake();
        if (!alive) {
            return;
        }
    }
    // Everything is tested again because Awake may have disabled the component or deactivated its
    // owner.
    if (CA::Enabled(c) && !CA::ActiveAndEnabled(c) && !CA::TornDown(c) && owner->ActiveInHierarchy()) {
        CA::ActiveAndEnabled(c) = true;
        c.OnEnable();
        if (!alive) {
            return;
        }
        // Start is only queued here, for the next RunPendingStarts. The slot test prevents a
        // second entry when a component is switched off and on again before that pass.
        if (!CA::Started(c) && CA::StartSlot(c) == UINT32_MAX && CA::ActiveAndEnabled(c)) {
            CA::StartSlot(c) = static_cast<std::uint32_t>(RT().pending_start.size());
            RT().pending_start.push_back(&c);
        }
    }
}

void StopRoutine(RoutineState& r)
{
    // A routine can be stopped by code that it is itself running. Destroying a coroutine that is
    // not suspended is undefined behaviour, so ResumeRoutine does it after the resume returns.
    if (r.running) {
        r.stopped = true; // destroyed once it suspends
        return;
    }
    if (r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
    r.stopped = true;
}

// Resumes one routine; returns false when it has ended.
void ResumeRoutine(std::size_t index)
{
    Runtime& rt = RT();
    // The handle and owner are copied out because the resumed body may start other routines, which
    // can reallocate the vector and leave references into it dangling.
    Routine::Handle handle = rt.routines[index].handle;
    Component* owner = rt.routines[index].owner;
    rt.routines[index].running = true;
    // Saved and restored because resumes nest: a routine that awaits another one starts it inside
    // its own resume, and MakeWait reads the current owner to give the nested routine the same
    // one.
    Component* previous_owner = rt.current_routine_owner;
    rt.current_routine_owner = owner;
    handle.resume();
    rt.current_routine_owner = previous_owner;
    // the vector may have grown meanwhile
    RoutineState& r = rt.routines[index];
    r.running = false;
    r.suspended_frame = Time::frame_count;
    // An exception that escaped the body was stored in the promise. It is logged here, so it ends
    // this one routine and not the frame.
    if (handle.done()) {
        if (auto error = handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine of ") + std::string(owner->TypeName()) + " ended by an error: " + e.what());
            } catch (...) {
                Log::Error(std::string("Routine of ") + std::string(owner->TypeName()) + " ended by an error");
            }
        }
        r.stopped = true;
    }
    if (r.stopped && r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
}

std::uint32_t StartRoutine(Component& owner, Routine::Handle handle)
{
    Runtime& rt = RT();
    // Ids grow and are not reused by later routines, so an old handle cannot stop a newer one. The
    // first part of the body runs inside this call, up to its first wait, and may even finish; the
    // id is returned all the same.
    const std::uint32_t id = rt.next_routine_id++;
    RoutineState state;
    state.id = id;
    state.owner = &owner;
    state.handle = handle;
    state.suspended_frame = Time::frame_count;
    rt.routines.push_back(state);
    ResumeRoutine(rt.routines.size() - 1);
    return id;
}

bool RoutineAlive(std::uint32_t id)
{
    // An id that is no longer listed belongs to a routine that has ended and been erased, so it
    // counts as not alive.
    for (const RoutineState& r : RT().routines) {
        if (r.id == id) {
            return !r.stopped;
        }
    }
    return false;
}

bool WaitIsOver(const RoutineState& r)
{
    const WaitState& w = r.handle.promise().wait;
    if (Time::frame_count <= r.suspended_frame) {
        return false; // every wait lasts at least until the next frame
    }
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::Seconds:
        return Time::time >= w.until;
    case WaitKind::RealSeconds:
        return Time::realtime_since_startup >= w.until;
    case WaitKind::Until:
        // An empty condition counts as met, so the routine goes on in the next frame.
        return !w.condition || w.condition();
    case WaitKind::Operation:
        return !w.operation || w.operation->IsDone();
    case WaitKind::Routine:
        // The nested routine stands later in the list than the one waiting for it. When
        // RunRoutines brings it to its end, the waiting one has already been checked in that pass
        // and resumes one frame later.
        return !RoutineAlive(w.routine_id);
    }
    return true;
}

void RunRoutines()
{
    Runtime& rt = RT();
    // Routines started during the pass lie beyond count; StartRoutine has already run their first
    // part. Ended entries stay in place until the loop is over, since erasing them would shift the
    // indices.
    const std::size_t count = rt.routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& r = rt.routines[i];
        if (r.stopped || !r.handle) {
            continue;
        }
        if (WaitIsOver(r)) {
            ResumeRoutine(i);
        }
    }
    std::erase_if(rt.routines, [](const RoutineState& r) { return r.stopped && !r.running; });
}

void RunInvocations()
{
    Runtime& rt = RT();
    // due ones in order of their due time, then of their scheduling
    std::vector<std::uint64_t> due;
    std::vector<std::pair<double, std::uint64_t>> order;
    // Ids are collected first and looked up again one by one, because each call may add or cancel
    // invocations. One that is scheduled during the pass is not in order and waits for the next
    // frame, even with a delay of zero.
    for (const Invocation& inv : rt.invocations) {
        if (!inv.cancelled && inv.due <= Time::time) {
            order.emplace_back(inv.due, inv.id);
        }
    }
    // Pairs sort by due time and then by id, so (1.0, 7) runs before (1.5, 3), and of two with the
    // same time the one scheduled first goes first.
    std::sort(order.begin(), order.end());
    for (const auto& [time, id] : order) {
        auto it = std::find_if(rt.invocations.begin(), rt.invocations.end(),
                               [id = id](const Invocation& inv) { return inv.id == id; });
        if (it == rt.invocations.end() || it->cancelled) {
            continue;
        }
        Component* owner = it->owner;
        // Copied because the called method may schedule another invocation, which can reallocate
        // the vector and invalidate the iterator.
        const std::string method = it->method;
        // The next due time counts from the last due time, not from now, so lateness does not add
        // up. Each entry runs at most once per frame: at time 3.0 with due 2.0 and rate 0.5 it
        // runs, becomes due at 2.5, and catches up in the following frames.
        if (it->rate > 0.0f) {
            it->due += it->rate;
        } else {
            // Cancelled before the call, so inside its own method IsInvoking no longer counts it,
            // and the method can schedule itself anew.
            it->cancelled = true;
        }
        if (!owner->CallMethod(method)) {
            Log::Warning("Invoke: " + std::string(owner->TypeName()) + " has no method " + method + " to call");
        }
    }
    std::erase_if(rt.invocations, [](const Invocation& inv) { return inv.cancelled; });
}

void TearDownTree(Object& root);

void DisableTree(Object& o)
{
    auto& components = OA::Components(o);
    // By index, because OnDisable may add components to this object and reallocate the vector; the
    // components themselves stay put behind their pointers.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (CA::ActiveAndEnabled(c)) {
            CA::ActiveAndEnabled(c) = false;
            c.OnDisable();
        }
    }
    // Clearing this after the object's own OnDisable calls keeps AwakeAndEnable from waking
    // components that later callbacks add to the dying object.
    OA::ActiveInHierarchy(o) = false;
    OA::Destroying(o) = true;
    auto& children = OA::Children(o);
    for (std::size_t i = 0; i < children.size(); ++i) {
        DisableTree(*children[i]);
    }
}

// The end of a component that is already disabled: no more work for it, out of the lists, its destroyed callback.
void FinishComponent(Component& c)
{
    if (CA::TornDown(c)) {
        return;
    }
    // Both flags are set before any callback, so a repeated teardown returns at the top and Invoke
    // is ignored from OnDestroy. The component leaves the lists before OnDestroy, which is called
    // only if Awake was.
    CA::Destroying(c) = true;
    const bool awoken = CA::Awoken(c);
    CA::TornDown(c) = true;
    if (Object* owner = CA::Owner(c)) {
        OA::ComponentsChanged(*owner);
    }
    detail::CancelComponentWork(c, true, true);
    Unlist(c);
    if (awoken) {
        c.OnDestroy();
    }
}

void DestroyCallbacksTree(Object& o)
{
    // Children finish before their parent's components, the reverse of DisableTree, which goes
    // from the parent down.
    auto& children = OA::Children(o);
    for (std::size_t i = 0; i < children.size(); ++i) {
        DestroyCallbacksTree(*children[i]);
    }
    auto& components = OA::Components(o);
    for (std::size_t i = 0; i < components.size(); ++i) {
        FinishComponent(*components[i]);
    }
}

// The owner's list that holds the object.
std::vector<std::unique_ptr<Object>>* OwnerList(Object& o)
{
    if (Object* parent = OA::Parent(o)) {
        return &OA::Children(*parent);
    }
    if (Scene* scene = o.GetScene()) {
        return &OA::Roots(*scene);
    }
    return nullptr;
}

// The whole tree is disabled before the first OnDestroy runs, so no component in it is still
// enabled when its neighbours are being destroyed. The memory is released last.
void TearDownTree(Object& root)
{
    DisableTree(root);
    DestroyCallbacksTree(root);
    if (auto* list = OwnerList(root)) {
        // Searched only after the callbacks, since those may have changed the owner's list.
        auto it = std::find_if(list->begin(), list->end(), [&root](const auto& p) { return p.get() == &root; });
        if (it != list->end()) {
            // Ownership is taken out first, so the destructors run when the list is already
            // consistent and no longer contains the object.
            std::unique_ptr<Object> doomed = std::move(*it);
            list->erase(it);
            doomed.reset();
        }
    }
}

void TearDownSingleComponent(Component& c)
{
    if (CA::TornDown(c)) {
        return;
    }
    // Set before OnDisable, so a Destroy without delay that is called from it does not queue the
    // component again.
    CA::Destroying(c) = true;
    if (CA::ActiveAndEnabled(c)) {
        CA::ActiveAndEnabled(c) = false;
        c.OnDisable();
    }
    FinishComponent(c);
    Object* owner = CA::Owner(c);
    auto& components = OA::Components(*owner);
    auto it = std::find_if(components.begin(), components.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != components.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        components.erase(it);
        doomed.reset();
    }
}

void RunDestruction(bool all_due)
{
    Runtime& rt = RT();
    // by index: OnDestroy may destroy more
    for (std::size_t i = 0; i < rt.destroy_queue.size(); ++i) {
        if (!all_due && rt.destroy_queue[i].due > Time::time) {
            continue;
        }
        // The entry is copied and its refs cleared before the teardown, since callbacks may grow
        // the queue. Cleared refs also mark the entry for the erase after the loop.
        PendingDestroy entry = rt.destroy_queue[i];
        rt.destroy_queue[i].due = -1.0; // done
        rt.destroy_queue[i].object.Reset();
        rt.destroy_queue[i].component.Reset();
        if (Object* o = entry.object.Get()) {
            TearDownTree(*o);
        } else if (Component* c = entry.component.Get()) {
            TearDownSingleComponent(*c);
        }
    }
    std::erase_if(rt.destroy_queue,
                  [](const PendingDestroy& e) { return e.object.IsUnset() && e.component.IsUnset(); });
    CompactLists();
}

} // namespace

namespace detail {

void TearDownObjectNow(Object& object) { TearDownTree(object); }

void RegisterComponent(Component& c)
{
    Runtime& rt = RT();
    ++rt.live_components;
    // A component joins only the lists of the callbacks in its mask. It joins even while disabled,
    // because RunList checks at each call whether it may run.
    const std::uint8_t mask = CA::Callbacks(c);
    const int lists[3] = {kUpdateList, kLateList, kFixedList};
    const std::uint8_t bits[3] = {kCallbackUpdate, kCallbackLateUpdate, kCallbackFixedUpdate};
    for (int k = 0; k < 3; ++k) {
        if (mask & bits[k]) {
            CA::Slot(c, lists[k]) = static_cast<std::uint32_t>(rt.lists[lists[k]].size());
            rt.lists[lists[k]].push_back(&c);
        }
    }
    if (rt.batch_depth > 0) {
        rt.batch.emplace_back(&c);
        return;
    }
    AwakeAndEnable(c);
}

void ComponentBecameActive(Component& c)
{
    // A component that is already awake is not held back by the batch; switching it on takes
    // effect at once.
    if (RT().batch_depth > 0 && !CA::Awoken(c)) {
        return; // the batch wakes it
    }
    AwakeAndEnable(c);
}

void ComponentBecameInactive(Component& c)
{
    if (!CA::ActiveAndEnabled(c)) {
        return;
    }
    CA::ActiveAndEnabled(c) = false;
    // Routines end when a component becomes inactive, but its invocations stay scheduled and still
    // fire. The routines are stopped before OnDisable runs.
    CancelComponentWork(c, true, false);
    c.OnDisable();
}

void ForgetComponent(Component& c)
{
    // Removes a component from the loop's records without calling any of its callbacks. The live
    // count falls here even if the component was torn down before, so each RegisterComponent needs
    // exactly one matching call.
    if (CA::Slot(c, 0) != UINT32_MAX || CA::Slot(c, 1) != UINT32_MAX || CA::Slot(c, 2) != UINT32_MAX ||
        CA::StartSlot(c) != UINT32_MAX) {
        Unlist(c);
    }
    if (!CA::TornDown(c)) {
        CA::TornDown(c) = true;
        CancelComponentWork(c, true, true);
    }
    --RT().live_components;
}

void QueueDestroy(Object* object, Component* component, float delay)
{
    // Destruction without delay marks the target at once, so a second request is dropped. A
    // delayed one leaves it unmarked: it may be queued several times or destroyed sooner, and
    // whatever finds a dead ref later does nothing.
    if (delay <= 0.0f) {
        if (object) {
            if (OA::Destroying(*object)) {
                return;
            }
            OA::Destroying(*object) = true;
        }
        if (component) {
            if (CA::Destroying(*component)) {
                return;
            }
            CA::Destroying(*component) = true;
        }
    }
    // A delay that is negative or zero makes the entry due at the current time, so the destruction
    // stage at the end of the frame picks it up.
    RT().destroy_queue.push_back({Ref<Object>(object), Ref<Component>(component), Time::time + std::max(0.0f, delay)});
}

void CancelComponentWork(Component& c, bool routines, bool invocations)
{
    Runtime& rt = RT();
    if (routines) {
        for (RoutineState& r : rt.routines) {
            // Entries are only flagged, never erased, because this may be called from inside
            // RunRoutines or RunInvocations, which depend on stable positions.
            if (r.owner == &c && !r.stopped) {
                StopRoutine(r);
            }
        }
    }
    if (invocations) {
        for (Invocation& inv : rt.invocations) {
            if (inv.owner == &c) {
                inv.cancelled = true;
            }
        }
    }
}

void BeginCreationBatch() { ++RT().batch_depth; }

void EndCreationBatch()
{
    Runtime& rt = RT();
    // Batches nest; only the end of the outermost one wakes the components, so each Awake sees
    // everything that was built together.
    if (--rt.batch_depth > 0) {
        return;
    }
    // by index: Awake may create more (those wake at once, the batch being over)
    auto batch = std::move(rt.batch);
    rt.batch.clear();
    for (const auto& ref : batch) {
        // An earlier Awake in this loop may have destroyed the component, in which case its ref
        // gives null.
        if (Component* c = ref.Get()) {
            AwakeAndEnable(*c);
        }
    }
}

WaitState MakeWait(const NextFrame&)
{
    WaitState s;
    s.kind = WaitKind::NextFrame;
    return s;
}

WaitState MakeWait(const WaitForSeconds& w)
{
    WaitState s;
    s.kind = WaitKind::Seconds;
    s.until = Time::time + w.seconds;
    return s;
}

WaitState MakeWait(const WaitForSecondsRealtime& w)
{
    WaitState s;
    s.kind = WaitKind::RealSeconds;
    s.until = Time::realtime_since_startup + w.seconds;
    return s;
}

WaitState MakeWait(const WaitUntil& w)
{
    WaitState s;
    s.kind = WaitKind::Until;
    s.condition = w.condition;
    return s;
}

WaitState MakeWait(const WaitWhile& w)
{
    WaitState s;
    s.kind = WaitKind::Until;
    // With an empty condition s.condition stays empty as well, and WaitIsOver treats that as met.
    if (w.condition) {
        s.condition = [c = w.condition] { return !c(); };
    }
    return s;
}

WaitState MakeWait(const std::shared_ptr<AsyncOperation>& op)
{
    WaitState s;
    s.kind = WaitKind::Operation;
    s.operation = op;
    return s;
}

WaitState MakeWait(Routine&& nested)
{
    WaitState s;
    s.kind = WaitKind::Routine;
    Component* owner = RT().current_routine_owner;
    // Without a current owner or a valid routine there is nothing to wait for, so the wait shrinks
    // to one frame.
    if (owner == nullptr || !nested.Valid()) {
        s.kind = WaitKind::NextFrame;
        return s;
    }
    // Release hands the coroutine over to the routine list, which destroys it from now on. The
    // nested routine runs up to its first wait before the outer one suspends.
    s.routine_id = StartRoutine(*owner, nested.Release());
    return s;
}

} // namespace detail

} // namespace engine

namespace engine {

void DestroyImmediate(Object* object)
{
    if (object != nullptr) {
        TearDownTree(*object);
        // Inside a RunList walk this does nothing, and the nulled entries stay until a later call,
        // at the latest the one that ends Step.
        CompactLists();
    }
}

CreationBatch::CreationBatch() { detail::BeginCreationBatch(); }
CreationBatch::~CreationBatch() { detail::EndCreationBatch(); }

// component services that live in the loop

void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate)
{
    if (torn_down_) {
        return;
    }
    // Checked when scheduling, so a wrong name is reported at the call that gave it and not only
    // when it falls due.
    if (!HasMethod(method)) {
        Log::Warning("Invoke: " + std::string(TypeName()) + " has no method " + std::string(method) + " to call");
        return;
    }
    Runtime& rt = RT();
    // Negative values become zero: a negative delay is due at once, and a negative rate means a
    // single call. During a fixed step Time::time holds the fixed clock, so the delay counts from
    // there.
    rt.invocations.push_back({rt.next_invocation_id++, this, std::string(method), Time::time + std::max(0.0f, delay),
                              std::max(0.0f, rate)});
}

void Component::CancelInvoke() { detail::CancelComponentWork(*this, false, true); }

void Component::CancelInvoke(std::string_view method)
{
    for (Invocation& inv : RT().invocations) {
        if (inv.owner == this && inv.method == method) {
            inv.cancelled = true;
        }
    }
}

bool Component::IsInvoking() const
{
    return std::any_of(RT().invocations.begin(), RT().invocations.end(),
                       [this](const Invocation& inv) { return inv.owner == this && !inv.cancelled; });
}

bool Component::IsInvoking(std::string_view method) const
{
    return std::any_of(RT().invocations.begin(), RT().invocations.end(), [&](const Invocation& inv) {
        return inv.owner == this && !inv.cancelled && inv.method == method;
    });
}

RoutineHandle Component::StartCoroutine(Routine routine)
{
    if (!routine.Valid()) {
        return {};
    }
    // Routines are stopped when a component becomes inactive, so one that is not active may not
    // start any either.
    if (!active_and_enabled_) {
        Log::Warning("StartCoroutine: " + std::string(TypeName()) + " on " + Name() +
                     " is not active; the routine does not run");
        return {};
    }
    return RoutineHandle{StartRoutine(*this, routine.Release())};
}

void Component::StopCoroutine(RoutineHandle handle)
{
    for (RoutineState& r : RT().routines) {
        if (r.id == handle.id && r.owner == this && !r.stopped) {
            StopRoutine(r);
        }
    }
}

void Component::StopAllCoroutines() { detail::CancelComponentWork(*this, true, false); }

// the loop

void Loop::Step(double real_seconds)
{
    Runtime& rt = RT();
    in_frame_ = true;

    const float real = static_cast<float>(std::max(0.0, real_seconds));
    // With 0.5 real seconds, a maximum of 0.1 and a time scale of 0.5, unscaled_delta_time is 0.1
    // and delta_time 0.05, while realtime_since_startup still moves by the full 0.5.
    Time::unscaled_delta_time = std::min(real, Time::maximum_delta_time);
    Time::delta_time = Time::unscaled_delta_time * Time::time_scale;
    Time::time += Time::delta_time;
    Time::unscaled_time += Time::unscaled_delta_time;
    Time::realtime_since_startup += std::max(0.0, real_seconds);
    ++Time::frame_count;

    RunHooks(FramePhase::Input);
    RunPendingStarts();

    // Unused time carries over to the next frame: with steps of 0.02 and a delta of 0.05, two
    // steps run and 0.01 remains. The small tolerance in the loop lets a sum that rounding left
    // just short of a full step count as one.
    rt.fixed_accumulator += Time::delta_time;
    int steps = 0;
    const float frame_delta = Time::delta_time;
    const float frame_time = Time::time;
    while (Time::fixed_delta_time > 0.0f && rt.fixed_accumulator >= Time::fixed_delta_time - 1e-7) {
        // Keeps a slow frame from causing ever more steps. With a limit of 5 and 0.2 seconds due
        // in steps of 0.02, five run and the other 0.1 is dropped, not carried over.
        if (steps >= Time::maximum_fixed_steps) {
            rt.fixed_accumulator = 0.0;
            break;
        }
        rt.fixed_accumulator -= Time::fixed_delta_time;
        ++steps;
        Time::fixed_time += Time::fixed_delta_time;
        Time::in_fixed_step = true;
        // Code called in a fixed step reads the fixed clock through the usual fields; the frame's
        // own values are put back after the hooks, before Update needs them.
        Time::delta_time = Time::fixed_delta_time;
        Time::time = Time::fixed_time;
        RunList(kFixedList, &Component::FixedUpdate);
        RunHooks(FramePhase::FixedStep);
        Time::in_fixed_step = false;
        Time::delta_time = frame_delta;
        Time::time = frame_time;
    }

    // A second pass, so that components created or enabled during the fixed steps are started
    // before their first Update.
    RunPendingStarts();
    RunList(kUpdateList, &Component::Update);
    RunInvocations();
    RunRoutines();
    RunHooks(FramePhase::Animation);
    RunList(kLateList, &Component::LateUpdate);
    RunHooks(FramePhase::Late);
    RunHooks(FramePhase::Draw);
    RunDestruction(false);
    RunHooks(FramePhase::EndOfFrame);
    // Scene changes wait until no callback or hook of the frame is running, so they do not tear
    // down a scene that is being walked.
    in_frame_ = false;
    SceneManager::ProcessPending();
    CompactLists();
}

int Loop::AddHook(FramePhase phase, std::function<void()> hook, int order)
{
    Runtime& rt = RT();
    const int id = rt.next_hook_id++;
    Hook h{id, phase, order, std::make_shared<const std::function<void()>>(std::move(hook))};
    // The list stays sorted by phase and then by order. upper_bound puts a new hook behind those
    // with equal values: with orders 0, 0 and 5 present, another 0 goes third, so equal hooks run
    // in the order they were added.
    auto it = std::upper_bound(rt.hooks.begin(), rt.hooks.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    rt.hooks.insert(it, std::move(h));
    return id;
}

void Loop::RemoveHook(int id)
{
    std::erase_if(RT().hooks, [id](const Hook& h) { return h.id == id; });
}

// Also tears down targets whose delay has not yet run out.
void Loop::FlushDestruction() { RunDestruction(true); }

void Loop::Reset()
{
    Runtime& rt = RT();
    // The scenes go first and what is still queued after them, while the routine and invocation
    // lists that teardown uses are intact. Only then are leftover coroutines destroyed and the
    // lists emptied. Hooks stay registered, and the id counters run on.
    SceneManager::Reset();
    RunDestruction(true);
    for (RoutineState& r : rt.routines) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    rt.routines.clear();
    rt.invocations.clear();
    rt.destroy_queue.clear();
    rt.pending_start.clear();
    rt.batch.clear();
    rt.batch_depth = 0;
    rt.fixed_accumulator = 0.0;
    CompactLists();
    Time::Reset();
}

int Loop::LiveComponentCount() { return RT().live_components; }

} // namespace engine
