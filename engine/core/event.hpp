#pragma once
// Editor-bound events: persistent calls set in the editor data (an object, optionally a component type, a
// method by name and its argument) plus listeners added at run time. Used by buttons, use events, trigger
// and state events.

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
    std::string component;
    std::string method;
    // the value passed when the call does not take the event's own argument
    MethodArg argument;
    // pass the event's argument (for events with one bool, int, float or text argument)
    bool dynamic = false;

    // Runs the call; false when the target or the method is missing.
    bool Run(const MethodArg& event_argument) const;
};

namespace detail {
inline MethodArg EventArgument() { return {}; }

template <class A>
MethodArg EventArgument(const A& value)
{
    {
        if constexpr (std::is_same_v<A, bool>) {
            return MethodArg::Bool(value);
        } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
            return MethodArg::Int(static_cast<int>(value));
        } else if constexpr (std::is_floating_point_v<A>) {
            return MethodArg::Float(static_cast<float>(value));
        } else if constexpr (std::is_convertible_v<A, std::string>) {
            return MethodArg::String(std::string(value));
        } else {
            return {};
        }
    }
}

template <class A, class B, class... Rest>
MethodArg EventArgument(const A&, const B&, const Rest&...)
{
    return {};
}
} // namespace detail

template <class... Args>
class Event
{
public:
    using Listener = std::function<void(Args...)>;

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
        const MethodArg argument = detail::EventArgument(args...);
        for (const auto& call : persistent_calls) {
            call.Run(argument);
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
