#pragma once
// Declared ahead: an on-screen log of the development tools; it comes with the tools. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Tools {

class ToolLog : public engine::Component
{
    KV_COMPONENT(ToolLog, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<ToolLog> instance;

    void Awake() override { instance = this; }
};

} // namespace Tools
