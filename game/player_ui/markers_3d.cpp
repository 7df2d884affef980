/*
 * Builds floating markers from a table of templates and runs each one until it is destroyed. The
 * static Create overloads lead to Make, which captures the template on first use, instantiates it
 * under the factory and lists the new marker. A target overload then ties the marker to an object,
 * and Update turns, hides and moves it from there. Markers_3D::Destroy and the marker's own
 * OnDestroy both go through Forget, so the list loses the entry either way. Creation needs the
 * Instance that the factory's Awake publishes.
 */
#include "player_ui/markers_3d.hpp"

#include <algorithm>
#include <string>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_camera_main_settings.hpp"

namespace TQ {

namespace {

// where the camera rig stands; the main camera's published position while there is no rig
engine::Vector3 RigPosition()
{
    if (const SC_Camera* rig = SC_Camera::Instance.Get()) {
        return rig->GetTransform().Position();
    }
    return SC_Camera_Main_Settings::position;
}

void SetActiveIfDiffers(engine::Object* object, bool active)
{
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

} // namespace

// marker

void SC_3D_Marker::Awake()
{
    // A template without this child leaves icon empty; the marker still turns and follows, and the
    // icon switch in Update does nothing.
    if (engine::Transform* child = GetTransform().Find(kIconName)) {
        icon = &child->GetObject();
    }
}

void SC_3D_Marker::Update()
{
    engine::Transform& transform = GetTransform();
    if (!dont_rotate) {
        // Points from the camera to the marker, so the marker's forward axis looks away from the
        // viewer.
        const engine::Vector3 from_camera = transform.Position() - SC_Camera_Main_Settings::position;
        // The squared length 1e-10 is a distance of 0.00001; closer than that there is no usable
        // direction and the last rotation stays.
        if (from_camera.SqrMagnitude() > 1e-10f) {
            engine::Vector3 euler = engine::Quaternion::LookRotation(from_camera, engine::Vector3::up).EulerAngles();
            // Each component is a switch, not a factor: (0, 1, 0) keeps only the yaw, so the
            // marker stays upright when seen from above.
            euler.x = rotate_axis.x == 0.0f ? 0.0f : euler.x;
            euler.y = rotate_axis.y == 0.0f ? 0.0f : euler.y;
            euler.z = rotate_axis.z == 0.0f ? 0.0f : euler.z;
            transform.SetEulerAngles(euler);
        }
    }

    bool visible = false;
    // The timer wins over the distance. With 0.05 left and frames of 0.02 it goes to 0.03, 0.01
    // and -0.01, hidden in all three; the fourth frame is the first to test the distance.
    if (hide_timer > 0.0f) {
        hide_timer -= engine::Time::delta_time;
    } else {
        visible = engine::Vector3::Distance(transform.Position(), RigPosition()) >= hide_distance;
    }

    if (engine::Object* followed = target.Get()) {
        transform.SetPosition(followed->transform.Position() + offset_position);
        // A target that is merely inactive hides the icon and keeps the marker; only a missing
        // target can destroy it.
        visible = visible && followed->ActiveInHierarchy();
    } else if (destroy_without_target) {
        Destroy();
        return;
    }
    // Only the icon child is switched here; the marker's own object keeps its state.
    SetActiveIfDiffers(icon.Get(), visible);
}

void SC_3D_Marker::OnDestroy()
{
    if (Markers_3D* factory = Markers_3D::Instance.Get()) {
        factory->Forget(this);
    }
}

// Passing null also sets destroy_without_target, so the next Update destroys the marker.
void SC_3D_Marker::SetTarget(engine::Object* new_target)
{
    target = new_target;
    destroy_without_target = true;
    // The scale is relative to the target, so it is worked out again for the new one.
    SetScale(scale);
}

void SC_3D_Marker::SetScale(float new_scale)
{
    scale = new_scale;
    if (const engine::Object* followed = target.Get()) {
        // A target scaled by 2 with a scale of 1.5 gives 3. This is read at the call, so a target
        // resized later needs another SetScale.
        GetTransform().SetLocalScale(followed->transform.LocalScale() * scale);
    } else {
        GetTransform().SetLocalScale(engine::Vector3(scale, scale, scale));
    }
}

void SC_3D_Marker::Activate(bool on)
{
    if (on != activate) {
        activate = on;
        GetObject().SetActive(on);
    }
}

void SC_3D_Marker::Destroy()
{
    engine::Destroy(&GetObject());
}

// factory

SC_3D_Marker* Markers_3D::Create(int index, float hide_distance)
{
    return Create(index, engine::Vector3::zero, hide_distance);
}

SC_3D_Marker* Markers_3D::Create(int index, const engine::Vector3& position, float hide_distance)
{
    Markers_3D* factory = Instance.Get();
    // Index 0 and below mean no marker, so they return null without a warning, as does a scene
    // without a factory.
    if (index <= 0 || factory == nullptr) {
        return nullptr;
    }
    return factory->Make(index, position, hide_distance);
}

SC_3D_Marker* Markers_3D::Create(int index, engine::Object* target, const engine::Vector3& offset, float hide_distance)
{
    if (target == nullptr) {
        return nullptr;
    }
    // The offset is already added here so that the marker starts in the right place;
    // SetOffsetPosition below makes Update keep it there.
    SC_3D_Marker* marker = Create(index, target->transform.Position() + offset, hide_distance);
    if (marker != nullptr) {
        marker->SetTarget(target);
        marker->SetOffsetPosition(offset);
    }
    return marker;
}

void Markers_3D::Destroy(SC_3D_Marker* marker)
{
    if (marker == nullptr) {
        return;
    }
    if (Markers_3D* factory = Instance.Get()) {
        factory->Forget(marker);
    }
    marker->Destroy();
}

void Markers_3D::Forget(const SC_3D_Marker* marker)
{
    // Empty references are swept out along with the marker, and a second call for the same marker
    // removes nothing more.
    std::erase_if(markers, [marker](const engine::Ref<SC_3D_Marker>& entry) {
        return entry.Get() == nullptr || entry.Get() == marker;
    });
}

SC_3D_Marker* Markers_3D::Make(int index, const engine::Vector3& position, float hide_distance)
{
    const auto slot = static_cast<std::size_t>(index);
    engine::Object* source = slot < prefabs.size() ? prefabs[slot].Get() : nullptr;
    if (source == nullptr) {
        engine::Log::Warning("Markers_3D.Create: no marker template " + std::to_string(index) + " (the table has " +
                             std::to_string(prefabs.size()) + ")");
        return nullptr;
    }
    // Grows to the table's size before the slot is used; slot is below that size, or the missing
    // source would have returned above.
    if (captured_.size() < prefabs.size()) {
        captured_.resize(prefabs.size());
    }
    if (!captured_[slot]) {
        captured_[slot] = engine::Template::FromObject(*source);
    }
    engine::Object* object =
        engine::Instantiate(*captured_[slot], position, engine::Quaternion::identity, &GetTransform());
    SC_3D_Marker* marker = object != nullptr ? object->GetComponent<SC_3D_Marker>() : nullptr;
    if (marker == nullptr) {
        engine::Log::Warning("Markers_3D.Create: marker template " + std::to_string(index) + " has no SC_3D_Marker");
        // The copy without a marker component would be in no list, so it is destroyed at once.
        if (object != nullptr) {
            engine::Destroy(object);
        }
        return nullptr;
    }
    // the templates wait inactive in the scene; a marker shows
    object->SetActive(true);
    // 0 or below keeps the distance set in the template.
    if (hide_distance > 0.0f) {
        marker->hide_distance = hide_distance;
    }
    markers.emplace_back(marker);
    return marker;
}

// spinning part

void SC_3D_Marker_Anim::Update()
{
    // With the axis (0, 1, 0), a speed of 10 and a frame of 0.02 seconds, the part turns by 0.2
    // degrees.
    GetTransform().SetLocalEulerAngles(GetTransform().LocalEulerAngles() +
                                       rotation_axis * (rotation_speed * engine::Time::delta_time));
}

} // namespace TQ

void SC_Create_3D_Marker::Start()
{
    // The 0 keeps the template's hide distance, and a marker index of 0 creates nothing.
    TQ::Markers_3D::Create(marker, &GetObject(), offset_position, 0.0f);
}
