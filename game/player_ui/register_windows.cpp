#include "player_ui/register_windows.hpp"

#include "engine/assets/component_types.hpp"
#include "player_ui/sc_ui_button_back.hpp"
#include "player_ui/sc_ui_warning.hpp"
#include "player_ui/sc_window.hpp"
#include "player_ui/sc_window_custom.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

void RegisterWindowsComponents()
{
    engine::ComponentTypes::Register<SC_UI_Warning>();
    engine::ComponentTypes::Register<SC_UI_Button_Back>();
    engine::ComponentTypes::Register<SC_Window>();
    engine::ComponentTypes::Register<SC_Window_Custom>();
    engine::ComponentTypes::Register<Windows>();
}

} // namespace TQ
