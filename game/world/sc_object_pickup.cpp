#include "world/sc_object_pickup.hpp"

#include <memory>

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

void SC_Object_Pickup::Awake()
{
    use = GetComponent<SC_Use_Object>();
}

engine::Transform& SC_Object_Pickup::MovedTransform()
{
    engine::Object* moved = root.Get();
    return moved != nullptr ? moved->transform : GetTransform();
}

void SC_Object_Pickup::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)state;
    if (record == nullptr || man == nullptr || !record->HasOption(index)) {
        return;
    }
    const std::string option = record->options[static_cast<std::size_t>(index)].name;
    if (option == kPickUp) {
        man->PickupObject(this);
        if (record->GetOption(kUse) != nullptr) {
            record->SetIndex(record->GetOptionIndex(kUse));
        }
    } else if (option == kDrop) {
        man->DropObject();
    } else if (option == kToInventory) {
        // an item the inventory refuses stays in the world
        if (man->GetInventory().Add(std::make_shared<ClassInventory::ClassItem>(inventory_item), true, true) ==
            ClassInventory::EnumCheck::Successfull) {
            man->ResetPickupObject(this);
            engine::Destroy(&GetObject());
            return;
        }
    }
    HideButtons(record, man);
}

bool SC_Object_Pickup::Use(std::string_view option_name, SC_Man* man)
{
    SC_Use_Object* usable = use.Get();
    if (usable == nullptr || usable->use.GetOption(option_name) == nullptr) {
        return false;
    }
    Use(&usable->use, usable->use.GetOptionIndex(option_name), man, ClassUse::EnumState::Start);
    return true;
}

void SC_Object_Pickup::HideButtons(ClassUse* record, SC_Man* man)
{
    if (record == nullptr) {
        return;
    }
    const bool carried = man != nullptr && man->GetPickUp() == this;
    for (ClassUse::ClassOption& option : record->options) {
        if (option.name == kPickUp) {
            option.hide = carried;
        } else if (option.name == kDrop) {
            option.hide = !carried;
        }
        for (const ClassUse::ClassHideButton& button : hide_buttons) {
            if (button.name == option.name) {
                option.hide = carried ? button.hide : !button.hide;
            }
        }
    }
}

void SC_Object_Pickup::PickUp(bool activate)
{
    engine::Transform& moved = MovedTransform();
    if (auto* body = moved.GetObject().GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(activate);
    }
    if (auto* collider = moved.GetObject().GetComponent<engine::Collider>()) {
        collider->SetEnabled(!activate);
    }
    if (SC_Use_Object* usable = use.Get()) {
        usable->ActivateDetecion(!activate);
    }
}

void SC_Object_Pickup::PickUp(bool activate, engine::Transform* point)
{
    PickUp(activate);
    if (activate && point != nullptr) {
        Functions::SetParent(MovedTransform(), point);
    }
}

void SC_Object_Pickup::ToCargo(SC_Cargo* holder)
{
    cargo = holder;
    if (SC_Use_Object* usable = use.Get()) {
        usable->ActivateDetecion(holder == nullptr);
    }
}

void SC_Object_Pickup::PlayLoadSound()
{
    if (!load_sounds.clips.empty()) {
        Audio::PlayRandom(load_sounds, MovedTransform().Position(), 30, 0.0f, load_sounds.volume);
    }
}

} // namespace TQ
