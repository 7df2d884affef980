/*
 * Holds the behaviour windows share: going back, leaving for the main menu, and showing
 * inventories and attributes. The loaders take their lists from the Windows instance and fill a
 * panel with cells; a click on a cell reaches SelectInventoryItem, which remembers the item under
 * its list's index and then calls SelectInventoryItemEvent. SelectedItem reads that memory back.
 * The array behind it is sized by LoadInventories and the shorter LoadInventory, so the longer
 * LoadInventory relies on one of them having run.
 */
#include "player_ui/sc_window.hpp"

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/sc_localization.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/object.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_ui_attribute.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/windows.hpp"
#include "player_ui/windows_texts.hpp"

namespace TQ {

namespace {

// an attribute row fills its bar against this maximum
constexpr int kAttributeMax = 100;

// Gives null for a missing Windows instance, an index outside and an empty entry alike, so the
// caller needs a single check.
ClassInventory* ContextList(int index)
{
    const Windows* windows = Windows::Instance.Get();
    if (windows == nullptr || index < 0 || index >= static_cast<int>(windows->inventories.size())) {
        return nullptr;
    }
    return windows->inventories[static_cast<std::size_t>(index)];
}

} // namespace

void SC_Window::Activate() {}

void SC_Window::DeActivate() {}

void SC_Window::Back()
{
    // Called before the window manager goes back, so its work is done first.
    BackEvent();
    Windows::Back();
}

void SC_Window::BackEvent() {}

void SC_Window::SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory)
{
    (void)item;
    (void)inventory;
}

void SC_Window::MainMenu()
{
    if (Game* game = Game::Instance.Get()) {
        // Saved first, while the connection and the current scene are still in place.
        game->SaveData();
    }
    Network::Disconnect();
    SceneLoader::LoadScene(std::string(CoreFlowTexts::kMainMenuScene));
}

void SC_Window::OpenWindow(int window)
{
    Windows::OpenWindow(window);
}

// inventories

int SC_Window::InventoriesCount()
{
    const Windows* windows = Windows::Instance.Get();
    if (windows == nullptr) {
        return 0;
    }
    int count = 0;
    for (const ClassInventory* list : windows->inventories) {
        // Null entries hold a place in the array but do not count, so the result can be smaller
        // than the array's size.
        count += list != nullptr ? 1 : 0;
    }
    return count;
}

void SC_Window::LoadInventories(const std::vector<engine::Ref<SC_UI_Inventory>>& panels)
{
    // Sized before the cells are made, because SelectInventoryItem ignores an index outside this
    // array. Earlier selections are forgotten.
    select_inventory_item.assign(panels.size(), nullptr);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SC_UI_Inventory* panel = panels[i].Get();
        if (panel == nullptr) {
            continue;
        }
        ClassInventory* list = ContextList(static_cast<int>(i));
        if (list != nullptr) {
            LoadInventory(panel, list, static_cast<int>(i), false, SC_UI_Element::EnumSelectType::Select);
        }
        // Panel i shows list i, and a panel without a list is hidden: with two lists and three
        // panels, the third disappears.
        panel->Activate(list != nullptr);
    }
}

void SC_Window::LoadInventory(SC_UI_Inventory* panel, bool names, SC_UI_Element::EnumSelectType select_type)
{
    // Only the first list is shown here, so one remembered selection is enough; it is reset even
    // when there is no panel.
    select_inventory_item.assign(1, nullptr);
    if (panel == nullptr) {
        return;
    }
    const Windows* windows = Windows::Instance.Get();
    if (windows == nullptr || windows->inventories.empty()) {
        panel->Activate(false);
        return;
    }
    ClassInventory* list = windows->inventories.front();
    if (list != nullptr) {
        LoadInventory(panel, list, 0, names, select_type);
    }
    panel->Activate(list != nullptr);
}

void SC_Window::LoadInventory(SC_UI_Inventory* panel, ClassInventory* inventory, int index, bool names,
                              SC_UI_Element::EnumSelectType select_type)
{
    SC_UI_List* cells = panel != nullptr ? panel->list.Get() : nullptr;
    if (cells == nullptr || inventory == nullptr) {
        return;
    }
    const Windows* windows = Windows::Instance.Get();
    const float factor = windows != nullptr ? windows->inventory_price_factor : 1.0f;
    // Clearing keeps the selected position, which SelectCurrentElement below uses to select the
    // same place in the rebuilt list.
    cells->Clear();
    panel->inventory = inventory;
    const engine::Ref<SC_Window> self(this);
    for (const ClassInventory::Item& item : *inventory->items) {
        // Skipped items get no cell, so a cell's position can differ from its item's position in
        // the inventory. Go by the cell's item, not by its place in the list.
        if (item == nullptr || !item->IsVisible() || !Windows::FilterAdmits(*item)) {
            continue;
        }
        auto* cell = dynamic_cast<SC_UI_Inventory_Item*>(cells->AddElement(true, 0));
        if (cell == nullptr) {
            continue;
        }
        cell->SetItem(item, names, true, inventory->show_price, true, factor);
        const engine::Ref<SC_UI_Inventory_Item> held(cell);
        // The listener captures references rather than raw pointers and looks the window up at the
        // time of the click, doing nothing when there is none.
        cell->click_event.AddListener([self, held, index] {
            if (SC_Window* window = self.Get()) {
                window->SelectInventoryItem(held.Get(), index);
            }
        });
        cell->unselect = false;
        cell->select_type = select_type;
    }
    std::string header = inventory->header.Text();
    // A limited inventory shows its fill after the title: a size of 3 and a lenght of 20 add 3/20.
    if (inventory->limited) {
        header.append(" ").append(std::to_string(inventory->Size())).append("/").append(
            std::to_string(inventory->lenght));
    }
    cells->SetHeader(header);
    // Selecting waits until the loop is done, so that the cells exist and their listeners are
    // attached.
    cells->SelectCurrentElement(true);
    panel->UpdateWeightInfo();
    // State 0 is for a single list; with more, each list takes its index plus one, so the second
    // list gets state 2.
    panel->SetButtonState(InventoriesCount() > 1 ? index + 1 : 0);
}

bool SC_Window::MoveInventoryItem(ClassInventory* from, ClassInventory* to, const ClassInventory::Item& item)
{
    if (from == nullptr || to == nullptr || item == nullptr) {
        return false;
    }
    // The target must accept the item before the source gives it up, so a refused item stays where
    // it was.
    if (to->Add(item, true, false) != ClassInventory::EnumCheck::Successfull) {
        return false;
    }
    from->Remove(item);
    return true;
}

void SC_Window::SelectInventoryItem(SC_UI_Inventory_Item* item, int inventory)
{
    if (inventory < 0 || inventory >= static_cast<int>(select_inventory_item.size())) {
        return;
    }
    // Stored before the event, so SelectedItem already gives the new item there. A null cell
    // clears the memory and the event still follows.
    select_inventory_item[static_cast<std::size_t>(inventory)] = item != nullptr ? item->item : nullptr;
    SelectInventoryItemEvent(item, inventory);
}

ClassInventory::Item SC_Window::SelectedItem(int inventory) const
{
    // An index outside gives null, the same answer as a list with nothing selected.
    if (inventory < 0 || inventory >= static_cast<int>(select_inventory_item.size())) {
        return nullptr;
    }
    return select_inventory_item[static_cast<std::size_t>(inventory)];
}

void SC_Window::LoadObjectAttributes(SC_UI_List* list, SO_Object_Info* info)
{
    if (list == nullptr) {
        return;
    }
    // The header and rows are reset before info is checked, so nothing of the previous object
    // stays on display when there is none.
    list->SetHeader(info != nullptr ? info->Name() : std::string());
    list->Clear();
    if (info == nullptr) {
        return;
    }
    for (const SO_Object_Info::ClassAttribute& attribute : info->attributes) {
        // The attribute's type serves as the template number, so each type can have a row of its
        // own look.
        if (auto* row = dynamic_cast<SC_UI_Attribute*>(list->AddElement(true, static_cast<int>(attribute.type)))) {
            row->Set(attribute.title.Text(), attribute.value, kAttributeMax);
        }
    }
}

void SC_Window::LoadItemAttributes(SC_UI_List* list, SC_UI_Inventory_Item* item)
{
    // A missing cell, or a cell without an item, passes null on and so empties the list.
    LoadObjectAttributes(list, item != nullptr && item->item != nullptr ? item->item->Info() : nullptr);
}

std::string SC_Window::GetInventoryButtonName(const ClassInventory* inventory, const ClassInventory::ClassItem* item)
{
    const Windows* windows = Windows::Instance.Get();
    // Without a Windows instance the caption is chosen as for a plain inventory.
    const Windows::EnumInventoryType type =
        windows != nullptr ? windows->inventory_type : Windows::EnumInventoryType::Inventory;
    switch (type) {
    case Windows::EnumInventoryType::Inventory: {
        const SO_Object_Info* entry = item != nullptr ? item->Info() : nullptr;
        if (entry == nullptr) {
            return SC_Localization::Get(WindowsTexts::kUseBlock, WindowsTexts::kUseLine);
        }
        switch (entry->inventory_button) {
        case SO_Object_Info::EnumInventoryButton::Take:
            return SC_Localization::Get(WindowsTexts::kUseBlock, WindowsTexts::kTakeLine);
        case SO_Object_Info::EnumInventoryButton::Drop:
            return SC_Localization::Get(WindowsTexts::kUseBlock, WindowsTexts::kDropLine);
        case SO_Object_Info::EnumInventoryButton::Use:
            // Leaves only the inner switch and so reaches the use caption right below it.
            break;
        }
        return SC_Localization::Get(WindowsTexts::kUseBlock, WindowsTexts::kUseLine);
    }
    case Windows::EnumInventoryType::Move: {
        const Player* player = Player::Instance.Get();
        // Ownership is decided by address, not by content: only the player's own inventory object
        // gets the move caption. Without a player every list gets the take caption.
        const bool own = player != nullptr && inventory == &player->player_data.inventory;
        return SC_Localization::Get(WindowsTexts::kUseBlock, own ? WindowsTexts::kMoveLine : WindowsTexts::kTakeLine);
    }
    case Windows::EnumInventoryType::Shop:
        return SC_Localization::Get(WindowsTexts::kButtonsBlock, WindowsTexts::kBuyLine);
    case Windows::EnumInventoryType::Sell:
        return SC_Localization::Get(WindowsTexts::kButtonsBlock, WindowsTexts::kSellLine);
    case Windows::EnumInventoryType::Service:
        // A service has no caption of its own and falls to the use caption at the end.
        break;
    }
    return SC_Localization::Get(WindowsTexts::kUseBlock, WindowsTexts::kUseLine);
}

} // namespace TQ
