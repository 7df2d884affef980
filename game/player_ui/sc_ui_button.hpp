#pragma once
// SC_UI_Button: a window button driven from code: a caption, an icon, a selection mark, a blocked colour and its own
// click event (raised by Pressed, which the platform button's click calls). Lives with window templates.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Button : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Button, SC_UI_Element)
    KV_METHODS(KV_METHOD(Pressed), KV_METHOD(SetText), KV_METHOD(ActivateImage))

public:
    engine::Ref<engine::Text> text;
    // the icon
    engine::Ref<engine::Image> image;
    // the selection mark
    engine::Ref<engine::Image> select;
    engine::Color color_normal = engine::Color(1, 1, 1, 1);
    engine::Color color_blocked = engine::Color(0.5f, 0.5f, 0.5f, 1);
    engine::Event<> click_event;

    // the caption, shown exactly when it is not empty
    void SetText(const std::string& caption);
    // the icon, shown exactly when there is a sprite
    void SetImage(const std::shared_ptr<engine::Sprite>& sprite);
    // unless blocked: selects the button and raises the click event
    void Pressed();
    // with unselect set, pressing a selected button deselects it; the mark shows the selection
    void Select(bool select_now) override;
    // the icon takes the blocked or the normal colour
    void Blocked(bool blocked_now) override;
    void ActivateImage(bool on);

    KV_FIELDS_DERIVED(SC_UI_Button, SC_UI_Element, text, image, select, color_normal, color_blocked, click_event)
};

} // namespace TQ
