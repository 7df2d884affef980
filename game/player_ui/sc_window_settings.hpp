#pragma once
// SC_Window_Settings: the options window. The language and the frame-rate limit apply as soon as their drop-downs
// change; the switches and sliders apply when the window closes. Lives with its window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/slider.hpp"
#include "player_ui/sc_ui_switch.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Settings : public SC_Window
{
    KV_COMPONENT(SC_Window_Settings, SC_Window)
    KV_METHODS(KV_METHOD(OnChangedLanguage), KV_METHOD(OnChangedFpsLimit))

public:
    // the frame counter and adaptive performance
    engine::Ref<SC_UI_Switch> switch_fps;
    engine::Ref<SC_UI_Switch> switch_apc;
    engine::Ref<engine::Dropdown> dropdown_language;
    engine::Ref<engine::Dropdown> dropdown_fps_limit;
    // the quality tier, the resolution in percent, the sensitivity (x 50) and the volumes in percent
    engine::Ref<engine::Slider> slider_graphics;
    engine::Ref<engine::Slider> slider_resolution;
    engine::Ref<engine::Slider> slider_sensitivity;
    engine::Ref<engine::Slider> slider_main_volume;
    engine::Ref<engine::Slider> slider_music_volume;

    // shows the stored options without raising change events, then listens to the drop-downs
    void Activate() override;
    // stops listening and applies the switches and sliders
    void DeActivate() override;
    void OnChangedLanguage(int index);
    void OnChangedFpsLimit(int index);

    KV_FIELDS(SC_Window_Settings, switch_fps, switch_apc, dropdown_language, dropdown_fps_limit, slider_graphics,
              slider_resolution, slider_sensitivity, slider_main_volume, slider_music_volume)

private:
    int language_listener_ = 0;
    int fps_limit_listener_ = 0;
};

} // namespace TQ
