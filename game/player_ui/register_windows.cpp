/*
 * Adds the window manager, the window classes and their widgets to the engine's component type
 * table. Control arrives from RegisterHudExtrasComponents, passes once through a flat list of
 * Register calls and returns; nothing is stored here. The list runs from single widgets through
 * lists and menus to whole windows.
 */
#include "player_ui/register_windows.hpp"

#include "engine/assets/component_types.hpp"
#include "player_ui/sc_ui_attribute.hpp"
#include "player_ui/sc_ui_button.hpp"
#include "player_ui/sc_ui_button_back.hpp"
#include "player_ui/sc_ui_button_sound.hpp"
#include "player_ui/sc_ui_edit_element.hpp"
#include "player_ui/sc_ui_edit_text.hpp"
#include "player_ui/sc_ui_element_sound.hpp"
#include "player_ui/sc_ui_grid_layout_cell_size.hpp"
#include "player_ui/sc_ui_images.hpp"
#include "player_ui/sc_ui_inventory.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/sc_ui_link.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/sc_ui_player_info.hpp"
#include "player_ui/sc_ui_progress_bar_frame.hpp"
#include "player_ui/sc_ui_round_menu.hpp"
#include "player_ui/sc_ui_slider.hpp"
#include "player_ui/sc_ui_states.hpp"
#include "player_ui/sc_ui_switch.hpp"
#include "player_ui/sc_ui_warning.hpp"
#include "player_ui/sc_window.hpp"
#include "player_ui/sc_window_barbershop.hpp"
#include "player_ui/sc_window_character.hpp"
#include "player_ui/sc_window_custom.hpp"
#include "player_ui/sc_window_inventory.hpp"
#include "player_ui/sc_window_map.hpp"
#include "player_ui/sc_window_necessary_items.hpp"
#include "player_ui/sc_window_players.hpp"
#include "player_ui/sc_window_settings.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/sc_window_spectator.hpp"
#include "player_ui/sc_window_use.hpp"
#include "player_ui/sc_window_weapon.hpp"
#include "player_ui/sc_window_work.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

// The list is written by hand, so a new widget or window class needs its include above and its own
// line here. Without that line this function leaves the class out of the table, and a template
// that names it would depend on some other registration.
void RegisterWindowsComponents()
{
    // widgets
    engine::ComponentTypes::Register<SC_UI_Attribute>();
    engine::ComponentTypes::Register<SC_UI_Button>();
    engine::ComponentTypes::Register<SC_UI_Button_Sound>();
    engine::ComponentTypes::Register<SC_UI_Element_Sound>();
    engine::ComponentTypes::Register<SC_UI_Edit_Element>();
    engine::ComponentTypes::Register<SC_UI_Edit_Text>();
    engine::ComponentTypes::Register<SC_UI_Edit_Text_Advanced>();
    engine::ComponentTypes::Register<SC_UI_Grid_Layout_Cell_Size>();
    engine::ComponentTypes::Register<SC_UI_Link>();
    engine::ComponentTypes::Register<SC_UI_Player_Info>();
    // The plain SC_UI_Progress_Bar is entered by RegisterHudComponents, so a layout that uses both
    // bars needs both functions to have run.
    engine::ComponentTypes::Register<SC_UI_Progress_Bar_Frame>();
    engine::ComponentTypes::Register<SC_UI_Random_Image>();
    engine::ComponentTypes::Register<SC_UI_Set_Image>();
    engine::ComponentTypes::Register<SC_UI_Slider>();
    engine::ComponentTypes::Register<SC_UI_States>();
    engine::ComponentTypes::Register<SC_UI_Switch>();
    engine::ComponentTypes::Register<SC_UI_Warning>();
    // lists
    engine::ComponentTypes::Register<SC_UI_List>();
    engine::ComponentTypes::Register<SC_UI_Inventory>();
    engine::ComponentTypes::Register<SC_UI_Inventory_Item>();
    engine::ComponentTypes::Register<SC_UI_Round_Element>();
    engine::ComponentTypes::Register<SC_UI_Round_Menu>();
    engine::ComponentTypes::Register<SC_UI_Button_Back>();
    // From here on the entries are windows rather than parts of windows: first SC_Window, then the
    // specific ones.
    engine::ComponentTypes::Register<SC_Window>();
    engine::ComponentTypes::Register<SC_Window_Barbershop>();
    engine::ComponentTypes::Register<SC_Window_Character>();
    engine::ComponentTypes::Register<SC_Window_Custom>();
    engine::ComponentTypes::Register<SC_Window_Inventory>();
    engine::ComponentTypes::Register<SC_Window_Map>();
    engine::ComponentTypes::Register<SC_Window_Necessary_Items>();
    engine::ComponentTypes::Register<SC_Window_Players>();
    engine::ComponentTypes::Register<SC_Window_Settings>();
    engine::ComponentTypes::Register<SC_Window_Spawn>();
    engine::ComponentTypes::Register<SC_Window_Spectator>();
    engine::ComponentTypes::Register<SC_Window_Use>();
    engine::ComponentTypes::Register<SC_Window_Weapon>();
    engine::ComponentTypes::Register<SC_Window_Work>();
    // SC_Camera::GetViewInput asks this class whether a window is open and gives no look input
    // while one is.
    engine::ComponentTypes::Register<Windows>();
}

} // namespace TQ
