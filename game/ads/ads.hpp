#pragma once
// Declared ahead: the ad manager, kept across scenes; absent while advertising is switched off. It comes with the
// advertising code; until then no ad is shown.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace M_Ads {

class Ads : public engine::Component
{
    KV_COMPONENT(Ads, engine::Component)

public:
    // the surviving manager
    static inline engine::Ref<Ads> Instance;

    // an interstitial, after the 3-second countdown that pauses the game when timer is true
    void ShowInterstitial(bool timer) { (void)timer; }

    void Awake() override { Instance = this; }
};

} // namespace M_Ads
