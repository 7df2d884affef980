/*
 * Fills one row: the title first, then the bar if the row has one, otherwise the number; widgets
 * that are not set are skipped.
 */
#include "player_ui/sc_ui_attribute.hpp"

namespace TQ {

std::string SC_UI_Attribute::Format(int amount)
{
    std::string text = std::to_string(amount);
    if (amount > 0) {
        text.insert(text.begin(), '+');
    }
    return text;
}

void SC_UI_Attribute::Set(const std::string& title, int amount, int value_max)
{
    if (engine::Text* label = name.Get()) {
        label->text = title;
    }
    if (SC_UI_Progress_Bar* fill = bar.Get()) {
        fill->SetValue(amount, value_max);
        // The bar replaces the number, whose text stays untouched.
        return;
    }
    if (engine::Text* number = value.Get()) {
        number->text = Format(amount);
    }
}

} // namespace TQ
