#pragma once
// The room-service client: connection to a region's server, the lobby and its room list, rooms with their
// members and master client, network views, named messages, observed streams and network instantiation.
// It is polled: the engine calls Service() once per frame on the main thread, and every callback runs from
// Service() or, for what a client does to itself, from the call that caused it.

#include "engine/net/protocol.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// regions

// The service's region codes, as the game stores them.
enum class NetRegion : int
{
    Eu = 0,
    Asia = 2,
    Ru = 11,
};
constexpr std::array<NetRegion, 3> kNetRegions = {NetRegion::Eu, NetRegion::Ru, NetRegion::Asia};
std::string_view NetRegionName(NetRegion region); // "eu", "ru", "asia"
std::optional<NetRegion> NetRegionFromName(std::string_view name);
std::optional<NetRegion> NetRegionFromCode(int code);
// The port a region's server listens on unless configured otherwise.
std::uint16_t NetRegionDefaultPort(NetRegion region);

// states

// The coarse connection state the game shows by name.
enum class NetConnectionState
{
    Disconnected,
    Connecting,
    Connected,
    Disconnecting,
    InitializingApplication, // the client has never connected
};
std::string_view NetConnectionStateName(NetConnectionState state);

// The client's detailed state.
enum class NetClientState
{
    Uninitialized,  // never connected
    Connecting,     // the transport is connecting
    Authenticating, // connected, waiting for the server to accept the version
    JoinedLobby,    // connected and ready, in the default lobby
    Joining,        // a create or join request is on its way
    Joined,         // in a room
    Leaving,        // leaving the room, back to the lobby
    Disconnecting,
    Disconnected,
};
std::string_view NetClientStateName(NetClientState state);

// settings

struct NetSettings
{
    // "host:port" of each region's server; the defaults are on the local machine.
    std::string address_eu = "127.0.0.1:47300";
    std::string address_ru = "127.0.0.1:47301";
    std::string address_asia = "127.0.0.1:47302";
    // How long a connection attempt may take.
    int connect_timeout_ms = 5000;
    // How long the server may stay silent before the connection counts as lost.
    int peer_timeout_ms = 15000;
    // Observed-stream updates per second, kept within 10..20.
    int stream_rate = 10;
    // While in the lobby the client asks for the room list this often; the server closes lobby connections that
    // neither join nor ask.
    int lobby_refresh_ms = 20000;
    // Messages one Service() call handles at most; the rest wait for the next call.
    std::size_t max_messages_per_service = 20000;
    // Incoming messages kept while the queue is paused; beyond this they are dropped with a warning.
    std::size_t max_queued_messages = 100000;
    // Handed to the server, which stamps messages of a member whose token it knows as from a moderator.
    std::string moderator_token;
};

// Splits "host:port" (port required, 1..65535).
bool ParseNetAddress(std::string_view text, std::string& host, std::uint16_t& port);

// messages

// What the service says about a received message.
struct NetMessageInfo
{
    int sender = 0;              // member number of the sender, as the server saw it
    bool from_moderator = false; // the server's configuration marks the sender as a moderator
    bool from_master = false;    // the sender was the master client when the server forwarded it
};

struct NetMessage
{
    int view_id = 0;
    std::string name;
    std::vector<NetValue> args;
    NetMessageInfo info;

    // The argument at index when it has type T; null otherwise.
    template <class T> const T* Arg(std::size_t index) const
    {
        return index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
    }
};

struct NetInstantiation
{
    int view_id = 0;
    std::string template_name;
    NetVector3 position;
    NetQuaternion rotation;
    NetMessageInfo info; // info.sender is the owner
    bool is_mine = false;
};

// One observed-stream update: the owner writes values in order, the other members read them in the same order.
class NetStream
{
public:
    explicit NetStream(bool writing) : writing_(writing) {}
    explicit NetStream(std::vector<NetValue> values) : writing_(false), values_(std::move(values)) {}

    bool IsWriting() const { return writing_; }
    template <class T> void Write(T&& value) { values_.emplace_back(std::forward<T>(value)); }

    // The next value when it has type T (and moves past it); false when the stream has no such value.
    template <class T> bool Read(T& out)
    {
        if (next_ >= values_.size()) {
            return false;
        }
        const T* value = std::get_if<T>(&values_[next_]);
        if (value == nullptr) {
            return false;
        }
        out = *value;
        ++next_;
        return true;
    }
    // The next value, whatever its type (null at the end), and a step past it.
    const NetValue* Peek() const { return next_ < values_.size() ? &values_[next_] : nullptr; }
    void Skip() { next_ += next_ < values_.size() ? 1 : 0; }
    std::size_t Remaining() const { return values_.size() - next_; }
    const std::vector<NetValue>& Values() const { return values_; }
    std::vector<NetValue> TakeValues() { return std::move(values_); }

private:
    bool writing_ = false;
    std::vector<NetValue> values_;
    std::size_t next_ = 0;
};

// Writes (on the view's driver) or reads (on the others) a view's observed state.
using NetObserver = std::function<void(NetStream& stream, const NetMessageInfo& info)>;

struct NetViewInfo
{
    int view_id = 0;
    int owner = 0;             // member number; 0 for a scene view
    bool instantiated = false; // made by network instantiation (else registered by the scene)
    std::string template_name;
};

// What the client counted; messages that fail a check are dropped, counted and never reach the game.
struct NetClientStats
{
    std::uint64_t received = 0;
    std::uint64_t dropped_malformed = 0;
    std::uint64_t dropped_unknown_kind = 0;
    std::uint64_t dropped_unknown_sender = 0;
    std::uint64_t dropped_not_owner = 0;
    std::uint64_t dropped_not_master = 0;
    std::uint64_t dropped_stale_stream = 0;
    std::uint64_t dropped_queue_full = 0;
    std::uint64_t dropped_over_room_size = 0; // a member announced beyond the room's size
    std::uint64_t streams_sent = 0;
    std::uint64_t streams_applied = 0;
};

struct NetRoomOptions
{
    int max_members = kNetMaxMembers; // 1..32
    bool open = true;
    bool visible = true;
    NetProperties properties;
    std::vector<std::string> lobby_keys; // properties shown in the lobby's room list
};

class RoomClient
{
public:
    // callbacks; each may be left empty
    struct Callbacks
    {
        std::function<void()> on_connected;
        std::function<void()> on_lobby_joined;
        std::function<void()> on_room_list_updated;
        std::function<void()> on_room_joined;
        std::function<void()> on_left_room;
        std::function<void(NetErrorCode code, const std::string& text)> on_join_failed;
        std::function<void(NetErrorCode code, const std::string& text)> on_create_failed;
        std::function<void(const NetMemberInfo& member)> on_member_entered;
        std::function<void(const NetMemberInfo& member)> on_member_left;
        std::function<void(const NetMemberInfo& new_master)> on_master_switched;
        std::function<void(NetDisconnectCause cause)> on_disconnected;
        // A named message for a view, from another member or from this client to itself.
        std::function<void(const NetMessage& message)> on_message;
        // A network object to create: by this client at once, by the others when announced or on joining.
        std::function<void(const NetInstantiation& object)> on_instantiate;
        // A view's object to destroy (network destruction, or its owner left the room).
        std::function<void(int view_id, const NetMessageInfo& info)> on_destroy;
    };

    explicit RoomClient(NetSettings settings = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    Callbacks callbacks;

    // connection

    // Connects to the region's server with the game-version string and a nickname (cut to 20 characters).
    // False, doing nothing, while connected or connecting, or when the region's address is not valid.
    bool Connect(NetRegion region, std::string_view game_version, std::string_view nickname);
    bool ConnectToAddress(std::string_view address, std::string_view game_version, std::string_view nickname);
    // Disconnects when connected or connecting; otherwise nothing.
    void Disconnect();
    // Sends and receives; runs the callbacks. Once per frame.
    void Service();

    void SetRegionAddress(NetRegion region, std::string_view address);
    const std::string& RegionAddress(NetRegion region) const;
    NetRegion Region() const;

    NetClientState State() const;
    NetConnectionState ConnectionState() const;
    bool IsConnected() const;
    bool IsConnecting() const;
    bool IsConnectedAndReady() const;
    bool InLobby() const;
    bool InRoom() const;
    NetDisconnectCause LastDisconnectCause() const;
    // Measured round-trip time to the server, in milliseconds (0 when not connected).
    int Ping() const;

    // How long the connection is kept while the application is in the background (the engine keeps calling
    // Service() meanwhile); after that the client disconnects with BackgroundTimeout.
    void SetBackgroundTimeout(float seconds);
    void SetInBackground(bool in_background);

    // lobby

    const std::vector<NetRoomInfo>& RoomList() const;

    // rooms; each returns whether the request was accepted, success or failure follows by callback

    bool CreateRoom(std::string_view name, const NetRoomOptions& options);
    bool JoinRoom(std::string_view name);
    // A random open room with space whose listed properties equal every entry of the filter.
    bool JoinRandomRoom(const NetProperties& filter = {}, int max_members = 0);
    bool LeaveRoom();
    // The current room (all its custom properties); empty outside a room.
    const NetRoomInfo& CurrentRoom() const;

    // members

    const std::string& Nickname() const;
    // Cuts to 20 characters; tells the room when in one.
    void SetNickname(std::string_view nickname);
    int LocalMember() const;  // 0 outside a room
    int MasterMember() const; // 0 outside a room
    bool IsMasterClient() const;
    const std::vector<NetMemberInfo>& Members() const; // in join order, this client included
    const NetMemberInfo* FindMember(int number) const;

    // network views

    // A view id of this client's own range; 0 outside a room or when the range is used up.
    int AllocateViewId();
    // The first of count consecutive free view ids of this client's range (0 as above).
    int AllocateViewIds(int count);
    // Registers a view that every member's scene has (ids below kNetViewIdsPerMember) or one allocated above.
    bool RegisterView(int view_id);
    void UnregisterView(int view_id);
    const NetViewInfo* FindView(int view_id) const;
    // The owner of a view (0 for a scene view) and the member that drives it (the master for a scene view).
    int ViewOwner(int view_id) const;
    int ViewDriver(int view_id) const;
    bool IsMine(int view_id) const;
    // The view's observed state: written at the stream rate where this client drives it, read elsewhere.
    void SetObserver(int view_id, NetObserver observer);
    void SetStreamRate(int updates_per_second);

    // named messages

    // Sends a named message on a view. All runs this client's handler at once and sends to the others; Master
    // and Member run at once when that member is this client. False outside a room or for a bad target.
    bool Send(int view_id, std::string_view name, NetTarget target, std::vector<NetValue> args, int member = 0);
    bool SendToAll(int view_id, std::string_view name, std::vector<NetValue> args);
    bool SendToOthers(int view_id, std::string_view name, std::vector<NetValue> args);
    bool SendToMaster(int view_id, std::string_view name, std::vector<NetValue> args);
    bool SendToMember(int view_id, std::string_view name, int member, std::vector<NetValue> args);
    // Names that only the master client may send: marked so on sending, dropped on receiving unless the server
    // vouches that the sender was the master.
    void SetMasterOnlyMessages(std::vector<std::string> names);

    // network instantiation

    // Creates the template's object on every member, owned by this client: on_instantiate runs here at once.
    // Returns the object's view id, 0 outside a room. An object with several views takes view_count
    // consecutive ids from the returned one (each member gives them to the views in the same order).
    int Instantiate(std::string_view template_name, const NetVector3& position, const NetQuaternion& rotation,
                    int view_count = 1);
    // Destroys a view's object on every member; only the member that drives the view may. on_destroy runs
    // here at once.
    bool Destroy(int view_id);

    // incoming queue

    // While paused, incoming room traffic waits in order; it is delivered by Service() after resuming.
    void SetQueuePaused(bool paused);
    bool IsQueuePaused() const;
    std::size_t QueuedCount() const;

    const NetClientStats& Stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
