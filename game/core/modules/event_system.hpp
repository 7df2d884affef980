#pragma once
// M_EventSystem::EventSystem: string-keyed events of the module library. Callbacks are subscribed under a name and
// raised by name; there is no unsubscribe: every subscription is dropped when the active scene changes. A name
// holds callbacks of one signature, without argument or with one argument of one type; a subscription of another
// signature to a name that already holds callbacks is ignored, and raising a name with another signature does
// nothing. Main thread only. The game raises one event, "PLAYER_DEAD", without argument.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace M_EventSystem {

class EventSystem
{
public:
    class Event
    {
    public:
        // the signature of the callbacks: void for none, else the argument's type
        std::type_index signature = std::type_index(typeid(void));
        // std::function<void()> or std::function<void(T)>, by the signature
        std::vector<std::any> subscribers;
    };

    static void Subscribe(std::string_view name, std::function<void()> callback);
    template <class T> static void Subscribe(std::string_view name, std::function<void(T)> callback);

    static void Invoke(std::string_view name);
    template <class T> static void Invoke(std::string_view name, T argument);

    // removes every name and so every subscription
    static void ClearAll();
    // the clear on a change of the active scene
    static void OnSceneChanged();
    // (re)subscribes the clear to the engine's active-scene notification, once; runs on first use of the bus
    static void Install();

    // subscriptions under a name (0 for an unknown name)
    static int SubscriberCount(std::string_view name);

private:
    static Event* Find(std::string_view name, std::type_index signature);
    static void Add(std::string_view name, std::type_index signature, std::any callback);
    static std::vector<std::any> Snapshot(std::string_view name, std::type_index signature);

    static std::map<std::string, Event, std::less<>>& Events();
};

template <class T> void EventSystem::Subscribe(std::string_view name, std::function<void(T)> callback)
{
    if (callback) {
        Add(name, std::type_index(typeid(T)), std::any(std::move(callback)));
    }
}

template <class T> void EventSystem::Invoke(std::string_view name, T argument)
{
    for (const std::any& entry : Snapshot(name, std::type_index(typeid(T)))) {
        if (const auto* callback = std::any_cast<std::function<void(T)>>(&entry)) {
            (*callback)(argument);
        }
    }
}

} // namespace M_EventSystem
