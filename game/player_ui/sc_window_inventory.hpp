#pragma once
// SC_Window_Inventory: the inventory window: the player's inventory, a container beside it, a shop or a buyer, one
// panel per list of the manager's inventory context; each panel's action button uses, moves, buys or sells the
// selected item by the inventory mode. Lives with its window template.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Inventory : public SC_Window
{
    KV_COMPONENT(SC_Window_Inventory, SC_Window)
    KV_METHODS(KV_METHOD(ButtonInventory), KV_METHOD(ButtonInventorySmall), KV_METHOD(UpdateInventories))

public:
    // the panels in display order; the first shows the context's first list
    std::vector<engine::Ref<SC_UI_Inventory>> inventories;

    // refills every panel; with two lists the HUD's joystick rests while the window is open
    void Activate() override;
    void DeActivate() override;
    void UpdateInventories();
    void SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory) override;
    // the action button of panel inventory, by the inventory mode
    void ButtonInventory(int inventory);
    // a panel's second button; nothing to do
    void ButtonInventorySmall(int inventory);

    KV_FIELDS(SC_Window_Inventory, inventories)

private:
    SC_UI_Inventory* Panel(int inventory) const;
    static void EnableJoystick(bool on);
};

} // namespace TQ
