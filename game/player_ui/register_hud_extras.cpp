/*
 * Adds the HUD's secondary elements, the world markers, some small UI behaviours and the camera's
 * screen effects to the engine's component type table, then hands on to RegisterWindowsComponents.
 * One call therefore covers the windows as well, but not the classes of RegisterHudComponents.
 */
#include "player_ui/register_hud_extras.hpp"

#include "engine/assets/component_types.hpp"
#include "player_ui/markers_3d.hpp"
#include "player_ui/register_windows.hpp"
#include "player_ui/sc_input_chat.hpp"
#include "player_ui/sc_input_direction_arrow.hpp"
#include "player_ui/sc_input_fps.hpp"
#include "player_ui/sc_input_help_tip.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "player_ui/sc_ui_reset_scroll_view.hpp"
#include "player_ui/sc_ui_visual_action.hpp"
#include "player_ui/ui_safe_area.hpp"
#include "rendering/mobile_post_process.hpp"
#include "rendering/sc_alcohol_post_process.hpp"
#include "rendering/sc_black_white_post_process.hpp"

namespace TQ {

void RegisterHudExtrasComponents()
{
    engine::ComponentTypes::Register<SC_Input_Info_Events>();
    engine::ComponentTypes::Register<SC_Input_Help_Tip>();
    engine::ComponentTypes::Register<SC_Input_Chat>();
    engine::ComponentTypes::Register<SC_Input_Chat_Element>();
    engine::ComponentTypes::Register<SC_Input_Fps>();
    engine::ComponentTypes::Register<Markers_3D>();
    engine::ComponentTypes::Register<SC_3D_Marker>();
    engine::ComponentTypes::Register<SC_3D_Marker_Anim>();
    // The leading :: names a class of the global namespace, unlike the TQ classes around it.
    engine::ComponentTypes::Register<::SC_Create_3D_Marker>();
    engine::ComponentTypes::Register<SC_Input_Direction_Arrows>();
    engine::ComponentTypes::Register<SC_Input_Direction_Arrow>();
    engine::ComponentTypes::Register<::UI_Safe_Area>();
    engine::ComponentTypes::Register<::SC_UI_Reset_Scroll_View>();
    engine::ComponentTypes::Register<::SC_UI_Visual_Action>();
    // SC_Camera holds references to this effect and the next one and switches them on and off.
    engine::ComponentTypes::Register<M_PostProcess::SC_Black_White_Post_Process>();
    engine::ComponentTypes::Register<M_PostProcess::SC_Alcohol_Post_Process>();
    // SC_Camera::IsMobilePostProcess looks for this component on the main camera's object.
    engine::ComponentTypes::Register<MobilePostProcess>();
    RegisterWindowsComponents();
}

} // namespace TQ
