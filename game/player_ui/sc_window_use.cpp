/*
 * Opening captures the player's use target and loads its options into the round menu. Closing only
 * schedules InvokeDeActivate, which reads the menu's choice and passes it to the player if the
 * captured object is still his target.
 */
#include "player_ui/sc_window_use.hpp"

#include "core/so_object_info.hpp"
#include "engine/core/object.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"
#include "world/class_use.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

// The pointer leads into the usable object itself, so it must not be kept beyond that object's
// life.
ClassUse* SC_Window_Use::use() const
{
    SC_Use_Object* object = use_object.Get();
    return object != nullptr ? &object->use : nullptr;
}

void SC_Window_Use::Activate()
{
    SC_UI_Round_Menu* menu = round_menu.Get();
    const Player* player = Player::Instance.Get();
    use_object = player != nullptr ? player->CurrentUseObject() : nullptr;
    if (menu == nullptr) {
        return;
    }
    const ClassUse* record = use();
    // no target: an empty menu that chooses nothing
    menu->Load(record != nullptr ? *record : ClassUse());
    SO_Object_Info* info = nullptr;
    if (record != nullptr) {
        // A non-null record means use_object was resolved just above, so it can be dereferenced
        // here.
        if (const SC_Object_Pickup* pickup = use_object->GetObject().GetComponent<SC_Object_Pickup>()) {
            info = pickup->inventory_item.Info();
        }
    }
    if (engine::RectTransform* panel = menu->info.Get()) {
        Hud::SetActive(&panel->GetObject(), info != nullptr);
    }
    if (info != nullptr) {
        LoadObjectAttributes(menu->list_attributes.Get(), info);
    }
}

void SC_Window_Use::DeActivate()
{
    // The call goes by name, so the string must match the method registered with KV_METHOD in the
    // header.
    Invoke("InvokeDeActivate", 0.0f);
}

void SC_Window_Use::InvokeDeActivate()
{
    const SC_UI_Round_Menu* menu = round_menu.Get();
    const SC_UI_Round_Element* element = menu != nullptr ? menu->GetCurrentElement() : nullptr;
    Player* player = Player::Instance.Get();
    SC_Use_Object* object = use_object.Get();
    // Cleared before the checks so that every way out leaves no target behind; the local pointer
    // still serves the comparison.
    use_object = nullptr;
    // the target may have changed while the window was open: the choice belongs to the object it was made on
    if (element == nullptr || player == nullptr || object == nullptr || player->CurrentUseObject() != object) {
        return;
    }
    player->Use(element->index);
}

} // namespace TQ
