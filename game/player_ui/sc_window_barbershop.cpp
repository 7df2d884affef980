/*
 * Keeps two looks apart while the window is open: the current_ fields hold the record's look or
 * what was paid for since, while preview_color and the man's local setters hold what is being
 * tried on. Activate copies the record in, selecting a cell or a colour changes the preview, and
 * ButtonInventory charges the price and moves the choice into the current_ fields. DeActivate
 * writes those fields to the record, so a bought style or colour is not in the record until the
 * window closes through it.
 */
#include "player_ui/sc_window_barbershop.hpp"

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "core/so_object_info.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"

namespace TQ {

namespace {

// an entry of the Hairs_Beards collection of this type is a beard, of the other a hair style
constexpr int kBeardType = 1;

SC_Man* PlayerMan()
{
    const Player* player = Player::Instance.Get();
    return player != nullptr ? player->GetPlayer() : nullptr;
}

void SetCamera(int mode)
{
    if (SC_Camera* rig = SC_Camera::Instance.Get()) {
        rig->SetCamera(mode);
    }
}

} // namespace

void SC_Window_Barbershop::Activate()
{
    if (const Player* player = Player::Instance.Get()) {
        const PlayerData::Body& body = player->player_data.data.body;
        current_hairs = body.hairs;
        current_beard = body.beard;
        current_color = body.hairs_color;
    }
    // Must follow the copy from the record: Price adds color_price while the two colours differ,
    // so a preview left from an earlier visit would raise the price of the first style.
    preview_color = current_color;
    UpdateInventories();
    LoadColors();
    SetCamera(kBarbershopCamera);
}

void SC_Window_Barbershop::UpdateInventories()
{
    LoadInventories(inventories);
    for (const auto& panel : inventories) {
        if (SC_UI_Inventory* shown = panel.Get()) {
            shown->CheckEmptyList();
        }
    }
}

void SC_Window_Barbershop::LoadColors()
{
    SC_UI_List* colors = list_colors.Get();
    const Game* game = Game::Instance.Get();
    if (colors == nullptr || game == nullptr) {
        return;
    }
    colors->Clear();
    for (const engine::Color& color : game->unit.color_hairs) {
        // Cells are added in the order of color_hairs, so a cell's position is the colour's index,
        // which SelectElement below relies on for current_color.
        if (auto* cell = dynamic_cast<SC_UI_Inventory_Item*>(colors->AddElement(true, 0))) {
            cell->SetColor(color);
            cell->SetPrice(color_price);
        }
    }
    colors->SelectElement(current_color, true);
}

void SC_Window_Barbershop::SelectColor(int index)
{
    preview_color = index;
    if (SC_Man* man = PlayerMan()) {
        man->SetColorHairs_Local(index);
    }
}

void SC_Window_Barbershop::Preview(const ClassInventory::ClassItem& item)
{
    SC_Man* man = PlayerMan();
    const SO_Object_Info* entry = item.Info();
    if (man == nullptr || entry == nullptr || item.collection != LibraryCollection::Hairs_Beards) {
        return;
    }
    if (entry->type == kBeardType) {
        // Catalogue entry 21 becomes beard 0, which stands for no beard on the man and in the
        // record; entry 3 stays 3. ButtonInventory makes the same conversion, so the preview and
        // the purchase agree.
        man->SetBeard_Local(item.index == kNoBeardEntry ? 0 : item.index);
    } else {
        man->SetHairs_Local(item.index);
    }
    // Applied again after the style, so that the style being tried on is shown in the colour being
    // tried on.
    man->SetColorHairs_Local(preview_color);
}

void SC_Window_Barbershop::SelectInventoryItemEvent(SC_UI_Inventory_Item* item, int inventory)
{
    SC_UI_Inventory* panel = Hud::At(inventories, inventory);
    if (panel == nullptr || item == nullptr || item->item == nullptr) {
        return;
    }
    panel->SelectItem(item->item.get());
    if (SC_UI_Button* action = panel->button.Get()) {
        action->SetText(GetInventoryButtonName(panel->inventory, item->item.get()));
    }
    Preview(*item->item);
}

void SC_Window_Barbershop::ButtonInventory(int inventory)
{
    const ClassInventory::Item item = SelectedItem(inventory);
    const SO_Object_Info* entry = item != nullptr ? item->Info() : nullptr;
    if (entry == nullptr) {
        return;
    }
    // Taken before current_color changes below, since the surcharge depends on the difference.
    // With color_price 5, a style of 20 costs 25 in a new colour and 20 in the current one.
    const int price = Price(entry->price);
    // a refusal shows the money warning and records nothing
    if (!ClassMoney::Check(price)) {
        return;
    }
    if (entry->type == kBeardType) {
        current_beard = item->index == kNoBeardEntry ? 0 : item->index;
    } else {
        current_hairs = item->index;
    }
    // From here the two colours are equal, so the next style bought in this colour carries no
    // surcharge.
    current_color = preview_color;
    ClassMoney::Add(-price, true);
}

void SC_Window_Barbershop::DeActivate()
{
    if (Player* player = Player::Instance.Get()) {
        PlayerData::Body& body = player->player_data.data.body;
        body.hairs = current_hairs;
        body.beard = current_beard;
        body.hairs_color = current_color;
    }
    // the replicated setters put the bought look on the man (and on his copies online), over any preview
    if (SC_Man* man = PlayerMan()) {
        man->SetHairs(current_hairs);
        man->SetBeard(current_beard);
        man->SetColorHairs(current_color);
    }
    SetCamera(kFootCamera);
}

} // namespace TQ
