#pragma once
// The engine's room-service module: one RoomClient for the process, serviced once per frame (input phase),
// and the bridge between it and the scene: views by id, named messages to their handlers, observed streams,
// network instantiation of templates by name, network destruction, and the service's events raised on every
// active NetworkCallbacks component.

#include "engine/core/math.hpp"
#include "engine/net/network_view.hpp"
#include "engine/net/room_client.hpp"

#include <string_view>

namespace engine {

class Object;

class Net
{
public:
    // Adds the frame hook and registers the NetworkView component type; once per process (idempotent).
    static void Install();
    // Drops the client and every registration (tests). Installed hooks stay.
    static void Reset();

    // The process's client; made with default settings on first use.
    static RoomClient& Client();
    // Replaces the client with one of these settings (an old connection is closed without events).
    static void Configure(NetSettings settings);

    // The registered view of an id, or null.
    static NetworkView* FindView(int view_id);

    // Network instantiation of a template by name (a registered template, else a resource path) at a pose,
    // owned by this client: built here at once, announced to the room. Null outside a room or for a template
    // that cannot be found.
    static Object* Instantiate(std::string_view template_name, const Vector3& position, const Quaternion& rotation);
    // Network destruction of the view's object (the whole network-instantiated object); only the member that
    // drives the view may. The object is destroyed here at the end of the frame and on every member.
    static bool Destroy(NetworkView& view);

    // Pauses and resumes the incoming queue (across scene loads).
    static void SetQueuePaused(bool paused);

    // used by NetworkView
    static void RegisterView(NetworkView& view);
    static void UnregisterView(NetworkView& view);
};

} // namespace engine
