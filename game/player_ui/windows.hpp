#pragma once
// Declared ahead: the window manager; its windows come with the interface's own code. Per scene.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class Windows : public engine::Component
{
    KV_COMPONENT(Windows, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Windows> Instance;

    void Awake() override { Instance = this; }

    // warnings
    // Shows a text on warning strip index for the warning time (3 seconds); every caller uses strip 1 with a line
    // of the localisation block "warnings". No effect until the strips come with the window manager.
    void OpenWarning(int index, const std::string& text)
    {
        (void)index;
        (void)text;
    }
};

} // namespace TQ
