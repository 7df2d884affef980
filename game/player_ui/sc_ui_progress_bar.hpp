#pragma once
// SC_UI_Progress_Bar: a bar whose image fills by value against maximum (the HUD's health, stamina and speed bars),
// with an icon that takes the bar's colour. Lives with its template.

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Progress_Bar : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Progress_Bar, SC_UI_Element)

public:
    // the image with a fill amount
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> icon;

    // fills value / max; a maximum of 0 or less fills nothing (an empty record is not a full bar), and the fill
    // stays within 0..1
    virtual void SetValue(int value, int max);
    // colours the image and the icon
    void SetColor(const engine::Color& color);

    KV_FIELDS_DERIVED(SC_UI_Progress_Bar, SC_UI_Element, image, icon)
};

} // namespace TQ
