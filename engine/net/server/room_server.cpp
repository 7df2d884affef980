#include "engine/net/server/room_server.hpp"

#include "engine/core/log.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/net_text.hpp"

#include <enet/enet.h>
#include <enet/time.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// ENet itself refuses to reassemble anything larger; below this the server counts what it drops.
constexpr std::size_t kTransportPacketLimit = 1u << 20;
// What forwarding adds to a message: the sender's number and the stamp's flags.
constexpr std::size_t kRelayHeadroom = 16;
// Live network objects a room remembers for members who join later.
constexpr std::size_t kMaxLiveObjects = 20000;
// Messages for one receiver go out together, several to a packet, up to these sizes: a reliable batch may span a
// few datagrams (ENet fragments and reassembles it); an unreliable one stays inside one datagram, since losing a
// fragment would lose the whole batch.
constexpr std::size_t kReliableBatchBytes = 64 * 1024;
constexpr std::size_t kStreamBatchBytes = 1200;
constexpr std::size_t kRoomListPageBytes = 32 * 1024;
// How many events one Service() handles before it sends, so that a flood cannot starve the others.
constexpr int kMaxEventsPerService = 20000;
// Lines about joins, leaves and connections logged per summary interval; the rest are only counted.
constexpr int kMembershipLinesPerInterval = 20;
// The longest pause of moderator claims from an address after wrong tokens.
constexpr long long kMaxClaimBackoffMs = 3600000;

// Refills at rate per second up to burst; a request spends its cost or nothing.
struct TokenBucket
{
    double tokens = 0.0;
    Clock::time_point refilled;

    void Fill(double burst, Clock::time_point now)
    {
        tokens = burst;
        refilled = now;
    }

    bool Take(double cost, double rate, double burst, Clock::time_point now)
    {
        const double elapsed = std::chrono::duration<double>(now - refilled).count();
        refilled = now;
        tokens = std::min(burst, tokens + elapsed * rate);
        if (tokens < cost) {
            return false;
        }
        tokens -= cost;
        return true;
    }
};

// A hello carries at most this many bytes of token; a configured token longer than that matches nothing.
constexpr std::size_t kSecretBytes = 256;

// Compares every byte of a fixed length whatever the texts, so the time taken tells nothing about a token: not
// where a guess first differs, nor how long the token is.
bool SameSecret(std::string_view guess, std::string_view token)
{
    unsigned difference =
        (guess.size() ^ token.size()) | (token.size() >= kSecretBytes ? 1u : 0u) | (token.empty() ? 1u : 0u);
    for (std::size_t i = 0; i < kSecretBytes; ++i) {
        const unsigned x = i < guess.size() ? static_cast<unsigned char>(guess[i]) : 0u;
        const unsigned y = i < token.size() ? static_cast<unsigned char>(token[i]) : 0u;
        difference |= x ^ y;
    }
    return difference == 0;
}

// Failed moderator claims from one address: each failure doubles the time before the next claim is checked.
struct ClaimBackoff
{
    int failures = 0;
    Clock::time_point paused_until;
};

} // namespace

struct RoomServer::Impl
{
    struct Room;

    struct Peer
    {
        enum class Phase
        {
            AwaitHello,
            Lobby,
            InRoom,
            Closing,
        };
        ENetPeer* enet = nullptr;
        Phase phase = Phase::AwaitHello;
        Clock::time_point hello_deadline;
        Clock::time_point lobby_active; // when it last entered the lobby, tried to join or asked for the list
        Clock::time_point list_sent;
        Clock::time_point last_heard; // its last message (ENet's acknowledgements count too, see Silence)
        std::string nickname;
        bool has_moderator_token = false;
        Room* room = nullptr;
        int member = 0;
        TokenBucket messages; // messages_per_second
        TokenBucket joins;    // joins_per_second
        TokenBucket copies;   // forwards_per_second: what its messages make the server send
        TokenBucket bytes;    // bytes_per_second
        // what it sent in the current second, and for how many whole seconds in a row it was over twice the rate
        Clock::time_point flood_window;
        std::size_t window_bytes = 0;
        int seconds_flooding = 0;
        unsigned logged = 0;              // the misbehaviours already logged for this peer (LogOnce)
        std::size_t sent_since_check = 0; // bytes handed to ENet since its queue was last measured
        bool overflowed = false;          // to be disconnected at the end of this pass
        bool has_output = false;          // in with_output
        std::uint32_t id = 0;             // for the log
        // what waits to go out to this peer, per channel (see Queue)
        struct Outbox
        {
            std::vector<std::uint8_t> batch;
            std::size_t messages = 0;
            std::size_t first_at = 0; // where the first message starts: a batch of one goes out as that message
        };
        Outbox out[kNetChannelCount];
    };

    struct LiveObject
    {
        int view_id = 0;
        int owner = 0;
        std::vector<std::uint8_t> packet; // the forwarded instantiation, replayed to members who join later
    };

    struct Room
    {
        std::string name;
        int max_members = kNetMaxMembers;
        bool open = true;
        bool visible = true;
        NetProperties properties;
        std::vector<std::string> lobby_keys;
        std::vector<Peer*> members; // in join order, so the first is the next master
        int master = 0;
        std::vector<LiveObject> objects; // in creation order
        // Stream updates waiting for the next batch (with stream_batch_ms above 0), by sender member.
        std::vector<std::pair<int, std::vector<std::uint8_t>>> pending_streams;
    };

    // What a peer did wrong, each logged once per connection.
    enum Misbehaviour : unsigned
    {
        kJoinsTooOften = 1u << 0,
        kOutputOverflow = 1u << 1,
        kForwardsTooMany = 1u << 2,
        kFlooding = 1u << 3,
        kListedTooLarge = 1u << 4,
    };

    RoomServerConfig config;
    bool enet_ready = false;
    Clock::time_point now; // of the current pass of the service loop
    ENetHost* host = nullptr;
    std::unordered_map<ENetPeer*, std::unique_ptr<Peer>> peers;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::unordered_map<enet_uint32, int> connections_by_address;
    std::unordered_set<enet_uint32> addresses_logged; // refused for their count in this summary interval
    std::unordered_map<enet_uint32, ClaimBackoff> claim_backoffs;
    std::uint64_t claims_failed_in_interval = 0;
    std::uint64_t claims_paused_in_interval = 0;
    std::unordered_set<enet_uint32> claim_addresses_in_interval;
    std::vector<Peer*> overflowed;
    std::vector<Peer*> with_output; // peers with messages waiting in their outboxes // peers over
                                    // max_queued_output_bytes, closed at the end of the pass
    RoomServerStats stats;
    bool shutting_down = false;
    bool room_list_dirty = false;
    Clock::time_point room_list_sent;
    Clock::time_point drop_summary_time;
    std::uint64_t dropped_at_summary = 0;
    std::uint64_t dropped_outgoing_at_summary = 0;
    int membership_lines = 0; // logged in this summary interval
    std::uint64_t membership_lines_unlogged = 0;
    std::uint32_t next_peer_id = 1;
    Clock::time_point next_stream_batch;
    Clock::time_point next_timeout_check;
    std::mt19937 random{std::random_device{}()};

    explicit Impl(RoomServerConfig c) : config(std::move(c))
    {
        config.message_burst = std::max(config.message_burst, 1);
        config.messages_per_second = std::max(config.messages_per_second, 1);
        config.joins_per_second = std::max(config.joins_per_second, 1);
        config.forwards_per_second = std::max(config.forwards_per_second, 1);
        config.forward_burst = std::max(config.forward_burst, 1);
        for (auto& name : config.moderator_nicknames) {
            name = CleanName(name, kNetMaxNameCharacters);
        }
    }

    ~Impl()
    {
        if (host != nullptr) {
            enet_host_destroy(host);
        }
        if (enet_ready) {
            net_detail::ReleaseEnet();
        }
    }

    // The system reports twice what it was asked for (it counts its own bookkeeping); this is what was granted.
    static int GrantedBuffer(ENetSocket socket, int option)
    {
        int value = 0;
        socklen_t length = sizeof value;
        return getsockopt(socket, SOL_SOCKET, option, &value, &length) == 0 ? value / 2 : 0;
    }

    void SizeSocketBuffers()
    {
        const int wanted = config.socket_buffer_bytes > 0 ? config.socket_buffer_bytes
                                                          : std::clamp(config.max_peers * 4096, 256 << 10, 64 << 20);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, wanted);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, wanted);
        const int received = GrantedBuffer(host->socket, SO_RCVBUF);
        const int sent = GrantedBuffer(host->socket, SO_SNDBUF);
        if (received < wanted || sent < wanted) {
            Log::Warning("rooms: the socket got buffers of " + std::to_string(received) + " bytes to receive and " +
                         std::to_string(sent) + " to send where " + std::to_string(wanted) +
                         " were asked for; raise net.core.rmem_max and net.core.wmem_max");
        }
    }

    // sending

    // Sends now what waits for the peer on the channel: one message as it is, several as a batch.
    void FlushOutbox(Peer& peer, NetChannel channel)
    {
        Peer::Outbox& box = peer.out[static_cast<std::size_t>(channel)];
        if (box.messages == 0) {
            return;
        }
        const std::span<const std::uint8_t> bytes =
            box.messages == 1 ? std::span<const std::uint8_t>(box.batch).subspan(box.first_at) : box.batch;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (Hand(peer, packet, channel)) {
            CountQueued(peer, bytes.size());
        }
        if (packet != nullptr && packet->referenceCount == 0) {
            enet_packet_destroy(packet);
        }
        box.batch.clear();
        box.messages = 0;
    }

    // Gives ENet a packet for the peer; what it refuses (or could not be made) is counted and summarised, never
    // lost without a trace.
    bool Hand(Peer& peer, ENetPacket* packet, NetChannel channel)
    {
        if (packet != nullptr && enet_peer_send(peer.enet, static_cast<enet_uint8>(channel), packet) == 0) {
            return true;
        }
        ++stats.dropped_outgoing;
        return false;
    }

    // What ENet holds for the peer: queued, or sent and not yet acknowledged.
    static std::size_t QueuedBytes(ENetPeer& peer)
    {
        std::size_t total = 0;
        for (ENetList* list : {&peer.outgoingCommands, &peer.sentReliableCommands, &peer.sentUnreliableCommands}) {
            for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
                total += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength;
            }
        }
        return total;
    }

    // Measures the peer's queue once an eighth of the cap has been added since the last time, so that the walk
    // over ENet's lists costs a few steps per packet sent.
    void CountQueued(Peer& peer, std::size_t bytes)
    {
        const auto cap = static_cast<std::size_t>(config.max_queued_output_bytes);
        peer.sent_since_check += bytes;
        if (peer.overflowed || peer.sent_since_check < cap / 8) {
            return;
        }
        peer.sent_since_check = 0;
        const std::size_t queued = QueuedBytes(*peer.enet);
        if (queued > cap) {
            peer.overflowed = true;
            overflowed.push_back(&peer);
            ++stats.disconnected_output_overflow;
            LogOnce(peer, kOutputOverflow,
                    "has " + std::to_string(queued) + " bytes waiting to go out to it, over the " +
                        std::to_string(cap) + " kept for anyone; disconnected");
        }
    }

    // Disconnects at once (ENet frees what was queued) the peers that fell too far behind in this pass.
    void CloseOverflowed()
    {
        std::vector<Peer*> closing;
        closing.swap(overflowed);
        for (Peer* peer : closing) {
            RemoveFromRoom(*peer);
            ENetPeer* enet = peer->enet;
            enet_peer_disconnect_now(enet, static_cast<enet_uint32>(NetDisconnectCause::OutputOverflow));
            ErasePeer(enet);
        }
    }

    // Adds a message to what waits for the peer; a full batch goes out first. Everything for one receiver that
    // one pass of the service loop produces leaves at the pass's end as one packet per channel (FlushOutput), so
    // a loaded server, whose passes each handle many messages, sends far fewer datagrams, and an idle one, whose
    // pass handles one, sends it at once.
    void Queue(Peer& peer, std::span<const std::uint8_t> bytes, NetChannel channel)
    {
        if (peer.overflowed) {
            return;
        }
        Peer::Outbox& box = peer.out[static_cast<std::size_t>(channel)];
        const std::size_t limit = channel == NetChannel::Reliable ? kReliableBatchBytes : kStreamBatchBytes;
        if (box.messages > 0 && box.batch.size() + BatchedSize(bytes.size()) > limit) {
            FlushOutbox(peer, channel);
        }
        AppendToBatch(box.batch, bytes);
        if (++box.messages == 1) {
            box.first_at = box.batch.size() - bytes.size();
        }
        if (!peer.has_output) {
            peer.has_output = true;
            with_output.push_back(&peer);
        }
    }

    // Sends what this pass produced, reliable and unreliable apart, one packet per receiver and channel.
    void FlushOutput()
    {
        for (Peer* peer : with_output) {
            FlushPeer(*peer);
        }
        with_output.clear();
    }

    void FlushPeer(Peer& peer)
    {
        FlushOutbox(peer, NetChannel::Reliable);
        FlushOutbox(peer, NetChannel::Stream);
        peer.has_output = false;
    }

    void SendTo(Peer& peer, const std::vector<std::uint8_t>& bytes, NetChannel channel = NetChannel::Reliable)
    {
        Queue(peer, bytes, channel);
    }

    void SendToMany(const std::vector<Peer*>& receivers, const std::vector<std::uint8_t>& bytes, NetChannel channel,
                    bool count)
    {
        for (Peer* receiver : receivers) {
            if (receiver->overflowed) {
                continue;
            }
            Queue(*receiver, bytes, channel);
            if (count) {
                ++stats.messages_delivered;
            }
        }
    }

    void SendToRoom(Room& room, const Peer* except, const std::vector<std::uint8_t>& bytes, NetChannel channel,
                    bool count)
    {
        std::vector<Peer*> receivers;
        receivers.reserve(room.members.size());
        for (Peer* member : room.members) {
            if (member != except) {
                receivers.push_back(member);
            }
        }
        if (!receivers.empty()) {
            SendToMany(receivers, bytes, channel, count);
        }
    }

    void Close(Peer& peer, NetDisconnectCause cause)
    {
        // What waits for it (a refusal with its reason) goes to ENet first, ahead of the disconnection.
        FlushPeer(peer);
        peer.phase = Peer::Phase::Closing;
        enet_peer_disconnect_later(peer.enet, static_cast<enet_uint32>(cause));
    }

    void Refuse(Peer& peer, NetDisconnectCause cause, const std::string& text)
    {
        SendTo(peer, EncodeRefused(NetKind::Refused, {cause, text}));
        Close(peer, cause);
    }

    // counting

    void Drop(std::uint64_t& counter) { ++counter; }

    void LogOnce(Peer& peer, Misbehaviour what, const std::string& text)
    {
        if ((peer.logged & what) == 0) {
            peer.logged |= what;
            Log::Warning("rooms: connection " + std::to_string(peer.id) + " (\"" + peer.nickname + "\") " + text);
        }
    }

    // A token bucket of joins_per_second: creating and joining rooms costs the server a room's state each time.
    bool MayJoin(Peer& peer, NetKind failure)
    {
        peer.lobby_active = now;
        if (peer.joins.Take(1.0, config.joins_per_second, config.joins_per_second, now)) {
            return true;
        }
        ++stats.refused_join_rate;
        LogOnce(peer, kJoinsTooOften, "creates or joins rooms too often; refusing the extra requests");
        SendTo(peer, EncodeRoomFailed(failure, {NetErrorCode::TooOften, "too often: wait a moment and try again"}));
        return false;
    }

    // A line about a join, a leave or a connection; past a few per interval they are counted into the summary, so
    // that clients looping through rooms cannot fill the log.
    void LogMembership(const std::string& line)
    {
        if (membership_lines < kMembershipLinesPerInterval) {
            ++membership_lines;
            Log::Info(line);
        } else {
            ++membership_lines_unlogged;
        }
    }

    // Failed moderator claims are logged as such, counted per interval and never with what was tried.
    void SummariseClaims(Clock::time_point now)
    {
        if (claims_failed_in_interval > 0 || claims_paused_in_interval > 0) {
            Log::Warning("rooms: " + std::to_string(claims_failed_in_interval) + " failed moderator claims from " +
                         std::to_string(claim_addresses_in_interval.size()) + " addresses and " +
                         std::to_string(claims_paused_in_interval) + " refused while paused, in the last " +
                         std::to_string(config.log_summary_ms) + " ms");
        }
        claims_failed_in_interval = 0;
        claims_paused_in_interval = 0;
        claim_addresses_in_interval.clear();
        // Addresses whose pause is long over start afresh; the table stays as small as the recent guessers.
        std::erase_if(claim_backoffs, [&](const auto& entry) {
            return now - entry.second.paused_until > std::chrono::milliseconds(kMaxClaimBackoffMs);
        });
    }

    // A summary of what was dropped, at most every few seconds, instead of a line per packet.
    void SummariseDrops(Clock::time_point now)
    {
        if (now - drop_summary_time < std::chrono::milliseconds(config.log_summary_ms)) {
            return;
        }
        drop_summary_time = now;
        if (membership_lines_unlogged > 0) {
            Log::Info("rooms: " + std::to_string(membership_lines_unlogged) +
                      " more joins, leaves and connections in the last " + std::to_string(config.log_summary_ms) +
                      " ms, not logged one by one");
        }
        membership_lines = 0;
        membership_lines_unlogged = 0;
        SummariseClaims(now);
        addresses_logged.clear();
        if (stats.dropped_outgoing != dropped_outgoing_at_summary) {
            dropped_outgoing_at_summary = stats.dropped_outgoing;
            Log::Warning("rooms: " + std::to_string(stats.dropped_outgoing) +
                         " outgoing messages so far could not be handed to the transport");
        }
        const std::uint64_t dropped = stats.Dropped();
        if (dropped == dropped_at_summary) {
            return;
        }
        dropped_at_summary = dropped;
        char line[512];
        std::snprintf(line, sizeof line,
                      "rooms: dropped so far: %llu malformed, %llu oversized, %llu unknown kind, %llu forged, "
                      "%llu out of state, %llu not owner, %llu not master, %llu bad target, %llu over the rate, "
                      "%llu over the forwarding rate, %llu over the byte rate",
                      static_cast<unsigned long long>(stats.dropped_malformed),
                      static_cast<unsigned long long>(stats.dropped_oversized),
                      static_cast<unsigned long long>(stats.dropped_unknown_kind),
                      static_cast<unsigned long long>(stats.dropped_forged),
                      static_cast<unsigned long long>(stats.dropped_out_of_state),
                      static_cast<unsigned long long>(stats.dropped_not_owner),
                      static_cast<unsigned long long>(stats.dropped_not_master),
                      static_cast<unsigned long long>(stats.dropped_bad_target),
                      static_cast<unsigned long long>(stats.dropped_rate_limited),
                      static_cast<unsigned long long>(stats.dropped_fanout_limited),
                      static_cast<unsigned long long>(stats.dropped_byte_rate));
        Log::Warning(line);
    }

    // members

    // Only a secret token proves a moderator: anyone may pick a nickname, so a listed nickname never makes one.
    // With nicknames listed, a token holder acts as a moderator only under one of them.
    bool IsModerator(const Peer& peer) const
    {
        if (!peer.has_moderator_token) {
            return false;
        }
        return config.moderator_nicknames.empty() ||
               std::find(config.moderator_nicknames.begin(), config.moderator_nicknames.end(), peer.nickname) !=
                   config.moderator_nicknames.end();
    }

    NetStamp StampOf(const Peer& peer) const
    {
        std::uint8_t flags = 0;
        if (IsModerator(peer)) {
            flags |= kNetStampModerator;
        }
        if (peer.room != nullptr && peer.room->master == peer.member) {
            flags |= kNetStampMaster;
        }
        return {peer.member, flags};
    }

    static Peer* FindMember(const Room& room, int number)
    {
        for (Peer* member : room.members) {
            if (member->member == number) {
                return member;
            }
        }
        return nullptr;
    }

    bool IsMasterOnly(std::string_view name) const
    {
        return std::find(config.master_only_messages.begin(), config.master_only_messages.end(), name) !=
               config.master_only_messages.end();
    }

    // The member that may stream, destroy or change a view: its owner, or the master for a scene view.
    static bool Drives(const Peer& peer, int view_id)
    {
        const int owner = NetViewOwner(view_id);
        return owner == 0 ? peer.room->master == peer.member : owner == peer.member;
    }

    // rooms

    NetRoomInfo ListedInfo(const Room& room) const
    {
        NetRoomInfo info{room.name, static_cast<int>(room.members.size()), room.max_members, room.open, room.visible,
                         {}};
        for (const auto& [key, value] : room.properties) {
            if (std::find(room.lobby_keys.begin(), room.lobby_keys.end(), key) != room.lobby_keys.end()) {
                info.properties.emplace_back(key, value);
            }
        }
        return info;
    }

    // The lobby's list in pages: however many rooms it lists, no packet comes near the transport's limit.
    std::vector<std::vector<std::uint8_t>> RoomListPages() const
    {
        std::vector<NetRoomInfo> listed;
        for (const auto& [name, room] : rooms) {
            if (room->visible) {
                listed.push_back(ListedInfo(*room));
            }
        }
        return EncodeRoomListPages(listed, kRoomListPageBytes);
    }

    void SendRoomList(Peer& peer)
    {
        for (const auto& page : RoomListPages()) {
            SendTo(peer, page);
        }
    }

    void EnterLobby(Peer& peer)
    {
        peer.phase = Peer::Phase::Lobby;
        peer.room = nullptr;
        peer.member = 0;
        peer.lobby_active = now;
        peer.list_sent = now;
        SendRoomList(peer);
    }

    // The room list at once, unless the peer had one within the list interval (the updates come anyway).
    bool OnListRooms(Peer& peer, NetReader& reader)
    {
        if (!DecodeEmpty(reader)) {
            return false;
        }
        if (peer.phase != Peer::Phase::Lobby) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        peer.lobby_active = now;
        if (now - peer.list_sent >= std::chrono::milliseconds(std::max(config.room_list_interval_ms, 100))) {
            peer.list_sent = now;
            SendRoomList(peer);
        }
        return true;
    }

    void SendRoomListIfDue(Clock::time_point now)
    {
        if (!room_list_dirty || now - room_list_sent < std::chrono::milliseconds(config.room_list_interval_ms)) {
            return;
        }
        room_list_dirty = false;
        room_list_sent = now;
        std::vector<Peer*> lobby;
        for (auto& [enet, peer] : peers) {
            if (peer->phase == Peer::Phase::Lobby) {
                lobby.push_back(peer.get());
            }
        }
        if (!lobby.empty()) {
            for (const auto& page : RoomListPages()) {
                SendToMany(lobby, page, NetChannel::Reliable, false);
            }
        }
    }

    // The lowest number no member holds: a member who left took its objects (and so its view-id block) along,
    // and the room's members heard that it left before they hear of the next one, so its number is free again.
    static int FreeMemberNumber(const Room& room)
    {
        for (int number = 1;; ++number) {
            if (FindMember(room, number) == nullptr) {
                return number;
            }
        }
    }

    void Join(Peer& peer, Room& room)
    {
        peer.room = &room;
        peer.member = FreeMemberNumber(room);
        peer.phase = Peer::Phase::InRoom;
        room.members.push_back(&peer);
        if (room.master == 0) {
            room.master = peer.member;
        }
        NetRoomJoined joined;
        joined.room = {room.name,      static_cast<int>(room.members.size()), room.max_members, room.open, room.visible,
                       room.properties};
        joined.lobby_keys = room.lobby_keys;
        joined.local_member = peer.member;
        joined.master_member = room.master;
        for (const Peer* member : room.members) {
            joined.members.push_back({member->member, member->nickname});
        }
        SendTo(peer, EncodeRoomJoined(joined));
        SendToRoom(room, &peer, EncodeMember(NetKind::MemberEntered, {peer.member, peer.nickname}),
                   NetChannel::Reliable, false);
        // A member who joins late receives every live network object, oldest first, several to a packet.
        for (const auto& object : room.objects) {
            Queue(peer, object.packet, NetChannel::Reliable);
        }
        room_list_dirty = true;
        LogMembership("rooms: \"" + peer.nickname + "\" joined \"" + room.name + "\" as member " +
                      std::to_string(peer.member));
    }

    void RemoveFromRoom(Peer& peer)
    {
        Room* room = peer.room;
        if (room == nullptr) {
            return;
        }
        const int number = peer.member;
        std::erase(room->members, &peer);
        std::erase_if(room->objects, [number](const LiveObject& o) { return o.owner == number; });
        std::erase_if(room->pending_streams, [number](const auto& pending) { return pending.first == number; });
        peer.room = nullptr;
        peer.member = 0;
        room_list_dirty = true;
        if (room->members.empty()) {
            LogMembership("rooms: room \"" + room->name + "\" removed: its last member left");
            rooms.erase(room->name);
            return;
        }
        if (!shutting_down) {
            SendToRoom(*room, nullptr, EncodeId(NetKind::MemberLeft, number), NetChannel::Reliable, false);
        }
        if (room->master == number) {
            room->master = room->members.front()->member;
            if (!shutting_down) {
                SendToRoom(*room, nullptr, EncodeId(NetKind::MasterSwitched, room->master), NetChannel::Reliable,
                           false);
            }
        }
    }

    std::string MakeRoomName()
    {
        for (;;) {
            char name[32];
            std::snprintf(name, sizeof name, "Room %08X", static_cast<unsigned>(random()));
            if (rooms.find(name) == rooms.end()) {
                return name;
            }
        }
    }

    // handlers; each returns false for a malformed body

    // Why a hello does not decode, in words for the client that sent it.
    static std::string HelloProblem(std::span<const std::uint8_t> body)
    {
        NetReader reader(body);
        std::uint8_t version_byte = 0;
        std::string text;
        if (!reader.ReadU8(version_byte) || !reader.ReadU8(version_byte)) {
            return "it ends before its protocol version";
        }
        const char* parts[] = {"the game version", "the nickname", "the moderator token"};
        for (const char* part : parts) {
            if (!reader.ReadText(text, 255)) {
                return std::string(part) + " is missing, longer than 255 bytes or not UTF-8";
            }
        }
        return reader.AtEnd() ? "" : "it has bytes after its end";
    }

    bool OnHello(Peer& peer, NetReader& reader)
    {
        NetHello hello;
        if (!DecodeHello(reader, hello)) {
            if (peer.phase == Peer::Phase::AwaitHello) {
                // A connection that cannot introduce itself learns why at once instead of waiting to be closed.
                const std::string problem = HelloProblem(reader.Whole());
                ++stats.refused_bad_hello;
                LogMembership("rooms: refused connection " + std::to_string(peer.id) +
                              ": its hello could not be read: " + problem);
                Refuse(peer, NetDisconnectCause::ProtocolError, "your hello could not be read: " + problem);
            }
            return false;
        }
        if (peer.phase != Peer::Phase::AwaitHello) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        if (hello.protocol_version != kNetProtocolVersion) {
            ++stats.refused_version;
            Refuse(peer, NetDisconnectCause::ProtocolMismatch,
                   "this server speaks protocol " + std::to_string(kNetProtocolVersion));
            return true;
        }
        if (hello.game_version != config.game_version) {
            ++stats.refused_version;
            LogMembership("rooms: refused connection " + std::to_string(peer.id) + ": game version \"" +
                          CleanName(hello.game_version, 64) + "\"");
            Refuse(peer, NetDisconnectCause::VersionMismatch, "this server serves " + config.game_version);
            return true;
        }
        peer.nickname = CleanName(hello.nickname, kNetMaxNameCharacters);
        peer.has_moderator_token = false;
        if (!hello.token.empty() && !CheckModeratorClaim(peer, hello.token)) {
            return true;
        }
        SendTo(peer, EncodeWelcome({peer.nickname, IsModerator(peer)}));
        LogMembership("rooms: connection " + std::to_string(peer.id) + " entered the lobby as \"" + peer.nickname +
                      "\"" + (IsModerator(peer) ? " (moderator)" : ""));
        EnterLobby(peer);
        return true;
    }

    // A claim from an address whose last claim failed less than its back-off ago is refused unchecked, so guesses
    // come at most once per back-off, and the back-off doubles with each failure. False: the peer was refused.
    bool CheckModeratorClaim(Peer& peer, std::string_view token)
    {
        ClaimBackoff& backoff = claim_backoffs[peer.enet->address.host];
        if (now < backoff.paused_until) {
            ++stats.refused_moderator_paused;
            ++claims_paused_in_interval;
            Refuse(peer, NetDisconnectCause::Throttled,
                   "moderator claims from your address are paused after a wrong token; try again later");
            return false;
        }
        bool matches = false;
        for (const auto& configured : config.moderator_tokens) {
            matches |= SameSecret(token, configured);
        }
        if (matches) {
            backoff = {};
            peer.has_moderator_token = true;
            return true;
        }
        ++stats.failed_moderator_claims;
        ++claims_failed_in_interval;
        claim_addresses_in_interval.insert(peer.enet->address.host);
        const int doublings = std::min(backoff.failures, 20);
        backoff.failures += 1;
        const auto pause =
            std::min<long long>(static_cast<long long>(config.moderator_backoff_ms) << doublings, kMaxClaimBackoffMs);
        backoff.paused_until = now + std::chrono::milliseconds(pause);
        return true;
    }

    bool OnSetNickname(Peer& peer, NetReader& reader)
    {
        std::string nickname;
        if (!DecodeText(reader, nickname, 255)) {
            return false;
        }
        peer.nickname = CleanName(nickname, kNetMaxNameCharacters);
        if (peer.room != nullptr) {
            SendToRoom(*peer.room, nullptr, EncodeMember(NetKind::MemberRenamed, {peer.member, peer.nickname}),
                       NetChannel::Reliable, false);
        }
        return true;
    }

    // What a room's listed properties add to every copy of the room list.
    static std::size_t ListedBytes(const NetProperties& properties, const std::vector<std::string>& lobby_keys)
    {
        NetWriter writer;
        for (const auto& [key, value] : properties) {
            if (std::find(lobby_keys.begin(), lobby_keys.end(), key) != lobby_keys.end()) {
                writer.WriteText(key);
                writer.WriteValue(value);
            }
        }
        return writer.Bytes().size();
    }

    bool OnCreateRoom(Peer& peer, NetReader& reader)
    {
        NetCreateRoom request;
        if (!DecodeCreateRoom(reader, request)) {
            return false;
        }
        if (peer.phase != Peer::Phase::Lobby) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        if (!MayJoin(peer, NetKind::CreateFailed)) {
            return true;
        }
        const std::size_t listed = ListedBytes(request.properties, request.lobby_keys);
        if (listed > static_cast<std::size_t>(config.max_listed_property_bytes)) {
            ++stats.refused_listed_properties;
            LogOnce(peer, kListedTooLarge,
                    "asked for a room listing " + std::to_string(listed) + " bytes of properties; refused");
            SendTo(peer,
                   EncodeRoomFailed(NetKind::CreateFailed,
                                    {NetErrorCode::InvalidRequest,
                                     "the listed properties take " + std::to_string(listed) + " bytes, more than the " +
                                         std::to_string(config.max_listed_property_bytes) + " allowed"}));
            return true;
        }
        std::string name = CleanName(request.name, kNetMaxNameCharacters);
        if (name.empty()) {
            name = MakeRoomName();
        }
        if (rooms.find(name) != rooms.end()) {
            SendTo(peer,
                   EncodeRoomFailed(NetKind::CreateFailed, {NetErrorCode::RoomExists, "a room of that name exists"}));
            return true;
        }
        if (rooms.size() >= static_cast<std::size_t>(config.max_rooms)) {
            SendTo(peer, EncodeRoomFailed(NetKind::CreateFailed, {NetErrorCode::InvalidRequest, "the server is full"}));
            return true;
        }
        auto room = std::make_unique<Room>();
        room->name = name;
        room->max_members =
            request.max_members == 0 ? kNetMaxMembers : std::clamp(request.max_members, 1, kNetMaxMembers);
        room->open = request.open;
        room->visible = request.visible;
        room->properties = std::move(request.properties);
        room->lobby_keys = std::move(request.lobby_keys);
        Room& created = *room;
        rooms.emplace(name, std::move(room));
        LogMembership("rooms: \"" + peer.nickname + "\" created room \"" + name + "\"");
        Join(peer, created);
        return true;
    }

    bool OnJoinRoom(Peer& peer, NetReader& reader)
    {
        std::string requested;
        if (!DecodeText(reader, requested, 255)) {
            return false;
        }
        if (peer.phase != Peer::Phase::Lobby) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        if (!MayJoin(peer, NetKind::JoinFailed)) {
            return true;
        }
        const auto it = rooms.find(CleanName(requested, kNetMaxNameCharacters));
        NetRoomFailed failed;
        if (it == rooms.end()) {
            failed = {NetErrorCode::RoomNotFound, "no room of that name"};
        } else if (!it->second->open) {
            failed = {NetErrorCode::RoomClosed, "the room is closed"};
        } else if (static_cast<int>(it->second->members.size()) >= it->second->max_members) {
            failed = {NetErrorCode::RoomFull, "the room is full"};
        } else {
            Join(peer, *it->second);
            return true;
        }
        SendTo(peer, EncodeRoomFailed(NetKind::JoinFailed, failed));
        return true;
    }

    bool Matches(const Room& room, const NetJoinRandom& request) const
    {
        if (!room.open || !room.visible || static_cast<int>(room.members.size()) >= room.max_members ||
            (request.max_members != 0 && room.max_members != request.max_members)) {
            return false;
        }
        for (const auto& [key, value] : request.filter) {
            const bool listed = std::find(room.lobby_keys.begin(), room.lobby_keys.end(), key) != room.lobby_keys.end();
            const NetValue* actual = FindProperty(room.properties, key);
            if (!listed || actual == nullptr || !(*actual == value)) {
                return false;
            }
        }
        return true;
    }

    bool OnJoinRandom(Peer& peer, NetReader& reader)
    {
        NetJoinRandom request;
        if (!DecodeJoinRandom(reader, request)) {
            return false;
        }
        if (peer.phase != Peer::Phase::Lobby) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        if (!MayJoin(peer, NetKind::JoinFailed)) {
            return true;
        }
        std::vector<Room*> candidates;
        for (auto& [name, room] : rooms) {
            if (Matches(*room, request)) {
                candidates.push_back(room.get());
            }
        }
        if (candidates.empty()) {
            SendTo(peer, EncodeRoomFailed(NetKind::JoinFailed, {NetErrorCode::NoMatchFound, "no room matches"}));
            return true;
        }
        std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
        Join(peer, *candidates[pick(random)]);
        return true;
    }

    bool OnLeaveRoom(Peer& peer, NetReader& reader)
    {
        if (!DecodeEmpty(reader)) {
            return false;
        }
        if (peer.phase != Peer::Phase::InRoom) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        RemoveFromRoom(peer);
        SendTo(peer, EncodeEmpty(NetKind::LeftRoom));
        EnterLobby(peer);
        return true;
    }

    bool OnRpc(Peer& peer, std::span<const std::uint8_t> body)
    {
        NetRpcHeader header;
        if (!CheckRpcBody(body, header)) {
            return false;
        }
        Room& room = *peer.room;
        const bool from_master = room.master == peer.member;
        if (((header.flags & kNetRpcMasterOnly) != 0 || IsMasterOnly(header.name)) && !from_master) {
            Drop(stats.dropped_not_master);
            return true;
        }
        const auto packet = EncodeRelay(NetKind::RelayRpc, StampOf(peer), body);
        switch (header.target) {
        case NetTarget::All:
        case NetTarget::Others:
            if (!MayForward(peer, OthersIn(room))) {
                return true;
            }
            ++stats.messages_accepted;
            SendToRoom(room, &peer, packet, NetChannel::Reliable, true);
            return true;
        case NetTarget::Master:
        case NetTarget::Member: {
            const int number = header.target == NetTarget::Master ? room.master : header.target_member;
            Peer* receiver = FindMember(room, number);
            if (receiver == nullptr || receiver == &peer) {
                Drop(stats.dropped_bad_target);
                return true;
            }
            if (!MayForward(peer, 1)) {
                return true;
            }
            ++stats.messages_accepted;
            SendToMany({receiver}, packet, NetChannel::Reliable, true);
            return true;
        }
        }
        return false;
    }

    bool OnStream(Peer& peer, std::span<const std::uint8_t> body)
    {
        int view_id = 0;
        if (!CheckStreamBody(body, view_id)) {
            return false;
        }
        if (!Drives(peer, view_id)) {
            Drop(stats.dropped_not_owner);
            return true;
        }
        if (!MayForward(peer, OthersIn(*peer.room))) {
            return true;
        }
        ++stats.messages_accepted;
        auto packet = EncodeRelay(NetKind::RelayStream, StampOf(peer), body);
        if (config.stream_batch_ms > 0) {
            peer.room->pending_streams.emplace_back(peer.member, std::move(packet));
        } else {
            SendToRoom(*peer.room, &peer, packet, NetChannel::Stream, true);
        }
        return true;
    }

    bool OnInstantiate(Peer& peer, std::span<const std::uint8_t> body)
    {
        int view_id = 0;
        if (!CheckInstantiateBody(body, view_id)) {
            return false;
        }
        Room& room = *peer.room;
        if (NetViewOwner(view_id) != peer.member) {
            Drop(stats.dropped_not_owner);
            return true;
        }
        const bool exists = std::any_of(room.objects.begin(), room.objects.end(),
                                        [view_id](const LiveObject& o) { return o.view_id == view_id; });
        if (exists || room.objects.size() >= kMaxLiveObjects) {
            Drop(stats.dropped_out_of_state);
            return true;
        }
        if (!MayForward(peer, OthersIn(room))) {
            return true;
        }
        ++stats.messages_accepted;
        auto packet = EncodeRelay(NetKind::RelayInstantiate, StampOf(peer), body);
        SendToRoom(room, &peer, packet, NetChannel::Reliable, true);
        room.objects.push_back({view_id, peer.member, std::move(packet)});
        return true;
    }

    bool OnDestroy(Peer& peer, std::span<const std::uint8_t> body)
    {
        NetReader reader(body);
        int view_id = 0;
        if (!DecodeId(reader, view_id)) {
            return false;
        }
        if (!Drives(peer, view_id)) {
            Drop(stats.dropped_not_owner);
            return true;
        }
        Room& room = *peer.room;
        if (!MayForward(peer, OthersIn(room))) {
            return true;
        }
        ++stats.messages_accepted;
        std::erase_if(room.objects, [view_id](const LiveObject& o) { return o.view_id == view_id; });
        SendToRoom(room, &peer, EncodeRelay(NetKind::RelayDestroy, StampOf(peer), body), NetChannel::Reliable, true);
        return true;
    }

    // A message forwarded to n members costs n of the sender's forwards_per_second: one message to a full room
    // makes the server send 31. Over the budget the message is dropped whole.
    bool MayForward(Peer& peer, std::size_t copies)
    {
        if (peer.copies.Take(static_cast<double>(copies), config.forwards_per_second, config.forward_burst, now)) {
            return true;
        }
        Drop(stats.dropped_fanout_limited);
        LogOnce(peer, kForwardsTooMany,
                "makes the server forward more than " + std::to_string(config.forwards_per_second) +
                    " copies a second; dropping the extra messages");
        return false;
    }

    // Counts the bytes a peer sends: over bytes_per_second they are dropped (true), and a peer over twice the rate
    // for flood_disconnect_ms is refused and closed: its flood would fill the socket that everyone shares.
    bool Floods(Peer& peer, std::size_t bytes)
    {
        if (now - peer.flood_window >= std::chrono::seconds(1)) {
            const bool far_over = peer.window_bytes > 2 * static_cast<std::size_t>(config.bytes_per_second);
            peer.seconds_flooding = far_over ? peer.seconds_flooding + 1 : 0;
            peer.window_bytes = 0;
            peer.flood_window = now;
            if (peer.seconds_flooding * 1000 >= config.flood_disconnect_ms) {
                ++stats.disconnected_flooding;
                LogOnce(peer, kFlooding,
                        "sent over twice its " + std::to_string(config.bytes_per_second) + " bytes a second for " +
                            std::to_string(peer.seconds_flooding) + " s; disconnected");
                RemoveFromRoom(peer);
                Refuse(peer, NetDisconnectCause::Flooding, "you sent far more than this server takes from anyone");
                return true;
            }
        }
        peer.window_bytes += bytes;
        if (!peer.bytes.Take(static_cast<double>(bytes), config.bytes_per_second, config.byte_burst, now)) {
            Drop(stats.dropped_byte_rate);
            return true;
        }
        return false;
    }

    std::size_t OthersIn(const Room& room) const { return room.members.empty() ? 0 : room.members.size() - 1; }

    void OnReceive(Peer& peer, const ENetPacket& packet, Clock::time_point now)
    {
        ++stats.packets_received;
        peer.last_heard = now;
        if (peer.phase == Peer::Phase::Closing) {
            return;
        }
        if (Floods(peer, packet.dataLength)) {
            return;
        }
        if (!peer.messages.Take(1.0, config.messages_per_second, config.message_burst, now)) {
            Drop(stats.dropped_rate_limited);
            return;
        }
        if (packet.dataLength > static_cast<std::size_t>(config.max_message_bytes)) {
            Drop(stats.dropped_oversized);
            return;
        }
        if (packet.dataLength == 0) {
            Drop(stats.dropped_malformed);
            return;
        }
        const std::uint8_t kind = packet.data[0];
        if (IsServerKind(kind)) {
            Drop(stats.dropped_forged);
            return;
        }
        if (!IsClientKind(kind)) {
            Drop(stats.dropped_unknown_kind);
            return;
        }
        const std::span<const std::uint8_t> body(packet.data + 1, packet.dataLength - 1);
        const auto message = static_cast<NetKind>(kind);
        if (peer.phase == Peer::Phase::AwaitHello && message != NetKind::Hello) {
            Drop(stats.dropped_out_of_state);
            return;
        }
        const bool in_room_kind = message == NetKind::Rpc || message == NetKind::Stream ||
                                  message == NetKind::Instantiate || message == NetKind::Destroy;
        if (in_room_kind && peer.phase != Peer::Phase::InRoom) {
            Drop(stats.dropped_out_of_state);
            return;
        }
        NetReader reader(body);
        bool ok = false;
        switch (message) {
        case NetKind::Hello:
            ok = OnHello(peer, reader);
            break;
        case NetKind::SetNickname:
            ok = OnSetNickname(peer, reader);
            break;
        case NetKind::CreateRoom:
            ok = OnCreateRoom(peer, reader);
            break;
        case NetKind::JoinRoom:
            ok = OnJoinRoom(peer, reader);
            break;
        case NetKind::JoinRandom:
            ok = OnJoinRandom(peer, reader);
            break;
        case NetKind::LeaveRoom:
            ok = OnLeaveRoom(peer, reader);
            break;
        case NetKind::ListRooms:
            ok = OnListRooms(peer, reader);
            break;
        case NetKind::Rpc:
            ok = OnRpc(peer, body);
            break;
        case NetKind::Stream:
            ok = OnStream(peer, body);
            break;
        case NetKind::Instantiate:
            ok = OnInstantiate(peer, body);
            break;
        case NetKind::Destroy:
            ok = OnDestroy(peer, body);
            break;
        default:
            break;
        }
        if (!ok) {
            Drop(stats.dropped_malformed);
        }
    }

    void ErasePeer(ENetPeer* enet)
    {
        if (auto* peer = static_cast<Peer*>(enet->data); peer != nullptr && peer->has_output) {
            std::erase(with_output, peer);
        }
        const auto counted = connections_by_address.find(enet->address.host);
        if (counted != connections_by_address.end() && --counted->second <= 0) {
            connections_by_address.erase(counted);
        }
        enet->data = nullptr;
        peers.erase(enet);
    }

    void OnConnect(ENetPeer* enet, enet_uint32 data, Clock::time_point now)
    {
        if (shutting_down || data != kNetConnectMagic) {
            ++stats.refused_foreign;
            enet_peer_disconnect_now(enet, static_cast<enet_uint32>(NetDisconnectCause::ProtocolMismatch));
            return;
        }
        int& from_address = connections_by_address[enet->address.host];
        if (config.max_connections_per_address > 0 && from_address >= config.max_connections_per_address) {
            ++stats.refused_address_limit;
            if (addresses_logged.insert(enet->address.host).second) {
                char address[64] = "?";
                enet_address_get_host_ip(&enet->address, address, sizeof address);
                Log::Warning(std::string("rooms: ") + address + " holds " + std::to_string(from_address) +
                             " connections, the most one address may; refusing more");
            }
            enet_peer_disconnect_now(enet, static_cast<enet_uint32>(NetDisconnectCause::TooManyConnections));
            return;
        }
        ++from_address;
        ++stats.connections;
        auto peer = std::make_unique<Peer>();
        peer->enet = enet;
        peer->id = next_peer_id++;
        peer->hello_deadline = now + std::chrono::milliseconds(config.hello_timeout_ms);
        peer->messages.Fill(config.message_burst, now);
        peer->joins.Fill(config.joins_per_second, now);
        peer->copies.Fill(config.forward_burst, now);
        peer->bytes.Fill(config.byte_burst, now);
        peer->flood_window = now;
        peer->last_heard = now;
        // ENet notices silence only when a resend is due, which with its doubling back-off comes seconds late;
        // CheckTimeouts times a peer out on the configured time, and ENet's own limit is only a backstop.
        const auto backstop = static_cast<enet_uint32>(2 * config.peer_timeout_ms);
        enet_peer_timeout(enet, 0, backstop, backstop);
        enet->data = peer.get();
        peers.emplace(enet, std::move(peer));
    }

    void OnDisconnect(ENetPeer* enet, enet_uint32 data)
    {
        const auto it = peers.find(enet);
        if (it == peers.end()) {
            return;
        }
        Peer& peer = *it->second;
        // A client that leaves on its own says so; no data from a peer that was not closing means it went silent.
        const bool timed_out =
            peer.phase != Peer::Phase::Closing && data != static_cast<enet_uint32>(NetDisconnectCause::ClientRequest);
        if (timed_out) {
            ++stats.peer_timeouts;
        }
        if (!peer.nickname.empty() || peer.room != nullptr) {
            LogMembership("rooms: \"" + peer.nickname + "\" " + (timed_out ? "timed out" : "disconnected"));
        }
        RemoveFromRoom(peer);
        std::erase(overflowed, &peer);
        ErasePeer(enet);
    }

    // Every waiting update goes to its room's other members; ENet packs those for one member into few datagrams.
    void SendStreamBatch(Clock::time_point now)
    {
        if (config.stream_batch_ms <= 0 || now < next_stream_batch) {
            return;
        }
        next_stream_batch = now + std::chrono::milliseconds(config.stream_batch_ms);
        for (auto& [name, room] : rooms) {
            for (const auto& [sender, packet] : room->pending_streams) {
                SendToRoom(*room, FindMember(*room, sender), packet, NetChannel::Stream, true);
            }
            room->pending_streams.clear();
        }
    }

    // Connections that never introduce themselves, and lobby connections left idle, give their slots back.
    void CheckTimeouts()
    {
        if (now < next_timeout_check) {
            return;
        }
        next_timeout_check = now + std::chrono::milliseconds(50);
        const auto idle_limit = std::chrono::milliseconds(config.lobby_idle_timeout_ms);
        const auto silence_limit = std::chrono::milliseconds(config.peer_timeout_ms);
        std::vector<Peer*> silent;
        for (auto& [enet, peer] : peers) {
            if (peer->phase != Peer::Phase::AwaitHello && Silence(*peer) >= silence_limit) {
                silent.push_back(peer.get());
                continue;
            }
            if (peer->phase == Peer::Phase::AwaitHello && now >= peer->hello_deadline) {
                ++stats.hello_timeouts;
                Close(*peer, NetDisconnectCause::ProtocolError);
            } else if (peer->phase == Peer::Phase::Lobby && now - peer->lobby_active >= idle_limit) {
                ++stats.lobby_idle_closed;
                LogMembership("rooms: connection " + std::to_string(peer->id) + " (\"" + peer->nickname +
                              "\") closed: idle in the lobby for " + std::to_string(config.lobby_idle_timeout_ms) +
                              " ms");
                Refuse(*peer, NetDisconnectCause::Idle, "closed after sitting idle in the lobby");
            }
        }
        for (Peer* peer : silent) {
            ++stats.peer_timeouts;
            if (!peer->nickname.empty()) {
                LogMembership("rooms: \"" + peer->nickname + "\" timed out");
            }
            RemoveFromRoom(*peer);
            std::erase(overflowed, peer);
            ENetPeer* enet = peer->enet;
            enet_peer_disconnect_now(enet, static_cast<enet_uint32>(NetDisconnectCause::Timeout));
            ErasePeer(enet);
        }
    }

    // How long the peer has said nothing: neither a message nor an acknowledgement of what the server sent (ENet
    // pings a quiet peer twice a second, so a live one always acknowledges something).
    std::chrono::milliseconds Silence(const Peer& peer) const
    {
        const enet_uint32 enet_now = enet_time_get();
        const enet_uint32 acknowledged = ENET_TIME_DIFFERENCE(enet_now, peer.enet->lastReceiveTime);
        const auto heard = std::chrono::duration_cast<std::chrono::milliseconds>(now - peer.last_heard);
        return std::min(heard, std::chrono::milliseconds(acknowledged));
    }

    void Service(int timeout_ms)
    {
        if (host == nullptr) {
            return;
        }
        int wait_ms = std::max(0, timeout_ms);
        if (config.stream_batch_ms > 0) {
            const auto until_batch =
                std::chrono::duration_cast<std::chrono::milliseconds>(next_stream_batch - Clock::now()).count();
            wait_ms = static_cast<int>(std::clamp<long long>(until_batch, 0, wait_ms));
        }
        ENetEvent event;
        int result = enet_host_service(host, &event, static_cast<enet_uint32>(wait_ms));
        now = Clock::now();
        for (int handled = 0; result > 0 && handled < kMaxEventsPerService; ++handled) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer, event.data, now);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                Peer* peer = static_cast<Peer*>(event.peer->data);
                if (peer != nullptr) {
                    OnReceive(*peer, *event.packet, now);
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
            }
            result = enet_host_check_events(host, &event);
        }
        CheckTimeouts();
        SendStreamBatch(Clock::now());
        SendRoomListIfDue(now);
        FlushOutput();
        CloseOverflowed(); // their rooms hear that they left, in this pass
        FlushOutput();
        SummariseDrops(now);
        enet_host_flush(host);
    }

    void Shutdown(int grace_ms)
    {
        if (host == nullptr) {
            return;
        }
        shutting_down = true;
        Log::Info("rooms: shutting down, telling " + std::to_string(peers.size()) + " connections");
        for (auto& [enet, peer] : peers) {
            SendTo(*peer, EncodeRefused(NetKind::Goodbye,
                                        {NetDisconnectCause::ServerShutdown, "the server is shutting down"}));
            Close(*peer, NetDisconnectCause::ServerShutdown);
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, grace_ms));
        enet_host_flush(host);
        while (!peers.empty() && Clock::now() < deadline) {
            Service(10);
        }
        for (auto& [enet, peer] : peers) {
            enet_peer_reset(enet);
        }
        peers.clear();
        with_output.clear();
        overflowed.clear();
        connections_by_address.clear();
        rooms.clear();
        enet_host_destroy(host);
        host = nullptr;
        SummariseDrops(Clock::now() + std::chrono::milliseconds(config.log_summary_ms));
        Log::Info("rooms: stopped");
    }
};

RoomServer::RoomServer(RoomServerConfig config) : impl_(std::make_unique<Impl>(std::move(config)))
{
}

RoomServer::~RoomServer() = default;

bool RoomServer::Start(std::string& error)
{
    Impl& s = *impl_;
    if (s.host != nullptr) {
        error = "already running";
        return false;
    }
    if (!s.enet_ready) {
        s.enet_ready = net_detail::AcquireEnet();
        if (!s.enet_ready) {
            error = "ENet failed to initialise";
            return false;
        }
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, s.config.address.c_str()) != 0 &&
        enet_address_set_host(&address, s.config.address.c_str()) != 0) {
        error = "the address \"" + s.config.address + "\" is not valid";
        return false;
    }
    address.port = s.config.port;
    s.host = enet_host_create(&address, static_cast<std::size_t>(std::clamp(s.config.max_peers, 1, 4095)),
                              kNetChannelCount, 0, 0);
    if (s.host == nullptr) {
        error = "cannot listen on " + s.config.address + ":" + std::to_string(s.config.port) +
                " (in use, or not an address of this machine)";
        return false;
    }
    // Room for the stamp on a forwarded message of the largest size a member may send.
    s.host->maximumPacketSize = kTransportPacketLimit + kRelayHeadroom;
    s.SizeSocketBuffers();
    s.shutting_down = false;
    Log::Info("rooms: region " + s.config.region + " listening on " + s.config.address + ":" + std::to_string(Port()) +
              ", game version \"" + s.config.game_version + "\", " + std::to_string(s.config.moderator_tokens.size()) +
              " moderator tokens, " + std::to_string(s.config.moderator_nicknames.size()) + " moderator nicknames");
    return true;
}

int RoomServer::SocketReceiveBufferBytes() const
{
    return impl_->host != nullptr ? Impl::GrantedBuffer(impl_->host->socket, SO_RCVBUF) : 0;
}

bool RoomServer::IsRunning() const
{
    return impl_->host != nullptr;
}
std::uint16_t RoomServer::Port() const
{
    return impl_->host != nullptr ? impl_->host->address.port : 0;
}
void RoomServer::Service(int timeout_ms)
{
    impl_->Service(timeout_ms);
}
void RoomServer::Shutdown(int grace_ms)
{
    impl_->Shutdown(grace_ms);
}
const RoomServerConfig& RoomServer::Config() const
{
    return impl_->config;
}
const RoomServerStats& RoomServer::Stats() const
{
    return impl_->stats;
}
std::size_t RoomServer::PeerCount() const
{
    return impl_->peers.size();
}
std::size_t RoomServer::RoomCount() const
{
    return impl_->rooms.size();
}

std::vector<NetRoomInfo> RoomServer::Rooms() const
{
    std::vector<NetRoomInfo> result;
    for (const auto& [name, room] : impl_->rooms) {
        result.push_back({room->name, static_cast<int>(room->members.size()), room->max_members, room->open,
                          room->visible, room->properties});
    }
    return result;
}

} // namespace engine
