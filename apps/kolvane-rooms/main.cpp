// kolvane-rooms: the room service of one region (see --help).
#include "engine/core/log.hpp"
#include "engine/net/server/room_server.hpp"
#include "engine/net/server/room_server_config.hpp"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Set by the handler and polled by the loop in main; volatile sig_atomic_t is the type a signal
// handler may portably write.
volatile std::sig_atomic_t stop_requested = 0;

void OnStopSignal(int)
{
    stop_requested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::RoomServerConfig config;
    bool show_help = false;
    std::string error;
    if (!engine::ParseRoomServerArguments(args, config, show_help, error)) {
        std::fprintf(stderr, "kolvane-rooms: %s\n", error.c_str());
        return 2;
    }
    if (show_help) {
        std::fputs(engine::RoomServerHelpText().c_str(), stdout);
        return 0;
    }

    // Both handlers go in before Start, so a stop signal that lands while the server starts is
    // kept and the loop below ends at once. sa_flags stays zero: without SA_RESTART an
    // interruptible blocking call returns early on the signal.
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    engine::RoomServer server(config);
    if (!server.Start(error)) {
        engine::Log::Error("kolvane-rooms: " + error);
        return 1;
    }
    while (stop_requested == 0) {
        // The wait returns early on traffic or on a signal.
        server.Service(10);
    }
    // Reached once the flag is set.
    server.Shutdown(1000);
    return 0;
}
