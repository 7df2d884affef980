/*
 * Pointer down plays its clip at once, while drag events pass through Drag(), which keeps the
 * position and countdown between sounds.
 */
#include "player_ui/sc_ui_element_sound.hpp"

#include "core/audio.hpp"

namespace TQ {

void SC_UI_Element_Sound::OnPointerDown(engine::PointerEventData& event_data)
{
    (void)event_data;
    if (sound_click.HasClip()) {
        Audio::Play(sound_click.Clip(), sound_click.volume, 0.0f);
    }
}

void SC_UI_Element_Sound::OnPointerUp(engine::PointerEventData& event_data)
{
    (void)event_data;
}

void SC_UI_Element_Sound::OnDrag(engine::PointerEventData& event_data)
{
    // The clip is tested first, so without one Drag() does not run and its state stays put.
    if (sound_drug.HasClip() && Drag(event_data.position)) {
        Audio::Play(sound_drug.Clip(), sound_drug.volume, 0.0f);
    }
}

bool SC_UI_Element_Sound::Drag(const engine::Vector2& position)
{
    if (drag_skip_frames > 0) {
        --drag_skip_frames;
        return false;
    }
    // Travel is measured straight from the last sound's position, and exactly 100 pixels is not
    // enough.
    if ((position - drag_position).Magnitude() <= kDragDistance) {
        return false;
    }
    drag_skip_frames = kDragSkip;
    drag_position = position;
    return true;
}

} // namespace TQ
