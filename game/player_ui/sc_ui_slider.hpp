#pragma once
// SC_UI_Slider: a text that shows a slider's value every frame with 0, 1 or 2 decimals. Lives with the settings
// window.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

class SC_UI_Slider : public engine::Component
{
    KV_COMPONENT(SC_UI_Slider, engine::Component)

public:
    // the number of decimals
    enum class EnumTextType : int
    {
        f0 = 0,
        f1 = 1,
        f2 = 2,
    };

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;
    EnumTextType text_type = EnumTextType::f0;

    void Update() override;
    static std::string Format(float value, EnumTextType type);

    KV_FIELDS(SC_UI_Slider, slider, text, text_type)
};

} // namespace TQ
