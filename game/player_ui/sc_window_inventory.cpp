/*
 * Shows the lists of the Windows inventory context in panels and acts on the selected item by the
 * context's mode. A click goes through the base, which remembers the item, to
 * SelectInventoryItemEvent, which updates the panel and its button caption; ButtonInventory later
 * fetches that remembered item. Modes that change a shown list refill the panels afterwards, which
 * also rebuilds the remembered selection.
 */
#include "player_ui/sc_window_inventory.hpp"

#include "core/game.hpp"
#include "core/so_object_info.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

SC_UI_Inventory* SC_Window_Inventory::Panel(int inventory) const
{
    return Hud::At(inventories, inventory);
}

void SC_Window_Inventory::EnableJoystick(bool on)
{
    if (SC_Input* hud = SC_Input::Instance.Get()) {
        Hud::SetEnabled(hud->joystick.Get(), on);
    }
}

void SC_Window_Inventory::Activate()
{
    UpdateInventories();
    const Windows* windows = Windows::Instance.Get();
    // Counts the context's lists, not the panels: one list leaves the joystick working, two turn
    // it off.
    if (windows != nullptr && windows->inventories.size() > 1) {
        EnableJoystick(false);
    }
}

void SC_Window_Inventory::DeActivate()
{
    // Turned on whatever Activate did, so the number of lists at closing does not matter.
    EnableJoystick(true);
}

void SC_Window_Inventory::UpdateInventories()
{
    LoadInventories(inventories);
    for (const auto& panel : inventories) {
        if (SC_UI_Inventory* shown = panel.Get()) {
            shown->CheckEmptyList();
        }
    }
}

void SC_Window_Inventory::SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory)
{
    SC_UI_Inventory* panel = Panel(inventory);
    if (panel == nullptr || item == nullptr) {
        return;
    }
    // A cell without an item passes null to both calls, so the panel and the caption follow a
    // selection of nothing.
    panel->SelectItem(item->item.get());
    if (SC_UI_Button* action = panel->button.Get()) {
        action->SetText(GetInventoryButtonName(panel->inventory, item->item.get()));
    }
}

void SC_Window_Inventory::ButtonInventory(int inventory)
{
    // A copy of the pointer rather than a reference into the selection, which the refills below
    // rebuild.
    const ClassInventory::Item item = SelectedItem(inventory);
    const Windows* windows = Windows::Instance.Get();
    if (item == nullptr || windows == nullptr) {
        return;
    }
    switch (windows->inventory_type) {
    case Windows::EnumInventoryType::Inventory: {
        if (Player* player = Player::Instance.Get()) {
            player->UseInventoryItem(*item);
        }
        const SO_Object_Info* entry = item->Info();
        // Tested after the item is used; an entry with the Take button also closes the window, and
        // the refill below still runs on the closed window.
        if (entry != nullptr && entry->inventory_button == SO_Object_Info::EnumInventoryButton::Take) {
            Back();
        }
        UpdateInventories();
        break;
    }
    case Windows::EnumInventoryType::Move: {
        const auto count = windows->inventories.size();
        const auto from = static_cast<std::size_t>(inventory);
        // Panel 0 moves to list 1 and any other panel to list 0. With a single list, a move from
        // panel 0 has target 1 and fails the check below; a negative panel index turns into a huge
        // unsigned value and fails it too.
        const std::size_t to = inventory == 0 ? 1 : 0;
        if (from < count && to < count &&
            MoveInventoryItem(windows->inventories[from], windows->inventories[to], item)) {
            UpdateInventories();
        }
        break;
    }
    case Windows::EnumInventoryType::Shop:
        // the shop's list stays as it is: buying takes nothing from it
        if (Game* game = Game::Instance.Get()) {
            game->BuyProduct(*item);
        }
        break;
    case Windows::EnumInventoryType::Sell:
        if (Game* game = Game::Instance.Get()) {
            // Gets the pointer itself and the context's price factor, unlike BuyProduct, which
            // gets the item by dereference.
            game->SellProduct(item, windows->inventory_price_factor);
        }
        UpdateInventories();
        break;
    case Windows::EnumInventoryType::Service:
        break;
    }
}

void SC_Window_Inventory::ButtonInventorySmall(int inventory)
{
    (void)inventory;
}

} // namespace TQ
