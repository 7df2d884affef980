#pragma once
// SC_UI_Warning: a warning strip of the window manager; its text shows exactly when it is not empty. Lives with the
// world scene's window layer.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Warning : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Warning, SC_UI_Element)

public:
    engine::Ref<engine::Text> text_warning;

    void SetText(const std::string& text);

    KV_FIELDS_DERIVED(SC_UI_Warning, SC_UI_Element, text_warning)
};

} // namespace TQ
