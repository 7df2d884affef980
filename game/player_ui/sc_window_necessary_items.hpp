#pragma once
// SC_Window_Necessary_Items: a read-only list of the items something requires (the inventory context's first list).
// Lives with its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Necessary_Items : public SC_Window
{
    KV_COMPONENT(SC_Window_Necessary_Items, SC_Window)

public:
    // the one panel
    engine::Ref<SC_UI_Inventory> inventory;

    void Activate() override;
    // the panel from the context's first list, with names and cells that cannot be selected
    void UpdateInventories();

    KV_FIELDS(SC_Window_Necessary_Items, inventory)
};

} // namespace TQ
