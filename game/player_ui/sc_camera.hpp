#pragma once
// Declared ahead: the third-person camera rig, with what the options store sets on it (the look sensitivity and the
// main camera's depth texture); following, modes and screen effects come with the interface's own code. Per scene.

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/camera.hpp"

namespace TQ {

class SC_Camera : public engine::Component
{
    KV_COMPONENT(SC_Camera, engine::Component)

public:
    // the rig of the current scene, published when it is created
    static inline engine::Ref<SC_Camera> Instance;

    // degrees of turn per unit of look input
    float sensitivity = 1.0f;
    // the main camera
    engine::Ref<engine::Camera> main;

    void Awake() override { Instance = this; }

    KV_FIELDS(SC_Camera, sensitivity, main)
};

} // namespace TQ
