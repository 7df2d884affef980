/*
 * Adds the component classes of the touch HUD to the engine's component type table. The work is
 * one flat run of Register calls, one per class, with no branches and no state kept here.
 */
#include "player_ui/register_hud.hpp"

#include "engine/assets/component_types.hpp"
#include "player_ui/class_dialog.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_base_element.hpp"
#include "player_ui/sc_input_button.hpp"
#include "player_ui/sc_input_circle_element.hpp"
#include "player_ui/sc_input_edit_element.hpp"
#include "player_ui/sc_input_element.hpp"
#include "player_ui/sc_input_joystick.hpp"
#include "player_ui/sc_input_toggle.hpp"
#include "player_ui/sc_input_view_area.hpp"
#include "player_ui/sc_ui_base_element.hpp"
#include "player_ui/sc_ui_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"

namespace TQ {

// Its only effect is on the shared table behind ComponentTypes, so it has to run before a scene or
// template that names one of these classes is loaded.
void RegisterHudComponents()
{
    engine::ComponentTypes::Register<SC_UI_Element>();
    engine::ComponentTypes::Register<DialogUI>();
    engine::ComponentTypes::Register<Dialog>();
    engine::ComponentTypes::Register<SC_UI_Base_Element>();
    // The frame variant, SC_UI_Progress_Bar_Frame, is entered by RegisterWindowsComponents
    // instead.
    engine::ComponentTypes::Register<SC_UI_Progress_Bar>();
    engine::ComponentTypes::Register<SC_Input_Element>();
    engine::ComponentTypes::Register<SC_Input_Base_Element>();
    engine::ComponentTypes::Register<SC_Input_Button>();
    engine::ComponentTypes::Register<SC_Input_Joystick>();
    engine::ComponentTypes::Register<SC_Input_View_Area>();
    engine::ComponentTypes::Register<SC_Input_Toggle>();
    engine::ComponentTypes::Register<SC_Input_Circle_Element>();
    engine::ComponentTypes::Register<SC_Input_Edit_Element>();
    engine::ComponentTypes::Register<SC_Input>();
}

} // namespace TQ
