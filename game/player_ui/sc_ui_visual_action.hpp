#pragma once
// Fades a canvas group to a target opacity after a delay whenever its object is shown (the HUD's hit cross, for
// one). Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/canvas.hpp"

class SC_UI_Visual_Action : public engine::Component
{
    KV_COMPONENT(SC_UI_Visual_Action, engine::Component)
    KV_METHODS(KV_METHOD(Restart))

public:
    class Alpha
    {
    public:
        // the canvas group to fade
        engine::Ref<engine::CanvasGroup> canvas_group;
        // the opacity set at each start; negative keeps the current one
        float start_alpha = 0.0f;
        // the opacity to reach
        float target_alpha = 1.0f;
        // opacity change per second
        float speed = 1.0f;

        KV_FIELDS(Alpha, canvas_group, start_alpha, target_alpha, speed)
    };

    // the fade ends once the opacity is this close to its target
    static constexpr float kArrived = 0.01f;

    // seconds of delay before the fade
    float time = 0.0f;
    Alpha alpha;
    // seconds of delay left
    float timer = 0.0f;
    // a fade is running
    bool activate = false;

    KV_FIELDS(SC_UI_Visual_Action, time, alpha)

    void OnEnable() override;
    void Update() override;

    // starts the delay and the fade again
    void Restart();
};
