/*
 * Lets the player page through the stage's characters and vehicles and turns the shown entries
 * into the record's choice. Activate asks Viewports for the stage and UpdateButtons runs from its
 * callback, since the number of entries per slot is known once loading is done. The arrow methods
 * change the stage alone; the record is untouched until ButtonContinue reads the current indices
 * back. Calls that need the stage do nothing when there is no Viewports.
 */
#include "player_ui/sc_window_character.hpp"

#include <string>

#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"
#include "player_ui/viewports.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

namespace {

void Show(const engine::Ref<engine::RectTransform>& group, bool show)
{
    if (engine::RectTransform* rect = group.Get()) {
        Hud::SetActive(&rect->GetObject(), show);
    }
}

// the stage's entry of the slot when the record owns that many; one warning otherwise
bool Owned(int slot, int entry, int owned)
{
    // With 3 owned entries, 0 to 2 pass while -1 and 3 are refused; with none owned, every index
    // is refused.
    if (entry >= 0 && entry < owned) {
        return true;
    }
    engine::Log::Warning(std::string(SC_Window_Character::kLogNotOwned) + std::to_string(slot) + " entry " +
                         std::to_string(entry));
    return false;
}

} // namespace

void SC_Window_Character::Activate()
{
    Show(character_buttons, false);
    Show(vehicle_buttons, false);
    if (Viewports* stages = Viewports::Instance.Get()) {
        // The callback holds a Ref and tests it when it runs, as loading may finish after the
        // window is gone.
        engine::Ref<SC_Window_Character> self(this);
        stages->Activate(true, kStage, [self] {
            if (SC_Window_Character* window = self.Get()) {
                window->UpdateButtons();
            }
        });
    }
}

void SC_Window_Character::DeActivate()
{
    if (Viewports* stages = Viewports::Instance.Get()) {
        stages->Activate(false, kStage, nullptr);
    }
}

void SC_Window_Character::UpdateButtons()
{
    // Without a stage both groups are hidden.
    const Viewports* stages = Viewports::Instance.Get();
    Show(character_buttons, stages != nullptr && stages->ExistsAndSeveralObjects(kSlotCharacter));
    Show(vehicle_buttons, stages != nullptr && stages->ExistsAndSeveralObjects(kSlotVehicle));
}

void SC_Window_Character::ButtonNextCharacter()
{
    if (Viewports* stages = Viewports::Instance.Get()) {
        stages->NextObject(kSlotCharacter);
    }
}

void SC_Window_Character::ButtonPreviousCharacter()
{
    if (Viewports* stages = Viewports::Instance.Get()) {
        stages->PreviousObject(kSlotCharacter);
    }
}

void SC_Window_Character::ButtonNextVehicle()
{
    if (Viewports* stages = Viewports::Instance.Get()) {
        stages->NextObject(kSlotVehicle);
    }
}

void SC_Window_Character::ButtonPreviousVehicle()
{
    if (Viewports* stages = Viewports::Instance.Get()) {
        stages->PreviousObject(kSlotVehicle);
    }
}

void SC_Window_Character::ButtonContinue()
{
    const Viewports* stages = Viewports::Instance.Get();
    Player* player = Player::Instance.Get();
    // while the stage loads the record keeps its choice
    if (stages != nullptr && stages->IsLoaded() && player != nullptr) {
        PlayerData& record = player->player_data;
        // The index comes from the stage but is used on the record's list, so it is checked
        // against that list's size first. A refused index leaves the earlier choice in place, and
        // the vehicle is still handled.
        const int character = stages->GetCurrentIndex(kSlotCharacter);
        if (Owned(kSlotCharacter, character, static_cast<int>(record.data.characters.size()))) {
            record.SetCurrentCharacter(character);
        }
        // a record without vehicles has an empty vehicle slot
        if (!record.data.vehicles.empty()) {
            const int vehicle = stages->GetCurrentIndex(kSlotVehicle);
            if (Owned(kSlotVehicle, vehicle, static_cast<int>(record.data.vehicles.size()))) {
                record.SetCurrentVehicle(vehicle);
            }
        }
    }
    // Comes after the choice is stored, because Back saves the record, and before OpenWindow,
    // because Back closes to no window and would close the spawn window too. It runs even when the
    // stage was still loading.
    Back();
    if (Game* game = Game::Instance.Get()) {
        game->LoadMapSpawnInfo();
    }
    Windows::OpenWindow(Windows::EnumWindow::Spawn);
}

} // namespace TQ
