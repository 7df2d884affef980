#pragma once
// Declared ahead: the online lobby panel of the main menu; it comes with the online code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class NetworkLobby : public engine::Component
{
    KV_COMPONENT(NetworkLobby, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<NetworkLobby> Instance;

    void Awake() override { Instance = this; }
};

} // namespace TQ
