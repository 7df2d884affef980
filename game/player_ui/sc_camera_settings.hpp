#pragma once
// SC_Camera_Settings: the same publisher as SC_Camera_Main_Settings for the level-of-detail optimiser, which reads
// these fields. Per scene (the statics hold the last published pose).

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/camera.hpp"

namespace TQ {

class SC_Camera_Settings : public engine::Component
{
    KV_COMPONENT(SC_Camera_Settings, engine::Component)

public:
    static inline engine::Vector3 position;
    static inline engine::Vector3 rotation;
    // the camera of the same object, taken when the component is created
    engine::Ref<engine::Camera> main_camera;

    void Awake() override { main_camera = GetObject().GetComponent<engine::Camera>(); }
    void LateUpdate() override
    {
        if (main_camera.Get() != nullptr) {
            position = GetTransform().Position();
            rotation = GetTransform().EulerAngles();
        }
    }
};

} // namespace TQ
