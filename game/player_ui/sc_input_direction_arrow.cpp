/*
 * Turns a child picture toward a followed object on each update and hides it when there is no
 * target, the target is inactive or the camera rig is close. The second component is the outer
 * switch: it activates the arrow's whole object and hands it the target and distance that the next
 * update reads.
 */
#include "player_ui/sc_input_direction_arrow.hpp"

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_camera_main_settings.hpp"

namespace TQ {

void SC_Input_Direction_Arrow::Awake()
{
    if (engine::Transform* child = GetTransform().Find(kArrowName)) {
        arrow = &child->GetObject();
    }
}

engine::Camera* SC_Input_Direction_Arrow::ViewCamera()
{
    if (const SC_Camera* rig = SC_Camera::Instance.Get(); rig != nullptr && rig->main.Get() != nullptr) {
        return rig->main.Get();
    }
    return engine::Camera::Main();
}

float SC_Input_Direction_Arrow::PointingAngle(const engine::Vector3& p, const engine::Vector3& own)
{
    // With own at (100, 100), a target seen at (200, 100) gives d = (100, 0), an angle of 0 and a
    // result of -90: a picture drawn pointing up turns to the right. A target at (100, 200) with
    // negative depth is flipped to (0, -100) and gives -180, pointing down.
    engine::Vector3 d = p - own;
    if (p.z < 0.0f) {
        d = d * -1.0f;
    }
    return engine::Mathf::Atan2(d.y, d.x) * engine::Mathf::Rad2Deg - 90.0f;
}

void SC_Input_Direction_Arrow::Update()
{
    engine::Object* arrow_object = arrow.Get();
    const engine::Object* followed = target.Get();
    // Switches only the child, so this component's own object stays active and a later update can
    // show the arrow again.
    const auto show = [arrow_object](bool on) {
        if (arrow_object != nullptr && arrow_object->ActiveSelf() != on) {
            arrow_object->SetActive(on);
        }
    };
    if (followed == nullptr) {
        show(false);
        return;
    }
    const engine::Vector3 rig = SC_Camera::Instance.Get() != nullptr ? SC_Camera::Instance->GetTransform().Position()
                                                                     : SC_Camera_Main_Settings::position;
    // The limit itself counts as far enough: with a hide distance of 3, the arrow shows at 3.0 and
    // hides at 2.9.
    const bool shown = followed->ActiveInHierarchy() &&
                       engine::Vector3::Distance(rig, followed->transform.Position()) >= hide_distance;
    show(shown);
    const engine::Camera* camera = ViewCamera();
    // Visibility is already settled here, so without a camera a shown arrow keeps its last
    // rotation.
    if (!shown || camera == nullptr) {
        return;
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(followed->transform.Position());
    // the arrow lies on an overlay canvas: its world position is its screen point
    const float angle = PointingAngle(p, GetTransform().Position());
    GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
}

void SC_Input_Direction_Arrow::Destroy()
{
    engine::Destroy(&GetObject());
}

void SC_Input_Direction_Arrows::ActivateArrow(engine::Object* target, float distance)
{
    if (SC_Input_Direction_Arrow* shown = arrow.Get()) {
        shown->GetObject().SetActive(true);
        shown->SetTarget(target);
        shown->SetHideDistance(distance);
    }
}

void SC_Input_Direction_Arrows::DeactivateArrow()
{
    if (SC_Input_Direction_Arrow* shown = arrow.Get()) {
        shown->GetObject().SetActive(false);
        shown->SetTarget(nullptr);
    }
}

void SC_Input_Direction_Arrows::SetHideDistance(float distance)
{
    if (SC_Input_Direction_Arrow* shown = arrow.Get()) {
        shown->SetHideDistance(distance);
    }
}

} // namespace TQ
