#pragma once
// SC_Window_Barbershop: hair styles, beards and hair colours with their prices and a preview on the player's man.
// A style and a colour are recorded only when they are paid for; closing the window writes what was bought into
// the player record and puts on the man the record's look, so whatever was only previewed goes. Lives with its
// window template.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Barbershop : public SC_Window
{
    KV_COMPONENT(SC_Window_Barbershop, SC_Window)
    KV_METHODS(KV_METHOD(ButtonInventory), KV_METHOD(SelectColor), KV_METHOD(UpdateInventories))

public:
    // the catalogue index of the beard entry that means no beard
    static constexpr int kNoBeardEntry = 21;
    // the camera rig's modes: facing the man, and the first foot mode
    static constexpr int kBarbershopCamera = 7;
    static constexpr int kFootCamera = 0;

    // the style panels
    std::vector<engine::Ref<SC_UI_Inventory>> inventories;
    // the hair colours
    engine::Ref<SC_UI_List> list_colors;
    // the price of a colour change
    int color_price = 5;
    // the look bought in this visit (the record's look when nothing is bought)
    int current_hairs = 0;
    int current_beard = 0;
    int current_color = 0;
    // the colour chosen in the list, bought with the next style
    int preview_color = 0;

    void Activate() override;
    void DeActivate() override;
    void UpdateInventories();
    // one cell per hair colour with the colour's price, the current one chosen
    void LoadColors();
    void SelectColor(int index);
    // previews the style on the man
    void SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory) override;
    // buys the selected style of the panel, with the chosen colour when it differs from the current one
    void ButtonInventory(int inventory);
    // the price of a style entry with the chosen colour
    int Price(int style_price) const { return style_price + (preview_color != current_color ? color_price : 0); }

    KV_FIELDS(SC_Window_Barbershop, inventories, list_colors, color_price)

private:
    void Preview(const ClassInventory::ClassItem& item);
};

} // namespace TQ
