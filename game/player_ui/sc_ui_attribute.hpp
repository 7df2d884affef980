#pragma once
// SC_UI_Attribute: one attribute row of a catalogue entry (a title and a value, or a bar in place of the value).
// Lives with the attribute-row templates of windows.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"

namespace TQ {

class SC_UI_Attribute : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Attribute, SC_UI_Element)

public:
    engine::Ref<engine::Text> name;
    engine::Ref<engine::Text> value;
    engine::Ref<SC_UI_Progress_Bar> bar;

    // the title; then the bar filled by value against value_max, or, without a bar, the value with a leading "+"
    // when it is above 0
    void Set(const std::string& title, int amount, int value_max);
    // the value as the row shows it: "+5", "0", "-5"
    static std::string Format(int amount);

    KV_FIELDS_DERIVED(SC_UI_Attribute, SC_UI_Element, name, value, bar)
};

} // namespace TQ
