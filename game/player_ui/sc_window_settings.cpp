/*
 * Copies the settings into the controls on opening and back from them on closing. Switches and
 * sliders take effect in DeActivate, while the two dropdowns apply a change at once through
 * listeners that live from Activate to DeActivate. Sliders work in whole steps, so the factors
 * used for showing a value and for reading it must stay inverses of each other.
 */
#include "player_ui/sc_window_settings.hpp"

#include "core/settings.hpp"

namespace TQ {

namespace {

void Show(engine::Slider* slider, float value)
{
    if (slider != nullptr) {
        // Set without notification, so that filling the window is not taken for a change by the
        // user.
        slider->SetValueWithoutNotify(value);
    }
}

// the slider's value truncated to a whole number, times the scale
float Read(const engine::Slider* slider, float scale)
{
    // The fraction is dropped, not rounded: 57.9 with scale 0.01 gives 0.57. The slider must not
    // be null; callers test it first.
    return static_cast<float>(static_cast<int>(slider->Value())) * scale;
}

} // namespace

void SC_Window_Settings::Activate()
{
    Settings* options = Settings::Instance.Get();
    if (options == nullptr) {
        return;
    }
    if (SC_UI_Switch* on = switch_fps.Get()) {
        on->SetValue(options->GetFpsCounter());
    }
    if (SC_UI_Switch* on = switch_apc.Get()) {
        on->SetValue(options->GetAPC());
    }
    if (engine::Dropdown* language = dropdown_language.Get()) {
        language->SetValueWithoutNotify(options->GetLanguage());
    }
    if (engine::Dropdown* limit = dropdown_fps_limit.Get()) {
        limit->SetValueWithoutNotify(options->GetFpsLimit());
    }
    Show(slider_graphics.Get(), static_cast<float>(options->GetGraphicsSettingsLevel()));
    Show(slider_resolution.Get(), options->GetResolution() * 100.0f);
    // Paired with the 0.02 in DeActivate: a sensitivity of 1.5 shows as 75 and is read back as
    // 1.5. The other scaled sliders pair 100 with 0.01, so 0.75 shows as 75.
    Show(slider_sensitivity.Get(), options->GetSensitivity() * 50.0f);
    Show(slider_main_volume.Get(), options->GetVolume() * 100.0f);
    Show(slider_music_volume.Get(), options->GetVolumeMusic() * 100.0f);

    const engine::Ref<SC_Window_Settings> self(this);
    // A stored id of 0 means no listener is attached, so a second Activate without a DeActivate
    // between them does not attach another and apply each change twice. The dropdowns were filled
    // above, before the listeners are first attached.
    if (engine::Dropdown* language = dropdown_language.Get(); language != nullptr && language_listener_ == 0) {
        language_listener_ = language->on_value_changed.AddListener([self](int index) {
            if (SC_Window_Settings* window = self.Get()) {
                window->OnChangedLanguage(index);
            }
        });
    }
    if (engine::Dropdown* limit = dropdown_fps_limit.Get(); limit != nullptr && fps_limit_listener_ == 0) {
        fps_limit_listener_ = limit->on_value_changed.AddListener([self](int index) {
            if (SC_Window_Settings* window = self.Get()) {
                window->OnChangedFpsLimit(index);
            }
        });
    }
}

void SC_Window_Settings::DeActivate()
{
    if (engine::Dropdown* language = dropdown_language.Get()) {
        language->on_value_changed.RemoveListener(language_listener_);
    }
    if (engine::Dropdown* limit = dropdown_fps_limit.Get()) {
        limit->on_value_changed.RemoveListener(fps_limit_listener_);
    }
    // Cleared so that the next Activate attaches the listeners again. This and the removal come
    // before the Settings test, so they happen even when there are no settings to write.
    language_listener_ = 0;
    fps_limit_listener_ = 0;
    Settings* options = Settings::Instance.Get();
    if (options == nullptr) {
        return;
    }
    // A control that is not set in the template is skipped here and in Activate, and its setting
    // keeps its value.
    if (const SC_UI_Switch* on = switch_fps.Get()) {
        options->SetFpsCounter(on->ON);
    }
    if (const SC_UI_Switch* on = switch_apc.Get()) {
        options->SetAPC(on->ON);
    }
    if (const engine::Slider* slider = slider_graphics.Get()) {
        // The level is a whole number, so the slider's fraction is cut off and no scale is
        // applied.
        options->SetGraphicsSettings(static_cast<int>(slider->Value()));
    }
    if (const engine::Slider* slider = slider_resolution.Get()) {
        options->SetResolution(Read(slider, 0.01f));
    }
    if (const engine::Slider* slider = slider_sensitivity.Get()) {
        options->SetSensitivity(Read(slider, 0.02f));
    }
    if (const engine::Slider* slider = slider_main_volume.Get()) {
        options->SetVolume(Read(slider, 0.01f));
    }
    if (const engine::Slider* slider = slider_music_volume.Get()) {
        options->SetVolumeMusic(Read(slider, 0.01f));
    }
}

// Called by the dropdown's listener while the window is open; DeActivate therefore does not write
// the language or the frame limit.
void SC_Window_Settings::OnChangedLanguage(int index)
{
    if (Settings* options = Settings::Instance.Get()) {
        options->SetLanguage(index);
    }
}

void SC_Window_Settings::OnChangedFpsLimit(int index)
{
    if (Settings* options = Settings::Instance.Get()) {
        options->SetFpsLimit(index);
    }
}

} // namespace TQ
