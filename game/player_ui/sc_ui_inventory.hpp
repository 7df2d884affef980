#pragma once
// SC_UI_Inventory: an inventory panel: a list of item cells, the selected item's name and attributes, the weight
// line of a weight-limited list and the action button. Lives with window templates; the windows fill it.

#include <vector>

#include "core/so_object_info.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/sc_ui_button.hpp"
#include "player_ui/sc_ui_element.hpp"
#include "player_ui/sc_ui_list.hpp"

namespace TQ {

class SC_UI_Inventory : public SC_UI_Element
{
    KV_COMPONENT(SC_UI_Inventory, SC_UI_Element)

public:
    // the selected item's name
    engine::Ref<engine::Text> item_name;
    // its parent object is the weight line
    engine::Ref<engine::Text> weight;
    // the item cells
    engine::Ref<SC_UI_List> list;
    // the attribute rows
    engine::Ref<SC_UI_List> list_attributes;
    // the action button
    engine::Ref<SC_UI_Button> button;
    engine::Ref<SC_UI_Button> button_small;
    // the list shown (borrowed from its owner while the window shows it)
    ClassInventory* inventory = nullptr;

    void Load(ClassInventory* shown) { inventory = shown; }
    // one attribute row per attribute, from template number type, with the localised title and the value of 100
    void LoadAttributes(const std::vector<SO_Object_Info::ClassAttribute>& attributes);
    // the item's name and attributes; the action button shows while the list has cells
    void SelectItem(const ClassInventory::ClassItem* item);
    // with no cells: no name, no attributes, no action button
    void CheckEmptyList();
    void SetButtonState(int index);
    // the weight line, shown for a weight-limited list
    void UpdateWeightInfo();

    KV_FIELDS_DERIVED(SC_UI_Inventory, SC_UI_Element, item_name, weight, list, list_attributes, button, button_small)
};

} // namespace TQ
