#pragma once
// The HUD arrow that points toward a target's screen position (missions show, retarget and hide it), and the HUD
// component that owns it. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Camera;
}

namespace TQ {

class SC_Input_Direction_Arrow : public engine::Component
{
    KV_COMPONENT(SC_Input_Direction_Arrow, engine::Component)

public:
    static constexpr const char* kArrowName = "Arrow";

    // the arrow is hidden while the camera rig is nearer to the target than this
    float hide_distance = 3.0f;
    engine::Ref<engine::Object> target;
    // the child named "Arrow", found when the arrow is created
    engine::Ref<engine::Object> arrow;

    KV_FIELDS(SC_Input_Direction_Arrow, hide_distance)

    void Awake() override;
    void Update() override;

    void SetTarget(engine::Object* new_target) { target = new_target; }
    void SetHideDistance(float distance) { hide_distance = distance; }
    void Destroy();

    // The screen rotation about z, in degrees, of an arrow at screen point own that points at a target seen at
    // screen point p (its z the depth; below 0 the target is behind the camera and the direction is reversed).
    static float PointingAngle(const engine::Vector3& p, const engine::Vector3& own);

private:
    // the main camera of the rig, or the scene's main camera while there is no rig
    static engine::Camera* ViewCamera();
};

class SC_Input_Direction_Arrows : public engine::Component
{
    KV_COMPONENT(SC_Input_Direction_Arrows, engine::Component)

public:
    engine::Ref<SC_Input_Direction_Arrow> arrow;
    // the distance callers use when they give none
    float hide_distance = 15.0f;

    KV_FIELDS(SC_Input_Direction_Arrows, arrow, hide_distance)

    // shows the arrow object with that target and hide distance
    void ActivateArrow(engine::Object* target, float distance);
    // hides the arrow object and clears its target
    void DeactivateArrow();
    void SetHideDistance(float distance);
};

} // namespace TQ
