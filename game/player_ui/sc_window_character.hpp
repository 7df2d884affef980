#pragma once
// SC_Window_Character: the choice of the character and the vehicle on the preview stage (stage 0 of Viewports: slot
// 0 the characters, slot 1 the vehicles). The next and previous arrows of a slot show only when it has several
// entries; Continue stores the choice in the player record, closes and saves, and goes on to the spawn window.
// Lives with its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Character : public SC_Window
{
    KV_COMPONENT(SC_Window_Character, SC_Window)
    KV_METHODS(KV_METHOD(ButtonNextCharacter), KV_METHOD(ButtonPreviousCharacter), KV_METHOD(ButtonNextVehicle),
               KV_METHOD(ButtonPreviousVehicle), KV_METHOD(ButtonContinue))

public:
    // the stage of the menus and its slots
    static constexpr int kStage = 0;
    static constexpr int kSlotCharacter = 0;
    static constexpr int kSlotVehicle = 1;
    // the log line of a stage entry the record does not own, followed by the slot and the entry
    static constexpr const char* kLogNotOwned = "SC_Window_Character: the stage shows no owned entry: slot ";

    // the next and previous arrows of the characters and of the vehicles
    engine::Ref<engine::RectTransform> character_buttons;
    engine::Ref<engine::RectTransform> vehicle_buttons;

    KV_FIELDS(SC_Window_Character, character_buttons, vehicle_buttons)

    // hides the arrows and requests the stage; the arrows follow once it is loaded
    void Activate() override;
    // hides the stage
    void DeActivate() override;
    // the arrows of a slot show when the stage has several entries in it
    void UpdateButtons();
    void ButtonNextCharacter();
    void ButtonPreviousCharacter();
    void ButtonNextVehicle();
    void ButtonPreviousVehicle();
    // stores the shown character and vehicle (nothing while the stage loads), closes and saves, then the spawn window
    void ButtonContinue();
};

} // namespace TQ
