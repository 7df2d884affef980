/*
 * Holds four independent scene components that share no state. One watches an angle each frame and
 * plays a sound once per excursion, one merges child meshes at start, one makes and removes
 * objects by camera distance on a timer, and one fires its events and removes itself. The first
 * and third keep their progress in their own fields between frames, while the other two do their
 * work in Start.
 */
#include "world/sc_object_dressing.hpp"

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera_main_settings.hpp"

namespace TQ {

// creaks

void SC_Object_Effects::Update()
{
    const engine::Object* target = rotate_target.Get();
    if (target == nullptr || (rotate_limit.x == 0.0f && rotate_limit.y == 0.0f)) {
        return;
    }
    const engine::Vector3 euler = target->transform.LocalEulerAngles();
    float angle = 0.0f;
    // The comparison is exact, so an axis of 0.99 is not recognised and the effect stays off.
    if (rotate_axis.x == 1.0f) {
        angle = euler.x;
    } else if (rotate_axis.y == 1.0f) {
        angle = euler.y;
    } else if (rotate_axis.z == 1.0f) {
        angle = euler.z;
    } else {
        return;
    }
    // The limits are compared with the result of AngleSingle180, so they must be given in that
    // function's range.
    angle = Functions::AngleSingle180(angle);
    // The limits themselves are quiet. With (-5, 80), 80 is silent, 81 plays once, and nothing
    // more plays until the angle is back within -5 to 80.
    if (angle < rotate_limit.x || angle > rotate_limit.y) {
        if (!condition_done) {
            PlayEffect();
        }
    } else {
        condition_done = false;
    }
}

void SC_Object_Effects::PlayEffect()
{
    condition_done = true;
    if (!sounds.empty()) {
        const ClassAudioClip& clip =
            sounds[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(sounds.size())))];
        Audio::Play(clip, GetTransform().Position(), kRange, 0.0f, 1.0f);
    }
}

// combined meshes

void SC_Combine_Child_Meshes::Start()
{
    if (combine_childs) {
        CombineChilds();
    }
}

void SC_Combine_Child_Meshes::CombineChilds()
{
    // Collected before the combined child exists, so the second loop cannot switch that child off.
    const std::vector<engine::MeshFilter*> filters = GetObject().GetComponentsInChildren<engine::MeshFilter>();
    std::vector<engine::CombineInstance> instances;
    std::shared_ptr<engine::Material> material;
    for (engine::MeshFilter* filter : filters) {
        if (filter == nullptr || !filter->SharedMesh()) {
            continue;
        }
        // Tested before the push, so only the first filter with a mesh can give the material; it
        // stays null if that filter has no renderer.
        if (instances.empty()) {
            if (const auto* renderer = filter->GetComponent<engine::MeshRenderer>()) {
                material = renderer->SharedMaterial();
            }
        }
        instances.push_back({filter->SharedMesh(), 0, filter->GetTransform().LocalToWorldMatrix()});
    }
    if (instances.empty()) {
        return;
    }
    auto merged = std::make_shared<engine::Mesh>(std::string(kCombineMeshObject));
    merged->CombineMeshes(instances, true, true);
    engine::Object* combined = engine::Object::Create(kCombineMeshObject, GetTransform());
    // The vertices already carry their world poses, so the parent's position and rotation must not
    // be added again.
    combined->transform.SetPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    combined->AddComponent<engine::MeshFilter>()->SetSharedMesh(merged);
    combined->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    for (engine::MeshFilter* filter : filters) {
        if (filter == nullptr || !filter->SharedMesh()) {
            continue;
        }
        if (&filter->GetObject() == &GetObject()) {
            // switching the object off would hide "CombineMesh" with it
            if (auto* renderer = filter->GetComponent<engine::MeshRenderer>()) {
                renderer->SetEnabled(false);
            }
        } else {
            filter->GetObject().SetActive(false);
        }
    }
}

// objects near the camera

void SC_Create_Objects::Update()
{
    if (Network::Activate && !network) {
        return;
    }
    update_timer += engine::Time::delta_time;
    if (update_timer > update_time) {
        // Restarting between -1 and 0 makes the next gap update_time plus up to a second, 10 to 11
        // s by default, so components started together drift apart.
        update_timer = engine::Random::Range(-1.0f, 0.0f);
        UpdateObjects();
    }
}

void SC_Create_Objects::UpdateObjects()
{
    const engine::Vector3 camera = SC_Camera_Main_Settings::position;
    for (ClassObject& entry : objects) {
        const engine::Object* point = entry.point.Get();
        if (point == nullptr || !entry.prefab.IsValid() || entry.create_distance <= 0 || entry.destroy_distance <= 0) {
            continue;
        }
        // Measured to the point, not to the instance, so an object that has moved away is still
        // judged by its place.
        const float distance = engine::Vector3::Distance(camera, point->transform.Position());
        if (engine::Object* live = entry.transform.Get()) {
            // With create_distance 50 and destroy_distance 70, an object appears below 50, stays
            // up to 70, and nothing changes in between. Keep destroy_distance at or above
            // create_distance, or the entry alternates between making and removing its object at
            // each check.
            if (distance > static_cast<float>(entry.destroy_distance)) {
                engine::Destroy(live);
                entry.transform = nullptr;
            }
        } else if (distance < static_cast<float>(entry.create_distance)) {
            if (const auto prefab = entry.prefab.Load()) {
                entry.transform =
                    engine::Instantiate(*prefab, point->transform.Position(), point->transform.Rotation());
            }
        }
    }
}

// start events

void SC_Object_Start_Events::Start()
{
    start_events.Invoke();
    // Removes the component alone; the object stays.
    engine::Destroy(this);
}

} // namespace TQ
