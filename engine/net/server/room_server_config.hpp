#pragma once
// The room server's configuration: defaults, a "key = value" file, command-line flags and the environment.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RoomServerConfig
{
    // network
    std::string address = "127.0.0.1"; // loopback unless configured otherwise
    std::uint16_t port = 47300;        // 0: any free port (tests)
    std::string region = "eu";
    int max_peers = 1024;
    // The UDP socket's receive (and send) buffer: every member's packets wait there while the server works, so
    // a buffer too small for the traffic of the configured connections drops packets of everyone. 0: 4 KiB per
    // connection of max_peers, at least 256 KiB.
    int socket_buffer_bytes = 0;
    // Connections at once from one address (0: any number), so that one machine cannot take every slot.
    int max_connections_per_address = 4;

    // gate
    std::string game_version = "Kolvane_V1"; // a client with another version string is refused
    int hello_timeout_ms = 5000;             // a connection that does not introduce itself in time is closed
    int peer_timeout_ms = 15000;             // a member silent this long is timed out
    int lobby_idle_timeout_ms = 60000;       // a connection in the lobby that neither joins nor lists is closed

    // limits
    int max_message_bytes = 4096;
    int messages_per_second = 1000; // per member, sustained
    int message_burst = 2000;       // per member, at once
    // What a member's messages make the server send: a message forwarded to 31 members counts 31.
    int forwards_per_second = 20000;
    int forward_burst = 40000;
    // Bytes a member may send per second, sustained and at once; more are dropped. A member sending over twice
    // the rate for flood_disconnect_ms is disconnected.
    int bytes_per_second = 256 << 10;
    int byte_burst = 512 << 10;
    int flood_disconnect_ms = 3000;
    int max_rooms = 1000;
    // The room list shows every room's listed properties to everyone in the lobby: a room whose listed
    // properties (names and values) take more bytes than this is refused.
    int max_listed_property_bytes = 1024;
    int joins_per_second = 3; // creations and joins per member, sustained and at once
    // A connection with more than this waiting to go out to it (unacknowledged, or not yet sent) is disconnected:
    // a client that stops reading must not make the server hold everything its room says.
    int max_queued_output_bytes = 8 << 20;
    int room_list_interval_ms = 250; // the lobby's room list is sent at most this often
    // Dropped input and joins past the first few are logged as a summary at most this often.
    int log_summary_ms = 5000;
    // 0: observed streams are forwarded at once. Above 0: they are gathered and sent every this many
    // milliseconds, several to a datagram, which costs the server far less per message and adds up to this
    // much latency.
    int stream_batch_ms = 0;

    // trust
    // Secret tokens of moderators. Never logged; set them in the config file or the environment, not in flags.
    std::vector<std::string> moderator_tokens;
    // After a wrong token, claims from that address are refused unchecked for this long, twice as long after
    // each further failure.
    int moderator_backoff_ms = 1000;
    // Nicknames under which a token holder acts as a moderator (empty: any). A nickname alone proves nothing:
    // anyone may pick one, so without a token it never makes a moderator.
    std::vector<std::string> moderator_nicknames;
    // Named messages only the master client may send (besides those the sender marks so).
    std::vector<std::string> master_only_messages;
};

// The environment variable with comma-separated moderator tokens.
constexpr std::string_view kRoomServerTokensVariable = "KOLVANE_ROOMS_MODERATOR_TOKENS";

// Reads a config file into config; false with an error naming the file and line.
bool LoadRoomServerConfigFile(const std::string& path, RoomServerConfig& config, std::string& error);

// Applies the command line (without the program name): a --config file first, then the other flags over it,
// then the moderator tokens of the environment. show_help is set by --help.
bool ParseRoomServerArguments(const std::vector<std::string>& args, RoomServerConfig& config, bool& show_help,
                              std::string& error);

// Adds the tokens of a comma-separated list (the environment variable's value).
void AddModeratorTokens(std::string_view list, RoomServerConfig& config);

std::string RoomServerHelpText();

} // namespace engine
