#pragma once
// SC_UI_Button_Sound: plays its click sound (a 2D sound) on every click of its object's button. Lives with window
// and menu templates.

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/selectable.hpp"

namespace TQ {

class SC_UI_Button_Sound : public engine::Component
{
    KV_COMPONENT(SC_UI_Button_Sound, engine::Component)
    KV_METHODS(KV_METHOD(Play))

public:
    ClassAudioClip sound_click;

    void Start() override;
    void OnDestroy() override;
    void Play();

    KV_FIELDS(SC_UI_Button_Sound, sound_click)

private:
    engine::Ref<engine::Button> button_;
    int listener_ = 0;
};

} // namespace TQ
