#pragma once
// Synchronised world objects: a global sync index with a list of integer states and named functions, each bound in
// the editor to a handler of one of the object's components. The whole state travels as one state text ("0|1|0|",
// one piece per state, each followed by "|"); the hub keeps the last text of every index. Also the interior's group
// of sync objects, the building's indexes for it, and SC_Object, the base of the synchronised interactive objects.
// Per scene.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/network_view.hpp"

namespace TQ {

class SC_Object_Sync : public engine::Component, public engine::NetworkCallbacks
{
    KV_COMPONENT(SC_Object_Sync, engine::Component)
    KV_METHODS(KV_METHOD(ChangeState), KV_METHOD(InvokeFunction))

public:
    // valid global sync indices; 0 means not synchronised
    static constexpr int kFirstIndex = 1;
    static constexpr int kLastIndex = 1499;

    // a handler called with an out record reports its current value there; called without one it applies the value
    class StateOut
    {
    public:
        int state = 0;
    };
    // (index of the entry, value, out record or none)
    using StateEvent = engine::Event<int, int, StateOut*>;
    // (function name, value)
    using FunctionEvent = engine::Event<const std::string&, int>;

    class State
    {
    public:
        // handed to the handler with every call (the element number of a piece of furniture, say)
        int index = 0;
        StateEvent Event;

        KV_FIELDS(State, index, Event)
    };

    class Function
    {
    public:
        std::string name;
        FunctionEvent Event;

        KV_FIELDS(Function, name, Event)
    };

    int index = 0;
    std::vector<State> states;
    std::vector<Function> functions;

    KV_FIELDS(SC_Object_Sync, index, states, functions)

    static bool IsValidIndex(int value) { return value >= kFirstIndex && value <= kLastIndex; }
    // whether an object with this index registers with the hub: online, connected and a valid index
    static bool Registrable(int value, bool online, bool connected)
    {
        return online && connected && IsValidIndex(value);
    }
    // The values of a state text: empty for the empty text; none (refused) unless the text is a run of signed
    // decimal 32-bit numbers, each followed by "|" ("1||0|", " " and "1|x|" are refused).
    static std::optional<std::vector<int>> ParseState(const std::string& text);

    // the current state text: every state entry reports its value, in list order
    std::string GetDefaultState() const;
    // Applies a state text: value i to state entry i, as far as both go. A malformed text is refused with one
    // warning naming the object and changes nothing; the empty text applies nothing.
    void SetState(const std::string& state);
    // calls every function entry of that name, in list order, with (function, value)
    void InvokeFunction(const std::string& function, int value);
    // publishes the current state text under the object's index (a valid index only)
    void ChangeState();

    // registers with the hub at the first frame and whenever the room is joined; unregisters when destroyed
    void Start() override;
    void OnJoinedRoom() override;
    void OnDestroy() override;

private:
    void Register();
    bool registered_ = false;
};

// on a building interior's root: its sync objects in the order of the building's SC_Object_Sync_Indexes
class SC_Object_Sync_Group : public engine::Component
{
    KV_COMPONENT(SC_Object_Sync_Group, engine::Component)

public:
    std::vector<engine::Ref<SC_Object_Sync>> objects;

    KV_FIELDS(SC_Object_Sync_Group, objects)

    // With as many indices as objects, gives each present object the index at its position; otherwise (one warning)
    // changes nothing.
    void SetIndexes(const std::vector<int>& indexes);
};

// on a building: the sync indices of its interior's objects, in the order of the interior's group
class SC_Object_Sync_Indexes : public engine::Component
{
    KV_COMPONENT(SC_Object_Sync_Indexes, engine::Component)

public:
    std::vector<int> indexes;

    KV_FIELDS(SC_Object_Sync_Indexes, indexes)
};

// a marker without fields or behaviour
class SC_Object_Sync_Record_Indexes : public engine::Component
{
    KV_COMPONENT(SC_Object_Sync_Record_Indexes, engine::Component)
};

// The base of the synchronised interactive objects (doors, furniture, lanterns, pianos, damageable props).
class SC_Object : public engine::Component
{
    KV_COMPONENT(SC_Object, engine::Component)
    KV_METHODS(KV_METHOD(Destroy))

public:
    // the object's own sync component, looked up at creation; none when absent
    engine::Ref<SC_Object_Sync> object_sync;

    // the set-up at creation: looks up object_sync (subclasses that extend it call this first)
    void Awake() override;
    // destroys the object's scene object (for editor events)
    void Destroy();
    // publishes the current state when the object has a sync component
    void SyncChangeState();
    // asks the hub to run the function on the other members with the current state text; the caller has already
    // applied its effect here
    void SyncInvokeFunction(const std::string& function, int value);
};

} // namespace TQ
