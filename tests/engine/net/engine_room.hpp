#pragma once
// This process's engine, through the Net facade, and one more member in a room of a server on a free loopback
// port: what tests of game objects' named messages need. The fixture installs Net (and what else it needs) first.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/loop.hpp"
#include "engine/net/net.hpp"
#include "tests/engine/net/net_test_support.hpp"

namespace engine::net_test {

class EngineRoom
{
public:
    std::unique_ptr<RoomServer> server;
    // the other member
    std::unique_ptr<TestClient> other;

    // Starts the server, puts the engine's client into a new room and the other member into it.
    ::testing::AssertionResult OpenRoom(const std::string& room, const std::string& own_name,
                                        const std::string& other_name)
    {
        enet_initialize();
        RoomServerConfig config;
        config.port = 0;
        config.game_version = kVersion;
        config.room_list_interval_ms = 0;
        server = std::make_unique<RoomServer>(config);
        std::string error;
        if (!server->Start(error)) {
            return ::testing::AssertionFailure() << "the server does not start: " << error;
        }
        const std::string address = "127.0.0.1:" + std::to_string(server->Port());
        Net::Configure({});
        if (!Net::Client().ConnectToAddress(address, kVersion, own_name) ||
            !Pump([] { return Net::Client().InLobby(); }) || !Net::Client().CreateRoom(room, {}) ||
            !Pump([] { return Net::Client().InRoom(); })) {
            return ::testing::AssertionFailure() << own_name << " did not get into " << room;
        }
        other = std::make_unique<TestClient>();
        if (!(*other)->ConnectToAddress(address, kVersion, other_name) || !Pump([&] { return (*other)->InLobby(); }) ||
            !(*other)->JoinRoom(room) ||
            !Pump([&] { return (*other)->InRoom() && Net::Client().Members().size() == 2; })) {
            return ::testing::AssertionFailure() << other_name << " did not get into " << room;
        }
        return ::testing::AssertionSuccess();
    }

    void CloseRoom()
    {
        other.reset();
        Net::Reset();
        server.reset();
        enet_deinitialize();
    }

    // Frames (the engine services its client in each) with the server and the other member serviced, until the
    // condition holds or a few seconds pass.
    bool Pump(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            Loop::Step(0.02);
            server->Service(0);
            if (other) {
                (*other)->Service();
            }
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

} // namespace engine::net_test
