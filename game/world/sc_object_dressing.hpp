#pragma once
// Object dressing without any use by a man: SC_Object_Effects (a creak when a swinging part leaves its angle range),
// SC_Combine_Child_Meshes (the object's meshes combined into one renderer at start), SC_Create_Objects (objects made
// near the camera and removed far from it) and SC_Object_Start_Events (editor events fired once at start). Per
// scene.

#include <memory>
#include <vector>

#include "core/class_audio_clip.hpp"
#include "core/sc_resources_prefab.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Object_Effects : public engine::Component
{
    KV_COMPONENT(SC_Object_Effects, engine::Component)

public:
    engine::Ref<engine::Object> rotate_target;
    // lowest and highest angle of the quiet range, degrees; (0, 0) switches the effect off
    engine::Vector2 rotate_limit;
    // the watched local axis: the first component equal to 1, in the order x, y, z
    engine::Vector3 rotate_axis;
    std::vector<ClassAudioClip> sounds;
    // the sound for the present excursion has played
    bool condition_done = false;

    KV_FIELDS(SC_Object_Effects, rotate_target, rotate_limit, rotate_axis, sounds)

    void Update() override;
    // marks the excursion as sounded and plays a random clip at the object
    void PlayEffect();

    static constexpr int kRange = 30;
};

class SC_Combine_Child_Meshes : public engine::Component
{
    KV_COMPONENT(SC_Combine_Child_Meshes, engine::Component)

public:
    bool combine_childs = true;

    KV_FIELDS(SC_Combine_Child_Meshes, combine_childs)

    static constexpr const char* kCombineMeshObject = "CombineMesh";

    void Start() override;
    // One mesh in world coordinates on a new child "CombineMesh" (its world pose at the origin) with the first
    // filter's material; the children that gave their meshes are switched off, and the object's own renderer (not
    // the object, which holds "CombineMesh").
    void CombineChilds();
};

class SC_Create_Objects : public engine::Component
{
    KV_COMPONENT(SC_Create_Objects, engine::Component)

public:
    class ClassObject
    {
    public:
        // the object template by path
        SC_Resources_Prefab prefab;
        // the place
        engine::Ref<engine::Object> point;
        int create_distance = 0;
        int destroy_distance = 0;
        // the live instance
        engine::Ref<engine::Object> transform;

        KV_FIELDS(ClassObject, prefab, point, create_distance, destroy_distance)
    };

    // also works online
    bool network = false;
    // seconds between checks (up to one more)
    float update_time = 10.0f;
    std::vector<ClassObject> objects;
    float update_timer = 0.0f;

    KV_FIELDS(SC_Create_Objects, network, update_time, objects)

    void Update() override;
    // every entry examined once
    void UpdateObjects();
};

class SC_Object_Start_Events : public engine::Component
{
    KV_COMPONENT(SC_Object_Start_Events, engine::Component)

public:
    engine::Event<> start_events;

    KV_FIELDS(SC_Object_Start_Events, start_events)

    // fires once, then the component removes itself
    void Start() override;
};

} // namespace TQ
