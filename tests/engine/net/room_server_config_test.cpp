// The server's configuration: file, flags and environment, and the secrets they must not leak.
#include "engine/net/server/room_server_config.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// Feeds ParseRoomServerArguments with argument lists, a temporary file and an environment
// variable, and checks the resulting RoomServerConfig or error text. The fixture owns the file and
// the variable: a test writes the file first and passes its path with --config, and TearDown
// removes both so that no setting reaches the next test. Further tests tie the parser to the help
// text, so that a flag is both accepted and explained.
class RoomServerConfigTest : public ::testing::Test
{
protected:
    // The process id is part of the name, so test processes running side by side do not overwrite
    // each other's file. Tests within one process share the path.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kolvane_rooms_test_" + std::to_string(::getpid()) + ".conf");

    // Opening the stream empties an older file, so a test can call this repeatedly. The stream
    // closes on return, which puts the text on disk before the parser opens it.
    void Write(const std::string& text)
    {
        std::ofstream file(path);
        file << text;
    }
    void TearDown() override
    {
        // A missing file is no error for remove, so tests that write none can share this.
        std::filesystem::remove(path);
        ::unsetenv(std::string(kRoomServerTokensVariable).c_str());
    }
};

TEST_F(RoomServerConfigTest, File_then_flags_then_environment_make_the_configuration)
{
    Write("# region ru, all interfaces\n"
          "region = ru\n"
          "address = 0.0.0.0\n"
          "moderator_token = file-token\n"
          "moderator_nickname = Boss\n"
          "master_only = SendCreateSyncObject\n"
          "max_message_bytes = 2048\n");
    ::setenv(std::string(kRoomServerTokensVariable).c_str(), "env-one, env-two", 1);
    RoomServerConfig config;
    bool help = false;
    std::string error;
    // No port is given anywhere, so the one checked below has to follow from the region. The size
    // limit stands in the file as 2048 and on the command line as 1024, which shows which source
    // wins.
    ASSERT_TRUE(ParseRoomServerArguments({"--config", path.string(), "--max-message-bytes", "1024", "--version", "V2"},
                                         config, help, error))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(config.region, "ru");
    EXPECT_EQ(config.port, 47301) << "the region's port";
    EXPECT_EQ(config.address, "0.0.0.0");
    EXPECT_EQ(config.max_message_bytes, 1024) << "a flag overrides the file";
    EXPECT_EQ(config.game_version, "V2");
    // Unlike the size limit, tokens add up: the file's comes first, then those of the variable,
    // split at the comma and without the space after it.
    EXPECT_EQ(config.moderator_tokens, (std::vector<std::string>{"file-token", "env-one", "env-two"}));
    EXPECT_EQ(config.moderator_nicknames, std::vector<std::string>{"Boss"});
    EXPECT_EQ(config.master_only_messages, std::vector<std::string>{"SendCreateSyncObject"});
}

TEST_F(RoomServerConfigTest, Bad_settings_are_refused_with_the_place_named)
{
    struct Case
    {
        std::string file; // empty: no file
        std::vector<std::string> args;
        std::string error_contains;
    };
    const std::vector<Case> cases = {
        {"port = 80000\n", {}, ":1: "},
        {"\nno equals sign\n", {}, ":2: expected key = value"},
        {"colour = red\n", {}, "unknown setting colour"},
        {"", {"--moderator-token", "visible-in-ps"}, "not on the command line"},
        {"", {"--moderator-token=visible-in-ps"}, "--moderator-token"},
        {"", {"--moderator-token=visible-in-ps", "--port", "1"}, "--moderator-token"},
        {"", {"--peer-timeout-ms", "fast"}, "--peer-timeout-ms"},
        {"", {"stray"}, "unexpected argument"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // An empty file text means that no --config is passed, so an error then comes from the
        // arguments alone.
        if (!c.file.empty()) {
            Write(c.file);
            args.insert(args.begin(), {"--config", path.string()});
        }
        RoomServerConfig config;
        bool help = false;
        std::string error;
        EXPECT_FALSE(ParseRoomServerArguments(args, config, help, error)) << c.error_contains;
        EXPECT_NE(error.find(c.error_contains), std::string::npos) << error;
        if (!c.file.empty()) {
            EXPECT_NE(error.find(path.string()), std::string::npos) << "the file is named: " << error;
        }
        // Command lines and error output can be seen by others, so the refusal may name the flag
        // but not its value.
        EXPECT_EQ(error.find("visible-in-ps"), std::string::npos) << "a token is never repeated back";
    }
}

TEST_F(RoomServerConfigTest, Help_covers_the_rules_the_server_enforces)
{
    RoomServerConfig config;
    bool help = false;
    std::string error;
    // Asking for help counts as success, so a caller has to look at the help flag before using the
    // configuration.
    ASSERT_TRUE(ParseRoomServerArguments({"--help"}, config, help, error));
    EXPECT_TRUE(help);
    const std::string text = RoomServerHelpText();
    for (const char* topic :
         {"127.0.0.1", "--version", "--peer-timeout-ms", "--max-message-bytes", "--messages-per-second", "owner",
          "master", "moderator", "KOLVANE_ROOMS_MODERATOR_TOKENS", "dropped and counted", "removed", "SIGTERM", "20"}) {
        // This is a plain substring search, so rewording the help text can fail the test even when
        // the rule is still described.
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
    }
}

TEST_F(RoomServerConfigTest, The_limits_against_hostile_clients_are_settings_that_help_explains)
{
    struct Case
    {
        const char* flag;
        const char* value;
        // A pointer to member lets one loop check a different field for each flag; the field has
        // to be an int.
        int RoomServerConfig::*field;
        int expected;
    };
    const std::vector<Case> cases = {
        {"--joins-per-second", "5", &RoomServerConfig::joins_per_second, 5},
        {"--max-queued-output-bytes", "1048576", &RoomServerConfig::max_queued_output_bytes, 1 << 20},
        {"--forwards-per-second", "900", &RoomServerConfig::forwards_per_second, 900},
        {"--forward-burst", "1800", &RoomServerConfig::forward_burst, 1800},
        {"--bytes-per-second", "65536", &RoomServerConfig::bytes_per_second, 65536},
        {"--byte-burst", "131072", &RoomServerConfig::byte_burst, 131072},
        {"--flood-disconnect-ms", "2000", &RoomServerConfig::flood_disconnect_ms, 2000},
        {"--socket-buffer-bytes", "8388608", &RoomServerConfig::socket_buffer_bytes, 8 << 20},
        {"--max-connections-per-address", "8", &RoomServerConfig::max_connections_per_address, 8},
        {"--lobby-idle-timeout-ms", "30000", &RoomServerConfig::lobby_idle_timeout_ms, 30000},
        {"--moderator-backoff-ms", "500", &RoomServerConfig::moderator_backoff_ms, 500},
        {"--max-listed-property-bytes", "512", &RoomServerConfig::max_listed_property_bytes, 512},
        {"--log-summary-ms", "1000", &RoomServerConfig::log_summary_ms, 1000},
    };
    const std::string help_text = RoomServerHelpText();
    for (const auto& c : cases) {
        // A new configuration for each case keeps an earlier flag's value from hiding a later
        // failure.
        RoomServerConfig config;
        bool help = false;
        std::string error;
        ASSERT_TRUE(ParseRoomServerArguments({c.flag, c.value}, config, help, error)) << c.flag << ": " << error;
        EXPECT_EQ(config.*c.field, c.expected) << c.flag;
        EXPECT_NE(help_text.find(c.flag), std::string::npos) << c.flag;
    }
}

} // namespace
} // namespace engine
