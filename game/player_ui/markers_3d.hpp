#pragma once
// Floating world markers: the per-scene factory that creates markers from its table of templates by index and
// keeps them in a list (a marker that destroys itself leaves the list), the marker that turns toward the camera,
// follows its target and hides its icon near the camera rig, its spinning part, and the component that puts a
// marker on its own object when the scene starts. Per scene.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Template;
}

namespace TQ {

class SC_3D_Marker : public engine::Component
{
    KV_COMPONENT(SC_3D_Marker, engine::Component)

public:
    // the icon is hidden while the camera rig is nearer than this
    float hide_distance = 3.0f;
    // seconds the icon stays hidden, counting down (set in the template)
    float hide_timer = 0.0f;
    // destroy the marker when its target is gone
    bool destroy_without_target = false;
    bool dont_rotate = false;
    // which Euler axes follow the camera; a 0 component keeps that angle at 0
    engine::Vector3 rotate_axis = engine::Vector3(1, 1, 1);
    // offset from the target
    engine::Vector3 offset_position;
    engine::Ref<engine::Object> target;
    // the child named "Icon", found when the marker is created
    engine::Ref<engine::Object> icon;
    float scale = 1.0f;
    // the state last set by Activate
    bool activate = true;

    KV_FIELDS(SC_3D_Marker, hide_distance, hide_timer, destroy_without_target, dont_rotate, rotate_axis,
              offset_position, scale)

    static constexpr const char* kIconName = "Icon";

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // follow target; the marker is destroyed once the target is gone
    void SetTarget(engine::Object* new_target);
    void SetScale(float new_scale);
    void SetHideDistance(float distance) { hide_distance = distance; }
    void SetOffsetPosition(const engine::Vector3& offset) { offset_position = offset; }
    // shows or hides the marker object when the state differs
    void Activate(bool on);
    // destroys the marker object
    void Destroy();
};

class Markers_3D : public engine::Component
{
    KV_COMPONENT(Markers_3D, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Markers_3D> Instance;

    // the marker templates by index: objects of the scene, kept inactive; index 0 is never used, since 0 and below
    // mean no marker
    std::vector<engine::Ref<engine::Object>> prefabs;
    // every marker created and not destroyed (self-destroyed markers leave it too)
    std::vector<engine::Ref<SC_3D_Marker>> markers;

    KV_FIELDS(Markers_3D, prefabs)

    void Awake() override { Instance = this; }

    // a marker of template index at the world origin; none for index 0 or below, or outside the table (one
    // warning); a hide distance above 0 replaces the template's
    static SC_3D_Marker* Create(int index, float hide_distance);
    // ... at position
    static SC_3D_Marker* Create(int index, const engine::Vector3& position, float hide_distance);
    // ... at the target's position plus offset, following the target
    static SC_3D_Marker* Create(int index, engine::Object* target, const engine::Vector3& offset, float hide_distance);
    // removes the marker from the list and destroys its object
    static void Destroy(SC_3D_Marker* marker);

    // drops the marker from the list (a marker leaving by itself)
    void Forget(const SC_3D_Marker* marker);

private:
    SC_3D_Marker* Make(int index, const engine::Vector3& position, float hide_distance);

    // the templates captured from prefabs, by index, on first use
    std::vector<std::shared_ptr<engine::Template>> captured_;
};

// Spins a marker's part: local Euler angles grow by rotation_axis * rotation_speed degrees per second.
class SC_3D_Marker_Anim : public engine::Component
{
    KV_COMPONENT(SC_3D_Marker_Anim, engine::Component)

public:
    engine::Vector3 rotation_axis;
    // degrees per second per unit of axis
    float rotation_speed = 10.0f;

    KV_FIELDS(SC_3D_Marker_Anim, rotation_axis, rotation_speed)

    void Update() override;
};

} // namespace TQ

// Creates a marker of template `marker` on its own object, with its offset and the template's hide distance, when
// the scene starts.
class SC_Create_3D_Marker : public engine::Component
{
    KV_COMPONENT(SC_Create_3D_Marker, engine::Component)

public:
    // template index of the factory's table
    int marker = 0;
    engine::Vector3 offset_position;

    KV_FIELDS(SC_Create_3D_Marker, marker, offset_position)

    void Start() override;
};
