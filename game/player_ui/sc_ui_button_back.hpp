#pragma once
// SC_UI_Button_Back: the window manager's back buttons; a press closes the open window and saves the player record.

#include "engine/core/component.hpp"

namespace TQ {

class SC_UI_Button_Back : public engine::Component
{
    KV_COMPONENT(SC_UI_Button_Back, engine::Component)
    KV_METHODS(KV_METHOD(Back))

public:
    void Back();
};

} // namespace TQ
