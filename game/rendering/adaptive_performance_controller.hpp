#pragma once
// Declared ahead: the thermal quality controller, which scales quality by the device's temperature through the
// options store; it comes with the rendering effects. Per scene; may be absent.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class AdaptivePerformanceController : public engine::Component
{
    KV_COMPONENT(AdaptivePerformanceController, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<AdaptivePerformanceController> Instance;

    // switches thermal quality scaling on or off
    void Activate(bool on) { (void)on; }

    void Awake() override { Instance = this; }
};

} // namespace TQ
