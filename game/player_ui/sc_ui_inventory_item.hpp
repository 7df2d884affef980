#pragma once
// SC_UI_Inventory_Item: one item cell of an inventory panel: name, price, weight badge, icon, selection mark and
// tint swatch of a catalogue item. Lives with the cell templates of windows.

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Inventory_Item : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Inventory_Item, SC_UI_Element)

public:
    engine::Ref<engine::Text> text_name;
    engine::Ref<engine::Text> text_price;
    // its parent object is the weight badge
    engine::Ref<engine::Text> text_weight;
    engine::Ref<engine::Image> image_icon;
    // the selection mark
    engine::Ref<engine::Image> image_select;
    // the tint swatch
    engine::Ref<engine::Image> image_color;
    engine::Ref<engine::Button> button_select;
    // the item shown: the list's own item object, so that an action on the cell acts on that very entry
    ClassInventory::Item item;
    engine::Event<> click_event;

    // shows the item's entry: each part only when asked for, the price times the factor truncated toward zero,
    // and the swatch when the entry's tint is not white
    void SetItem(const ClassInventory::Item& shown, bool name, bool icon, bool price, bool weight,
                 float price_factor);
    void SetName(const std::string& name);
    // shown above 0, as the price followed by "$"
    void SetPrice(int price);
    // the badge shown above 0
    void SetWeight(float weight);
    void SetImage(const std::shared_ptr<engine::Sprite>& sprite);
    void SetColor(const engine::Color& color);
    // Unselect cells ignore it; Switch toggles, Select takes the value; the mark follows and the click event is
    // raised on selection and deselection alike
    void Select(bool select_now) override;
    engine::Button* GetButton() const { return button_select.Get(); }

    // the texts the cell shows: "7$", "1.5"
    static std::string PriceText(int price);
    static std::string WeightText(float weight);

    KV_FIELDS_DERIVED(SC_UI_Inventory_Item, SC_UI_Element, text_name, text_price, text_weight, image_icon,
                      image_select, image_color, button_select, click_event)
};

} // namespace TQ
