#include "world/sc_text_mesh.hpp"

#include "engine/core/transform.hpp"
#include "player_ui/sc_camera_main_settings.hpp"

namespace TQ {

void SC_Text_Mesh::LateUpdate()
{
    if (engine::TextMesh* mesh = text_mesh.Get(); mesh != nullptr && mesh->text != text) {
        mesh->text = text;
    }
    engine::Transform& label = GetTransform();
    if (const engine::Object* followed = target.Get()) {
        label.SetPosition(followed->transform.Position() + target_offset);
    }
    // The label looks the way the camera looks at it, so that the camera reads it the right way round (a text
    // mesh reads left to right seen along its forward axis).
    const engine::Vector3 along = label.Position() - SC_Camera_Main_Settings::position;
    if (along.SqrMagnitude() > 1e-12f) {
        label.SetRotation(engine::Quaternion::LookRotation(along, engine::Vector3::up));
    }
}

void SC_Text_Mesh::Activate(bool activate)
{
    if (GetObject().ActiveSelf() != activate) {
        GetObject().SetActive(activate);
    }
}

} // namespace TQ
