/*
 * Keeps a map from event names to type-erased callbacks and runs them by name. A subscription goes
 * through Add, which first hooks the bus to the engine's scene-change notification; a raise goes
 * through Snapshot, which yields callbacks when the signature matches. The map and the hook's id
 * are function-local statics, created on first use. A scene change empties the map but leaves the
 * hook in place.
 */
#include "core/modules/event_system.hpp"

#include "engine/core/scene.hpp"

namespace M_EventSystem {

namespace {

int& Subscription()
{
    // Zero means not hooked up yet; Add tests for it before it stores a callback.
    static int id = 0;
    return id;
}

} // namespace

std::map<std::string, EventSystem::Event, std::less<>>& EventSystem::Events()
{
    static std::map<std::string, Event, std::less<>> events;
    return events;
}

void EventSystem::Install()
{
    // the subscription is renewed each time: the engine's reset between tests drops every subscriber
    engine::SceneManager::active_scene_changed.Unsubscribe(Subscription());
    Subscription() =
        engine::SceneManager::active_scene_changed.Subscribe([](engine::Scene*, engine::Scene*) { OnSceneChanged(); });
}

void EventSystem::Subscribe(std::string_view name, std::function<void()> callback)
{
    if (callback) {
        Add(name, std::type_index(typeid(void)), std::any(std::move(callback)));
    }
}

void EventSystem::Invoke(std::string_view name)
{
    // The loop runs over a copy, so the remaining callbacks still run when one of them clears the
    // bus.
    for (const std::any& entry : Snapshot(name, std::type_index(typeid(void)))) {
        if (const auto* callback = std::any_cast<std::function<void()>>(&entry)) {
            (*callback)();
        }
    }
}

void EventSystem::ClearAll()
{
    Events().clear();
}

void EventSystem::OnSceneChanged()
{
    ClearAll();
}

int EventSystem::SubscriberCount(std::string_view name)
{
    const auto found = Events().find(name);
    return found == Events().end() ? 0 : static_cast<int>(found->second.subscribers.size());
}

EventSystem::Event* EventSystem::Find(std::string_view name, std::type_index signature)
{
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    const auto found = Events().find(name);
    if (found == Events().end() || found->second.signature != signature) {
        return nullptr;
    }
    return &found->second;
}

void EventSystem::Add(std::string_view name, std::type_index signature, std::any callback)
{
    if (Subscription() == 0) {
        Install();
    }
    auto found = Events().find(name);
    if (found == Events().end()) {
        found = Events().emplace(std::string(name), Event{}).first;
        found->second.signature = signature;
    }
    Event& event = found->second;
    // The first callback fixes the signature: after one without argument, a callback taking an int
    // under the same name is dropped below.
    if (event.subscribers.empty()) {
        event.signature = signature;
    } else if (event.signature != signature) {
        // a name holds callbacks of one signature only
        return;
    }
    event.subscribers.push_back(std::move(callback));
}

std::vector<std::any> EventSystem::Snapshot(std::string_view name, std::type_index signature)
{
    // a copy, so that callbacks may subscribe (or clear the bus) while the event is raised
    const Event* event = Find(name, signature);
    return event == nullptr ? std::vector<std::any>() : event->subscribers;
}

} // namespace M_EventSystem
