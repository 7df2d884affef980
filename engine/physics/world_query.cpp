// Queries against the physics world: rays, swept spheres and overlaps, filtered by layer mask and triggers.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"
#include "engine/physics/physics.hpp"

namespace engine::physics_internal {

namespace {

struct QueryFilter
{
    std::uint32_t mask = 0;
    bool triggers = true;

    QueryFilter(int layer_mask, QueryTriggerInteraction interaction)
        : mask(static_cast<std::uint32_t>(layer_mask)),
          triggers(interaction == QueryTriggerInteraction::Collide ||
                   (interaction == QueryTriggerInteraction::UseGlobal && Physics::queries_hit_triggers))
    {
    }

    bool Passes(const ColliderState& c) const
    {
        return (mask & (1u << (c.layer & 31))) != 0 && (triggers || !c.owner->IsTrigger());
    }

    bool PassesObject(const btCollisionObject* o) const
    {
        switch (o->getUserIndex()) {
        case kColliderActor:
            return Passes(*static_cast<const ColliderState*>(o->getUserPointer()));
        case kBodyActor:
            return (static_cast<const BodyState*>(o->getUserPointer())->layer_bits & mask) != 0;
        default:
            return false;
        }
    }
};

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info)
{
    return info != nullptr ? info->m_triangleIndex : -1;
}

struct Found
{
    ColliderState* collider = nullptr;
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
};

Found MakeFound(ColliderState* c, float fraction, const btVector3& normal, const btCollisionObject* object,
                bool normal_in_world, const btCollisionWorld::LocalShapeInfo* info)
{
    Found f;
    f.collider = c;
    f.fraction = fraction;
    f.normal = normal_in_world ? normal : object->getWorldTransform().getBasis() * normal;
    if (f.normal.length2() > 1e-12f) {
        f.normal.normalize();
    }
    f.triangle = (c->build && c->build->concave && info != nullptr) ? info->m_triangleIndex : -1;
    return f;
}

struct ClosestRay : btCollisionWorld::RayResultCallback
{
    const World& world;
    QueryFilter filter;
    Found found;

    ClosestRay(const World& w, QueryFilter f) : world(w), filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override
    {
        ColliderState* c = world.ColliderOfHit(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        if (c == nullptr || !filter.Passes(*c) || r.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found =
            MakeFound(c, r.m_hitFraction, r.m_hitNormalLocal, r.m_collisionObject, normal_in_world, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};


// One hit per collider in a list of all hits: its nearest.
void KeepNearestPerCollider(std::vector<Found>& found, const Found& hit)
{
    auto it = std::find_if(found.begin(), found.end(), [&hit](const Found& x) { return x.collider == hit.collider; });
    if (it == found.end()) {
        found.push_back(hit);
    } else if (hit.fraction < it->fraction) {
        *it = hit;
    }
}

struct EveryRay : btCollisionWorld::RayResultCallback
{
    const World& world;
    QueryFilter filter;
    std::vector<Found> found;

    EveryRay(const World& w, QueryFilter f) : world(w), filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override
    {
        ColliderState* c = world.ColliderOfHit(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        if (c == nullptr || !filter.Passes(*c)) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        const Found f =
            MakeFound(c, r.m_hitFraction, r.m_hitNormalLocal, r.m_collisionObject, normal_in_world, r.m_localShapeInfo);
        KeepNearestPerCollider(found, f);
        return m_closestHitFraction;
    }
};

// a ray against one shape, wherever it came from
struct SingleRay : btCollisionWorld::RayResultCallback
{
    Found found;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override
    {
        if (r.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found.fraction = r.m_hitFraction;
        found.normal = normal_in_world ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        found.triangle = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

struct SweepBase : btCollisionWorld::ConvexResultCallback
{
    const World& world;
    QueryFilter filter;

    SweepBase(const World& w, QueryFilter f) : world(w), filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.PassesObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    // null when the hit does not count: filtered out, or overlapping at the start of the sweep
    ColliderState* Accept(const btCollisionWorld::LocalConvexResult& r) const
    {
        if (r.m_hitFraction <= 0.0f) {
            return nullptr;
        }
        ColliderState* c = world.ColliderOfHit(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        return c != nullptr && filter.Passes(*c) ? c : nullptr;
    }
};

struct ClosestSweep : SweepBase
{
    Found found;
    using SweepBase::SweepBase;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override
    {
        ColliderState* c = Accept(r);
        if (c == nullptr || r.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        found = MakeFound(c, r.m_hitFraction, r.m_hitNormalLocal, r.m_hitCollisionObject, normal_in_world,
                          r.m_localShapeInfo);
        found.point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct EverySweep : SweepBase
{
    std::vector<Found> found;
    using SweepBase::SweepBase;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override
    {
        ColliderState* c = Accept(r);
        if (c == nullptr) {
            return m_closestHitFraction;
        }
        Found f = MakeFound(c, r.m_hitFraction, r.m_hitNormalLocal, r.m_hitCollisionObject, normal_in_world,
                            r.m_localShapeInfo);
        f.point = r.m_hitPointLocal;
        KeepNearestPerCollider(found, f);
        return m_closestHitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback
{
    QueryFilter filter;
    const btCollisionObject* self;
    bool first_only;
    std::vector<ColliderState*> found;

    OverlapCallback(QueryFilter f, const btCollisionObject* query, bool first)
        : filter(f), self(query), first_only(first)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || (first_only && !found.empty())) {
            return false;
        }
        return filter.PassesObject(o);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        if (point.getDistance() > 0.0f) {
            return 0.0f;
        }
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        ColliderState* c = World::ColliderOfWrapper(other);
        if (c != nullptr && filter.Passes(*c) && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        return 0.0f;
    }
};

// A query's ray: false (nothing to cast) for a zero or non-finite ray, with a warning for the non-finite one.
bool RaySegment(const char* query, const Vector3& origin, const Vector3& direction, float max_distance, Vector3& unit,
                float& length)
{
    if (!engine::IsFinite(origin) || !engine::IsFinite(direction) || std::isnan(max_distance)) {
        Log::Warning(std::string("Physics.") + query + ": origin " + ToString(origin) + " or direction " +
                     ToString(direction) + " is not finite; nothing is hit");
        return false;
    }
    unit = direction.Normalized();
    length = std::min(max_distance, Physics::kMaxQueryDistance);
    return unit.SqrMagnitude() > 0.0f && length > 0.0f;
}

RaycastHit ToHit(const Found& f, const Vector3& origin, const Vector3& unit, float length)
{
    RaycastHit hit;
    hit.distance = f.fraction * length;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBt(f.normal);
    hit.triangle_index = f.triangle;
    hit.collider = f.collider->owner;
    hit.rigidbody = f.collider->body != nullptr ? f.collider->body->owner : nullptr;
    hit.physic_material = f.collider->owner->SharedMaterial();
    return hit;
}

// A long ray's fraction is coarse in floats: cast a short ray around the hit against that collider alone.
void Refine(RaycastHit& hit, const ColliderState& collider, const Vector3& origin, const Vector3& unit, float length)
{
    constexpr float kRefineAbove = 50.0f;
    if (length <= kRefineAbove) {
        return;
    }
    const float start = std::max(0.0f, hit.distance - 1.0f);
    RaycastHit fine;
    if (RaycastCollider(collider, origin + unit * start, origin + unit * (hit.distance + 1.0f), fine)) {
        hit.distance = start + fine.distance;
        hit.point = origin + unit * hit.distance;
        hit.normal = fine.normal;
    }
}

btTransform ShapePose(const ColliderState& c, const btCollisionShape*& shape, btCollisionObject*& object)
{
    if (c.placement == Placement::Child) {
        const BodyState& body = *c.body;
        object = body.body.get();
        shape = c.build->shape.get();
        return body.body->getWorldTransform() * body.com.inverse() * c.local;
    }
    object = c.object.get();
    shape = c.build->shape.get();
    return c.object->getWorldTransform();
}

} // namespace

bool RaycastCollider(const ColliderState& collider, const Vector3& from, const Vector3& to, RaycastHit& hit)
{
    if (collider.placement == Placement::None || !collider.build) {
        return false;
    }
    const btCollisionShape* shape = nullptr;
    btCollisionObject* object = nullptr;
    const btTransform pose = ShapePose(collider, shape, object);
    SingleRay callback;
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(to));
    btCollisionWorld::rayTestSingle(a, b, object, shape, pose, callback);
    if (!callback.hasHit()) {
        return false;
    }
    const Vector3 segment = to - from;
    hit.distance = callback.found.fraction * segment.Magnitude();
    hit.point = from + segment * callback.found.fraction;
    btVector3 normal = callback.found.normal;
    if (normal.length2() > 1e-12f) {
        normal.normalize();
    }
    hit.normal = FromBt(normal);
    hit.triangle_index = collider.build->concave ? callback.found.triangle : -1;
    hit.collider = collider.owner;
    hit.rigidbody = collider.body != nullptr ? collider.body->owner : nullptr;
    hit.physic_material = collider.owner->SharedMaterial();
    return true;
}

bool BoundsOf(const ColliderState& collider, Bounds& bounds)
{
    if (collider.placement == Placement::None || !collider.build) {
        return false;
    }
    const btCollisionShape* shape = nullptr;
    btCollisionObject* object = nullptr;
    const btTransform pose = ShapePose(collider, shape, object);
    btVector3 low;
    btVector3 high;
    shape->getAabb(pose, low, high);
    bounds.SetMinMax(FromBt(low), FromBt(high));
    return true;
}

bool RaycastClosest(const Vector3& origin, const Vector3& direction, float max_distance, int layer_mask,
                    QueryTriggerInteraction triggers, RaycastHit* hit)
{
    Vector3 unit;
    float length = 0.0f;
    if (!RaySegment("Raycast", origin, direction, max_distance, unit, length)) {
        return false;
    }
    World& world = World::Get();
    world.PrepareQueries();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * length);
    ClosestRay callback(world, QueryFilter(layer_mask, triggers));
    world.dynamics.rayTest(from, to, callback);
    if (callback.found.collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        *hit = ToHit(callback.found, origin, unit, length);
        Refine(*hit, *callback.found.collider, origin, unit, length);
    }
    return true;
}

std::vector<RaycastHit> RaycastEvery(const Vector3& origin, const Vector3& direction, float max_distance,
                                     int layer_mask, QueryTriggerInteraction triggers)
{
    std::vector<RaycastHit> hits;
    Vector3 unit;
    float length = 0.0f;
    if (!RaySegment("RaycastAll", origin, direction, max_distance, unit, length)) {
        return hits;
    }
    World& world = World::Get();
    world.PrepareQueries();
    EveryRay callback(world, QueryFilter(layer_mask, triggers));
    world.dynamics.rayTest(ToBt(origin), ToBt(origin + unit * length), callback);
    for (const Found& f : callback.found) {
        hits.push_back(ToHit(f, origin, unit, length));
        Refine(hits.back(), *f.collider, origin, unit, length);
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

namespace {

bool SweepSetup(const char* query, const Vector3& origin, float radius, const Vector3& direction, float max_distance,
                Vector3& unit, float& length)
{
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::Warning(std::string("Physics.") + query + ": radius " + Number(radius) +
                     " must be above zero and finite; nothing is hit");
        return false;
    }
    return RaySegment(query, origin, direction, max_distance, unit, length);
}

RaycastHit SweepHit(const Found& f, const Vector3& origin, const Vector3& unit, float length)
{
    RaycastHit hit = ToHit(f, origin, unit, length);
    hit.point = FromBt(f.point);
    return hit;
}

} // namespace

bool SphereCastClosest(const Vector3& origin, float radius, const Vector3& direction, float max_distance,
                       int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit)
{
    Vector3 unit;
    float length = 0.0f;
    if (!SweepSetup("SphereCast", origin, radius, direction, max_distance, unit, length)) {
        return false;
    }
    World& world = World::Get();
    world.PrepareQueries();
    btSphereShape sphere(radius);
    ClosestSweep callback(world, QueryFilter(layer_mask, triggers));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    world.dynamics.convexSweepTest(&sphere, from, to, callback);
    if (callback.found.collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        *hit = SweepHit(callback.found, origin, unit, length);
    }
    return true;
}

std::vector<RaycastHit> SphereCastEvery(const Vector3& origin, float radius, const Vector3& direction,
                                        float max_distance, int layer_mask, QueryTriggerInteraction triggers)
{
    std::vector<RaycastHit> hits;
    Vector3 unit;
    float length = 0.0f;
    if (!SweepSetup("SphereCastAll", origin, radius, direction, max_distance, unit, length)) {
        return hits;
    }
    World& world = World::Get();
    world.PrepareQueries();
    btSphereShape sphere(radius);
    EverySweep callback(world, QueryFilter(layer_mask, triggers));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    world.dynamics.convexSweepTest(&sphere, from, to, callback);
    for (const Found& f : callback.found) {
        hits.push_back(SweepHit(f, origin, unit, length));
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, int layer_mask,
                               QueryTriggerInteraction triggers, bool first_only)
{
    World& world = World::Get();
    world.PrepareQueries();
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    OverlapCallback callback(QueryFilter(layer_mask, triggers), &query, first_only);
    world.dynamics.contactTest(&query, callback);
    std::vector<Collider*> out;
    out.reserve(callback.found.size());
    for (ColliderState* c : callback.found) {
        out.push_back(c->owner);
    }
    return out;
}

} // namespace engine::physics_internal
