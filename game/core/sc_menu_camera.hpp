#pragma once
// Sways the menu's camera slowly from side to side: 15 degrees each way, one sway taking 2 pi / 0.2, about 31 s.
// Per scene.

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Menu_Camera : public engine::Component
{
    KV_COMPONENT(SC_Menu_Camera, engine::Component)

public:
    bool animate = true;
    // degrees: the local yaw the sway is centred on (taken from the object when it starts)
    float start_angle = 0.0f;
    // degrees to each side
    float offset = 15.0f;
    // radians of the sway per second of game time
    float speed = 0.2f;

    void Start() override;
    void Update() override;

    KV_FIELDS(SC_Menu_Camera, animate, start_angle, offset, speed)
};

} // namespace TQ
