/*
 * Fills a fixed ring of slots from weapons, use options or inventory items, and tracks the chosen
 * slot in current_element. Loading weapons also chooses a slot, loading a use chooses none, and
 * loading an inventory chooses one only on request. A choice updates current_element and marks the
 * slot before select_event is raised, so listeners can already read the new slot through
 * GetCurrentElement.
 */
#include "player_ui/sc_ui_round_menu.hpp"

#include <algorithm>
#include <string>

#include "characters/sc_weapon.hpp"
#include "core/library.hpp"
#include "core/library_collection.hpp"
#include "core/modules/addressables_loader.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/render/texture.hpp"
#include "player_ui/hud_shared.hpp"
#include "world/class_use.hpp"

namespace TQ {

void SC_UI_Round_Element::SetCount(const std::string& text)
{
    Hud::ShowText(count.Get(), text);
}

SC_UI_Round_Element* SC_UI_Round_Menu::Slot(int index) const
{
    return Hud::At(elements, index);
}

void SC_UI_Round_Menu::Load(const std::vector<SC_Weapon*>& weapons, int select_index)
{
    for (int i = 0; i < Count(); ++i) {
        SC_UI_Round_Element* slot = Slot(i);
        if (slot == nullptr) {
            continue;
        }
        // Slots past the last weapon are treated like null entries and hidden; weapons past the
        // last slot are not shown.
        const SC_Weapon* weapon = i < static_cast<int>(weapons.size()) ? weapons[static_cast<std::size_t>(i)] : nullptr;
        if (weapon == nullptr) {
            slot->Activate(false);
            continue;
        }
        slot->Activate(true);
        slot->SetImage(ClassInventory::ClassItem(LibraryCollection::Weapon, weapon->index).Icon());
        slot->SetText("");
        slot->SetCount(weapon->GetAmmoTextFull());
    }
    // Comes after the filling because it raises select_event, whose listeners then find the new
    // content in the slots.
    LoadSelectElement(select_index);
}

void SC_UI_Round_Menu::Load(const ClassUse& use)
{
    // Options name their own slots and may leave gaps, so every slot is hidden first; otherwise
    // slots of an earlier load would stay visible between the new ones.
    for (int i = 0; i < Count(); ++i) {
        if (SC_UI_Round_Element* slot = Slot(i)) {
            slot->Activate(false);
        }
    }
    for (int i = 0; i < static_cast<int>(use.options.size()); ++i) {
        const ClassUse::ClassOption& option = use.options[static_cast<std::size_t>(i)];
        if (!option.IsAvailable()) {
            continue;
        }
        SC_UI_Round_Element* slot = Slot(option.visual.button);
        if (slot == nullptr) {
            engine::Log::Warning("SC_UI_Round_Menu: option " + option.name + " has slot " +
                                 std::to_string(option.visual.button) + " outside the menu");
            continue;
        }
        // The slot's position need not match the option's, so index records the option: option 2
        // placed at button 5 gives slot 5 the index 2.
        slot->index = i;
        slot->Activate(true);
        const engine::AssetReference icon{option.visual.icon_reference};
        slot->SetImage(M_Addressables::AddressablesLoader::IsValid(icon)
                           ? M_Addressables::AddressablesLoader::LoadSync<engine::Sprite>(icon)
                           : nullptr);
        slot->SetText(option.visual.title.Text());
        slot->SetCount("");
    }
    // Clears the marks left by an earlier load without raising select_event.
    UnSelectAll(-1);
}

void SC_UI_Round_Menu::Load(const ClassInventory& inventory, bool select)
{
    const ClassInventory::Items& items = *inventory.items;
    for (int i = 0; i < Count(); ++i) {
        SC_UI_Round_Element* slot = Slot(i);
        if (slot == nullptr) {
            continue;
        }
        const ClassInventory::ClassItem* item =
            i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)].get() : nullptr;
        slot->Activate(item != nullptr);
        if (item != nullptr) {
            slot->SetImage(item->Icon());
            slot->SetText("");
            slot->SetCount("");
        }
    }
    if (select) {
        // current_element still holds the earlier choice, so a reload chooses the same position
        // again.
        SelectCurrentElement();
    }
}

void SC_UI_Round_Menu::LoadSelectElement(int index)
{
    // The old slot is unmarked before current_element is overwritten, because that field is how it
    // is found.
    if (SC_UI_Round_Element* chosen = current_element >= 0 ? Slot(current_element) : nullptr) {
        chosen->Select(false);
    }
    current_element = index;
    SelectCurrentElement();
}

void SC_UI_Round_Menu::UnSelectAll(int select_index)
{
    // The index is stored although no slot gets marked, so a later SelectCurrentElement starts
    // from it.
    current_element = select_index;
    for (int i = 0; i < Count(); ++i) {
        if (SC_UI_Round_Element* slot = Slot(i)) {
            slot->Select(false);
        }
    }
}

void SC_UI_Round_Menu::SelectCurrentElement()
{
    if (elements.empty()) {
        current_element = -1;
        return;
    }
    // Turns -1 into the first slot and an index past the end into the last: with 8 slots, 12
    // becomes 7.
    current_element = std::clamp(current_element, 0, Count() - 1);
    if (SC_UI_Round_Element* slot = Slot(current_element)) {
        slot->Select(true);
    }
    select_event.Invoke();
}

void SC_UI_Round_Menu::SelectElement(int index)
{
    if (elements.empty()) {
        return;
    }
    index = std::clamp(index, 0, Count() - 1);
    // A second press on the chosen slot raises no event and plays no sound. SelectCurrentElement
    // has no such check, so it raises the event again for the same slot.
    if (index == current_element) {
        return;
    }
    if (SC_UI_Round_Element* chosen = current_element >= 0 ? Slot(current_element) : nullptr) {
        chosen->Select(false);
    }
    current_element = index;
    if (SC_UI_Round_Element* slot = Slot(index)) {
        slot->Select(true);
    }
    select_event.Invoke();
    // Only a choice made through this method plays the sound; the choices made while loading stay
    // silent.
    if (engine::AudioSource* source = GetObject().GetComponent<engine::AudioSource>()) {
        source->Play();
    }
}

SC_UI_Round_Element* SC_UI_Round_Menu::GetCurrentElement() const
{
    return current_element < 0 ? nullptr : Slot(current_element);
}

} // namespace TQ
