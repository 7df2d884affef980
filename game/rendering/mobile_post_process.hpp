#pragma once
// Declared ahead: the configurable post-process chain on the main camera (bloom, vignette, colour grading). The
// camera rig reads only whether it is enabled and the HUD's test panel switches it on and off; the chain's passes
// come with the rendering effects. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class MobilePostProcess : public engine::Component
{
    KV_COMPONENT(MobilePostProcess, engine::Component)

public:
    // enables or disables the chain
    void Activate(bool activate) { SetEnabled(activate); }
};

} // namespace TQ
