/*
 * SetItem() stores the item and pushes each part through its own setter; a part not asked for gets
 * an empty value, and the price and weight setters hide their widgets at 0. Select() is separate:
 * it changes only the flag and the mark and then tells the listeners.
 */
#include "player_ui/sc_ui_inventory_item.hpp"

#include <cstdio>

#include "core/so_object_info.hpp"
#include "player_ui/hud_shared.hpp"

namespace TQ {

std::string SC_UI_Inventory_Item::PriceText(int price)
{
    return std::to_string(price) + "$";
}

std::string SC_UI_Inventory_Item::WeightText(float weight)
{
    char buffer[32];
    // %g drops trailing zeros, so 2.0 shows as "2" and 1.50 as "1.5".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(weight));
    return buffer;
}

void SC_UI_Inventory_Item::SetItem(const ClassInventory::Item& shown, bool name, bool icon, bool price,
                                   bool weight, float price_factor)
{
    item = shown;
    SO_Object_Info* entry = item != nullptr ? item->Info() : nullptr;
    // With no entry the same setters run with empty values, so a reused cell drops the previous
    // item's name, price and weight.
    if (entry == nullptr) {
        SetName("");
        SetPrice(0);
        SetWeight(0.0f);
        SetImage(nullptr);
        return;
    }
    SetName(name ? entry->Name() : std::string());
    SetPrice(price ? entry->Price(price_factor) : 0);
    SetWeight(weight ? entry->weight : 0.0f);
    SetImage(icon ? entry->Icon() : nullptr);
    if (entry->color != engine::Color(1, 1, 1, 1)) {
        SetColor(entry->color);
    }
}

void SC_UI_Inventory_Item::SetName(const std::string& name)
{
    Hud::ShowText(text_name.Get(), name);
}

void SC_UI_Inventory_Item::SetPrice(int price)
{
    engine::Text* label = text_price.Get();
    if (label == nullptr) {
        return;
    }
    Hud::SetEnabled(label, price > 0);
    label->text = PriceText(price);
}

void SC_UI_Inventory_Item::SetWeight(float weight)
{
    engine::Text* label = text_weight.Get();
    if (label == nullptr) {
        return;
    }
    if (engine::Transform* badge = label->GetTransform().Parent()) {
        // The parent object is switched, not just the text, so whatever else hangs under it goes
        // too.
        Hud::SetActive(&badge->GetObject(), weight > 0.0f);
    }
    label->text = WeightText(weight);
}

void SC_UI_Inventory_Item::SetImage(const std::shared_ptr<engine::Sprite>& sprite)
{
    Hud::ShowImage(image_icon.Get(), sprite);
}

void SC_UI_Inventory_Item::SetColor(const engine::Color& color)
{
    if (engine::Image* swatch = image_color.Get()) {
        Hud::SetEnabled(swatch, true);
        swatch->color = color;
    }
}

void SC_UI_Inventory_Item::Select(bool select_now)
{
    if (select_type == EnumSelectType::Unselect) {
        return;
    }
    // Switch ignores the argument: a cell already selected becomes unselected even on
    // Select(true).
    selected = select_type == EnumSelectType::Switch ? !selected : select_now;
    Hud::SetEnabled(image_select.Get(), selected);
    // Raised last, so listeners read the new flag.
    click_event.Invoke();
}

} // namespace TQ
