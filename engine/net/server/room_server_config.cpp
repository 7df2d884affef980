/*
 * Fills a RoomServerConfig from three text sources: config files, command-line flags and an
 * environment variable holding moderator tokens. File lines and flags both end in ApplySetting, so
 * a key has the same range and effect from either source, apart from moderator tokens, which flags
 * may not carry. ParseRoomServerArguments sets the order: config files, then flags, then the
 * environment. Single values are overwritten by a later source, while the token, nickname and
 * master-only lists only grow. Parsing stops at the first error with false and a reason, and
 * whatever was applied before it stays in the config.
 */
#include "engine/net/server/room_server_config.hpp"

#include "engine/net/room_client.hpp"

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. The carriage return
// is in the set because std::getline removes only the newline, and a file with CRLF line ends
// would otherwise leave one on every value.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    // Text made only of blanks has no first character to keep; without this exit, substr would be
    // given npos as its start and throw.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts decimal digits with an optional minus sign, both bounds included. The output is written
// only on success, so a rejected value leaves the setting as it was.
bool ParseInt(std::string_view text, int minimum, int maximum, int& out)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops at the first character it cannot use, so the end check is what rejects
    // trailing text: "12x" parses as 12 with end at the "x". Empty text, a leading "+" and a
    // number too large for int are reported through the error code instead.
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

// One setting by key; the same keys serve the file ("key = value") and the flags ("--key value").
// allow_secret is false on the command line, where a token would show in the process list.
bool ApplySetting(std::string_view key, std::string_view value, bool allow_secret, RoomServerConfig& config,
                  bool& port_set, std::string& error)
{
    // Ties a key to the config field it fills and the inclusive range allowed for it.
    struct IntSetting
    {
        std::string_view key;
        int* field;
        int minimum;
        int maximum;
    };
    // The table is rebuilt on each call because its pointers lead into the config passed in. A new
    // whole-number setting needs only a row here and an entry in the help text. Each range is
    // checked by itself, not against other settings, and every bound must fit an int: the largest,
    // 1 << 30, is 1073741824. A minimum of 0 marks settings for which zero is a usable value, such
    // as stream-batch-ms, where it means forwarding at once.
    const IntSetting ints[] = {
        {"max-peers", &config.max_peers, 1, 4095},
        {"socket-buffer-bytes", &config.socket_buffer_bytes, 0, 1 << 30},
        {"max-connections-per-address", &config.max_connections_per_address, 0, 4095},
        {"hello-timeout-ms", &config.hello_timeout_ms, 100, 600000},
        {"peer-timeout-ms", &config.peer_timeout_ms, 100, 600000},
        {"lobby-idle-timeout-ms", &config.lobby_idle_timeout_ms, 100, 86400000},
        {"max-message-bytes", &config.max_message_bytes, 64, 1 << 20},
        {"messages-per-second", &config.messages_per_second, 1, 1000000},
        {"message-burst", &config.message_burst, 1, 1000000},
        {"forwards-per-second", &config.forwards_per_second, 1, 10000000},
        {"forward-burst", &config.forward_burst, 1, 10000000},
        {"bytes-per-second", &config.bytes_per_second, 1024, 1 << 30},
        {"byte-burst", &config.byte_burst, 1024, 1 << 30},
        {"flood-disconnect-ms", &config.flood_disconnect_ms, 1000, 600000},
        {"max-rooms", &config.max_rooms, 1, 1000000},
        {"max-listed-property-bytes", &config.max_listed_property_bytes, 0, 65536},
        {"joins-per-second", &config.joins_per_second, 1, 1000},
        {"max-queued-output-bytes", &config.max_queued_output_bytes, 16 << 10, 1 << 30},
        {"room-list-interval-ms", &config.room_list_interval_ms, 0, 60000},
        {"log-summary-ms", &config.log_summary_ms, 100, 3600000},
        {"moderator-backoff-ms", &config.moderator_backoff_ms, 100, 3600000},
        {"stream-batch-ms", &config.stream_batch_ms, 0, 100},
    };
    for (const auto& setting : ints) {
        if (key == setting.key) {
            if (!ParseInt(value, setting.minimum, setting.maximum, *setting.field)) {
                // The message names the key and the range but not the rejected value, for example
                // "max-peers needs a whole number from 1 to 4095". Callers put the file and line,
                // or the flag, in front of it.
                error.assign(key);
                error.append(" needs a whole number from ").append(std::to_string(setting.minimum));
                error.append(" to ").append(std::to_string(setting.maximum));
                return false;
            }
            return true;
        }
    }
    // Keys that are not plain ranged numbers are handled one by one from here on.
    if (key == "address") {
        config.address.assign(value);
    } else if (key == "port") {
        int port = 0;
        if (!ParseInt(value, 0, 65535, port)) {
            error = "\"port\" needs a number from 0 to 65535";
            return false;
        }
        // The range check above keeps the value within 16 bits, so the cast loses nothing. 0 is
        // let through and asks for any free port.
        config.port = static_cast<std::uint16_t>(port);
        port_set = true;
    } else if (key == "region") {
        // The name is looked up before anything changes, so an unknown region leaves both the
        // region and the port alone.
        const auto region = NetRegionFromName(value);
        if (!region) {
            error = "\"region\" is one of eu, ru, asia";
            return false;
        }
        // The region's port, unless a port was chosen.
        const auto previous = NetRegionFromName(config.region);
        // The port follows the region only while it still equals the old region's default. Going
        // from eu on 47300 to ru moves it to 47301, while a port of 5000 stays. The flag covers a
        // chosen port that happens to equal the default: "port = 47300" followed by "region = ru"
        // in one file keeps 47300. When the port comes after the region it simply overwrites this
        // result.
        if (!port_set && previous && config.port == NetRegionDefaultPort(*previous)) {
            config.port = NetRegionDefaultPort(*region);
        }
        // Must come after the port step, which still needs the old region name to find the old
        // default.
        config.region.assign(value);
    } else if (key == "version") {
        config.game_version.assign(value);
    } else if (key == "moderator-token") {
        // Refused before the value is looked at, and the message leaves the value out, so the
        // token is not echoed into a terminal or log.
        if (!allow_secret) {
            error = "moderator tokens go in the config file or in " + std::string(kRoomServerTokensVariable) +
                    ", not on the command line";
            return false;
        }
        // An empty value is accepted but adds no entry, so "moderator_token =" left blank in a
        // file does not create an empty token.
        if (!value.empty()) {
            config.moderator_tokens.emplace_back(value);
        }
    } else if (key == "moderator-nickname") {
        config.moderator_nicknames.emplace_back(value);
    } else if (key == "master-only") {
        config.master_only_messages.emplace_back(value);
    } else {
        // The key is repeated back but not the value, so a token behind a misspelled key does not
        // reach the error text.
        error.assign("unknown setting ").append(key);
        return false;
    }
    return true;
}

} // namespace

bool LoadRoomServerConfigFile(const std::string& path, RoomServerConfig& config, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    bool port_set = false;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // what an editor shows.
        ++number;
        const std::string_view text = Trim(line);
        // A "#" counts as a comment only as the first character after blanks; later in a line it
        // belongs to the value.
        if (text.empty() || text.front() == '#') {
            continue;
        }
        // Only the first "=" splits the line, so a value may itself contain one: "version = a=b"
        // gives "a=b".
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            // The line itself is not quoted, since it could be a token written without its key.
            error = path + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        std::string key(Trim(text.substr(0, equals)));
        // Only the key is rewritten, turning "max_peers" into the "max-peers" that ApplySetting
        // knows; underscores in values are kept. Flags do not pass through here, so they need the
        // hyphens.
        for (char& c : key) {
            c = c == '_' ? '-' : c;
        }
        std::string reason;
        if (!ApplySetting(key, Trim(text.substr(equals + 1)), true, config, port_set, reason)) {
            error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

// Adds to the tokens already configured. Blanks around a token are trimmed and empty pieces
// skipped, so "a, ,b," adds just "a" and "b".
void AddModeratorTokens(std::string_view list, RoomServerConfig& config)
{
    while (!list.empty()) {
        const auto comma = list.find(',');
        // With no comma left, npos as the length makes substr take the whole rest, which is how
        // the last token is read.
        const std::string_view token = Trim(list.substr(0, comma));
        if (!token.empty()) {
            config.moderator_tokens.emplace_back(token);
        }
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing and
        // the same token would be added forever.
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
}

// Expects the arguments without the program name, which would be rejected as an unexpected
// argument. It walks them twice, first for config files only and then for everything else.
bool ParseRoomServerArguments(const std::vector<std::string>& args, RoomServerConfig& config, bool& show_help,
                              std::string& error)
{
    show_help = false;
    // The file first, so that flags override it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                error = "--config needs a file";
                return false;
            }
            // Several --config files load in the order given, a later one overriding single values
            // of an earlier one. The error already names the file and line, so it is passed on as
            // it is.
            if (!LoadRoomServerConfigFile(args[i + 1], config, error)) {
                return false;
            }
        }
    }
    bool port_set = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "--key=value" is not a form we take; the value is never repeated back, as it may be a token.
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            error = std::string(arg.substr(0, arg.find('='))) + ": give the value after a space (see --help)";
            if (arg.starts_with("--moderator-token")) {
                error += "; moderator tokens go in the config file or in " + std::string(kRoomServerTokensVariable);
            }
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after a help flag, so a later bad argument still makes the call
            // return false, with show_help already true.
            show_help = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            error = "unexpected argument \"" + std::string(arg) + "\" (see --help)";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = std::string(arg) + " needs a value";
            return false;
        }
        // Advancing the index here consumes the value, so the next round starts at the next flag
        // and a value beginning with "--" is not taken for one.
        const std::string_view value = args[++i];
        // The file was loaded in the first pass; this only steps over the flag and its file name,
        // since "config" is not a key ApplySetting knows.
        if (arg == "--config") {
            continue;
        }
        std::string reason;
        // The false refuses moderator tokens from flags. Dropping the two hyphens gives the key,
        // so "--max-peers" is looked up as "max-peers".
        if (!ApplySetting(arg.substr(2), value, false, config, port_set, reason)) {
            error = std::string(arg) + ": " + reason;
            return false;
        }
    }
    // std::getenv returns null when the variable is unset, and then nothing is added. This is
    // reached only once every flag was accepted, and its tokens join those from the config files
    // instead of replacing them.
    if (const char* tokens = std::getenv(std::string(kRoomServerTokensVariable).c_str())) {
        AddModeratorTokens(tokens, config);
    }
    return true;
}

// The text is one fixed literal, so defaults, limits and region ports in it do not follow the
// code: a changed range in ApplySetting or a new key has to be edited here by hand. The raw string
// ends at the first closing parenthesis directly followed by a double quote, so the text must not
// contain that pair.
std::string RoomServerHelpText()
{
    return R"(kolvane-rooms: the room service of one region.

Usage: kolvane-rooms [--config FILE] [--key value ...]

Clients connect over ENet (UDP), enter the lobby, create or join rooms of up to 32 members and exchange
named messages, observed streams and network objects through this server. Run one process per region.

Network
  --address HOST              address to listen on (default 127.0.0.1: loopback only; give 0.0.0.0 to serve
                              other machines)
  --port N                    UDP port (default by region: eu 47300, ru 47301, asia 47302; 0 picks a free one)
  --region eu|ru|asia         the region served (default eu)
  --max-peers N               connections at once (default 1024, at most 4095)
  --max-connections-per-address N
                              connections at once from one IP address (default 4; 0: any number); more are
                              closed at once with the cause TooManyConnections
  --socket-buffer-bytes N     the UDP socket's receive and send buffers (default 0: 4 KiB per connection of
                              --max-peers, at least 256 KiB); the system caps them at net.core.rmem_max and
                              net.core.wmem_max, and the server warns when it got less than it asked for

Gate
  --version TEXT              the game-version string clients must present exactly (default Kolvane_V1); a
                              client with another version, or another protocol version, is refused
  --hello-timeout-ms N        a connection that does not introduce itself in time is closed (default 5000)
  --peer-timeout-ms N         a member whose connection stays silent this long is timed out and leaves its
                              room (default 15000)
  --lobby-idle-timeout-ms N   a connection in the lobby that neither joins a room nor asks for the room list
                              for this long is closed with the cause Idle (default 60000; the game's client
                              asks for the list while it shows the lobby)

Limits
  --max-message-bytes N       larger messages are dropped (default 4096)
  --messages-per-second N     sustained messages per member; more are dropped (default 1000)
  --message-burst N           messages per member at once (default 2000)
  --forwards-per-second N     copies a member's messages make the server send per second, sustained (one
                              message to a room of 32 counts 31); messages over it are dropped (default 20000)
  --forward-burst N           such copies at once (default 40000)
  --bytes-per-second N        bytes per member per second, sustained; more are dropped (default 262144)
  --byte-burst N              bytes per member at once (default 524288)
  --flood-disconnect-ms N     a member sending over twice its bytes per second for this long is disconnected
                              with the cause Flooding (default 3000)
  --max-rooms N               rooms at once (default 1000)
  --max-listed-property-bytes N
                              a room whose lobby-listed properties take more bytes than this (names and
                              values) is refused; the room list carries them to everyone (default 1024)
  --joins-per-second N        room creations and joins per connection per second; more are refused with
                              the reason "too often" (default 3)
  --max-queued-output-bytes N a connection with more than this waiting to be sent to it or acknowledged
                              by it is disconnected with the cause OutputOverflow (default 8388608)
  --room-list-interval-ms N   the lobby's room list is sent at most this often (default 250)
  --log-summary-ms N          counts of dropped input, and of joins and leaves past the first 20, are
                              logged as a summary at most this often (default 5000)
  --stream-batch-ms N         0 (default): observed streams are forwarded at once; above 0: gathered and
                              sent every N ms, several to a datagram, for far less CPU per message at up to
                              N ms of extra latency (for a server with many full rooms)

Trust
  Every forwarded message is stamped by the server with its sender's member number; a sender named inside a
  payload is never trusted. Observed streams, network destruction and instantiation of a view are forwarded
  only from the view's owner (scene views: from the master client). A named message marked master-only, or
  named with --master-only, is forwarded only from the master client. Messages from a moderator (a connection
  that presented one of the configured tokens) are stamped as such; with no tokens configured nobody is one.
  --moderator-nickname NAME   limits moderators to token holders under these nicknames (repeatable); a
                              nickname alone never makes a moderator, since anyone may pick one
  --master-only NAME          a named message that only the master client may send (repeatable)
  --moderator-backoff-ms N    after a wrong moderator token, connections from that address that present a
                              token are refused with the cause Throttled for N ms, twice as long after each
                              further wrong one (default 1000, up to an hour); failed claims are logged as a
                              count per interval, never with the token tried
  Moderator tokens are secret: put "moderator_token = ..." lines in the config file, or a comma-separated
  list in the environment variable KOLVANE_ROOMS_MODERATOR_TOKENS. They are never logged and are refused on
  the command line.

Dropped input
  Malformed, truncated or oversized packets, unknown or server-only message kinds (a client posing as the
  server), messages from non-owners or non-masters and messages over the rate are dropped and counted; a
  summary of the counts is logged. Nothing a client sends stops the server.

Rooms
  The master client is the member who joined first; when it leaves, the next earliest member takes over and
  the room is told. A room is removed when its last member leaves. Room names and nicknames are cut to 20
  characters.

Config file
  One "key = value" per line, keys as the flags without "--" ('_' or '-'), '#' starts a comment. Repeatable
  keys: moderator_token, moderator_nickname, master_only. Flags given on the command line override the file.

Shutdown
  SIGINT or SIGTERM tells every member that the server is shutting down, disconnects them and exits.
)";
}

} // namespace engine
