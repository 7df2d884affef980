/*
 * Awake reads the stored mark and DeActivate writes it; in between, Update matches the picture to
 * the button and the armed flag.
 */
#include "player_ui/sc_input_help_tip.hpp"

#include "engine/core/object.hpp"
#include "engine/data/preferences.hpp"

namespace TQ {

void SC_Input_Help_Tip::Awake()
{
    // Only the key's presence is tested, not its value.
    if (engine::Preferences::HasKey(Key())) {
        GetObject().SetActive(false);
    }
}

void SC_Input_Help_Tip::Update()
{
    engine::Object* picture = visual.Get();
    if (picture == nullptr) {
        return;
    }
    const engine::Object* control = button.Get();
    const bool shown = control != nullptr && control->ActiveInHierarchy() && activate;
    if (picture->ActiveSelf() != shown) {
        picture->SetActive(shown);
    }
}

void SC_Input_Help_Tip::DeActivate()
{
    // Use of the button while disarmed does not spend the hint.
    if (!activate) {
        return;
    }
    GetObject().SetActive(false);
    engine::Preferences::SetInt(Key(), 1);
}

} // namespace TQ
