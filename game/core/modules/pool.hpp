#pragma once
// M_Pool::Pool: the object pool of the module library, with two jobs. It keeps pools of reusable objects made from
// template variants (bullet holes), each with a cap, a life time and reuse of its oldest object; and it streams
// recorded placements of scenery (grass) around the main camera: near it a placement shows its full object,
// farther out an optional lighter LOD object (turned to face the camera when asked), beyond a distance nothing;
// every distance shrinks on lower engine quality levels. Placements come from SC_Pool_Object_Points when the
// scene's points start. Objects are never destroyed by the pool. Per scene; main thread only.
//
// SC_Pool_Object_Points hands its recorded placements to the pool when it starts; SC_Pool_Find_Points is the
// editor tool that records them from the children of a scene object.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace M_Pool {

class Pool : public engine::Component
{
    KV_COMPONENT(Pool, engine::Component)

public:
    // one object of a pool
    class ClassPoolObject
    {
    public:
        // seconds left before it comes back by itself
        float timer = 0.0f;
        engine::Ref<engine::Object> obj;
    };

    // one pool, addressed by its position (the EnumObjectPool value)
    class ClassPool
    {
    public:
        // label for the editor
        std::string name;
        // most objects made while none is inactive; beyond it the oldest active one is taken again
        int max_count = 0;
        // seconds an object stays out after being taken; 0 or less: it never comes back by itself
        int life_time = 0;
        std::vector<engine::AssetReference> prefab_references;

        // run time: loaded variants (one slot per reference), objects in use (oldest first) and objects ready for
        // reuse (in the order they came back); the placements that show an object share its entry
        std::vector<std::shared_ptr<const engine::Template>> prefabs_loaded;
        std::vector<std::shared_ptr<ClassPoolObject>> active;
        std::vector<std::shared_ptr<ClassPoolObject>> inactive;

        // the variant's template, loaded through the cached loader on first use; none for an index outside the
        // references or an invalid reference
        std::shared_ptr<const engine::Template> GetPrefab(int index);

        KV_FIELDS(ClassPool, name, max_count, life_time, prefab_references)
    };

    // one placement set
    class ClassObjects
    {
    public:
        // one variant: the pools of its full and of its LOD object
        class ClassObject
        {
        public:
            int pool = -1;
            int pool_LOD = -1;
            // the LOD object turns about its up axis to face the camera
            bool billboard = false;

            KV_FIELDS(ClassObject, pool, pool_LOD, billboard)
        };

        // one placement
        class ClassPoint
        {
        public:
            // variant index into objects
            int index = 0;
            engine::Vector3 position;
            // Euler degrees
            engine::Vector3 rotation;
            // the live full and LOD objects, or none
            std::shared_ptr<ClassPoolObject> pool;
            std::shared_ptr<ClassPoolObject> pool_LOD;
            // seconds until its next distance check
            float timer = 0.0f;
        };

        std::string name;
        // beyond q * distance a placement shows nothing
        int distance = 50;
        // above 0: the full object within q * distance_LOD, the LOD object from there to q * distance
        int distance_LOD = 0;
        // radius (times q) of the candidate search around the camera
        int find_distance = 100;
        // not used by the pool
        int count = 0;
        // above 0: the set shows only at this engine quality level or higher
        int quality_level = 0;
        std::vector<ClassObject> objects;

        // run time: the candidates near the camera at the last search, every registered placement, and where
        // the camera was at the last search (far away at first, so the first frame searches)
        std::vector<std::shared_ptr<ClassPoint>> points;
        std::vector<std::shared_ptr<ClassPoint>> all_points;
        engine::Vector3 camera_position = engine::Vector3(1e8f, 1e8f, 1e8f);

        KV_FIELDS(ClassObjects, name, distance, distance_LOD, find_distance, count, quality_level, objects)
    };

    // The pool of the scene: when none is set, or it was destroyed, the resource template "Pool" is made and its
    // pool becomes the instance (null when that fails).
    static Pool* Instance();
    // An object of the pool at the world position and Euler angles (a zero vector keeps the object's own),
    // under parent or else under the pool; null for none (-1), an index outside the pools or no template.
    static engine::Transform* Create(int pool, const engine::Vector3& position, const engine::Vector3& rotation,
                                     engine::Transform* parent = nullptr);

    std::vector<ClassPool> pools;
    std::vector<ClassObjects> objects;
    // objects parented under the pool's own object, refreshed every frame
    int count = 0;
    // the quality factor q of the current frame
    float quality_level_01 = 1.0f;

    KV_FIELDS(Pool, pools, objects)

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // objects
    std::shared_ptr<ClassPoolObject> CreatePool(int pool, const engine::Vector3& position,
                                                const engine::Vector3& rotation, engine::Transform* parent);
    // an inactive object, else a new one below max_count, else the oldest active one (moved to the end); never
    // one that was destroyed while out
    std::shared_ptr<ClassPoolObject> ChoosePoolObject(ClassPool& pool);
    engine::Object* CreatePoolObject(ClassPool& pool);
    void PoolActiveAdd(ClassPool& pool, const std::shared_ptr<ClassPoolObject>& object);
    void PoolInactiveAdd(ClassPool& pool, const std::shared_ptr<ClassPoolObject>& object);
    // the pool at an index; none (-1) silently, any other index outside the pools with one warning per index
    ClassPool* GetPool(int pool);

    // placements: appended to the set's all_points; an index outside the sets or its variants adds nothing (one
    // warning per index)
    void AddObjectPoint(int set, int variant, const engine::Transform& transform);
    void AddObjectPoint(int set, int variant, const engine::Vector3& position, const engine::Vector3& rotation);

    // (engine quality level + 1) / number of levels, within 0.2..1
    static float GetQualityLevel01();
    float GetQualityDistance(float d) const { return quality_level_01 * d; }

    // streaming steps (the frame runs them for every set with the main camera's position)
    void UpdateObjects(ClassObjects& set, const engine::Vector3& camera, float dt);
    void UnloadPoint(ClassObjects& set, ClassObjects::ClassPoint& point);

private:
    static inline engine::Ref<Pool> instance_;

    void Expire(float dt);
    void ShowFull(ClassObjects::ClassPoint& point, const ClassObjects::ClassObject& variant);
    void ShowLOD(ClassObjects::ClassPoint& point, const ClassObjects::ClassObject& variant,
                 const engine::Vector3& camera);
    static void TurnToCamera(engine::Transform& t, const engine::Vector3& camera);
    void WarnOnce(std::string_view text, int index);

    std::set<std::pair<std::string_view, int>> warned_;
};

// Placements recorded in the editor, handed to the pool's placement set when it starts; then its object goes.
class SC_Pool_Object_Points : public engine::Component
{
    KV_COMPONENT(SC_Pool_Object_Points, engine::Component)
    KV_METHODS(KV_METHOD(Clear))

public:
    class Point
    {
    public:
        // variant index
        int index = 0;
        engine::Vector3 position;
        // Euler degrees
        engine::Vector3 rotation;

        KV_FIELDS(Point, index, position, rotation)
    };

    // the placement set
    int object_index = 0;
    std::vector<Point> points;

    KV_FIELDS(SC_Pool_Object_Points, object_index, points)

    void Start() override;

    // editor actions: the list becomes the world poses of the transforms with one variant, gets one more, or none
    void RecPoints(const std::vector<engine::Transform*>& transforms, int variant);
    void RecPoint(const engine::Transform& transform, int variant);
    void Clear();
};

// Editor tool: records the grandchildren of its object as placements of the SC_Pool_Object_Points on the scene
// object named target_object_name, the variant by each one's tag ("Pool_0" to "Pool_4"). Off in play.
class SC_Pool_Find_Points : public engine::Component
{
    KV_COMPONENT(SC_Pool_Find_Points, engine::Component)
    KV_METHODS(KV_METHOD(RecPoints))

public:
    std::string target_object_name;
    int object_index = 0;

    KV_FIELDS(SC_Pool_Find_Points, target_object_name, object_index)

    void Start() override;
    void RecPoints();
    // the variant by tag: "Pool_0" 0 ... "Pool_4" 4, any other 0
    static int GetIndex(const engine::Transform& transform);
    // registers one transform with the pool under object_index
    void SetPoint(const engine::Transform& transform);
};

} // namespace M_Pool
