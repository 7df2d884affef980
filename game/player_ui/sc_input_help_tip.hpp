#pragma once
// A one-time hint on a HUD button: its picture shows while the button is shown and the hint is armed; the first
// click (or long press) of the button while it is armed uses it up for good, remembered in the preference store
// under "IHT_" followed by the hint object's name. Per scene; the used state is kept across launches.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Input_Help_Tip : public engine::Component
{
    KV_COMPONENT(SC_Input_Help_Tip, engine::Component)
    KV_METHODS(KV_METHOD(DeActivate))

public:
    // the preference key of a hint is this followed by the hint object's name
    static constexpr const char* kKeyPrefix = "IHT_";

    // the hint ends on the button's click, else on its long press
    bool click = true;
    // the hint's picture
    engine::Ref<engine::Object> visual;
    // the control it points at
    engine::Ref<engine::Object> button;
    // whether the hint may show now (the player controller arms it)
    bool activate = true;

    KV_FIELDS(SC_Input_Help_Tip, click, visual, button, activate)

    void Awake() override;
    void Update() override;

    // ends the hint for good while it is armed
    void DeActivate();

    // the preference key of this hint
    std::string Key() const { return kKeyPrefix + GetObject().Name(); }
};

} // namespace TQ
