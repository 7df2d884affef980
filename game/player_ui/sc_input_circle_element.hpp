#pragma once
// SC_Input_Circle_Element: one option of the radial use element: its index among the use target's options, its
// picture and title, and the click bound in the editor. Lives with the HUD.

#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Circle_Element : public SC_Input_Element
{
    KV_COMPONENT(SC_Input_Circle_Element, SC_Input_Element)
    KV_METHODS(KV_METHOD(Click), KV_METHOD(Use))

public:
    // a use option index
    int index = 0;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Event<> event_click;

    void Click() { event_click.Invoke(); }
    // uses option index of the current use target, through the HUD's use handler
    void Use();

    KV_FIELDS_DERIVED(SC_Input_Circle_Element, SC_Input_Element, index, image, text, event_click)
};

} // namespace TQ
