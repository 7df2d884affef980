#pragma once
// SC_Window: the component on the root of every window template. The window manager calls Activate when the window
// opens and DeActivate when it closes; the window's own buttons call Back, MainMenu and OpenWindow. Window classes
// rebuild what they show in Activate, since a window object lives, hidden between openings, until the scene ends.
// The base also fills inventory panels from the manager's inventory context (its filter and price factor),
// remembers the selected item of each panel, moves items between two lists, fills attribute lists from catalogue
// entries and names a panel's action button by the inventory mode.

#include <string>
#include <vector>

#include "core/so_object_info.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "missions_economy/class_inventory.hpp"
#include "player_ui/sc_ui_element.hpp"

namespace TQ {

class SC_UI_Inventory;
class SC_UI_Inventory_Item;
class SC_UI_List;

class SC_Window : public engine::Component
{
    KV_COMPONENT(SC_Window, engine::Component)
    KV_METHODS(KV_METHOD(Back), KV_METHOD(MainMenu), KV_METHOD(OpenWindow))

public:
    // the selected item of each inventory panel by panel index (null: none); rebuilt whenever panels are filled
    std::vector<ClassInventory::Item> select_inventory_item;

    // the window opens; nothing in the base
    virtual void Activate();
    // the window closes; nothing in the base
    virtual void DeActivate();
    // BackEvent, then closes to no window and saves the player record
    virtual void Back();
    // a hook run before Back closes; nothing in the base
    virtual void BackEvent();
    // a cell of panel inventory was selected or deselected; nothing in the base
    virtual void SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory);

    // saves the player record, leaves online play and returns to the main menu
    void MainMenu();
    // opens another window by its value
    void OpenWindow(int window);

    // inventories

    // fills panel i from list i of the context; a panel shows exactly when its list exists
    void LoadInventories(const std::vector<engine::Ref<SC_UI_Inventory>>& panels);
    // fills one panel from a list: the visible items the filter admits, the header with the slot count of a limited
    // list, the remembered selection, the weight line and the button state
    void LoadInventory(SC_UI_Inventory* panel, ClassInventory* inventory, int index, bool names,
                       SC_UI_Element::EnumSelectType select_type);
    // the one-panel form over the context's first list (read-only lists)
    void LoadInventory(SC_UI_Inventory* panel, bool names, SC_UI_Element::EnumSelectType select_type);
    // the number of lists of the context that exist
    static int InventoriesCount();
    // adds the item to `to` (warning on, notice off) and, when it was taken, removes it from `from`
    static bool MoveInventoryItem(ClassInventory* from, ClassInventory* to, const ClassInventory::Item& item);
    // every item cell's click: remembers the cell's item for its panel, then the hook
    void SelectInventoryItem(SC_UI_Inventory_Item* item, int inventory);
    // the list's header is the entry's name; one attribute row per attribute of the entry
    static void LoadObjectAttributes(SC_UI_List* list, SO_Object_Info* info);
    static void LoadItemAttributes(SC_UI_List* list, SC_UI_Inventory_Item* item);
    // the caption of a panel's action button by the inventory mode
    static std::string GetInventoryButtonName(const ClassInventory* inventory, const ClassInventory::ClassItem* item);
    // the selected item of a panel (null: none)
    ClassInventory::Item SelectedItem(int inventory) const;
};

} // namespace TQ
