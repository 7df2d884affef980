#pragma once
// SC_UI_Base_Element: a widget with texts and images set by index (the HUD's wanted label, notifications). A text
// shows exactly when it is not empty, an image exactly when it has a sprite. Lives with its template.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Base_Element : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Base_Element, SC_UI_Element)

public:
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::Image>> images;

    // the component at that index; null when the index is outside the list or the component is gone
    engine::Text* GetText(int index) const;
    engine::Image* GetImage(int index) const;
    void SetText(const std::string& text, int index);
    void SetImage(const std::shared_ptr<engine::Sprite>& sprite, int index);

    KV_FIELDS_DERIVED(SC_UI_Base_Element, SC_UI_Element, texts, images)
};

} // namespace TQ
