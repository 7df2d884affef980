#pragma once
// Declared ahead: the static facade of online play (the online flag, connection queries, disconnect). The
// connection queries answer from the engine's room client; until the online code comes, nothing here connects it
// and Disconnect does nothing. Per scene (the component), the flag across scenes.

#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/net/net.hpp"

namespace TQ {

class Network : public engine::Component
{
    KV_COMPONENT(Network, engine::Component)

public:
    static constexpr std::string_view Version = "Kolvane_V1";
    static constexpr int UpdateVersion = 5;
    static constexpr int MaxPlayers = 32;
    static constexpr int MaxNameCharacters = 20;

    // the one of the current scene, published when it is created
    static inline engine::Ref<Network> Instance;
    // the online flag: set when a room is joined from the lobby, cleared by the main menu for single player
    static inline bool Activate = false;

    // connected to the room service
    static bool Connected() { return engine::Net::Client().IsConnected(); }
    // in a room
    static bool InRoom() { return engine::Net::Client().InRoom(); }
    // this client is the room's master
    static bool Server() { return engine::Net::Client().IsMasterClient(); }
    // connected and the scene's network component has its network view
    static bool IsNetwork() { return false; }
    static void Disconnect() {}
    static void SendMassage(const std::string& text) { (void)text; }

    void Awake() override { Instance = this; }
};

} // namespace TQ
