#pragma once
// SC_Input_Base_Element: an input element with texts and images set by index (the HUD's help windows). A text shows
// exactly when it is not empty, an image exactly when it has a sprite; an index outside a list sets nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_element.hpp"

namespace TQ {

class SC_Input_Base_Element : public SC_Input_Element
{
    KV_COMPONENT(SC_Input_Base_Element, SC_Input_Element)

public:
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::Image>> images;

    // with rebuild_layout, a text that changes what is shown schedules a layout rebuild
    void SetText(const std::string& text, int index, bool rebuild_layout);
    void SetImage(const std::shared_ptr<engine::Sprite>& sprite, int index);
    engine::Text* GetText(int index) const;
    engine::Image* GetImage(int index) const;

    KV_FIELDS_DERIVED(SC_Input_Base_Element, SC_Input_Element, texts, images)
};

} // namespace TQ
