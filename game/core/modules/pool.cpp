/*
 * Hands out pooled objects and uses them to show placed scenery around the camera. Each pool keeps
 * an active and an inactive list of shared entries; CreatePool takes an entry, poses it and makes
 * it active, and Expire or PoolInactiveAdd takes it back. On top of that, Update walks the sets of
 * placements and gives each nearby point a full object or a LOD object, by distance and quality
 * level. The point components at the end feed placements into these sets, so the pool must exist
 * or be creatable when they start.
 */
#include "core/modules/pool.hpp"

#include <algorithm>

#include "core/core_texts.hpp"
#include "core/modules/addressables_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "player_ui/sc_camera.hpp"

namespace M_Pool {

namespace {

// Covers both a missing entry and an entry whose object was destroyed elsewhere.
bool IsGone(const std::shared_ptr<Pool::ClassPoolObject>& entry)
{
    return entry == nullptr || entry->obj.Get() == nullptr;
}

// Removes the first match and does nothing without one. For the entry lists, equal means the same
// shared entry, not the same contents.
template <class List, class Item> void EraseItem(List& list, const Item& item)
{
    const auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end()) {
        list.erase(at);
    }
}

template <class List, class Item> bool Contains(const List& list, const Item& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// a placement d units away is looked at again after d / 50 seconds, at least 1 and at most 60
float RecheckSeconds(float d)
{
    // A distance of 10 gives 0.2 and is raised to 1 second, 200 gives 4 seconds, and 5000 gives
    // 100 and is cut to 60.
    return std::clamp(d / 50.0f, 1.0f, 60.0f);
}

} // namespace

std::shared_ptr<const engine::Template> Pool::ClassPool::GetPrefab(int index)
{
    if (index < 0 || index >= static_cast<int>(prefab_references.size()) ||
        !M_Addressables::AddressablesLoader::IsValid(prefab_references[static_cast<std::size_t>(index)])) {
        return nullptr;
    }
    if (prefabs_loaded.size() != prefab_references.size()) {
        prefabs_loaded.assign(prefab_references.size(), nullptr);
    }
    std::shared_ptr<const engine::Template>& slot = prefabs_loaded[static_cast<std::size_t>(index)];
    // An empty slot is loaded now and then reused; if loading gave nothing, the slot stays empty
    // and the next call tries again.
    if (slot == nullptr) {
        slot = M_Addressables::AddressablesLoader::LoadSync<engine::Template>(
            prefab_references[static_cast<std::size_t>(index)]);
    }
    return slot;
}

// instance

Pool* Pool::Instance()
{
    // The reference is empty before the first use and after the pool's object is destroyed; in
    // both cases a pool is made from the template below.
    if (Pool* pool = instance_.Get()) {
        return pool;
    }
    engine::Object* object = engine::InstantiateByPath(TQ::CoreTexts::kPoolTemplatePath);
    Pool* pool = object != nullptr ? object->GetComponent<Pool>() : nullptr;
    if (pool == nullptr) {
        // told once: every shot would ask again
        static bool told = false;
        if (!told) {
            told = true;
            engine::Log::Warning(TQ::CoreTexts::kPoolTemplateMissing);
        }
        if (object != nullptr) {
            // The template gave an object without a Pool component; it is removed, or each further
            // request would leave another behind.
            engine::Destroy(object);
        }
        return nullptr;
    }
    instance_ = pool;
    return pool;
}

void Pool::Awake()
{
    // The first pool to wake keeps the role; a later one does not replace it.
    if (instance_.Get() == nullptr) {
        instance_ = this;
    }
}

void Pool::OnDestroy()
{
    if (instance_.Get() == this) {
        instance_ = nullptr;
    }
}

engine::Transform* Pool::Create(int pool, const engine::Vector3& position, const engine::Vector3& rotation,
                                engine::Transform* parent)
{
    Pool* service = Instance();
    if (service == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<ClassPoolObject> entry = service->CreatePool(pool, position, rotation, parent);
    // An entry from CreatePool has a live object, so it is used without a further check.
    return entry != nullptr ? &entry->obj->transform : nullptr;
}

// objects

Pool::ClassPool* Pool::GetPool(int pool)
{
    if (pool >= 0 && pool < static_cast<int>(pools.size())) {
        return &pools[static_cast<std::size_t>(pool)];
    }
    // An index of -1 stands for no pool and is passed over silently; another bad index is logged.
    if (pool != -1) {
        WarnOnce(TQ::CoreTexts::kPoolNoPool, pool);
    }
    return nullptr;
}

std::shared_ptr<Pool::ClassPoolObject> Pool::CreatePool(int pool, const engine::Vector3& position,
                                                        const engine::Vector3& rotation, engine::Transform* parent)
{
    ClassPool* target = GetPool(pool);
    if (target == nullptr) {
        return nullptr;
    }
    std::shared_ptr<ClassPoolObject> entry = ChoosePoolObject(*target);
    if (entry == nullptr) {
        return nullptr;
    }
    engine::Transform& t = entry->obj->transform;
    // a zero position or rotation leaves a reused object where it was
    if (position != engine::Vector3::zero) {
        t.SetPosition(position);
    }
    if (rotation != engine::Vector3::zero) {
        t.SetEulerAngles(rotation);
    }
    // The parent is set on each use, since a reused object may still hang on the parent of its
    // last one.
    t.SetParent(parent != nullptr ? parent : &GetTransform(), true);
    PoolActiveAdd(*target, entry);
    return entry;
}

// Looks in the inactive list first, then makes a new object while below the cap, and then recycles
// the oldest active one. The entry may or may not be in the active list already, which
// PoolActiveAdd sorts out.
std::shared_ptr<Pool::ClassPoolObject> Pool::ChoosePoolObject(ClassPool& pool)
{
    // objects destroyed while out (a hole on a removed crate) are dropped, never handed out again
    while (!pool.inactive.empty()) {
        std::shared_ptr<ClassPoolObject> entry = pool.inactive.front();
        pool.inactive.erase(pool.inactive.begin());
        if (!IsGone(entry)) {
            return entry;
        }
    }
    std::erase_if(pool.active, IsGone);
    // The test for an empty list keeps front() below valid: even a max_count of 0 yields one
    // object, which is then used over and over.
    if (static_cast<int>(pool.active.size()) < pool.max_count || pool.active.empty()) {
        engine::Object* object = CreatePoolObject(pool);
        if (object == nullptr) {
            return nullptr;
        }
        auto entry = std::make_shared<ClassPoolObject>();
        entry->obj = object;
        return entry;
    }
    std::shared_ptr<ClassPoolObject> oldest = pool.active.front();
    // With a cap of 2 and A, B active, A is handed out again and the order becomes B, A, so B is
    // next.
    pool.active.erase(pool.active.begin());
    pool.active.push_back(oldest);
    return oldest;
}

engine::Object* Pool::CreatePoolObject(ClassPool& pool)
{
    const int variants = static_cast<int>(pool.prefab_references.size());
    if (variants <= 0) {
        return nullptr;
    }
    const std::shared_ptr<const engine::Template> prefab = pool.GetPrefab(engine::Random::Range(0, variants));
    return prefab != nullptr ? engine::Instantiate(*prefab, &GetTransform(), false) : nullptr;
}

void Pool::PoolActiveAdd(ClassPool& pool, const std::shared_ptr<ClassPoolObject>& object)
{
    // The full life time starts again, also for a recycled entry. A pool with a life time of 0 is
    // skipped by Expire, so its objects stay out until they are given back.
    object->timer = static_cast<float>(pool.life_time);
    if (!Contains(pool.active, object)) {
        pool.active.push_back(object);
    }
    // An entry belongs to one list at a time; left in both, it could be handed out while in use.
    EraseItem(pool.inactive, object);
    if (engine::Object* o = object->obj.Get()) {
        o->SetActive(true);
    }
}

void Pool::PoolInactiveAdd(ClassPool& pool, const std::shared_ptr<ClassPoolObject>& object)
{
    if (object == nullptr) {
        return;
    }
    object->timer = static_cast<float>(pool.life_time);
    EraseItem(pool.active, object);
    // a destroyed one is forgotten
    if (engine::Object* o = object->obj.Get()) {
        if (!Contains(pool.inactive, object)) {
            pool.inactive.push_back(object);
        }
        // The parent is left as it is; CreatePool sets a new one at the next use.
        o->SetActive(false);
    }
}

// placements

void Pool::AddObjectPoint(int set, int variant, const engine::Transform& transform)
{
    AddObjectPoint(set, variant, transform.Position(), transform.EulerAngles());
}

void Pool::AddObjectPoint(int set, int variant, const engine::Vector3& position, const engine::Vector3& rotation)
{
    if (set < 0 || set >= static_cast<int>(objects.size())) {
        WarnOnce(TQ::CoreTexts::kPoolNoSet, set);
        return;
    }
    ClassObjects& target = objects[static_cast<std::size_t>(set)];
    // The variant is checked once here, because UpdateObjects and UnloadPoint index the set's
    // objects with it unchecked.
    if (variant < 0 || variant >= static_cast<int>(target.objects.size())) {
        WarnOnce(TQ::CoreTexts::kPoolNoVariant, variant);
        return;
    }
    auto point = std::make_shared<ClassObjects::ClassPoint>();
    point->index = variant;
    point->position = position;
    point->rotation = rotation;
    // The point joins the full list; it becomes a candidate for showing when UpdateObjects next
    // gathers the points near the camera.
    target.all_points.push_back(std::move(point));
}

float Pool::GetQualityLevel01()
{
    const int levels = engine::QualitySettings::Count();
    if (levels <= 0) {
        return 1.0f;
    }
    // Level 2 of 6 gives 3 / 6 = 0.5, while level 0 gives about 0.17 and is raised to 0.2. The
    // result scales the view distances of all placements.
    const float q = static_cast<float>(engine::QualitySettings::GetQualityLevel() + 1) / static_cast<float>(levels);
    return std::clamp(q, 0.2f, 1.0f);
}

// frame

void Pool::Update()
{
    const float dt = engine::Time::delta_time;
    count = GetTransform().ChildCount();
    // Runs before the camera is looked up, so life times go on counting while there is no camera.
    Expire(dt);

    const TQ::SC_Camera* rig = TQ::SC_Camera::Instance.Get();
    const engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    if (camera == nullptr) {
        return;
    }
    quality_level_01 = GetQualityLevel01();
    const engine::Vector3 at = camera->GetTransform().Position();
    for (ClassObjects& set : objects) {
        UpdateObjects(set, at, dt);
    }
}

void Pool::Expire(float dt)
{
    for (ClassPool& pool : pools) {
        if (pool.life_time <= 0) {
            continue;
        }
        for (std::size_t i = pool.active.size(); i-- > 0;) {
            // The shared pointer is copied, so the entry outlives its removal from the active list
            // below.
            const std::shared_ptr<ClassPoolObject> entry = pool.active[i];
            if (entry->timer <= 0.0f) {
                continue;
            }
            entry->timer -= dt;
            if (entry->timer > 0.0f) {
                continue;
            }
            if (engine::Object* object = entry->obj.Get()) {
                object->SetActive(false);
                object->transform.SetParent(&GetTransform(), true);
                if (!Contains(pool.inactive, entry)) {
                    pool.inactive.push_back(entry);
                }
            }
            pool.active.erase(pool.active.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Pool::UpdateObjects(ClassObjects& set, const engine::Vector3& camera, float dt)
{
    const float q = quality_level_01;
    // A set may ask for a minimum quality level: with 2, its placements are taken away at levels 0
    // and 1. A value of 0 or less sets no minimum.
    if (set.quality_level > 0 && engine::QualitySettings::GetQualityLevel() < set.quality_level) {
        for (const std::shared_ptr<ClassObjects::ClassPoint>& point : set.points) {
            UnloadPoint(set, *point);
        }
        set.points.clear();
        set.camera_position = engine::Vector3::zero;
        return;
    }
    // Points are gathered again only after the camera has moved far enough. With find_distance
    // 150, distance 100 and q 1, that is after 50 units, with a radius of 150. Until then a point
    // within 100 of the camera was within 150 of the gathering place, so none is missed while q
    // stays the same.
    if (!set.all_points.empty() && engine::Vector3::Distance(camera, set.camera_position) >
                                       q * static_cast<float>(set.find_distance - set.distance)) {
        set.camera_position = camera;
        set.points.clear();
        const float radius = q * static_cast<float>(set.find_distance);
        for (const std::shared_ptr<ClassObjects::ClassPoint>& point : set.all_points) {
            if (engine::Vector3::Distance(camera, point->position) <= radius) {
                set.points.push_back(point);
            } else {
                UnloadPoint(set, *point);
            }
        }
    }
    for (const std::shared_ptr<ClassObjects::ClassPoint>& point : set.points) {
        // Each point has its own timer, so the distance tests below run for the points that are
        // due and not for all of them each frame.
        point->timer -= dt;
        if (point->timer > 0.0f) {
            continue;
        }
        const ClassObjects::ClassObject& variant = set.objects[static_cast<std::size_t>(point->index)];
        const float d = engine::Vector3::Distance(camera, point->position);
        // With q 0.5, distance 100 and distance_LOD 40, a point is unloaded from 50 units on,
        // shown in full below 20 and as LOD in between.
        if (d >= q * static_cast<float>(set.distance)) {
            UnloadPoint(set, *point);
        } else if (set.distance_LOD <= 0) {
            ShowFull(*point, variant);
        } else if (d < q * static_cast<float>(set.distance_LOD)) {
            // The full object is put up before the LOD object is given back, so the placement does
            // not vanish during the change.
            ShowFull(*point, variant);
            if (point->pool_LOD != nullptr) {
                if (ClassPool* lod = GetPool(variant.pool_LOD)) {
                    PoolInactiveAdd(*lod, point->pool_LOD);
                }
                // Once given back, the entry may be handed to someone else, so the point must let
                // go of it.
                point->pool_LOD = nullptr;
            }
        } else {
            ShowLOD(*point, variant, camera);
        }
        point->timer = RecheckSeconds(d);
    }
}

void Pool::ShowFull(ClassObjects::ClassPoint& point, const ClassObjects::ClassObject& variant)
{
    // This also holds for an object destroyed from outside, which is then replaced. If the pool
    // yields nothing, the next check tries again.
    if (IsGone(point.pool)) {
        point.pool = CreatePool(variant.pool, point.position, point.rotation, nullptr);
    }
}

void Pool::ShowLOD(ClassObjects::ClassPoint& point, const ClassObjects::ClassObject& variant,
                   const engine::Vector3& camera)
{
    if (IsGone(point.pool_LOD)) {
        point.pool_LOD = CreatePool(variant.pool_LOD, point.position, point.rotation, nullptr);
    }
    if (point.pool_LOD != nullptr && variant.billboard) {
        // The turn happens when the point is due, so a distant billboard follows the camera in
        // steps of up to 60 seconds.
        TurnToCamera(point.pool_LOD->obj->transform, camera);
    }
    // The full object goes back to its pool even when no LOD object could be had.
    if (point.pool != nullptr) {
        if (ClassPool* full = GetPool(variant.pool)) {
            PoolInactiveAdd(*full, point.pool);
        }
        point.pool = nullptr;
    }
}

void Pool::UnloadPoint(ClassObjects& set, ClassObjects::ClassPoint& point)
{
    // Points far from the camera mostly come here with nothing shown, so they leave early.
    if (point.pool == nullptr && point.pool_LOD == nullptr) {
        return;
    }
    const ClassObjects::ClassObject& variant = set.objects[static_cast<std::size_t>(point.index)];
    if (point.pool != nullptr) {
        if (ClassPool* full = GetPool(variant.pool)) {
            PoolInactiveAdd(*full, point.pool);
        }
    }
    if (point.pool_LOD != nullptr) {
        if (ClassPool* lod = GetPool(variant.pool_LOD)) {
            PoolInactiveAdd(*lod, point.pool_LOD);
        }
    }
    point.pool = nullptr;
    point.pool_LOD = nullptr;
}

void Pool::TurnToCamera(engine::Transform& t, const engine::Vector3& camera)
{
    const engine::Vector3 up = t.Up();
    engine::Vector3 direction = camera - t.Position();
    if (up.SqrMagnitude() > 0.0f) {
        // Taking out the part along up turns the object about its own up axis without tilting it.
        // With up (0, 1, 0), an offset of (3, 4, 0) becomes (3, 0, 0) and then (1, 0, 0).
        direction = engine::Vector3::ProjectOnPlane(direction, up);
    }
    // With the camera straight above or below, next to nothing is left of the direction, and
    // dividing by its length would give a meaningless one.
    direction = direction.Magnitude() > 1e-5f ? direction.Normalized() : engine::Vector3::zero;
    t.SetRotation(engine::Quaternion::LookRotation(direction, up));
}

void Pool::WarnOnce(std::string_view text, int index)
{
    // Text and index together form the key, so a missing pool 3 and a missing set 3 are each
    // logged once.
    if (warned_.insert({text, index}).second) {
        engine::Log::Warning(std::string(text) + std::to_string(index));
    }
}

// points

void SC_Pool_Object_Points::Start()
{
    if (Pool* pool = Pool::Instance()) {
        for (const Point& point : points) {
            // The pool makes its own copy of each point, so the placements remain after this
            // object is destroyed below.
            pool->AddObjectPoint(object_index, point.index, point.position, point.rotation);
        }
    }
    engine::Destroy(&GetObject());
}

void SC_Pool_Object_Points::RecPoints(const std::vector<engine::Transform*>& transforms, int variant)
{
    // A new recording replaces the old list; null transforms are skipped.
    points.clear();
    for (const engine::Transform* t : transforms) {
        if (t != nullptr) {
            RecPoint(*t, variant);
        }
    }
}

void SC_Pool_Object_Points::RecPoint(const engine::Transform& transform, int variant)
{
    points.push_back(Point{variant, transform.Position(), transform.EulerAngles()});
}

void SC_Pool_Object_Points::Clear()
{
    points.clear();
}

void SC_Pool_Find_Points::Start()
{
    GetObject().SetActive(false);
}

void SC_Pool_Find_Points::RecPoints()
{
    engine::Object* target = engine::Object::Find(target_object_name);
    SC_Pool_Object_Points* list = target != nullptr ? target->GetComponent<SC_Pool_Object_Points>() : nullptr;
    if (list == nullptr) {
        return;
    }
    list->Clear();
    const engine::Transform& root = GetTransform();
    // Exactly two levels are read: the children serve as groups, and their children are the
    // points. Objects at other depths are not recorded.
    for (int i = 0; i < root.ChildCount(); ++i) {
        const engine::Transform* child = root.GetChild(i);
        for (int j = 0; j < child->ChildCount(); ++j) {
            const engine::Transform* grandchild = child->GetChild(j);
            list->RecPoint(*grandchild, GetIndex(*grandchild));
        }
    }
    engine::Log::Info(TQ::CoreTexts::kPoolRecPoints);
}

int SC_Pool_Find_Points::GetIndex(const engine::Transform& transform)
{
    static constexpr std::string_view kTags[] = {"Pool_0", "Pool_1", "Pool_2", "Pool_3", "Pool_4"};
    const std::string& tag = transform.GetObject().Tag();
    for (int i = 0; i < 5; ++i) {
        if (tag == kTags[i]) {
            return i;
        }
    }
    // A tag outside the list counts as variant 0, the same as Pool_0.
    return 0;
}

void SC_Pool_Find_Points::SetPoint(const engine::Transform& transform)
{
    if (Pool* pool = Pool::Instance()) {
        // This places a point straight into the running pool, whereas RecPoints stores points in a
        // list component that hands them over at its Start.
        pool->AddObjectPoint(object_index, GetIndex(transform), transform);
    }
}

} // namespace M_Pool
