/*
 * Runs a visit to a shop or buyer. The player's collider entering calls Load, which makes this the
 * current establishment, listens for the windows closing and raises load_event; a shop or buyer
 * then opens its inventory window if active. Walking out or closing the windows leads to UnLoad,
 * which undoes this. The listener id is shared by Load, UnLoad and OnDestroy, with 0 meaning not
 * subscribed, so a repeated Load does not subscribe twice.
 */
#include "missions_economy/sc_establishment.hpp"

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "missions_economy/sc_buyer.hpp"
#include "missions_economy/sc_shop.hpp"
#include "player_ui/player.hpp"
#include "player_ui/windows.hpp"
#include "world/sc_inventory.hpp"

namespace TQ {

void SC_Establishment::Start()
{
    if (engine::Transform* child = GetObject().transform.Find(kTriggerName)) {
        trigger = &child->GetObject();
    }
}

void SC_Establishment::OnDestroy()
{
    if (windows_closed_listener != 0) {
        if (Windows* windows = Windows::Instance.Get()) {
            windows->on_windows_closed.Unsubscribe(windows_closed_listener);
        }
        windows_closed_listener = 0;
    }
    // Only the current establishment clears the slot and the windows; if another has taken over,
    // its visit goes on undisturbed.
    if (Game::GetEstablishment() == this) {
        Game::SetEstablishment(nullptr);
        // the open window lists this establishment's goods: it closes with them, and the lists go even when
        // another window took its place, so an interior dropped with its counter leaves no window on a dead list
        Windows::OpenWindow(Windows::EnumWindow::None);
        Windows::ClearInventories();
    }
}

void SC_Establishment::Load()
{
    Game::SetEstablishment(this);
    if (Windows* windows = Windows::Instance.Get(); windows != nullptr && windows_closed_listener == 0) {
        // The callback holds a Ref instead of a bare this, so a signal arriving after the
        // establishment is gone does nothing.
        engine::Ref<SC_Establishment> self(this);
        windows_closed_listener = windows->on_windows_closed.Subscribe([self] {
            if (SC_Establishment* establishment = self.Get()) {
                establishment->OnWindowsClosed();
            }
        });
    }
    load_event.Invoke();
}

void SC_Establishment::UnLoad()
{
    if (Game::GetEstablishment() == this) {
        Game::SetEstablishment(nullptr);
    }
    // Unsubscribing comes before the window is closed below, so a closing signal raised by that
    // step cannot call UnLoad again.
    if (windows_closed_listener != 0) {
        if (Windows* windows = Windows::Instance.Get()) {
            windows->on_windows_closed.Unsubscribe(windows_closed_listener);
        }
        windows_closed_listener = 0;
    }
    Windows::OpenWindow(Windows::EnumWindow::None);
    un_load_event.Invoke();
}

void SC_Establishment::OnWindowsClosed()
{
    UnLoad();
}

bool SC_Establishment::Sell(const ClassInventory::ClassItem& item, float factor)
{
    (void)item;
    (void)factor;
    return false;
}

bool SC_Establishment::IsPlayerCollider(const engine::Collider* other)
{
    const Player* player = Player::Instance.Get();
    const SC_Man* man = player != nullptr ? player->GetPlayer() : nullptr;
    if (other == nullptr || man == nullptr) {
        return false;
    }
    // The walk climbs from the collider's object to the root, so a collider nested several levels
    // below the man still counts as the player.
    for (const engine::Object* object = &other->GetObject(); object != nullptr; object = object->Parent()) {
        if (object == &man->GetObject()) {
            return true;
        }
    }
    return false;
}

void SC_Establishment::PlayerEnter(engine::Collider* other)
{
    if (IsPlayerCollider(other)) {
        Load();
    }
}

void SC_Establishment::PlayerExit(engine::Collider* other)
{
    if (IsPlayerCollider(other)) {
        UnLoad();
    }
}

void SC_Establishment::Activate(bool value)
{
    // The flag is stored even when no trigger was found, and SC_Shop and SC_Buyer read it before
    // opening their window.
    activate = value;
    if (engine::Object* object = trigger.Get()) {
        object->SetActive(value);
    }
}

SC_Man* SC_Establishment::GetStaff(int index) const
{
    (void)index;
    return nullptr;
}

// shop

void SC_Shop::Load()
{
    // The base part runs even when inactive, so the establishment becomes current and load_event
    // is raised; only the window is held back.
    SC_Establishment::Load();
    if (activate) {
        Windows::OpenInventory(Windows::EnumInventoryMode::Shop, GetInventory(), 1.0f);
    }
}

ClassInventory* SC_Shop::GetInventory() const
{
    SC_Inventory* stock = GetObject().GetComponent<SC_Inventory>();
    // The pointer leads into the component itself, so it is valid only as long as that component
    // lives.
    return stock != nullptr ? &stock->inventory : nullptr;
}

// buyer

void SC_Buyer::Load()
{
    SC_Establishment::Load();
    if (!activate) {
        return;
    }
    if (Player* player = Player::Instance.Get()) {
        // The filter goes by address, so it must outlive the window's use of it. With a
        // price_factor of 0.5, an item priced 15 pays 7.
        Windows::OpenInventory(Windows::EnumInventoryMode::Sell, player->GetPlayerInventory(), &filter, price_factor);
    }
}

} // namespace TQ
