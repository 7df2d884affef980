// Player: the use targets. Each frame the search fills the slots (the camera ray's object, the trigger the man
// stands in, the object in use) and chooses the current use; the use button shows its option and the F key or the
// button runs it.
#include "player_ui/player.hpp"

#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/windows.hpp"
#include "world/class_use.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

SC_Use_Object* ObjectOf(const Player::ClassUse& slot)
{
    return dynamic_cast<SC_Use_Object*>(slot.use_script.Get());
}

// the slot's object when its use offers an available option
SC_Use_Object* Offered(const Player::ClassUse& slot, bool need_priority)
{
    SC_Use_Object* object = ObjectOf(slot);
    if (object == nullptr || (need_priority && !object->use.priority)) {
        return nullptr;
    }
    return object->use.GetAvailableIndex() >= 0 ? object : nullptr;
}

} // namespace

void Player::UseTriggerEnter(SC_Use_Object* object, int index)
{
    const SC_Man* man = player.Get();
    const engine::Collider* move_collider = man != nullptr ? man->collider_move.Get() : nullptr;
    if (object == nullptr || !object->activate || move_collider == nullptr || !move_collider->Enabled()) {
        return;
    }
    use_trigger.use_script = object;
    use_trigger.index = index;
}

void Player::UseTriggerExit(SC_Use_Object* object)
{
    if (object == nullptr || ObjectOf(use_trigger) != object) {
        return;
    }
    // an inventory window showing the object's inventory closes as the man walks away
    if (const Windows* windows = Windows::Instance.Get();
        windows != nullptr && windows->current_window == Windows::EnumWindow::Inventory) {
        const engine::Object* owner = object->use.owner.Get();
        const SC_Inventory* box = owner != nullptr ? owner->GetComponent<SC_Inventory>() : nullptr;
        if (box != nullptr && Windows::IsInventory(&box->inventory)) {
            Windows::OpenWindow(Windows::EnumWindow::None);
        }
    }
    use_trigger.use_script = nullptr;
}

namespace {

void Fill(Player::ClassUse& slot, SC_Use_Object* object, int index)
{
    slot.use_script = object;
    slot.index = index;
}

} // namespace

void Player::UseObject(SC_Use_Object* object, int index)
{
    Fill(use_object, object, index);
}

void Player::UseRaycast(SC_Use_Object* object, int index)
{
    Fill(use_raycast, object, index);
}

void Player::UseEquip(SC_Use_Object* object, int index)
{
    Fill(use_equip, object, index);
}

void Player::UsePickup(SC_Use_Object* object, int index)
{
    Fill(use_pickup, object, index);
}

void Player::UsePickupNull(SC_Use_Object* object)
{
    if (object != nullptr && ObjectOf(use_pickup) == object) {
        use_pickup.Reset();
    }
}

void Player::UpdateUseSearch()
{
    SC_Man* man = player.Get();
    if (man == nullptr) {
        return;
    }
    // the camera ray: 2 m from the man's shot point along the camera's view
    use_raycast.Reset();
    const SC_Camera* rig = SC_Camera::Instance.Get();
    const engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    const engine::Object* shot_point = man->controller.shot_point.Get();
    const Game* game = script_game.Get();
    if (camera != nullptr && shot_point != nullptr && game != nullptr) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(shot_point->transform.Position(), camera->GetTransform().Forward(), hit,
                                     kUseRayLength, game->physics.layer_mask.usable_objects,
                                     engine::QueryTriggerInteraction::Collide)) {
            engine::Collider* collider = hit.collider.Get();
            if (SC_Use_Object* found =
                    SC_Use_Object::FindFrom(collider != nullptr ? &collider->GetObject() : nullptr)) {
                use_raycast.use_script = found;
                use_raycast.index = -1;
            }
        }
    }
    // the trigger slot empties when the man's movement collider is off or the trigger's object is gone
    if (SC_Use_Object* object = ObjectOf(use_trigger)) {
        const engine::Collider* move_collider = man->collider_move.Get();
        const SC_Use_Trigger* trigger = object->detection.trigger.Get();
        const bool trigger_on = trigger == nullptr || trigger->GetObject().ActiveInHierarchy();
        if (move_collider == nullptr || !move_collider->Enabled() || !trigger_on || !object->activate) {
            use_trigger.Reset();
        }
    } else {
        use_trigger.Reset();
    }
    // the object in use; a vehicle's exit is the use of the man's seat
    if (ObjectOf(use_object) == nullptr) {
        use_object.Reset();
    }
    if (man->InVehicle()) {
        const SC_Vehicle* seat_vehicle = man->GetVehicle();
        const SC_Use_Trigger* exit = nullptr;
        if (seat_vehicle != nullptr && !seat_vehicle->door_places.empty()) {
            exit = seat_vehicle->door_places.front().trigger.Get();
        }
        use_object.use_script = exit != nullptr ? exit->use_object.Get() : nullptr;
        use_object.index = -1;
    }
    ChooseUse();
}

void Player::ChooseUse()
{
    // the current use: the ray's, then the trigger's object with priority; then carried, in use, ray, trigger, worn
    SC_Use_Object* chosen = Offered(use_raycast, true);
    if (chosen == nullptr) {
        chosen = Offered(use_trigger, true);
    }
    for (const ClassUse* slot : {&use_pickup, &use_object, &use_raycast, &use_trigger, &use_equip}) {
        if (chosen != nullptr) {
            break;
        }
        chosen = Offered(*slot, false);
    }
    use_current.use_script = chosen;
    use_current.index = chosen != nullptr ? chosen->use.GetCurrentAvailableIndex() : -1;
}

SC_Use_Object* Player::CurrentUseObject() const
{
    return ObjectOf(use_current);
}

TQ::ClassUse* Player::CurrentUse() const
{
    SC_Use_Object* object = CurrentUseObject();
    return object != nullptr ? &object->use : nullptr;
}

void Player::UpdateUseButton()
{
    SC_Man* man = player.Get();
    TQ::ClassUse* current = CurrentUse();
    const TQ::ClassUse::ClassOption* option = current != nullptr ? current->GetCurrentAvailableOption() : nullptr;
    bool usable = man != nullptr && option != nullptr && current->CanUse(man) && !man->IsArrested();
    if (usable && man->InVehicle()) {
        const SC_Vehicle* seat_vehicle = man->GetVehicle();
        usable = seat_vehicle == nullptr || seat_vehicle->magnitude() <= kUseVehicleSpeed;
    }
    activate_use = usable;
    SC_Input* hud = script_input.Get();
    if (hud == nullptr) {
        return;
    }
    if (engine::Button* button = hud->buttons.use.Get()) {
        Hud::SetActive(&button->GetObject(), usable && !hud->blocked_use);
    }
    if (usable) {
        Hud::ShowText(hud->use_info.Get(), option->visual.GetInputButtonText().Text());
    }
    // the hint on the use button is armed while the target offers more than one option
    if (SC_Input_Help_Tip* tip = hud->help_tips.use.Get()) {
        tip->activate = usable && current->GetAvailableOptionsLength() > 1;
    }
}

void Player::UsePlayer(int index)
{
    SC_Man* man = player.Get();
    SC_Use_Object* object = CurrentUseObject();
    UpdateUseButton();
    if (man == nullptr || object == nullptr || !activate_use) {
        return;
    }
    TQ::ClassUse& record = object->use;
    const int option_index = index >= 0 ? index : record.GetCurrentAvailableIndex();
    const TQ::ClassUse::ClassOption* option = record.GetOption(option_index);
    if (option == nullptr || !option->IsAvailable()) {
        return;
    }
    if (!option->actions.empty()) {
        use_object.use_script = object;
        use_object.index = option_index;
    }
    if (man->InVehicle() && ObjectOf(use_object) == object && option_index == 0) {
        // the seat's exit: getting out starts at the exit steps
        man->ExitVehicle();
        return;
    }
    man->UseObject(&record, option_index, 0);
}

} // namespace TQ
