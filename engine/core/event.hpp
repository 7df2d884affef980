#pragma once
// Editor-bound events: persistent calls set in the editor data (an object, optionally a component type, a
// method by name and its arguments) plus listeners added at run time. Used by buttons, use events, trigger
// and state events.
//
// A persistent call passes the event's own arguments (when dynamic), followed by the fixed arguments of its data,
// to the method of that name whose parameter list is exactly that: an Event<int, int> bound dynamically reaches a
// SetState(int, int); bound with two fixed ints it reaches the same method with those; a call with one fixed int
// and the event's arguments reaches a method of (int, int, int). A template refuses, when it loads, a call that
// reaches no method (see template.hpp); a call built in code that reaches none warns once when it runs.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/method.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine {

struct PersistentCall
{
    Ref<Object> target;
    // the component type that receives the call; empty: the first component of the object that lists the method
    // with matching parameters; "GameObject": the object itself (SetActive(bool))
    std::string component;
    std::string method;
    // pass the event's own arguments first
    bool dynamic = false;
    // then these, written in the data
    std::vector<FixedArgument> arguments;

    // The types the call passes to its method for an event with these parameters.
    std::vector<ParamType> PassedParams(const std::vector<ParamType>& event_params) const;
    // Empty when the call reaches a method on its target for an event with these parameters; otherwise why not
    // ("Bell.Ring takes (int); the call passes ()").
    std::string Check(const std::vector<ParamType>& event_params) const;
    // Runs the call with the event's arguments (one per event parameter). False when the target is gone, or (with
    // one warning per call) when it has no method that takes these arguments.
    bool Run(const std::vector<ParamType>& event_params, const CallArg* event_args) const;

private:
    struct Binding
    {
        Component* component = nullptr;
        const MethodEntry* entry = nullptr;
        bool set_active = false;
    };
    std::string Bind(const std::vector<ParamType>& event_params, Binding& binding) const;

    mutable bool warned_ = false;
};

template <class... Args>
class Event
{
public:
    using Listener = std::function<void(Args...)>;

    // the event's parameter types, as persistent calls match them
    static const std::vector<ParamType>& Params()
    {
        static const std::vector<ParamType> params{ParamTypeOf<Args>()...};
        return params;
    }

    // Returns the id that removes the listener again.
    int AddListener(Listener listener)
    {
        const int id = next_id_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(int id)
    {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // run-time listeners
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    int PersistentCount() const { return static_cast<int>(persistent_calls.size()); }

    // persistent calls first, in their order, then run-time listeners in the order they were added
    void Invoke(Args... args) const
    {
        if (!persistent_calls.empty()) {
            // one slot more, so that an event without arguments has an array too
            const CallArg event_args[sizeof...(Args) + 1] = {CallArg{&args, nullptr}..., CallArg{}};
            for (const auto& call : persistent_calls) {
                call.Run(Params(), event_args);
            }
        }
        const auto snapshot = listeners_;
        for (const auto& [id, listener] : snapshot) {
            if (listener) {
                listener(args...);
            }
        }
    }

    std::vector<PersistentCall> persistent_calls;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

} // namespace engine
