#pragma once
// The room server: one per region. It holds the lobby and the rooms, forwards what members say to each other
// and stamps every forwarded message with its sender. It trusts no client: ownership, master-only replies,
// sizes and rates are checked here, and whatever fails a check is dropped and counted.

#include "engine/net/protocol.hpp"
#include "engine/net/server/room_server_config.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RoomServerStats
{
    // traffic
    std::uint64_t packets_received = 0;
    std::uint64_t messages_accepted = 0;  // incoming messages that passed every check
    std::uint64_t messages_delivered = 0; // forwarded copies sent to members
    std::uint64_t dropped_outgoing = 0;   // packets the transport would not take (logged in the summary)
    // connections
    std::uint64_t connections = 0;
    std::uint64_t refused_foreign = 0;          // not our connect data
    std::uint64_t refused_version = 0;          // game or protocol version differs
    std::uint64_t refused_bad_hello = 0;        // a hello that does not decode
    std::uint64_t refused_address_limit = 0;    // over max_connections_per_address
    std::uint64_t failed_moderator_claims = 0;  // a token that is none of the configured ones
    std::uint64_t refused_moderator_paused = 0; // a claim while its address waits out a failed one
    std::uint64_t hello_timeouts = 0;
    std::uint64_t peer_timeouts = 0;
    std::uint64_t lobby_idle_closed = 0;            // in the lobby for lobby_idle_timeout_ms without joining or listing
    std::uint64_t disconnected_output_overflow = 0; // over max_queued_output_bytes
    std::uint64_t disconnected_flooding = 0;        // far over bytes_per_second for flood_disconnect_ms
    // refused requests
    std::uint64_t refused_join_rate = 0;         // creations and joins over joins_per_second
    std::uint64_t refused_listed_properties = 0; // rooms listing more than max_listed_property_bytes
    // dropped input
    std::uint64_t dropped_malformed = 0;    // truncated, garbled or empty
    std::uint64_t dropped_oversized = 0;    // above max_message_bytes
    std::uint64_t dropped_unknown_kind = 0; // no such message kind
    std::uint64_t dropped_forged = 0;       // a kind only the server sends
    std::uint64_t dropped_out_of_state = 0; // e.g. a room message from a member outside a room
    std::uint64_t dropped_not_owner = 0;    // stream, destruction or instantiation of a view it does not own
    std::uint64_t dropped_not_master = 0;   // master-only message from another member
    std::uint64_t dropped_bad_target = 0;   // to a member that is not in the room
    std::uint64_t dropped_rate_limited = 0;
    std::uint64_t dropped_fanout_limited = 0; // its copies would pass the sender's forwards_per_second
    std::uint64_t dropped_byte_rate = 0;      // over bytes_per_second

    std::uint64_t Dropped() const
    {
        return dropped_malformed + dropped_oversized + dropped_unknown_kind + dropped_forged + dropped_out_of_state +
               dropped_not_owner + dropped_not_master + dropped_bad_target + dropped_rate_limited +
               dropped_fanout_limited + dropped_byte_rate;
    }
};

class RoomServer
{
public:
    explicit RoomServer(RoomServerConfig config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the address and port; false with a reason when it cannot.
    bool Start(std::string& error);
    bool IsRunning() const;
    // The port bound (the chosen one when configured as 0).
    std::uint16_t Port() const;
    // The socket's receive buffer as the system granted it, in bytes (0 when not running).
    int SocketReceiveBufferBytes() const;

    // Handles what has arrived, waiting up to timeout_ms for the first event, then sends what is due.
    void Service(int timeout_ms = 0);
    // Tells every member that the server shuts down, disconnects them and waits up to grace_ms for the
    // goodbyes to be acknowledged. The server is stopped afterwards.
    void Shutdown(int grace_ms = 1000);

    const RoomServerConfig& Config() const;
    const RoomServerStats& Stats() const;
    std::size_t PeerCount() const;
    std::size_t RoomCount() const;
    // The rooms with every property, for diagnostics and tests.
    std::vector<NetRoomInfo> Rooms() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
