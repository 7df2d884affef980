#pragma once
// Makes the menu's light flicker like a fire: every frame the intensity moves toward a target drawn within a tenth
// of the mean intensity. Per scene.

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/light.hpp"

namespace TQ {

class SC_Menu_Light_Control : public engine::Component
{
    KV_COMPONENT(SC_Menu_Light_Control, engine::Component)

public:
    // the mean intensity
    float intensity = 5.0f;
    engine::Ref<engine::Light> light;

    void Update() override;

    KV_FIELDS(SC_Menu_Light_Control, intensity, light)
};

} // namespace TQ
