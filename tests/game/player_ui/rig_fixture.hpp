#pragma once
// The camera rig as the world scene builds it: the rig object, its pitch pivot and the main camera under the pivot,
// with one mode on foot (shoulder (0.5, 1.6), 3 units behind) and a zoomed placement. Look input comes from a
// scripted mouse.

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"
#include "rendering/sc_alcohol_post_process.hpp"

namespace kvtest {

struct Rig
{
    TQ::SC_Camera* rig = nullptr;
    engine::Object* pivot = nullptr;
    engine::Camera* camera = nullptr;
    M_PostProcess::SC_Alcohol_Post_Process* drunk = nullptr;

    static TQ::SC_Camera::ClassCamera
    FootMode(TQ::SC_Camera::ClassCamera::EnumRotateType rotate = TQ::SC_Camera::ClassCamera::EnumRotateType::Input)
    {
        TQ::SC_Camera::ClassCamera mode;
        mode.name = "foot";
        mode.rotate_type = rotate;
        mode.raycast = TQ::SC_Camera::EnumRaycastType::Layer_Mask;
        mode.normal.offset = engine::Vector3(0.5f, 1.6f, -3.0f);
        mode.normal.fov = 60.0f;
        mode.zoom.offset = engine::Vector3(0.5f, 1.6f, -1.5f);
        mode.zoom.fov = 40.0f;
        return mode;
    }

    static Rig Make(int modes = 1)
    {
        Rig made;
        engine::Object* root = engine::Object::Create("Camera Rig");
        made.pivot = engine::Object::Create("Pivot", root->transform);
        engine::Object* view = engine::Object::Create("Main Camera", made.pivot->transform);
        made.camera = view->AddComponent<engine::Camera>();
        made.rig = root->AddComponent<TQ::SC_Camera>();
        made.rig->main = made.camera;
        made.rig->child = made.pivot;
        // the drunk effect on the main camera, off as the scene has it
        made.drunk = view->AddComponent<M_PostProcess::SC_Alcohol_Post_Process>();
        made.drunk->shader.clear();
        made.drunk->SetEnabled(false);
        made.rig->post_process.alcohol_effect = made.drunk;
        for (int i = 0; i < modes; ++i) {
            made.rig->cameras.push_back(FootMode());
        }
        // start from the placement, as the scene does
        made.pivot->transform.SetLocalPosition(engine::Vector3(0.5f, 1.6f, 0));
        view->transform.SetLocalPosition(engine::Vector3(0, 0, -3.0f));
        return made;
    }

    float CameraZ() const { return camera->GetTransform().LocalPosition().z; }
};

} // namespace kvtest
