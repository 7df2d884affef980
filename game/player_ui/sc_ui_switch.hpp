#pragma once
// SC_UI_Switch: an on/off switch whose knob slides and whose images change colour in unscaled time (so it moves
// while the game is paused); its button's click toggles it. Lives with the settings window.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace TQ {

class SC_UI_Switch : public engine::Component
{
    KV_COMPONENT(SC_UI_Switch, engine::Component)
    KV_METHODS(KV_METHOD(Switch), KV_METHOD(SetValue), KV_METHOD(UpdateVisual))

public:
    bool ON = false;
    // knob travel and colour rate per second
    float transformation_speed = 100.0f;
    // the knob
    engine::Ref<engine::RectTransform> toggle;
    std::vector<engine::Ref<engine::Image>> color_images;
    engine::Color color_on = engine::Color(1, 1, 1, 1);
    engine::Color color_off = engine::Color(0.5f, 0.5f, 0.5f, 1);
    // the knob's travel is half of it
    float width = 0.0f;

    void Switch();
    void SetValue(bool on);
    // places the knob and colours the images at once
    void UpdateVisual();
    // the knob's x when on or off
    float Target() const { return ON ? width * 0.5f : 0.0f; }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    KV_FIELDS(SC_UI_Switch, ON, transformation_speed, toggle, color_images, color_on, color_off)

private:
    engine::Ref<engine::Button> button_;
    int listener_ = 0;
};

} // namespace TQ
