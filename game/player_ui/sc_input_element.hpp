#pragma once
// SC_Input_Element: the base of the HUD's input elements; shows and hides its object and rebuilds its layout one
// call later (after the texts of this frame are set). Lives with the HUD.

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Input_Element : public engine::Component
{
    KV_COMPONENT(SC_Input_Element, engine::Component)
    KV_METHODS(KV_METHOD(Activate), KV_METHOD(InvokeForceRebuildLayoutImmediate))

public:
    // sets the object's active state when it differs
    virtual void Activate(bool on);
    // schedules the layout rebuild as a delayed call of no delay
    void ForceRebuildLayoutImmediate();
    // rebuilds the layout of the element's own rectangle, when it has one
    void InvokeForceRebuildLayoutImmediate();

    KV_FIELDS(SC_Input_Element)
};

} // namespace TQ
