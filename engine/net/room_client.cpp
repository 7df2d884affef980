/*
 * Keeps one ENet connection to a room service and mirrors the room the client is in: its members,
 * its master and the registered views. RoomClient is a thin front; the state sits in Impl, which
 * moves from Connecting to Joined as server messages arrive. Service is the pump and must be
 * called regularly: ENet events pass through OnPacket, OnMessage and Handle to a handler for their
 * kind, then waiting messages, deadlines, view streams and room list requests get their turn.
 * CreateRoom, JoinRoom and LeaveRoom just send and change the state; the answer arrives in a later
 * Service call and is reported through the callbacks.
 */
#include "engine/net/room_client.hpp"

#include "engine/core/log.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/net_text.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <map>
#include <string>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The largest packet the client accepts
// (a member's largest message, 1 MiB, with the server's stamp).
constexpr std::size_t kMaxIncomingPacketBytes = (1u << 20) + 16;
// ENet's own limit stays far above ours: what ENet refuses it drops without a word, and a reliable channel
// with a dropped packet in it stalls for good. Between the two, the client refuses and says so.
constexpr std::size_t kTransportPacketLimit = 32u << 20;
// A batch holds at most this many messages (the server's batches stay under 64 KiB).
constexpr std::size_t kMaxBatchedMessages = 32768;
// How long a requested disconnect may wait for the server's acknowledgement.
constexpr auto kDisconnectGrace = std::chrono::milliseconds(1000);
// At most one warning about dropped messages per this interval, so a hostile stream cannot flood the log.
constexpr auto kDropWarningInterval = std::chrono::seconds(1);

// Picks out the kinds that make sense only inside the current room. OnMessage ignores them outside
// a room and holds them back while the queue is paused; every other kind is handled even during a
// pause.
bool IsQueuedKind(std::uint8_t kind)
{
    switch (static_cast<NetKind>(kind)) {
    case NetKind::MemberEntered:
    case NetKind::MemberLeft:
    case NetKind::MasterSwitched:
    case NetKind::MemberRenamed:
    case NetKind::RelayRpc:
    case NetKind::RelayStream:
    case NetKind::RelayInstantiate:
    case NetKind::RelayDestroy:
        return true;
    default:
        return false;
    }
}

// Unpacks the server's stamp bits: flags of 2 from member 5 give {5, false, true}, the master but
// no moderator, and flags of 3 give both.
NetMessageInfo InfoFromStamp(const NetStamp& stamp)
{
    return {stamp.sender, (stamp.flags & kNetStampModerator) != 0, (stamp.flags & kNetStampMaster) != 0};
}

} // namespace

// regions

std::string_view NetRegionName(NetRegion region)
{
    switch (region) {
    case NetRegion::Eu:
        return "eu";
    case NetRegion::Ru:
        return "ru";
    case NetRegion::Asia:
        return "asia";
    }
    // Reached by a value that none of the cases names, such as one cast from an integer.
    return "?";
}

// Compares against NetRegionName, so the spellings stay in one place. The match is exact: "eu" is
// found, "EU" gives nullopt.
std::optional<NetRegion> NetRegionFromName(std::string_view name)
{
    for (const NetRegion region : kNetRegions) {
        if (NetRegionName(region) == name) {
            return region;
        }
    }
    return std::nullopt;
}

// Searches the known regions rather than casting the number, so a code that belongs to no region
// gives nullopt instead of an enum value without a name.
std::optional<NetRegion> NetRegionFromCode(int code)
{
    for (const NetRegion region : kNetRegions) {
        if (static_cast<int>(region) == code) {
            return region;
        }
    }
    return std::nullopt;
}

std::uint16_t NetRegionDefaultPort(NetRegion region)
{
    switch (region) {
    case NetRegion::Eu:
        return 47300;
    case NetRegion::Ru:
        return 47301;
    case NetRegion::Asia:
        return 47302;
    }
    // A value outside the enum gets the same port as Eu.
    return 47300;
}

std::string_view NetConnectionStateName(NetConnectionState state)
{
    switch (state) {
    case NetConnectionState::Disconnected:
        return "Disconnected";
    case NetConnectionState::Connecting:
        return "Connecting";
    case NetConnectionState::Connected:
        return "Connected";
    case NetConnectionState::Disconnecting:
        return "Disconnecting";
    case NetConnectionState::InitializingApplication:
        return "InitializingApplication";
    }
    return "?";
}

std::string_view NetClientStateName(NetClientState state)
{
    switch (state) {
    case NetClientState::Uninitialized:
        return "Uninitialized";
    case NetClientState::Connecting:
        return "Connecting";
    case NetClientState::Authenticating:
        return "Authenticating";
    case NetClientState::JoinedLobby:
        return "JoinedLobby";
    case NetClientState::Joining:
        return "Joining";
    case NetClientState::Joined:
        return "Joined";
    case NetClientState::Leaving:
        return "Leaving";
    case NetClientState::Disconnecting:
        return "Disconnecting";
    case NetClientState::Disconnected:
        return "Disconnected";
    }
    return "?";
}

// Splits "host:port" at the last colon, so "play.local:47300" gives the host "play.local" and the
// port 47300. On failure both outputs keep their old contents, since they are assigned after the
// last check.
bool ParseNetAddress(std::string_view text, std::string& host, std::uint16_t& port)
{
    const auto colon = text.rfind(':');
    // Refuses text without a colon, with nothing before it (":47300") or with nothing after it
    // ("play.local:").
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) {
        return false;
    }
    const std::string_view digits = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters as in "473x", which from_chars alone would accept
    // as 473. A number too large for unsigned comes back as an error, and 0 and 65536 fail the
    // range test before the cast to 16 bits could wrap them.
    if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) {
        return false;
    }
    host.assign(text.substr(0, colon));
    port = static_cast<std::uint16_t>(value);
    return true;
}

// client

struct RoomClient::Impl
{
    // What the client keeps for one view id. The two sequences are separate: sent_sequence counts
    // the updates this client sends while it drives the view, received_sequence is the newest one
    // taken from received_from.
    struct View
    {
        NetViewInfo info;
        NetObserver observer;
        std::uint32_t sent_sequence = 0;
        std::uint32_t received_sequence = 0;
        int received_from = 0; // the driver whose sequence is tracked (a scene view changes driver with the master)
    };

    // Refers to the RoomClient that built this Impl. The callbacks are read through it at the
    // moment of each call, so the game may set them after construction.
    RoomClient& self;
    NetSettings settings;
    // True once AcquireEnet has succeeded. It stays true over reconnects, so the library is
    // acquired once and released once, in the destructor.
    bool enet_ready = false;
    // Created by the first Connect that gets that far and kept for later connections; the
    // destructor destroys it.
    ENetHost* host = nullptr;
    // Belongs to host. Null means there is no connection, and FinishDisconnect sets it so before
    // on_disconnected runs.
    ENetPeer* peer = nullptr;

    NetClientState state = NetClientState::Uninitialized;
    NetRegion region = NetRegion::Eu;
    std::string game_version;
    std::string nickname;
    bool moderator = false;
    NetDisconnectCause last_cause = NetDisconnectCause::None;
    // RequestDisconnect stores the client's own reason here, or None for a plain request. Any
    // other value takes precedence over the cause OnDisconnected would work out.
    NetDisconnectCause told_cause = NetDisconnectCause::None; // what the server said before closing
    // Tells a plain Disconnect, which leaves told_cause at None, from a connection that ended by
    // itself.
    bool disconnect_requested = false;
    // Connect sets it once for both Connecting and Authenticating, so reaching the server does not
    // buy more time for its Welcome. RequestDisconnect sets it anew.
    Clock::time_point deadline; // of connecting or of disconnecting

    // The last complete list. It survives joining and leaving rooms and is emptied when the
    // connection ends.
    std::vector<NetRoomInfo> room_list;
    // the pages of a list still coming in
    std::vector<NetRoomInfo> list_pages;
    std::uint32_t list_page_count = 0;
    // Doubles as the number of the page expected next, since pages count from 0.
    std::uint32_t list_pages_received = 0;
    NetRoomInfo room;
    std::vector<std::string> lobby_keys;
    int local_member = 0;
    int master_member = 0;
    std::vector<NetMemberInfo> members;

    // An ordered map whose nodes stay put, so a pointer or reference to one view outlives changes
    // to the others but not the erasure of that view. Scene views have ids below
    // kNetViewIdsPerMember.
    std::map<int, View> views;
    // Offset of the next id to try within the local member's own range. It starts at 1 like the
    // range itself and goes back there when a room is forgotten.
    int next_view_index = 1;
    std::vector<std::string> master_only;
    int stream_rate = 10;
    Clock::time_point next_stream_time;
    Clock::time_point next_list_request;

    // A room message held back by a pause. The channel travels along because Handle ends the
    // connection over an unreadable reliable message but just drops a stream one.
    struct Queued
    {
        NetChannel channel = NetChannel::Reliable;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Queued> queue;
    bool paused = false;
    // Stops a callback that calls Service from entering the event loop a second time.
    bool in_service = false;

    float background_timeout = 60.0f;
    bool in_background = false;
    Clock::time_point background_since;

    NetClientStats stats;
    Clock::time_point last_drop_warning;

    Impl(RoomClient& owner, NetSettings s) : self(owner), settings(std::move(s))
    {
        // Reads the settings member, as the parameter s has already been moved from. A configured
        // rate of 5 becomes 10 and one of 60 becomes 20.
        stream_rate = std::clamp(settings.stream_rate, 10, 20);
    }

    ~Impl()
    {
        // Tells the server first, then flushes, destroys the host and releases the library last,
        // because the host depends on it. No on_disconnected is raised here, as the owning
        // RoomClient is itself being destroyed.
        if (host != nullptr) {
            if (peer != nullptr && peer->state != ENET_PEER_STATE_DISCONNECTED) {
                enet_peer_disconnect_now(peer, static_cast<enet_uint32>(NetDisconnectCause::ClientRequest));
            }
            enet_host_flush(host);
            enet_host_destroy(host);
        }
        if (enet_ready) {
            net_detail::ReleaseEnet();
        }
    }

    // sending

    bool SendBytes(const std::vector<std::uint8_t>& bytes, NetChannel channel)
    {
        // Refuses unless ENet's handshake is complete and no disconnect is under way. True means
        // that ENet has queued the packet, not that it has arrived; callers change their state
        // only after a true result.
        if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED) {
            return false;
        }
        // Without the reliable flag ENet sends the packet unreliably but still sequenced, so a
        // late one is discarded rather than delivered out of order.
        const enet_uint32 flags = channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
        if (packet == nullptr) {
            return false;
        }
        // ENet owns the packet after a successful send. On failure it is still ours and would leak
        // unless destroyed here.
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    // Counts each drop but logs at most one per interval: 500 malformed packets within half a
    // second raise the counter by 500 and write no more than one line.
    void Drop(std::uint64_t& counter, std::string_view what)
    {
        ++counter;
        const auto now = Clock::now();
        if (now - last_drop_warning >= kDropWarningInterval) {
            last_drop_warning = now;
            Log::Warning("net: dropped a message from the room service: " + std::string(what));
        }
    }

    // room state

    bool InRoom() const { return state == NetClientState::Joined; }

    // The pointer goes into the members vector, so it is good only until a member is added or
    // removed. Callers that go on to change the list copy the entry first, as HandleMemberLeft
    // does.
    const NetMemberInfo* FindMember(int number) const
    {
        for (const auto& member : members) {
            if (member.number == number) {
                return &member;
            }
        }
        return nullptr;
    }

    // Keeps a size sent by the server within bounds before it is compared with a member count: 0
    // counts as 1 and 100 as 32.
    static int RoomCapacity(const NetRoomInfo& info) { return std::clamp(info.max_members, 1, kNetMaxMembers); }

    // The member that sends the view's streams. View 20001 is driven by member 2; view 7 belongs
    // to the scene and follows master_member, so its driver changes when the master does.
    int ViewDriver(int view_id) const
    {
        const int owner = NetViewOwner(view_id);
        return owner == 0 ? master_member : owner;
    }

    // A view of the room's scene stays registered across rooms; everything else belonged to the room.
    void ForgetRoom()
    {
        // LeaveRoom, HandleRoomJoined and FinishDisconnect all come through here. Clearing the
        // queue matters as much as clearing the members, or waiting messages of the old room would
        // be played into the next one.
        room = {};
        lobby_keys.clear();
        local_member = 0;
        master_member = 0;
        members.clear();
        queue.clear();
        next_view_index = 1;
        for (auto it = views.begin(); it != views.end();) {
            if (it->first >= kNetViewIdsPerMember) {
                it = views.erase(it);
            } else {
                // With no driver tracked, the first stream in the next room is not measured
                // against the sequence of the old one. Registration and observer stay as they are.
                it->second.sent_sequence = 0;
                it->second.received_sequence = 0;
                it->second.received_from = 0;
                ++it;
            }
        }
    }

    NetMessageInfo LocalInfo() const { return {local_member, moderator, local_member == master_member}; }

    bool IsMasterOnly(std::string_view name) const
    {
        return std::find(master_only.begin(), master_only.end(), name) != master_only.end();
    }

    // connection

    void FinishDisconnect(NetDisconnectCause cause)
    {
        // Skipped when OnDisconnected is the caller, since it has already set peer to null. In the
        // other cases ENet resets the peer at once and raises no event for it, so the cause is
        // reported just once, from here.
        if (peer != nullptr && peer->state != ENET_PEER_STATE_DISCONNECTED) {
            enet_peer_disconnect_now(peer, static_cast<enet_uint32>(NetDisconnectCause::ClientRequest));
        }
        peer = nullptr;
        ForgetRoom();
        // ForgetRoom leaves the lobby's list alone, so it has to be emptied separately.
        room_list.clear();
        state = NetClientState::Disconnected;
        last_cause = cause;
        told_cause = NetDisconnectCause::None;
        disconnect_requested = false;
        in_background = false;
        Log::Info("net: disconnected (" + std::string(NetDisconnectCauseName(cause)) + ")");
        // Comes last because the callback may call Connect right away: the state is already
        // Disconnected and the old cause and flags are cleared, so nothing here overwrites the new
        // attempt.
        if (self.callbacks.on_disconnected) {
            self.callbacks.on_disconnected(cause);
        }
    }

    // Starts an orderly disconnect that Service completes, either on ENet's event or when the
    // grace time runs out. A second request is ignored, so the first cause stands. Without a peer
    // there is nothing to do.
    void RequestDisconnect(NetDisconnectCause cause)
    {
        if (peer == nullptr || state == NetClientState::Disconnecting) {
            return;
        }
        // The server is told ClientRequest whatever the cause; the real one, such as
        // BackgroundTimeout, is kept here for on_disconnected.
        told_cause = cause;
        disconnect_requested = true;
        state = NetClientState::Disconnecting;
        deadline = Clock::now() + kDisconnectGrace;
        enet_peer_disconnect(peer, static_cast<enet_uint32>(NetDisconnectCause::ClientRequest));
    }

    // Returns true once an attempt is under way; its outcome arrives through on_connected or
    // on_disconnected. False means that none was started.
    bool Connect(std::string_view address, std::string_view version, std::string_view name)
    {
        if (state == NetClientState::Disconnecting) {
            // A reconnect right after a disconnect need not wait for the server's acknowledgement.
            FinishDisconnect(told_cause == NetDisconnectCause::None ? NetDisconnectCause::ClientRequest : told_cause);
        }
        // Checked after the step above because on_disconnected runs inside FinishDisconnect and
        // may have started a connection of its own.
        if (state != NetClientState::Uninitialized && state != NetClientState::Disconnected) {
            return false;
        }
        std::string host_name;
        std::uint16_t port = 0;
        if (!ParseNetAddress(address, host_name, port)) {
            Log::Warning("net: the room service address \"" + std::string(address) + "\" is not host:port");
            return false;
        }
        if (!enet_ready) {
            enet_ready = net_detail::AcquireEnet();
            if (!enet_ready) {
                return false;
            }
        }
        if (host == nullptr) {
            // A null address makes it a client host that takes no incoming connections. It has
            // room for one peer, and the two zeros leave the bandwidth unlimited.
            host = enet_host_create(nullptr, 1, kNetChannelCount, 0, 0);
            if (host == nullptr) {
                Log::Error("net: could not open a client socket");
                return false;
            }
            host->maximumPacketSize = kTransportPacketLimit;
        }
        ENetAddress enet_address{};
        // Tries the text as a numeric address first and asks the resolver only if that fails. A
        // name lookup can block the calling thread.
        if (enet_address_set_host_ip(&enet_address, host_name.c_str()) != 0 &&
            enet_address_set_host(&enet_address, host_name.c_str()) != 0) {
            Log::Warning("net: the room service host \"" + host_name + "\" is not known");
            return false;
        }
        enet_address.port = port;
        // The magic number goes along as connect data, by which the server tells a client of this
        // protocol from other ENet traffic.
        peer = enet_host_connect(host, &enet_address, kNetChannelCount, kNetConnectMagic);
        if (peer == nullptr) {
            Log::Error("net: could not start a connection to " + std::string(address));
            return false;
        }
        // A setting below 100 ms, negative ones included, is raised to 100. With minimum and
        // maximum equal, ENet gives up after exactly that long without an acknowledgement, and the
        // 0 keeps its default retry limit.
        const auto timeout = static_cast<enet_uint32>(std::max(100, settings.connect_timeout_ms));
        enet_peer_timeout(peer, 0, timeout, timeout);
        game_version.assign(version);
        nickname = CleanName(name, kNetMaxNameCharacters);
        state = NetClientState::Connecting;
        deadline = Clock::now() + std::chrono::milliseconds(timeout);
        told_cause = NetDisconnectCause::None;
        disconnect_requested = false;
        Log::Info("net: connecting to " + std::string(address));
        return true;
    }

    // incoming

    void OnConnected()
    {
        // The short patience meant for connecting is replaced by the timeout for an established
        // peer.
        const auto timeout = static_cast<enet_uint32>(std::max(100, settings.peer_timeout_ms));
        enet_peer_timeout(peer, 0, timeout, timeout);
        // A disconnect requested before the handshake ended wins, so no Hello goes out.
        if (state == NetClientState::Disconnecting) {
            return;
        }
        // ENet's connection alone does not make the client ready. The state stays here until the
        // Welcome arrives, still under the deadline set by Connect.
        state = NetClientState::Authenticating;
        SendBytes(EncodeHello({kNetProtocolVersion, game_version, nickname, settings.moderator_token}),
                  NetChannel::Reliable);
    }

    void OnDisconnected(enet_uint32 data)
    {
        // Settles on a cause in order of trust in the source: the client's own reason, a plain
        // request, the number the server sent, and last a guess from the state. Data of 4 becomes
        // ServerShutdown; 14 lies past the last known cause and counts as none, giving
        // ConnectFailed while Connecting and Timeout later.
        NetDisconnectCause cause = told_cause;
        if (cause == NetDisconnectCause::None) {
            if (disconnect_requested) {
                cause = NetDisconnectCause::ClientRequest;
            } else if (data > 0 && data <= static_cast<enet_uint32>(kNetLastDisconnectCause)) {
                cause = static_cast<NetDisconnectCause>(data);
            } else if (state == NetClientState::Connecting) {
                cause = NetDisconnectCause::ConnectFailed;
            } else {
                cause = NetDisconnectCause::Timeout;
            }
        }
        peer = nullptr; // ENet has reset it already
        FinishDisconnect(cause);
    }

    // A reliable message the client cannot read leaves it out of step with the server for good (everything after
    // it may depend on it), so the connection counts as lost, with the reason in the log.
    void LoseConnection(const std::string& reason)
    {
        // Runs on_disconnected before it returns, so callers leave right after it and do not touch
        // the room state again.
        Log::Warning("net: lost the connection to the room service: " + reason);
        told_cause = NetDisconnectCause::ProtocolError;
        FinishDisconnect(NetDisconnectCause::ProtocolError);
    }

    // Returns the number of messages it held.
    std::size_t OnPacket(std::vector<std::uint8_t> bytes, NetChannel channel)
    {
        // The limit is 1048576 + 16 bytes. Above it a reliable packet costs the connection, while
        // a stream packet can be dropped because a newer update will replace it.
        if (bytes.size() > kMaxIncomingPacketBytes) {
            if (channel == NetChannel::Reliable) {
                LoseConnection("a message of " + std::to_string(bytes.size()) + " bytes, over the " +
                               std::to_string(kMaxIncomingPacketBytes) + " taken");
            } else {
                Drop(stats.dropped_malformed, "an oversized stream packet");
            }
            return 1;
        }
        // An empty packet also goes this way, so that OnMessage can judge it by its channel.
        if (bytes.empty() || bytes[0] != static_cast<std::uint8_t>(NetKind::Batch)) {
            OnMessage(std::move(bytes), channel);
            return 1;
        }
        // Skips the Batch kind byte. The spans that DecodeBatch returns point into bytes, which
        // therefore has to live until the loop is done.
        NetReader reader(std::span<const std::uint8_t>(bytes).subspan(1));
        std::vector<std::span<const std::uint8_t>> messages;
        if (!DecodeBatch(reader, messages, kMaxBatchedMessages)) {
            if (channel == NetChannel::Reliable) {
                LoseConnection("an unreadable batch of " + std::to_string(bytes.size()) + " bytes");
            } else {
                Drop(stats.dropped_malformed, "malformed batch");
            }
            return 1;
        }
        const ENetPeer* connection = peer;
        for (const auto& message : messages) {
            if (peer != connection) {
                break; // the batch ended the connection; the rest belongs to it
            }
            OnMessage(std::vector<std::uint8_t>(message.begin(), message.end()), channel);
        }
        // A batch counts with all its messages, so one full batch can use up the budget of a
        // Service call.
        return messages.size();
    }

    void OnMessage(std::vector<std::uint8_t> bytes, NetChannel channel)
    {
        // Counts single messages rather than packets, including those ignored or dropped further
        // down.
        ++stats.received;
        if (bytes.empty()) {
            if (channel == NetChannel::Reliable) {
                LoseConnection("an empty message");
            } else {
                Drop(stats.dropped_malformed, "empty packet");
            }
            return;
        }
        if (IsQueuedKind(bytes[0])) {
            if (!InRoom()) {
                return; // traffic of a room this client has left
            }
            // The second condition keeps the order after a pause: if three messages still wait
            // when the queue is resumed, a fourth goes behind them instead of overtaking.
            if (paused || !queue.empty()) {
                // At the limit the newcomer is the one dropped; what already waits keeps its
                // place.
                if (queue.size() >= settings.max_queued_messages) {
                    Drop(stats.dropped_queue_full, "the paused queue is full");
                    return;
                }
                queue.push_back({channel, std::move(bytes)});
                return;
            }
        } else {
            // While the queue is paused this handles nothing, and the control message goes ahead
            // of the waiting room messages.
            DrainQueue(queue.size()); // what came before it goes first
        }
        Handle(bytes, channel);
    }

    // Handles up to limit waiting messages.
    void DrainQueue(std::size_t limit)
    {
        // The conditions are tested again on each round because a handled message can run a
        // callback that pauses the queue, leaves the room or disconnects.
        for (std::size_t handled = 0; handled < limit && !paused && !queue.empty() && InRoom(); ++handled) {
            // Taken out and popped before it is handled: the handler may reach ForgetRoom, which
            // clears the queue and would destroy an entry still in use.
            const Queued waiting = std::move(queue.front());
            queue.pop_front();
            Handle(waiting.bytes, waiting.channel);
        }
    }

    // Dispatches one message by its kind byte, which is there because OnMessage has turned away
    // empty ones. A handler returns false when the body cannot be read or contradicts what is
    // known; a readable message that merely does not apply returns true.
    void Handle(const std::vector<std::uint8_t>& bytes, NetChannel channel)
    {
        NetReader reader(bytes);
        std::uint8_t kind = 0;
        reader.ReadU8(kind);
        bool ok = false;
        switch (static_cast<NetKind>(kind)) {
        case NetKind::Welcome:
            ok = HandleWelcome(reader);
            break;
        case NetKind::Refused:
        case NetKind::Goodbye:
            ok = HandleRefused(reader, static_cast<NetKind>(kind));
            break;
        case NetKind::RoomList:
            ok = HandleRoomList(reader);
            break;
        case NetKind::RoomJoined:
            ok = HandleRoomJoined(reader);
            break;
        case NetKind::JoinFailed:
        case NetKind::CreateFailed:
            ok = HandleRoomFailed(reader, static_cast<NetKind>(kind) == NetKind::CreateFailed);
            break;
        case NetKind::LeftRoom:
            ok = HandleLeftRoom(reader);
            break;
        case NetKind::MemberEntered:
        case NetKind::MemberRenamed:
            ok = HandleMember(reader, static_cast<NetKind>(kind) == NetKind::MemberEntered);
            break;
        case NetKind::MemberLeft:
            ok = HandleMemberLeft(reader);
            break;
        case NetKind::MasterSwitched:
            ok = HandleMasterSwitched(reader);
            break;
        case NetKind::RelayRpc:
        case NetKind::RelayStream:
        case NetKind::RelayInstantiate:
        case NetKind::RelayDestroy:
            ok = HandleRelay(reader, static_cast<NetKind>(kind));
            break;
        default:
            // Skipping an unknown reliable message could leave the client out of step with the
            // server, so it ends the connection. On the stream channel it is just counted.
            if (channel == NetChannel::Reliable) {
                LoseConnection("a message of unknown kind " + std::to_string(kind));
                return;
            }
            Drop(stats.dropped_unknown_kind, "unknown kind " + std::to_string(kind));
            return;
        }
        // A null peer means that the connection ended while the message was being handled. It must
        // not be lost a second time, so the message is merely counted as dropped.
        if (!ok && channel == NetChannel::Reliable && peer != nullptr) {
            LoseConnection("an unreadable message of kind " + std::to_string(kind));
        } else if (!ok) {
            Drop(stats.dropped_malformed, "malformed message of kind " + std::to_string(kind));
        }
    }

    bool HandleWelcome(NetReader& reader)
    {
        NetWelcome welcome;
        if (!DecodeWelcome(reader, welcome)) {
            return false;
        }
        // A Welcome in any other state, for example after a disconnect was requested, is read and
        // ignored.
        if (state != NetClientState::Authenticating) {
            return true;
        }
        // A nickname set while the server was still checking the version goes out now.
        if (nickname != welcome.nickname) {
            SendBytes(EncodeText(NetKind::SetNickname, nickname), NetChannel::Reliable);
        }
        moderator = welcome.moderator;
        // Set before the callbacks, so that on_connected can already create or join a room.
        state = NetClientState::JoinedLobby;
        Log::Info("net: connected to the room service as \"" + nickname + "\"");
        if (self.callbacks.on_connected) {
            self.callbacks.on_connected();
        }
        // on_connected may have sent a join request or disconnected, in which case the client is
        // no longer in the lobby and there is nothing to announce.
        if (state == NetClientState::JoinedLobby && self.callbacks.on_lobby_joined) {
            self.callbacks.on_lobby_joined();
        }
        return true;
    }

    bool HandleRefused(NetReader& reader, NetKind kind)
    {
        // Refused and Goodbye share a body and differ only in the log line. A cause of None is
        // turned into ProtocolError, so on_disconnected receives an actual reason.
        NetRefused refused;
        if (!DecodeRefused(reader, refused)) {
            return false;
        }
        const char* what = kind == NetKind::Refused ? "net: the room service refused the connection: "
                                                    : "net: the room service is closing the connection: ";
        Log::Warning(what + LogText(refused.text, 1024));
        // Its last word: the client closes at once rather than wait for the transport to follow.
        FinishDisconnect(refused.cause == NetDisconnectCause::None ? NetDisconnectCause::ProtocolError : refused.cause);
        return true;
    }

    // The pages of one list come in order; the list shown changes when its last page is in.
    bool HandleRoomList(NetReader& reader)
    {
        // The state is not checked, so a list asked for in the lobby can still complete after a
        // join request has gone out.
        NetRoomListPage page;
        if (!DecodeRoomListPage(reader, page)) {
            return false;
        }
        // Page 0 starts over and throws away whatever was collected of an earlier list.
        if (page.page == 0) {
            list_pages.clear();
            list_page_count = page.pages;
            list_pages_received = 0;
        }
        // After pages 0 and 1 of 3, only page 2 of 3 is accepted. Between lists both counters are
        // 0, so a later page without its page 0 fails here too. Returning false makes Handle end
        // the connection when the page came on the reliable channel.
        if (page.page != list_pages_received || page.pages != list_page_count ||
            list_pages.size() + page.rooms.size() > kNetMaxListedRooms) {
            list_pages.clear();
            list_page_count = 0;
            list_pages_received = 0;
            return false;
        }
        for (auto& listed : page.rooms) {
            listed.name = CleanName(listed.name, kNetMaxNameCharacters);
            list_pages.push_back(std::move(listed));
        }
        ++list_pages_received;
        if (list_pages_received < list_page_count) {
            return true;
        }
        // Replaced in one step, so RoomList shows either the old list or the whole new one.
        room_list = std::move(list_pages);
        list_pages.clear();
        list_page_count = 0;
        list_pages_received = 0;
        if (self.callbacks.on_room_list_updated) {
            self.callbacks.on_room_list_updated();
        }
        return true;
    }

    bool HandleRoomJoined(NetReader& reader)
    {
        NetRoomJoined joined;
        if (!DecodeRoomJoined(reader, joined)) {
            return false;
        }
        // An answer that arrives when no request is pending is ignored rather than moving the
        // client into a room.
        if (state != NetClientState::Joining) {
            return true;
        }
        // Checked before anything is changed. A room for 4 that lists 5 members is refused and
        // treated like an unreadable message.
        if (joined.members.size() > static_cast<std::size_t>(RoomCapacity(joined.room))) {
            return false;
        }
        // Has to come before the new values are stored, as it empties the same fields. Scene views
        // registered beforehand stay, with their sequences back at 0.
        ForgetRoom();
        room = std::move(joined.room);
        lobby_keys = std::move(joined.lobby_keys);
        local_member = joined.local_member;
        master_member = joined.master_member;
        members = std::move(joined.members);
        for (auto& member : members) {
            member.nickname = CleanName(member.nickname, kNetMaxNameCharacters);
        }
        state = NetClientState::Joined;
        Log::Info("net: joined room \"" + LogText(room.name) + "\" as member " + std::to_string(local_member));
        if (self.callbacks.on_room_joined) {
            self.callbacks.on_room_joined();
        }
        return true;
    }

    bool HandleRoomFailed(NetReader& reader, bool create)
    {
        NetRoomFailed failed;
        if (!DecodeRoomFailed(reader, failed)) {
            return false;
        }
        if (state != NetClientState::Joining) {
            return true;
        }
        // Back in the lobby before the callback runs, so that the game can try another room from
        // inside it.
        state = NetClientState::JoinedLobby;
        Log::Info(std::string(create ? "net: creating a room failed: " : "net: joining a room failed: ") +
                  std::string(NetErrorCodeName(failed.code)));
        const auto& callback = create ? self.callbacks.on_create_failed : self.callbacks.on_join_failed;
        if (callback) {
            callback(failed.code, failed.text);
        }
        return true;
    }

    bool HandleLeftRoom(NetReader& reader)
    {
        if (!DecodeEmpty(reader)) {
            return false;
        }
        // LeaveRoom has already forgotten the room, so here only the state is left to change.
        if (state != NetClientState::Leaving) {
            return true;
        }
        state = NetClientState::JoinedLobby;
        if (self.callbacks.on_left_room) {
            self.callbacks.on_left_room();
        }
        // on_left_room may have asked for another room already, and then the lobby is not
        // announced.
        if (state == NetClientState::JoinedLobby && self.callbacks.on_lobby_joined) {
            self.callbacks.on_lobby_joined();
        }
        return true;
    }

    bool HandleMember(NetReader& reader, bool entered)
    {
        NetMemberInfo member;
        if (!DecodeMember(reader, member)) {
            return false;
        }
        member.nickname = CleanName(member.nickname, kNetMaxNameCharacters);
        // A rename for an unknown number changes nothing. One for the local member also updates
        // nickname, so Nickname follows the name the server settled on.
        if (!entered) {
            for (auto& known : members) {
                if (known.number == member.number) {
                    known.nickname = member.nickname;
                }
            }
            if (member.number == local_member) {
                nickname = member.nickname;
            }
            return true;
        }
        // The same number entering twice contradicts the list held here, so it is treated like an
        // unreadable message.
        if (FindMember(member.number) != nullptr) {
            return false;
        }
        // The member is not added, so HandleRelay will later drop its messages as coming from an
        // unknown sender.
        if (members.size() >= static_cast<std::size_t>(RoomCapacity(room))) {
            Drop(stats.dropped_over_room_size, "a member beyond the room's size");
            return true;
        }
        members.push_back(member);
        if (self.callbacks.on_member_entered) {
            // Passes the local copy and not the entry in members, which a callback could
            // invalidate by leaving the room.
            self.callbacks.on_member_entered(member);
        }
        return true;
    }

    bool HandleMemberLeft(NetReader& reader)
    {
        int number = 0;
        if (!DecodeId(reader, number)) {
            return false;
        }
        const NetMemberInfo* found = FindMember(number);
        // The local member does not leave this way; its own departure is confirmed by LeftRoom.
        if (found == nullptr || number == local_member) {
            Drop(stats.dropped_unknown_sender, "an unknown member left");
            return true;
        }
        // Copied because the erase below would leave the pointer dangling before on_member_left
        // runs.
        const NetMemberInfo left = *found;
        // The objects of a member that left go with it, before the game hears that it left.
        std::vector<int> gone;
        // The ids are collected first, since an on_destroy callback may add or remove views and
        // upset an iteration over the map.
        for (const auto& [id, view] : views) {
            if (view.info.instantiated && view.info.owner == number) {
                gone.push_back(id);
            }
        }
        for (const int id : gone) {
            views.erase(id);
            if (self.callbacks.on_destroy) {
                self.callbacks.on_destroy(id, {number, false, false});
            }
        }
        // The member stays in the list while on_destroy runs, so those callbacks can still look it
        // up, and is gone by the time on_member_left runs.
        std::erase_if(members, [number](const NetMemberInfo& m) { return m.number == number; });
        if (self.callbacks.on_member_left) {
            self.callbacks.on_member_left(left);
        }
        return true;
    }

    bool HandleMasterSwitched(NetReader& reader)
    {
        int number = 0;
        if (!DecodeId(reader, number)) {
            return false;
        }
        const NetMemberInfo* master = FindMember(number);
        if (master == nullptr) {
            Drop(stats.dropped_unknown_sender, "the master switched to an unknown member");
            return true;
        }
        // Also hands over the scene views: ViewDriver follows this number, so from the next
        // SendStreams on the new master sends them and the old one stops.
        master_member = number;
        if (self.callbacks.on_master_switched) {
            self.callbacks.on_master_switched(*master);
        }
        return true;
    }

    bool HandleRelay(NetReader& reader, NetKind kind)
    {
        NetStamp stamp;
        if (!DecodeStamp(reader, stamp)) {
            return false;
        }
        // Members unknown to this client and echoes of its own messages are dropped before the
        // body is read.
        if (FindMember(stamp.sender) == nullptr || stamp.sender == local_member) {
            Drop(stats.dropped_unknown_sender, "sender " + std::to_string(stamp.sender) + " is not in the room");
            return true;
        }
        // The moderator and master marks come from the server's stamp, not from anything the
        // sender wrote into the body.
        const NetMessageInfo info = InfoFromStamp(stamp);
        switch (kind) {
        case NetKind::RelayRpc:
            return HandleRpc(reader, info);
        case NetKind::RelayStream:
            return HandleStream(reader, info);
        case NetKind::RelayInstantiate:
            return HandleInstantiate(reader, info);
        default:
            return HandleDestroy(reader, info);
        }
    }

    // The server checks this too; a client does not take a peer's word for it either.
    bool SenderDrives(int view_id, const NetMessageInfo& info) const
    {
        // View 30001 is accepted from member 3 alone, and view 7 from a sender stamped as master.
        // The stamp is used rather than master_member because it travels with the message itself.
        const int owner = NetViewOwner(view_id);
        return owner == info.sender || (owner == 0 && info.from_master);
    }

    bool HandleRpc(NetReader& reader, const NetMessageInfo& info)
    {
        NetMessage message;
        NetRpc rpc;
        if (!DecodeRpc(reader, rpc)) {
            return false;
        }
        // Goes by this client's own list from SetMasterOnlyMessages; the flags inside the message
        // play no part here.
        if (IsMasterOnly(rpc.name) && !info.from_master) {
            Drop(stats.dropped_not_master, "\"" + LogText(rpc.name) + "\" from a member that is not the master");
            return true;
        }
        message.view_id = rpc.view_id;
        message.name = std::move(rpc.name);
        message.args = std::move(rpc.args);
        message.info = info;
        if (self.callbacks.on_message) {
            self.callbacks.on_message(message);
        }
        return true;
    }

    bool HandleStream(NetReader& reader, const NetMessageInfo& info)
    {
        NetStreamUpdate update;
        if (!DecodeStream(reader, update)) {
            return false;
        }
        if (!SenderDrives(update.view_id, info)) {
            Drop(stats.dropped_not_owner, "a stream of view " + std::to_string(update.view_id) + " not from its owner");
            return true;
        }
        const auto it = views.find(update.view_id);
        if (it == views.end()) {
            return true; // not (or no longer) here; its instantiation may still be on the reliable channel
        }
        View& view = it->second;
        // After sequence 7, another 7 or a 6 is stale, while 8 or 12 is taken, since lost updates
        // leave gaps. Another sender starts afresh because each driver counts its own updates, so
        // a new master's update 1 is not compared with the old master's 500.
        if (view.received_from == info.sender && update.sequence <= view.received_sequence) {
            ++stats.dropped_stale_stream;
            return true;
        }
        // Recorded before the observer runs. The observer may remove the view, after which the
        // reference must not be touched.
        view.received_from = info.sender;
        view.received_sequence = update.sequence;
        ++stats.streams_applied;
        if (view.observer) {
            NetStream stream(std::move(update.values));
            const NetObserver observer = view.observer; // the observer may unregister its own view
            observer(stream, info);
        }
        return true;
    }

    bool HandleInstantiate(NetReader& reader, const NetMessageInfo& info)
    {
        NetInstantiate message;
        if (!DecodeInstantiate(reader, message)) {
            return false;
        }
        // The id must lie in the sender's own range, or one member could replace another's object.
        if (NetViewOwner(message.view_id) != info.sender) {
            Drop(stats.dropped_not_owner, "an instantiation of a view outside its sender's range");
            return true;
        }
        // Registered before on_instantiate, so the callback can already call SetObserver for this
        // id. An id that is already present keeps its observer and gets new info.
        View& view = views[message.view_id];
        view.info = {message.view_id, info.sender, true, message.template_name};
        if (self.callbacks.on_instantiate) {
            self.callbacks.on_instantiate(
                {message.view_id, std::move(message.template_name), message.position, message.rotation, info, false});
        }
        return true;
    }

    bool HandleDestroy(NetReader& reader, const NetMessageInfo& info)
    {
        int view_id = 0;
        if (!DecodeId(reader, view_id)) {
            return false;
        }
        if (!SenderDrives(view_id, info)) {
            Drop(stats.dropped_not_owner, "a destruction of view " + std::to_string(view_id) + " not from its owner");
            return true;
        }
        // Erasing an id that is not registered does nothing, and on_destroy is called all the
        // same.
        views.erase(view_id);
        if (self.callbacks.on_destroy) {
            self.callbacks.on_destroy(view_id, info);
        }
        return true;
    }

    // streams

    void SendStreams(Clock::time_point now)
    {
        if (now < next_stream_time) {
            return;
        }
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / stream_rate));
        // Counting on from the due time keeps the rate steady over uneven frames. At 10 per
        // second, an update due at 1000 ms and sent at 1030 is followed by one at 1100. When more
        // than a period late, at 1250, the next is set to 1350, so missed updates are not sent in
        // a burst.
        next_stream_time = (now - next_stream_time > period) ? now + period : next_stream_time + period;
        // Ids are collected first because an observer may register or remove views while it
        // writes.
        std::vector<int> driven;
        for (const auto& [id, view] : views) {
            if (view.observer && ViewDriver(id) == local_member) {
                driven.push_back(id);
            }
        }
        const NetMessageInfo info = LocalInfo();
        for (const int id : driven) {
            const auto it = views.find(id);
            // An earlier observer in this round may have removed this view or left the room.
            if (it == views.end() || !it->second.observer || !InRoom()) {
                continue;
            }
            NetStream stream(true);
            const NetObserver observer = it->second.observer;
            observer(stream, info);
            // Looked up again after the observer, which may have unregistered its own view. An
            // observer that wrote nothing sends nothing and leaves the sequence unchanged.
            const auto again = views.find(id);
            if (stream.Values().empty() || again == views.end()) {
                continue;
            }
            // Raised before use, so the first update carries 1, above the 0 a receiver starts
            // from. A failed send leaves a gap, which receivers accept.
            NetStreamUpdate update{id, ++again->second.sent_sequence, stream.TakeValues()};
            if (SendBytes(EncodeStream(update), NetChannel::Stream)) {
                ++stats.streams_sent;
            }
        }
    }

    void Service()
    {
        // Nothing to do before the first Connect has opened a host, or when a callback calls back
        // in here.
        if (host == nullptr || in_service) {
            return;
        }
        in_service = true;
        // A call handles a bounded number of messages; what is left waits in ENet for the next frame.
        const std::size_t budget = std::max<std::size_t>(1, settings.max_messages_per_service);
        std::size_t handled = 0;
        ENetEvent event;
        // The zero timeout polls without waiting. The budget is tested between packets and a batch
        // is not split, so with a budget of 100 a batch of 300 is still handled whole.
        while (host != nullptr && handled < budget && enet_host_service(host, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnected();
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // Events are matched against the current peer. After FinishDisconnect it is null,
                // so leftovers of the dropped connection match nothing.
                if (event.peer == peer) {
                    OnDisconnected(event.data);
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // Copied so that the ENet packet, which is ours to destroy after a receive event,
                // can be released before any handler or callback runs.
                std::vector<std::uint8_t> bytes(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                if (event.peer == peer) {
                    handled +=
                        OnPacket(std::move(bytes), event.channelID == 0 ? NetChannel::Reliable : NetChannel::Stream);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
        // Waiting messages get what the new ones left over: with a budget of 500 and 120 handled,
        // at most 380.
        DrainQueue(budget > handled ? budget - handled : 0);
        const auto now = Clock::now();
        // The deadline covers a server that does not acknowledge. The peer's own state is checked
        // as well because ENet resets a peer that was not yet connected without raising an event.
        if (state == NetClientState::Disconnecting &&
            (peer == nullptr || peer->state == ENET_PEER_STATE_DISCONNECTED || now >= deadline)) {
            FinishDisconnect(told_cause == NetDisconnectCause::None ? NetDisconnectCause::ClientRequest : told_cause);
        } else if ((state == NetClientState::Connecting || state == NetClientState::Authenticating) &&
                   now >= deadline) {
            FinishDisconnect(told_cause == NetDisconnectCause::None ? NetDisconnectCause::ConnectFailed : told_cause);
        }
        // The time in the background is measured when Service runs, so the disconnect happens only
        // while the game keeps calling it.
        if (in_background && peer != nullptr &&
            now - background_since >= std::chrono::duration<double>(background_timeout)) {
            RequestDisconnect(NetDisconnectCause::BackgroundTimeout);
        }
        if (InRoom()) {
            SendStreams(now);
        } else if (state == NetClientState::JoinedLobby && now >= next_list_request) {
            // Asks again at the configured interval, but at least 100 ms apart, which also shows
            // the server that the client is still watching the lobby.
            next_list_request = now + std::chrono::milliseconds(std::max(100, settings.lobby_refresh_ms));
            SendBytes(EncodeEmpty(NetKind::ListRooms), NetChannel::Reliable);
        }
        if (host != nullptr) {
            // Sends what callbacks and observers queued during this call now instead of with the
            // next one.
            enet_host_flush(host);
        }
        in_service = false;
    }

    // The message runs here at once when this client is among its receivers.
    void DeliverLocally(int view_id, std::string_view name, const std::vector<NetValue>& args)
    {
        if (!self.callbacks.on_message) {
            return;
        }
        // The arguments are copied, and the info carries the local member with its own rights, so
        // a handler sees the same form as for a message from the network.
        NetMessage message{view_id, std::string(name), args, LocalInfo()};
        self.callbacks.on_message(message);
    }
};

// Impl keeps a reference to this object to reach its callbacks.
RoomClient::RoomClient(NetSettings settings) : impl_(std::make_unique<Impl>(*this, std::move(settings)))
{
}

// Defined here because destroying impl_ needs the complete Impl, which exists only in this file.
RoomClient::~RoomClient() = default;

bool RoomClient::Connect(NetRegion region, std::string_view game_version, std::string_view nickname)
{
    if (!impl_->Connect(RegionAddress(region), game_version, nickname)) {
        return false;
    }
    // Recorded only when the attempt started, so a failed call leaves Region as it was.
    impl_->region = region;
    return true;
}

// Leaves Region unchanged, as a free address belongs to none.
bool RoomClient::ConnectToAddress(std::string_view address, std::string_view game_version, std::string_view nickname)
{
    return impl_->Connect(address, game_version, nickname);
}

// Asks for an orderly end and returns at once. The state is Disconnecting until Service finishes
// it, and the None passed on is reported as ClientRequest.
void RoomClient::Disconnect()
{
    if (impl_->state == NetClientState::Uninitialized || impl_->state == NetClientState::Disconnected) {
        return;
    }
    impl_->RequestDisconnect(NetDisconnectCause::None);
}

void RoomClient::Service()
{
    impl_->Service();
}

// Changes the stored address; a connection already made is not affected, the next Connect uses it.
void RoomClient::SetRegionAddress(NetRegion region, std::string_view address)
{
    switch (region) {
    case NetRegion::Eu:
        impl_->settings.address_eu.assign(address);
        break;
    case NetRegion::Ru:
        impl_->settings.address_ru.assign(address);
        break;
    case NetRegion::Asia:
        impl_->settings.address_asia.assign(address);
        break;
    }
}

const std::string& RoomClient::RegionAddress(NetRegion region) const
{
    switch (region) {
    case NetRegion::Ru:
        return impl_->settings.address_ru;
    case NetRegion::Asia:
        return impl_->settings.address_asia;
    case NetRegion::Eu:
        break;
    }
    return impl_->settings.address_eu;
}

NetRegion RoomClient::Region() const
{
    return impl_->region;
}
NetClientState RoomClient::State() const
{
    return impl_->state;
}

// Folds the detailed state into the coarse one. The default covers JoinedLobby, Joining, Joined
// and Leaving, in all of which the server has welcomed the client.
NetConnectionState RoomClient::ConnectionState() const
{
    switch (impl_->state) {
    case NetClientState::Uninitialized:
        return NetConnectionState::InitializingApplication;
    case NetClientState::Connecting:
    case NetClientState::Authenticating:
        return NetConnectionState::Connecting;
    case NetClientState::Disconnecting:
        return NetConnectionState::Disconnecting;
    case NetClientState::Disconnected:
        return NetConnectionState::Disconnected;
    default:
        return NetConnectionState::Connected;
    }
}

bool RoomClient::IsConnected() const
{
    return ConnectionState() == NetConnectionState::Connected;
}
bool RoomClient::IsConnecting() const
{
    return ConnectionState() == NetConnectionState::Connecting;
}

// Narrower than IsConnected: false during Joining and Leaving, while the server's answer is still
// awaited.
bool RoomClient::IsConnectedAndReady() const
{
    return impl_->state == NetClientState::JoinedLobby || impl_->state == NetClientState::Joined;
}

bool RoomClient::InLobby() const
{
    return impl_->state == NetClientState::JoinedLobby;
}
bool RoomClient::InRoom() const
{
    return impl_->InRoom();
}
NetDisconnectCause RoomClient::LastDisconnectCause() const
{
    return impl_->last_cause;
}

// ENet's running estimate of the round trip in milliseconds, or 0 when not connected.
int RoomClient::Ping() const
{
    return IsConnected() && impl_->peer != nullptr ? static_cast<int>(impl_->peer->roundTripTime) : 0;
}

// A negative value counts as 0, which disconnects at the first Service call in the background.
void RoomClient::SetBackgroundTimeout(float seconds)
{
    impl_->background_timeout = std::max(0.0f, seconds);
}

void RoomClient::SetInBackground(bool in_background)
{
    // The start is stamped only on the change to the background, so repeating the call does not
    // extend the time allowed.
    if (in_background && !impl_->in_background) {
        impl_->background_since = Clock::now();
    }
    impl_->in_background = in_background;
}

const std::vector<NetRoomInfo>& RoomClient::RoomList() const
{
    return impl_->room_list;
}

// Works only from the lobby. True means that the request was sent; the result comes through
// on_room_joined or on_create_failed.
bool RoomClient::CreateRoom(std::string_view name, const NetRoomOptions& options)
{
    if (!InLobby()) {
        return false;
    }
    NetCreateRoom request;
    request.name = CleanName(name, kNetMaxNameCharacters);
    request.max_members = std::clamp(options.max_members, 1, kNetMaxMembers);
    request.open = options.open;
    request.visible = options.visible;
    request.properties = options.properties;
    request.lobby_keys = options.lobby_keys;
    // Oversized lists are refused before anything is sent, and the state changes only after a
    // successful send, so a false return leaves the client in the lobby.
    if (request.properties.size() > static_cast<std::size_t>(kNetMaxProperties) ||
        request.lobby_keys.size() > static_cast<std::size_t>(kNetMaxProperties) ||
        !impl_->SendBytes(EncodeCreateRoom(request), NetChannel::Reliable)) {
        return false;
    }
    impl_->state = NetClientState::Joining;
    return true;
}

bool RoomClient::JoinRoom(std::string_view name)
{
    if (!InLobby() || name.empty() ||
        !impl_->SendBytes(EncodeText(NetKind::JoinRoom, CleanName(name, kNetMaxNameCharacters)),
                          NetChannel::Reliable)) {
        return false;
    }
    impl_->state = NetClientState::Joining;
    return true;
}

bool RoomClient::JoinRandomRoom(const NetProperties& filter, int max_members)
{
    // A max_members of 0 places no condition on the room's size; a negative value becomes 0 and
    // one above 32 becomes 32.
    if (!InLobby() || filter.size() > static_cast<std::size_t>(kNetMaxProperties) ||
        !impl_->SendBytes(EncodeJoinRandom({filter, std::clamp(max_members, 0, kNetMaxMembers)}),
                          NetChannel::Reliable)) {
        return false;
    }
    impl_->state = NetClientState::Joining;
    return true;
}

bool RoomClient::LeaveRoom()
{
    if (!InRoom() || !impl_->SendBytes(EncodeEmpty(NetKind::LeaveRoom), NetChannel::Reliable)) {
        return false;
    }
    // Forgets the room at once instead of waiting for the answer. Room messages still on their way
    // are then ignored by OnMessage, because the state is no longer Joined.
    impl_->ForgetRoom();
    impl_->state = NetClientState::Leaving;
    return true;
}

const NetRoomInfo& RoomClient::CurrentRoom() const
{
    return impl_->room;
}

const std::string& RoomClient::Nickname() const
{
    return impl_->nickname;
}

void RoomClient::SetNickname(std::string_view nickname)
{
    impl_->nickname = CleanName(nickname, kNetMaxNameCharacters);
    // The member list is updated right away too, without waiting for the server to confirm the
    // name.
    for (auto& member : impl_->members) {
        if (member.number == impl_->local_member) {
            member.nickname = impl_->nickname;
        }
    }
    // Before the Welcome the name is just stored: the Hello takes it along if it has not gone out
    // yet, and otherwise HandleWelcome notices the difference and sends it.
    if (impl_->state != NetClientState::Connecting && impl_->state != NetClientState::Authenticating) {
        impl_->SendBytes(EncodeText(NetKind::SetNickname, impl_->nickname), NetChannel::Reliable);
    }
}

int RoomClient::LocalMember() const
{
    return impl_->local_member;
}
int RoomClient::MasterMember() const
{
    return impl_->master_member;
}
bool RoomClient::IsMasterClient() const
{
    return InRoom() && impl_->local_member == impl_->master_member;
}
const std::vector<NetMemberInfo>& RoomClient::Members() const
{
    return impl_->members;
}
// Points into the member list, so it should not be kept across Service calls.
const NetMemberInfo* RoomClient::FindMember(int number) const
{
    return impl_->FindMember(number);
}

int RoomClient::AllocateViewId()
{
    return AllocateViewIds(1);
}

// Reserves count consecutive ids in the local member's range and returns the first, or 0 on
// failure. It registers none of them. As member 2 in a fresh room, a count of 3 gives 20001 to
// 20003 and the next search starts at 20004.
int RoomClient::AllocateViewIds(int count)
{
    // The last condition prevents int overflow: 2147483647 / 10000 - 1 is 214747, whose highest
    // id, 2147479999, still fits.
    if (!InRoom() || count < 1 || count >= kNetViewIdsPerMember ||
        impl_->local_member > (0x7FFFFFFF / kNetViewIdsPerMember) - 1) {
        return 0;
    }
    const int base = impl_->local_member * kNetViewIdsPerMember;
    while (impl_->next_view_index + count <= kNetViewIdsPerMember) {
        const int first = base + impl_->next_view_index;
        bool free = true;
        for (int k = 0; k < count && free; ++k) {
            free = impl_->views.find(first + k) == impl_->views.end();
        }
        if (free) {
            impl_->next_view_index += count;
            return first;
        }
        // An id in the run is already registered, so the whole run moves up by one and is tested
        // again. The index only grows within a room, so released ids are not handed out again
        // there.
        ++impl_->next_view_index;
    }
    Log::Warning("net: this member has used up its view ids");
    return 0;
}

bool RoomClient::RegisterView(int view_id)
{
    if (view_id <= 0) {
        return false;
    }
    // Creates the entry or finds the existing one, whose observer and sequences stay, so
    // registering twice does no harm.
    auto& view = impl_->views[view_id];
    view.info.view_id = view_id;
    view.info.owner = NetViewOwner(view_id);
    return true;
}

void RoomClient::UnregisterView(int view_id)
{
    impl_->views.erase(view_id);
}

// The pointer stays good until this view is erased, by UnregisterView, a destruction or the end of
// the room.
const NetViewInfo* RoomClient::FindView(int view_id) const
{
    const auto it = impl_->views.find(view_id);
    return it == impl_->views.end() ? nullptr : &it->second.info;
}

int RoomClient::ViewOwner(int view_id) const
{
    return NetViewOwner(view_id);
}
int RoomClient::ViewDriver(int view_id) const
{
    return impl_->ViewDriver(view_id);
}

bool RoomClient::IsMine(int view_id) const
{
    // The room check is needed because outside a room local_member and master_member are both 0,
    // and every scene view would seem to be ours.
    return InRoom() && view_id > 0 && impl_->ViewDriver(view_id) == impl_->local_member;
}

// The view has to be registered first. An empty observer stops both sending and receiving for it.
void RoomClient::SetObserver(int view_id, NetObserver observer)
{
    const auto it = impl_->views.find(view_id);
    if (it == impl_->views.end()) {
        Log::Warning("net: an observer for view " + std::to_string(view_id) + ", which is not registered");
        return;
    }
    it->second.observer = std::move(observer);
}

void RoomClient::SetStreamRate(int updates_per_second)
{
    impl_->stream_rate = std::clamp(updates_per_second, 10, 20);
}

// Sends a named message and runs it here at once if this client is among the receivers. False
// means that nothing was sent or run.
bool RoomClient::Send(int view_id, std::string_view name, NetTarget target, std::vector<NetValue> args, int member)
{
    if (!InRoom() || view_id <= 0 || name.empty() || name.size() > static_cast<std::size_t>(kNetMaxMessageNameBytes) ||
        args.size() > static_cast<std::size_t>(kNetMaxValues)) {
        return false;
    }
    const int local = impl_->local_member;
    bool to_self = false;
    bool to_others = false;
    switch (target) {
    case NetTarget::All:
        to_self = true;
        to_others = true;
        break;
    case NetTarget::Others:
        to_others = true;
        break;
    case NetTarget::Master:
        // When this client is the master itself, the message stays local and uses no network.
        to_self = impl_->master_member == local;
        to_others = !to_self;
        break;
    case NetTarget::Member:
        if (impl_->FindMember(member) == nullptr) {
            return false;
        }
        to_self = member == local;
        to_others = !to_self;
        break;
    }
    if (to_others) {
        NetRpc rpc;
        rpc.view_id = view_id;
        rpc.name.assign(name);
        // The sender runs its own copy below, so All travels as Others and the server need not
        // send it back.
        rpc.target = target == NetTarget::All ? NetTarget::Others : target;
        rpc.target_member = target == NetTarget::Member ? member : 0;
        rpc.flags = impl_->IsMasterOnly(name) ? kNetRpcMasterOnly : 0;
        // Copied only when the arguments are needed again for the local handler.
        rpc.args = to_self ? args : std::move(args);
        // A failed send returns before the local handler runs, so All does not take effect here
        // while the others miss it.
        if (!impl_->SendBytes(EncodeRpc(rpc), NetChannel::Reliable)) {
            return false;
        }
        if (to_self) {
            impl_->DeliverLocally(view_id, name, rpc.args);
        }
        return true;
    }
    impl_->DeliverLocally(view_id, name, args);
    return true;
}

bool RoomClient::SendToAll(int view_id, std::string_view name, std::vector<NetValue> args)
{
    return Send(view_id, name, NetTarget::All, std::move(args));
}

bool RoomClient::SendToOthers(int view_id, std::string_view name, std::vector<NetValue> args)
{
    return Send(view_id, name, NetTarget::Others, std::move(args));
}

bool RoomClient::SendToMaster(int view_id, std::string_view name, std::vector<NetValue> args)
{
    return Send(view_id, name, NetTarget::Master, std::move(args));
}

bool RoomClient::SendToMember(int view_id, std::string_view name, int member, std::vector<NetValue> args)
{
    return Send(view_id, name, NetTarget::Member, std::move(args), member);
}

// Replaces the whole list. It works both ways: Send flags these names for the server, and
// HandleRpc drops them from a sender that is not stamped as master.
void RoomClient::SetMasterOnlyMessages(std::vector<std::string> names)
{
    impl_->master_only = std::move(names);
}

int RoomClient::Instantiate(std::string_view template_name, const NetVector3& position, const NetQuaternion& rotation,
                            int view_count)
{
    if (!InRoom() || template_name.empty() || template_name.size() > 255) {
        return 0;
    }
    // A template with several views gets consecutive ids, but only the first is registered and
    // sent. With 3 views starting at 20001, the ids 20002 and 20003 are merely reserved.
    const int view_id = AllocateViewIds(std::max(1, view_count));
    if (view_id == 0) {
        return 0;
    }
    NetInstantiate message{view_id, std::string(template_name), position, rotation};
    if (!impl_->SendBytes(EncodeInstantiate(message), NetChannel::Reliable)) {
        return 0;
    }
    auto& view = impl_->views[view_id];
    // Stored before the callback, so the game can attach an observer inside on_instantiate. The
    // final true marks the object as created by this client, where HandleInstantiate passes false.
    view.info = {view_id, impl_->local_member, true, message.template_name};
    if (callbacks.on_instantiate) {
        callbacks.on_instantiate(
            {view_id, std::move(message.template_name), position, rotation, impl_->LocalInfo(), true});
    }
    return view_id;
}

// Allowed for the client's own views and, as the master, for scene views. The view goes here only
// once the message is sent, and on_destroy runs just as it does for the other members.
bool RoomClient::Destroy(int view_id)
{
    if (!IsMine(view_id) || !impl_->SendBytes(EncodeId(NetKind::Destroy, view_id), NetChannel::Reliable)) {
        return false;
    }
    impl_->views.erase(view_id);
    if (callbacks.on_destroy) {
        callbacks.on_destroy(view_id, impl_->LocalInfo());
    }
    return true;
}

// Resuming handles nothing by itself; the waiting messages run in the next Service call, within
// its budget.
void RoomClient::SetQueuePaused(bool paused)
{
    impl_->paused = paused;
}
bool RoomClient::IsQueuePaused() const
{
    return impl_->paused;
}
std::size_t RoomClient::QueuedCount() const
{
    return impl_->queue.size();
}
// The counters run on over rooms and reconnects for as long as the client exists.
const NetClientStats& RoomClient::Stats() const
{
    return impl_->stats;
}

} // namespace engine
