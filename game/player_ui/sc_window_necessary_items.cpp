/*
 * Refills its panel at each opening, then runs the empty-list check, which has to follow the fill.
 */
#include "player_ui/sc_window_necessary_items.hpp"

namespace TQ {

void SC_Window_Necessary_Items::Activate()
{
    UpdateInventories();
}

void SC_Window_Necessary_Items::UpdateInventories()
{
    SC_UI_Inventory* panel = inventory.Get();
    LoadInventory(panel, true, SC_UI_Element::EnumSelectType::Unselect);
    if (panel != nullptr) {
        panel->CheckEmptyList();
    }
}

} // namespace TQ
