#pragma once
// The HUD's frame counter: the mean frame rate over 50 frames in a colour by its level, an optional low mark (the
// lowest mean after the first half minute) and the device temperature when the thermal control knows it. It counts
// only at normal speed, so slow motion and pause keep the last text. Per scene.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

class SC_Input_Fps : public engine::Component
{
    KV_COMPONENT(SC_Input_Fps, engine::Component)
    KV_METHODS(KV_METHOD(StartLowFPS))

public:
    // the low mark ignores the frames of the first half minute
    static constexpr float kLowMarkDelay = 30.0f;

    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Input_Fps> Instance;

    // the counter computes and writes its text
    bool draw_fps = false;
    // add the low mark
    bool draw_low_fps = false;
    std::string title = "FPS:";
    // the last mean
    int fps = 0;
    // frames per mean
    float fps_count_max = 50.0f;
    // the lowest mean seen
    float fps_low = 0.0f;
    // the running sum
    float fps_full = 0.0f;
    int fps_count = 0;
    engine::Ref<engine::Text> lab_fps;
    // the device temperature estimate, 0 when there is none; written by the thermal quality control
    static inline int Temperature = 0;

    KV_FIELDS(SC_Input_Fps, draw_fps, draw_low_fps, title, fps_count_max, lab_fps)

    void Awake() override { Instance = this; }
    void Start() override;
    void Update() override;

    void StartLowFPS() { fps_low = 1000.0f; }

    // the counter's text for these values
    std::string ComposeText() const;

private:
    // the text is written again only when something it shows changed
    int shown_fps_ = -1;
    int shown_temperature_ = -1;
    float shown_low_ = -1.0f;
};

} // namespace TQ
