/*
 * Formats the slider's value each frame and writes it to the text only when the result differs
 * from what is shown.
 */
#include "player_ui/sc_ui_slider.hpp"

#include <cstdio>

namespace TQ {

std::string SC_UI_Slider::Format(float value, EnumTextType type)
{
    char buffer[32];
    // The enum's number is the precision itself, so 0.456 with f2 gives 0.46.
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(type), static_cast<double>(value));
    return buffer;
}

void SC_UI_Slider::Update()
{
    const engine::Slider* source = slider.Get();
    engine::Text* shown = text.Get();
    if (source == nullptr || shown == nullptr) {
        return;
    }
    std::string value = Format(source->Value(), text_type);
    if (shown->text != value) {
        shown->text = std::move(value);
    }
}

} // namespace TQ
