/*
 * Fills the panel's widgets from a borrowed inventory and a selected item. SelectItem() passes the
 * item's attributes to LoadAttributes(), which rebuilds the rows; CheckEmptyList() blanks the same
 * widgets once the cell list is empty. Widgets that are not wired are skipped, so a panel may
 * leave some out.
 */
#include "player_ui/sc_ui_inventory.hpp"

#include "engine/core/object.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/sc_ui_attribute.hpp"

namespace TQ {

namespace {

// an attribute row fills its bar against this maximum
constexpr int kAttributeMax = 100;

} // namespace

void SC_UI_Inventory::LoadAttributes(const std::vector<SO_Object_Info::ClassAttribute>& attributes)
{
    SC_UI_List* rows = list_attributes.Get();
    if (rows == nullptr) {
        return;
    }
    rows->Clear();
    for (const SO_Object_Info::ClassAttribute& attribute : attributes) {
        // The attribute's type picks the row template; a type outside the list's template array
        // falls back to its default element.
        SC_UI_Element* row = rows->AddElement(true, static_cast<int>(attribute.type));
        // The cast also fails on a null row; a row of another widget type stays in the list but is
        // not filled.
        if (auto* shown = dynamic_cast<SC_UI_Attribute*>(row)) {
            shown->Set(attribute.title.Text(), attribute.value, kAttributeMax);
        }
    }
}

void SC_UI_Inventory::SelectItem(const ClassInventory::ClassItem* item)
{
    SO_Object_Info* entry = item != nullptr ? item->Info() : nullptr;
    if (engine::Text* label = item_name.Get()) {
        label->text = entry != nullptr ? entry->Name() : std::string();
    }
    const SC_UI_List* cells = list.Get();
    if (SC_UI_Button* action = button.Get()) {
        // Depends on the cells, not on the item: with cells present the button shows even when the
        // item is null.
        action->Activate(cells != nullptr && !cells->IsEmpty());
    }
    LoadAttributes(entry != nullptr ? entry->attributes : std::vector<SO_Object_Info::ClassAttribute>());
}

void SC_UI_Inventory::CheckEmptyList()
{
    const SC_UI_List* cells = list.Get();
    if (cells == nullptr || !cells->IsEmpty()) {
        return;
    }
    if (SC_UI_List* rows = list_attributes.Get()) {
        rows->Clear();
    }
    if (engine::Text* label = item_name.Get()) {
        label->text.clear();
    }
    if (SC_UI_Button* action = button.Get()) {
        action->Activate(false);
    }
}

void SC_UI_Inventory::SetButtonState(int index)
{
    if (SC_UI_Button* action = button.Get()) {
        action->SetState(index);
    }
}

void SC_UI_Inventory::UpdateWeightInfo()
{
    engine::Text* label = weight.Get();
    if (label == nullptr) {
        return;
    }
    const bool limited = inventory != nullptr && inventory->weight_limited;
    if (engine::Transform* line = label->GetTransform().Parent()) {
        Hud::SetActive(&line->GetObject(), limited);
    }
    // Without an inventory the line is hidden and its old text left alone.
    if (inventory != nullptr) {
        label->text = inventory->GetWeightText();
    }
}

} // namespace TQ
