#pragma once
// SC_Input_Edit_Element: a text that mirrors another every frame (a caption and its shadow). Lives with the HUD.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Edit_Element : public SC_Input_Element
{
    KV_COMPONENT(SC_Input_Edit_Element, SC_Input_Element)

public:
    class ClassEditText
    {
    public:
        // the text that shows
        engine::Ref<engine::Text> edit;
        // the text it shows
        engine::Ref<engine::Text> target;

        KV_FIELDS(ClassEditText, edit, target)
    };

    ClassEditText edit_text;

    void Update() override;

    KV_FIELDS_DERIVED(SC_Input_Edit_Element, SC_Input_Element, edit_text)
};

} // namespace TQ
