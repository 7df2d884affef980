/*
 * Registers a click listener on the object's button at start and removes it on destroy, so that
 * the button does not keep a callback into a destroyed component.
 */
#include "player_ui/sc_ui_button_sound.hpp"

#include "core/audio.hpp"
#include "engine/core/object.hpp"

namespace TQ {

void SC_UI_Button_Sound::Start()
{
    if (engine::Button* button = GetObject().GetComponent<engine::Button>()) {
        button_ = button;
        listener_ = button->on_click.AddListener([this] { Play(); });
    }
}

void SC_UI_Button_Sound::OnDestroy()
{
    if (engine::Button* button = button_.Get()) {
        button->on_click.RemoveListener(listener_);
    }
}

void SC_UI_Button_Sound::Play()
{
    if (sound_click.HasClip()) {
        Audio::Play(sound_click.Clip(), sound_click.volume, 0.0f);
    }
}

} // namespace TQ
