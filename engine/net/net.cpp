/*
 * Joins the process's one room client to the scene. Views enter a map by id when they wake, and
 * the client's callbacks use that map to route messages, streams and destruction to live objects.
 * Network instantiation runs through the client and back into OnInstantiate, which builds the
 * object and leaves it in the shared state for Net::Instantiate to return. The maps outlive a
 * client: Configure makes a new one and registers the live views with it again. Objects are held
 * through Ref, so each lookup has to allow for one that is already gone.
 */
#include "engine/net/net.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/net/net_text.hpp"

#include <map>
#include <memory>

namespace engine {

namespace {

struct NetState
{
    // Null until Client() or Configure() makes it, and again after Reset().
    std::unique_ptr<RoomClient> client;
    std::map<int, Ref<NetworkView>> views;
    // the root object of each network instantiation, by its first view id
    std::map<int, Ref<Object>> roots;
    // the object the last instantiation built (handed back by Net::Instantiate)
    Object* last_built = nullptr;
};

NetState& State()
{
    static NetState state;
    return state;
}

bool installed = false;

// Raises an event on every active component that implements NetworkCallbacks.
template <class F> void Raise(F&& call)
{
    for (NetworkCallbacks* listener : Object::FindObjectsOfType<NetworkCallbacks>()) {
        call(*listener);
    }
}

// A registered template wins over a resource of the same name. Sender and receiver both resolve
// names here.
std::shared_ptr<const Template> FindTemplate(std::string_view name)
{
    if (auto registered = TemplateRegistry::Find(name)) {
        return registered;
    }
    return Resources::LoadTemplate(name);
}

// Tells Net::Instantiate how many consecutive view ids to request, one for each NetworkView in the
// template, before any object exists.
int CountViews(const Template& original)
{
    int count = 0;
    for (const auto& object : original.Objects()) {
        for (const auto& component : object.components) {
            count += component.type == NetworkView::kTypeName ? 1 : 0;
        }
    }
    return count;
}

void OnMessage(const NetMessage& message)
{
    NetworkView* view = Net::FindView(message.view_id);
    if (view == nullptr) {
        Log::Warning("net: \"" + CleanName(message.name, kNetMaxMessageNameBytes) + "\" for view " +
                     std::to_string(message.view_id) + ", which is not here; dropped");
        return;
    }
    bool handled = false;
    // Every component of the view's object that has a method of this name gets the message, not
    // just the first.
    for (Component* component : view->GetObject().AllComponents()) {
        const auto* handler = dynamic_cast<const NetworkHandler*>(component);
        const NetMethodEntry* entry = handler != nullptr ? handler->GetNetMethods().Find(message.name) : nullptr;
        if (entry == nullptr) {
            continue;
        }
        handled = true;
        // The first component that refuses the arguments ends the dispatch, so those after it do
        // not see the message.
        if (!entry->call(*component, message)) {
            Log::Warning("net: \"" + CleanName(message.name, kNetMaxMessageNameBytes) + "\" from member " +
                         std::to_string(message.info.sender) + " does not carry the arguments " +
                         std::string(component->TypeName()) + " takes; dropped");
            return;
        }
    }
    if (!handled) {
        Log::Warning("net: nothing on \"" + view->GetObject().Name() + "\" handles \"" +
                     CleanName(message.name, kNetMaxMessageNameBytes) + "\"");
    }
}

void OnInstantiate(const NetInstantiation& request)
{
    NetState& state = State();
    // Cleared first, so that each early return below reads as "nothing built" to Net::Instantiate.
    state.last_built = nullptr;
    // Objects can also die without a network destroy; their stale roots are dropped here, whenever
    // something new is built.
    std::erase_if(state.roots, [](const auto& entry) { return entry.second.Get() == nullptr; });
    // A name no template can have (one that needs escaping to be quoted) is not looked up: the peer chose it.
    const bool plain = LogText(request.template_name, request.template_name.size()) == request.template_name;
    const auto original = plain ? FindTemplate(request.template_name) : nullptr;
    if (!original) {
        Log::Error("net: no template \"" + LogText(request.template_name) + "\" to instantiate view " +
                   std::to_string(request.view_id));
        return;
    }
    Object* root = nullptr;
    {
        // The views get their ids before any component of the object wakes.
        CreationBatch batch;
        root = engine::Instantiate(*original, FromNet(request.position), FromNet(request.rotation));
        if (root == nullptr) {
            return;
        }
        // Views are numbered upwards in the order the search returns them: with a first id of 1001
        // and three views they get 1001, 1002 and 1003. Only the first id comes with the request,
        // so every member must number them in the same order.
        int next_id = request.view_id;
        for (NetworkView* view : root->GetComponentsInChildren<NetworkView>(true)) {
            view->view_id = next_id++;
        }
    }
    // Stored under the first id, which is the one Net::Destroy sends and OnDestroy looks up. This
    // also covers a template without views.
    state.roots[request.view_id] = root;
    state.last_built = root;
}

// An id that belongs to a network-instantiated root takes the whole object; any other id takes the
// object its registered view sits on. An unknown id does nothing.
void OnDestroy(int view_id, const NetMessageInfo&)
{
    NetState& state = State();
    Object* target = nullptr;
    if (const auto root = state.roots.find(view_id); root != state.roots.end()) {
        target = root->second.Get();
        state.roots.erase(root);
    } else if (NetworkView* view = Net::FindView(view_id)) {
        target = &view->GetObject();
    }
    // The object may already be on its way out through a local destroy, so it is not destroyed
    // twice.
    if (target != nullptr && !target->IsDestroying()) {
        engine::Destroy(target);
    }
}

// Callbacks belong to one client, so each new client has to pass through here before it is
// serviced.
void Connect(RoomClient& client)
{
    auto& c = client.callbacks;
    c.on_connected = [] { Raise([](NetworkCallbacks& l) { l.OnConnectedToService(); }); };
    c.on_lobby_joined = [] { Raise([](NetworkCallbacks& l) { l.OnJoinedLobby(); }); };
    c.on_room_list_updated = [] { Raise([](NetworkCallbacks& l) { l.OnRoomListUpdate(); }); };
    c.on_room_joined = [] { Raise([](NetworkCallbacks& l) { l.OnJoinedRoom(); }); };
    c.on_left_room = [] { Raise([](NetworkCallbacks& l) { l.OnLeftRoom(); }); };
    c.on_join_failed = [](NetErrorCode code, const std::string& text) {
        Raise([&](NetworkCallbacks& l) { l.OnJoinRoomFailed(code, text); });
    };
    c.on_create_failed = [](NetErrorCode code, const std::string& text) {
        Raise([&](NetworkCallbacks& l) { l.OnCreateRoomFailed(code, text); });
    };
    c.on_member_entered = [](const NetMemberInfo& m) { Raise([&](NetworkCallbacks& l) { l.OnMemberEntered(m); }); };
    c.on_member_left = [](const NetMemberInfo& m) { Raise([&](NetworkCallbacks& l) { l.OnMemberLeft(m); }); };
    c.on_master_switched = [](const NetMemberInfo& m) { Raise([&](NetworkCallbacks& l) { l.OnMasterSwitched(m); }); };
    c.on_disconnected = [](NetDisconnectCause cause) { Raise([&](NetworkCallbacks& l) { l.OnDisconnected(cause); }); };
    c.on_message = OnMessage;
    c.on_instantiate = OnInstantiate;
    c.on_destroy = OnDestroy;
}

// The observed stream of a view, through whatever component it observes.
NetObserver ObserverOf(NetworkView& view)
{
    // The client keeps this function, so it holds a Ref instead of a pointer and looks up the
    // observed component on each call. A view that is gone, or observes nothing suitable, leaves
    // the stream untouched.
    return [ref = Ref<NetworkView>(&view)](NetStream& stream, const NetMessageInfo& info) {
        NetworkView* live = ref.Get();
        Component* observed = live != nullptr ? live->observed.Get() : nullptr;
        auto* target = dynamic_cast<NetworkObserved*>(observed);
        if (target == nullptr) {
            return;
        }
        NetworkStream wrapped(stream);
        target->OnSerializeNetworkView(wrapped, info);
    };
}

} // namespace

void Net::Install()
{
    if (installed) {
        return;
    }
    // Reset() does not clear this flag, as the hook stays and a second one would service the
    // client twice a frame.
    installed = true;
    ComponentTypes::Register<NetworkView>();
    // Before the frame's scripts, so that what arrived is handled in the frame it is seen.
    Loop::AddHook(FramePhase::Input, [] {
        // Tests the pointer instead of calling Client(), so a game that never uses the network
        // does not get a client from the frame hook.
        if (State().client) {
            State().client->Service();
        }
    });
}

void Net::Reset()
{
    NetState& state = State();
    state.client.reset();
    state.views.clear();
    state.roots.clear();
    state.last_built = nullptr;
}

RoomClient& Net::Client()
{
    NetState& state = State();
    if (!state.client) {
        Configure({});
    }
    return *state.client;
}

void Net::Configure(NetSettings settings)
{
    NetState& state = State();
    state.client = std::make_unique<RoomClient>(std::move(settings));
    Connect(*state.client);
    // The new client knows none of the views that woke before it, so the live ones are registered
    // again with fresh observers.
    for (const auto& [id, view] : state.views) {
        if (NetworkView* live = view.Get()) {
            state.client->RegisterView(id);
            state.client->SetObserver(id, ObserverOf(*live));
        }
    }
}

NetworkView* Net::FindView(int view_id)
{
    NetState& state = State();
    const auto it = state.views.find(view_id);
    return it == state.views.end() ? nullptr : it->second.Get();
}

Object* Net::Instantiate(std::string_view template_name, const Vector3& position, const Quaternion& rotation)
{
    RoomClient& client = Client();
    if (!client.InRoom()) {
        Log::Warning("net: \"" + std::string(template_name) + "\" is instantiated over the network outside a room");
        return nullptr;
    }
    const auto original = FindTemplate(template_name);
    if (!original) {
        Log::Error("net: no template \"" + std::string(template_name) + "\" to instantiate");
        return nullptr;
    }
    // The client calls OnInstantiate from within Instantiate below, and that fills last_built.
    // Clearing it before and after keeps an object from an earlier instantiation from being
    // returned.
    State().last_built = nullptr;
    // At least one id is requested even for a template without views, because the root is stored
    // and destroyed by its first id.
    const int view_id =
        client.Instantiate(template_name, ToNet(position), ToNet(rotation), std::max(1, CountViews(*original)));
    if (view_id == 0) {
        return nullptr;
    }
    Object* built = State().last_built;
    State().last_built = nullptr;
    return built;
}

bool Net::Destroy(NetworkView& view)
{
    if (!view.IsMine()) {
        return false;
    }
    // A network-instantiated object goes as a whole, by its first view.
    int id = view.view_id;
    // Finds the root that contains this view: for a root stored under 1001 with views 1001 to
    // 1003, destroying view 1003 sends 1001. A view under no root, such as one placed in the
    // scene, keeps its own id.
    for (const auto& [root_id, root] : State().roots) {
        if (Object* object = root.Get()) {
            for (NetworkView* v : object->GetComponentsInChildren<NetworkView>(true)) {
                id = v == &view ? root_id : id;
            }
        }
    }
    return Client().Destroy(id);
}

void Net::SetQueuePaused(bool paused)
{
    Client().SetQueuePaused(paused);
}

void Net::RegisterView(NetworkView& view)
{
    // Ids of zero and below mean the view has none yet; it stays local until AssignViewId gives it
    // one.
    if (view.view_id <= 0) {
        return;
    }
    NetState& state = State();
    // The first live holder of an id keeps it. Registering the same view again passes, and so does
    // taking over an id whose holder is gone.
    if (NetworkView* other = FindView(view.view_id); other != nullptr && other != &view) {
        Log::Error("net: view id " + std::to_string(view.view_id) + " of \"" + view.GetObject().Name() +
                   "\" is already taken by \"" + other->GetObject().Name() + "\"");
        return;
    }
    state.views[view.view_id] = &view;
    RoomClient& client = Client();
    client.RegisterView(view.view_id);
    client.SetObserver(view.view_id, ObserverOf(view));
}

void Net::UnregisterView(NetworkView& view)
{
    NetState& state = State();
    const auto it = state.views.find(view.view_id);
    // A view that lost its id to another must not remove the other's entry, so the object is
    // compared as well as the id.
    if (it == state.views.end() || it->second.Get() != &view) {
        return;
    }
    state.views.erase(it);
    // Does not go through Client(), which would create a client just to unregister from it.
    if (state.client) {
        state.client->UnregisterView(view.view_id);
    }
}

// NetworkView

bool NetworkView::IsMine() const
{
    const RoomClient& client = Net::Client();
    // Outside a room every view counts as ours, so the same scripts drive their objects offline.
    return !client.InRoom() || client.IsMine(view_id);
}

void NetworkView::Awake()
{
    Net::RegisterView(*this);
    // RegisterView reports no result, so success is read back from the map; it is false for an id
    // that is missing or taken.
    registered_ = Net::FindView(view_id) == this;
}

void NetworkView::OnDestroy()
{
    if (registered_) {
        Net::UnregisterView(*this);
    }
}

void NetworkView::AssignViewId(int id)
{
    if (registered_) {
        // Must come before view_id changes, because the old entry is found by the old id.
        Net::UnregisterView(*this);
    }
    view_id = id;
    Net::RegisterView(*this);
    registered_ = Net::FindView(view_id) == this;
}

bool NetworkView::SendNamed(std::string_view name, NetTarget target, int member, std::vector<NetValue> args)
{
    return Net::Client().Send(view_id, name, target, std::move(args), member);
}

} // namespace engine
