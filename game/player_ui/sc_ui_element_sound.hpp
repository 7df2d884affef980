#pragma once
// SC_UI_Element_Sound: the sounds of a dragged element (a slider, a scroll view): one on pointer down and, while
// dragging, one per 100 pixels of travel, then a pause of 10 drag events. Lives with window templates.

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/event_system.hpp"

namespace TQ {

class SC_UI_Element_Sound : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IDragHandler
{
    KV_COMPONENT(SC_UI_Element_Sound, engine::Component)

public:
    // the travel between two drag sounds, in pixels
    static constexpr float kDragDistance = 100.0f;
    // drag events skipped after a drag sound
    static constexpr int kDragSkip = 10;

    ClassAudioClip sound_click;
    ClassAudioClip sound_drug;
    // where the last drag sound played, in pixels
    engine::Vector2 drag_position;
    int drag_skip_frames = 0;

    void OnPointerDown(engine::PointerEventData& event_data) override;
    void OnPointerUp(engine::PointerEventData& event_data) override;
    void OnDrag(engine::PointerEventData& event_data) override;
    // the drag rule on a pointer position: true when the drag sound plays
    bool Drag(const engine::Vector2& position);

    KV_FIELDS(SC_UI_Element_Sound, sound_click, sound_drug)
};

} // namespace TQ
