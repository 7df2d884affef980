// The physics world's contents: registration of colliders, bodies and joints, placing colliders into bodies or
// objects of their own, the shapes and mass of bodies, and the filters that decide which pairs collide.
#include "engine/physics/internal/world.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/physic_material.hpp"

namespace engine::physics_internal {

namespace {

// Falls back to the default material when there is no collider or none is set on it, so a caller
// always has values to combine.
const PhysicMaterial& MaterialOf(const ColliderState* collider)
{
    if (collider != nullptr && collider->owner->SharedMaterial()) {
        return *collider->owner->SharedMaterial();
    }
    return PhysicMaterial::Default();
}

// std::clamp cannot mend NaN, so values that are not finite become the low end first. That
// includes infinity: an infinite friction becomes 0 and not the upper limit, while a bounciness of
// 3 becomes 1.
float Clean(float value, float low, float high)
{
    if (!std::isfinite(value)) {
        return low;
    }
    return std::clamp(value, low, high);
}

// Bullet calls this for every contact point it adds or refreshes between our objects: it tags the point with the
// two colliders and gives it their combined friction and bounce.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                  const btCollisionObjectWrapper* wrapper1, int, int)
{
    const ColliderState* a = World::ColliderOfWrapper(wrapper0);
    const ColliderState* b = World::ColliderOfWrapper(wrapper1);
    // Bullet uses these fields for parts and triangles. Here the tag marks the index fields as
    // carrying collider ids, with -1 for a side that has no collider.
    point.m_partId0 = kContactTag;
    point.m_partId1 = kContactTag;
    point.m_index0 = a != nullptr ? a->id : -1;
    point.m_index1 = b != nullptr ? b->id : -1;
    const PhysicMaterial& ma = MaterialOf(a);
    const PhysicMaterial& mb = MaterialOf(b);
    // Both materials are cleaned before they are combined, so that one value that is not finite
    // cannot spoil the contact.
    point.m_combinedFriction = PhysicMaterial::Combine(Clean(ma.dynamic_friction, 0.0f, 1e6f), ma.friction_combine,
                                                       Clean(mb.dynamic_friction, 0.0f, 1e6f), mb.friction_combine);
    point.m_combinedRestitution = PhysicMaterial::Combine(Clean(ma.bounciness, 0.0f, 1.0f), ma.bounce_combine,
                                                          Clean(mb.bounciness, 0.0f, 1.0f), mb.bounce_combine);
    return true;
}

// Pairs of shapes inside compound bodies: the layer matrix and the ignored pairs per collider.
bool ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* a = static_cast<const ColliderState*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderState*>(shape1->getUserPointer());
    // A shape with no collider behind it has no layer or ignore list to test, so the pair is let
    // through.
    if (a == nullptr || b == nullptr) {
        return true;
    }
    return World::Get().Collides(*a, *b);
}

// Removes every entry equal to value and keeps the order of the rest; a value that is not in the
// list changes nothing.
template <class T> void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Bullet calls this for every overlapping pair of boxes in the step. A trigger pair nobody listens to is not
// tested, and what an earlier test left of it is dropped (so that no stale point is read, and a listener added
// later starts from a fresh test and hears the enter).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    World& world = World::Get();
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!world.PairNeedsTest(a, b)) {
        if (pair.m_algorithm != nullptr) {
            // The dispatcher hands out the algorithm's memory, so the destructor is called by hand
            // and the memory given back there. The pointer must be cleared, because Bullet makes a
            // new algorithm only when it is null.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    ++world.tested_pairs;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Someone on the object of a collider in the world, or on its body's object, overrides a trigger callback.
bool HearsTriggers(const ColliderState& collider)
{
    if ((collider.owner->GetObject().ContactListeners() & kCallbackTrigger) != 0) {
        return true;
    }
    return collider.body != nullptr && (collider.body->owner->GetObject().ContactListeners() & kCallbackTrigger) != 0;
}

// The shortest side of the shape's box in its own axes, never below zero. ApplySettings sizes the
// sweep of fast bodies from it.
float MinExtent(const btCollisionShape& shape)
{
    btVector3 low;
    btVector3 high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 size = high - low;
    return std::max(0.0f, std::min({size.x(), size.y(), size.z()}));
}

} // namespace

bool IsFinite(const Quaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsFinite(const Matrix4x4& m)
{
    for (const float v : m.m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Folds the addresses of all ancestors into one number, so a move under another parent shows as a
// changed value without storing the list. The factor makes the order count: parent P under G gives
// P * 31 + G. The object itself is left out, and one without a parent gives 0.
std::uintptr_t ParentChain(const Object& object)
{
    std::uintptr_t chain = 0;
    for (const Object* p = object.Parent(); p != nullptr; p = p->Parent()) {
        chain = chain * 31u + reinterpret_cast<std::uintptr_t>(p);
    }
    return chain;
}

// Stands in for Bullet's own group and mask test, so the filter values passed when objects are
// added decide nothing. Bullet keeps the pairs it has accepted, so a change of layers or ignores
// needs RefreshFiltering to be noticed.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return World::Get().ActorsMayCollide(a, b);
}

World& World::Get()
{
    // never destroyed: scenes torn down at exit still unregister their colliders here
    static World* world = new World();
    return *world;
}

World::World()
{
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // static objects are updated by hand when they move
    dynamics.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(&NearCallback);
    // These callbacks are globals of Bullet and not settings of this world. The contact one is
    // called only for objects that carry CF_CUSTOM_MATERIAL_CALLBACK, which Place and
    // ApplySettings set.
    gContactAddedCallback = &ContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    ResetSettings();
}

void World::ResetSettings()
{
    dynamics.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    for (std::uint32_t& mask : layer_masks) {
        // Bit j of mask i lets layer i meet layer j, so all ones means that every layer meets
        // every other.
        mask = 0xFFFFFFFFu;
    }
    for (ColliderState* c : colliders) {
        // Forgotten colliders leave null slots in this list.
        if (c != nullptr) {
            c->ignored.clear();
        }
    }
    // Pairs already accepted or turned down under the old masks and ignores have to be decided
    // again.
    RefreshAllFiltering();
    touching.clear();
}

// registration

void World::RegisterCollider(Collider& collider)
{
    // Only queues the collider; Flush places it later, when its transform and parents may have
    // changed again. It also serves to queue a collider anew after Unplace.
    ColliderState& s = *collider.state_;
    s.owner = &collider;
    if (s.id < 0) {
        // The id is a slot that is reused, while the serial is given once. If the collider in slot
        // 3 is forgotten, the next new one gets id 3 but a fresh serial, so ignores meant for the
        // old one cannot reach it.
        if (!free_ids.empty()) {
            s.id = free_ids.back();
            free_ids.pop_back();
            colliders[s.id] = &s;
        } else {
            s.id = static_cast<int>(colliders.size());
            colliders.push_back(&s);
        }
    }
    if (s.serial == 0) {
        s.serial = next_serial++;
    }
    s.registered = true;
    // The flag keeps a collider from being queued twice.
    if (!s.pending) {
        s.pending = true;
        pending.push_back(&s);
    }
    structure_dirty = true;
}

void World::UnregisterCollider(Collider& collider)
{
    // Takes the collider out of the simulation but keeps its id, serial, ignores and built shape,
    // so that it can come back without a new build if nothing else changed.
    ColliderState& s = *collider.state_;
    s.registered = false;
    Unplace(s);
    if (s.pending) {
        s.pending = false;
        // The queue holds raw pointers, so a collider that may be destroyed next must not stay in
        // it.
        EraseValue(pending, &s);
    }
}

void World::ForgetCollider(Collider& collider)
{
    // Ends the collider's life in the world for good, unlike UnregisterCollider, which it runs
    // first.
    ColliderState& s = *collider.state_;
    UnregisterCollider(collider);
    // Ignores are stored on both sides, so an empty list here means that no other list names this
    // collider and the search can be skipped.
    if (!s.ignored.empty()) {
        for (ColliderState* other : colliders) {
            if (other != nullptr && other != &s) {
                EraseValue(other->ignored, s.serial);
            }
        }
        s.ignored.clear();
    }
    if (s.id >= 0) {
        // The slot is emptied and not erased, since erasing would shift the ids of the colliders
        // after it.
        colliders[s.id] = nullptr;
        free_ids.push_back(s.id);
        s.id = -1;
    }
    // The shape goes last: until the unregistering above, a Bullet object or a body may still
    // point to it.
    s.build.reset();
}

void World::ColliderShapeChanged(Collider& collider)
{
    ColliderState& s = *collider.state_;
    s.shape_dirty = true;
    // Forgetting the last complaint lets the new shape be reported, even for the same reason.
    s.refused.clear();
    // An unregistered collider needs only the dirty mark; Place builds the shape once it is
    // registered.
    if (!s.registered) {
        return;
    }
    // Place skips a collider that already has a placement, so the old one is undone before it is
    // queued again.
    Unplace(s);
    RegisterCollider(collider);
}

void World::ColliderTriggerChanged(Collider& collider)
{
    // A trigger gets a Bullet object of its own while a solid collider may join its body's shape,
    // so a change of this flag needs a new placement.
    ColliderShapeChanged(collider);
}

void World::RegisterBody(Rigidbody& rigidbody)
{
    BodyState& b = *rigidbody.state_;
    b.owner = &rigidbody;
    if (b.registered) {
        return;
    }
    // Set before the search for colliders below, because FindBody passes over unregistered bodies.
    b.registered = true;
    // The Bullet body is made once and kept through later disabling. Its mass and inertia here are
    // placeholders until ApplySettings runs, and with no motion state its pose is set directly.
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass, nullptr, &b.empty, btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyActor);
    }
    const Transform& t = rigidbody.GetTransform();
    // No collider has joined yet, so the centre of mass lies at the object's origin and the Bullet
    // pose equals the object's.
    b.com = btTransform::getIdentity();
    b.com_is_identity = true;
    b.body->setCollisionShape(&b.empty);
    b.body->setWorldTransform(ToBt(t.Position(), t.Rotation()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.synced_matrix = t.LocalToWorldMatrix();
    b.has_previous = false;
    // Requests left from before the registration are dropped, so the body does not jump to an old
    // target.
    b.move_position = false;
    b.move_rotation = false;
    b.shape_dirty = true;
    b.settings_dirty = true;
    bodies.push_back(&b);
    AddBodyToWorld(b);
    // the colliders beneath that belong to this body from now on
    for (Collider* c : rigidbody.GetObject().GetComponentsInChildren<Collider>(false)) {
        ColliderState& cs = *c->state_;
        // Takes only colliders whose nearest registered body is this one; those beneath a nested
        // body stay with it.
        if (cs.registered && FindBody(*c) == &b && cs.body != &b) {
            Unplace(cs);
            RegisterCollider(*c);
        }
    }
    // joints waiting for this body
    for (JointState* j : joints) {
        if (j->registered && !j->link) {
            j->dirty = true;
        }
    }
    structure_dirty = true;
}

void World::UnregisterBody(Rigidbody& rigidbody)
{
    BodyState& b = *rigidbody.state_;
    if (!b.registered) {
        return;
    }
    // Cleared first, so that FindBody no longer returns this body when the released colliders are
    // placed again.
    b.registered = false;
    DropJointLinks(b);
    // the colliders go to the next body up, or become static
    std::vector<ColliderState*> released = b.children;
    // The lists are copied and cleared here, and the colliders freed by hand below, because
    // Unplace would rebuild this departing body once for each child.
    released.insert(released.end(), b.followers.begin(), b.followers.end());
    b.children.clear();
    b.followers.clear();
    RemoveBodyFromWorld(b);
    // The body lets go of its shape before the compound is freed, and so never points to a freed
    // one.
    b.body->setCollisionShape(&b.empty);
    b.compound.reset();
    for (ColliderState* c : released) {
        // Only followers have an object of their own; a child existed just as part of the body's
        // shape.
        if (c->object) {
            dynamics.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        c->placement = Placement::None;
        c->body = nullptr;
        if (c->registered) {
            RegisterCollider(*c->owner);
        }
    }
    EraseValue(bodies, &b);
    structure_dirty = true;
}

void World::BodySettingsChanged(Rigidbody& rigidbody)
{
    BodyState& b = *rigidbody.state_;
    if (!b.registered) {
        return;
    }
    // Compares with the flag Bullet holds, that is, with the setting as it was last applied.
    const bool kinematic_changed = b.body && b.body->isKinematicObject() != rigidbody.is_kinematic;
    b.settings_dirty = true;
    // The loops run over copies, because ColliderShapeChanged unplaces the collider and so takes
    // it out of the very list being walked.
    if (kinematic_changed) {
        // a concave collider moves with a kinematic body but becomes its hull on a moving one
        for (ColliderState* c : std::vector<ColliderState*>(b.children.begin(), b.children.end())) {
            if (c->build && c->build->hull_forced) {
                ColliderShapeChanged(*c->owner);
            }
        }
        for (ColliderState* c : std::vector<ColliderState*>(b.followers.begin(), b.followers.end())) {
            // A solid follower is a concave shape carried by a kinematic body, which a moving body
            // cannot use. Triggers keep their shape either way.
            if (!c->owner->is_trigger) {
                ColliderShapeChanged(*c->owner);
            }
        }
    }
    structure_dirty = true;
}

// placing colliders

BodyState* World::FindBody(const Collider& collider) const
{
    // The search starts at the collider's own object and goes up. A disabled body is passed over,
    // so its colliders fall to the next body above it, or become static when there is none.
    for (const Object* o = &collider.GetObject(); o != nullptr; o = o->Parent()) {
        if (const Rigidbody* rb = o->GetComponent<Rigidbody>()) {
            if (rb->state_->registered) {
                return rb->state_.get();
            }
        }
    }
    return nullptr;
}

void World::Warn(ColliderState& collider, const std::string& reason)
{
    // The same reason is logged once and not at each new try; a successful build or a shape change
    // clears it.
    if (collider.refused == reason) {
        return;
    }
    collider.refused = reason;
    Log::Warning(std::string(collider.owner->TypeName()) + " on '" + collider.owner->GetObject().Name() +
                 "': " + reason + "; it is left out of the physics world");
}

bool World::BuildShape(ColliderState& collider, bool force_convex)
{
    const Transform& t = collider.owner->GetTransform();
    const Vector3 lossy = t.LossyScale();
    // Mirrored objects are built from the size of their scale: (-2, 1, 1) counts as (2, 1, 1).
    const Vector3 scale(std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z));
    std::string error;
    std::unique_ptr<ShapeBuild> build;
    // The finite test is needed beside the others, because each comparison with NaN is false and
    // would let it through.
    if (!engine::IsFinite(scale) || scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) {
        error = "its object's scale " + ToString(lossy) + " has a zero or non-finite axis";
    } else {
        build = collider.owner->BuildShape(scale, force_convex, error);
    }
    if (!build || !build->shape) {
        collider.build.reset();
        Warn(collider, error.empty() ? "its shape could not be built" : error);
        collider.synced_matrix = t.LocalToWorldMatrix();
        return false;
    }
    // Contacts, child pairs and hits find their collider through this pointer.
    build->shape->setUserPointer(&collider);
    // Kept so that Place can tell when the object's scale has moved away from the one built for.
    build->scale = scale;
    collider.build = std::move(build);
    collider.shape_dirty = false;
    collider.forced_convex = force_convex;
    collider.refused.clear();
    return true;
}

// Puts a queued collider into the simulation in one of three ways: as a child in its body's shape,
// as a follower object carried by a body, or as a static object. It does nothing for a collider
// that is unregistered or already placed.
void World::Place(ColliderState& collider)
{
    Collider& c = *collider.owner;
    if (!collider.registered || collider.placement != Placement::None) {
        return;
    }
    const Transform& t = c.GetTransform();
    const Matrix4x4& matrix = t.LocalToWorldMatrix();
    if (!IsFinite(matrix)) {
        collider.synced_matrix = matrix;
        Warn(collider, "its position or rotation is not finite");
        return;
    }
    BodyState* body = FindBody(c);
    // Only a solid collider on a body moved by forces must be convex; a trigger or a collider on a
    // kinematic body may keep its concave mesh.
    const bool force_convex = body != nullptr && body->Dynamic() && !c.is_trigger;
    const Vector3 lossy = t.LossyScale();
    const Vector3 scale(std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z));
    // Rebuilds when the shape changed, is absent, was made for the other convex setting or for
    // another scale. The limit is on the squared length, so a scale off by 0.001 (1e-6 squared)
    // already counts.
    if (collider.shape_dirty || !collider.build || collider.forced_convex != force_convex ||
        (collider.build->scale - scale).SqrMagnitude() > 1e-12f) {
        if (!BuildShape(collider, force_convex)) {
            return;
        }
    }
    // refused also serves as the mark that this was said, so a later placement with the same shape
    // stays quiet.
    if (collider.build->hull_forced && collider.refused.empty()) {
        Log::Warning(std::string(c.TypeName()) + " on '" + c.GetObject().Name() +
                     "': a concave mesh cannot move with a body; its convex hull is used");
        collider.refused = "hull forced";
    }
    collider.synced_matrix = matrix;
    collider.layer = c.GetObject().Layer();
    collider.chain = ParentChain(c.GetObject());
    // The offset already contains the scale, so it is only turned and moved here.
    const Vector3 position = t.Position() + t.Rotation() * collider.build->offset;
    const btTransform pose = ToBt(position, t.Rotation());
    if (body != nullptr && !c.is_trigger && !collider.build->concave) {
        // Both poses come from transforms, so the local pose holds even if Bullet's body has not
        // caught up with its object yet.
        const btTransform body_pose =
            ToBt(body->owner->GetTransform().Position(), body->owner->GetTransform().Rotation());
        collider.local = body_pose.inverse() * pose;
        collider.placement = Placement::Child;
        collider.body = body;
        body->children.push_back(&collider);
        // A child has no Bullet object of its own. It takes part once RebuildBody has run, which
        // Flush does after all placing.
        body->shape_dirty = true;
        structure_dirty = true;
        return;
    }
    // What comes this far is static, a trigger, or a concave shape on a kinematic body, and gets
    // an object of its own.
    collider.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.build->shape.get());
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    object.setUserPointer(&collider);
    object.setUserIndex(kColliderActor);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.is_trigger) {
        // Overlaps are still found, but nothing is pushed.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    flags |= body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object.setCollisionFlags(flags);
    // Forced updates of all boxes are switched off, so Bullet refreshes only the boxes of active
    // objects. A follower must stay active to have its box move along; a static one stays asleep
    // and costs nothing each step.
    object.forceActivationState(body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Placement and body are set before the object is added, since adding can run the pair filter
    // at once and that reads the collider's body.
    collider.placement = body != nullptr ? Placement::Follower : Placement::Static;
    collider.body = body;
    if (body != nullptr) {
        body->followers.push_back(&collider);
    }
    dynamics.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// Undoes Place and leaves the collider without a placement; calling it again does nothing.
// Registration and the built shape are not touched.
void World::Unplace(ColliderState& collider)
{
    switch (collider.placement) {
    case Placement::None:
        return;
    case Placement::Static:
    case Placement::Follower:
        // The object leaves Bullet's world before it is freed, because the world holds a plain
        // pointer to it.
        dynamics.removeCollisionObject(collider.object.get());
        collider.object.reset();
        if (collider.body != nullptr) {
            EraseValue(collider.body->followers, &collider);
        }
        break;
    case Placement::Child:
        if (BodyState* body = collider.body) {
            // The collider leaves the list first, so that the rebuild below makes the body's shape
            // without it.
            EraseValue(body->children, &collider);
            // the body's shape refers to this collider's shape: rebuild it now, before the shape may go
            RebuildBody(*body);
            structure_dirty = true;
        }
        break;
    }
    collider.placement = Placement::None;
    collider.body = nullptr;
}

// bodies

btTransform World::ObjectPose(const BodyState& body)
{
    if (body.com_is_identity) {
        return body.body->getWorldTransform();
    }
    return body.body->getWorldTransform() * body.com.inverse();
}

void World::AddBodyToWorld(BodyState& body)
{
    if (!body.body->isInWorld()) {
        dynamics.addRigidBody(body.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
}

void World::RemoveBodyFromWorld(BodyState& body)
{
    // Also covers a body that is already out, as when ApplySettings runs at the end of
    // RebuildBody.
    if (body.body && body.body->isInWorld()) {
        dynamics.removeRigidBody(body.body.get());
    }
}

// Makes the body's shape, centre of mass and inertia anew from its children. The object's pose and
// the velocities are carried over, so a collider can come or go while the body is moving. Joint
// links are dropped first and marked for building, because Bullet holds their frames relative to
// the centre of mass.
void World::RebuildBody(BodyState& b)
{
    DropJointLinks(b);
    // Read before com changes below, as the old com is needed to get from Bullet's pose to the
    // object's.
    const btTransform object_pose = ObjectPose(b);
    const btVector3 velocity = b.body->getLinearVelocity();
    const btVector3 spin = b.body->getAngularVelocity();
    RemoveBodyFromWorld(b);
    b.body->setCollisionShape(&b.empty);
    b.compound.reset();

    btCollisionShape* shape = &b.empty;
    b.layer_bits = 0;
    const std::size_t count = b.children.size();
    if (count == 0) {
        // no collider: the inertia of a half-unit sphere
        b.com = btTransform::getIdentity();
        // A solid sphere has 2/5 * m * r^2, which is 0.4 * 0.25 = 0.1 for a mass of 1 and a radius
        // of 0.5.
        b.local_inertia = btVector3(0.1f, 0.1f, 0.1f);
    } else {
        float total_volume = 0.0f;
        for (const ColliderState* c : b.children) {
            total_volume += std::max(0.0f, c->build->volume);
            // Collects the layers of all children, one bit for each.
            b.layer_bits |= 1u << c->layer;
        }
        std::vector<btScalar> masses(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The shares add up to 1, so the inertia below is for a unit mass: volumes of 3 and 1
            // give 0.75 and 0.25. When no child has a volume, all get the same share.
            masses[i] = total_volume > 0.0f ? std::max(0.0f, b.children[i]->build->volume) / total_volume
                                            : 1.0f / static_cast<float>(count);
        }
        if (count == 1) {
            // A single collider's own pose serves as the centre, its rotation included, so its
            // shape can often be used without a compound.
            b.com = b.children[0]->local;
            b.children[0]->build->shape->calculateLocalInertia(1.0f, b.local_inertia);
        } else {
            // This compound serves only to find the common centre and the principal axes. The
            // shapes still belong to the colliders and outlive it.
            btCompoundShape gather(false, static_cast<int>(count));
            for (const ColliderState* c : b.children) {
                gather.addChildShape(c->local, c->build->shape.get());
            }
            btVector3 inertia;
            gather.calculatePrincipalAxisTransform(masses.data(), b.com, inertia);
            b.local_inertia = inertia;
        }
        if (b.custom_com) {
            b.com = btTransform(btQuaternion::getIdentity(), ToBt(b.custom_com_point));
        }
        const btTransform to_com = b.com.inverse();
        // A lone shape that sits exactly at the centre of mass is used directly, which spares the
        // compound. The absolute value is taken because w near -1 describes the same unturned pose
        // as w near 1.
        const bool direct = count == 1 && (to_com * b.children[0]->local).getOrigin().length2() < 1e-12f &&
                            std::fabs((to_com * b.children[0]->local).getRotation().w()) > 1.0f - 1e-6f;
        if (direct) {
            shape = b.children[0]->build->shape.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(count));
            for (const ColliderState* c : b.children) {
                // Bullet's body origin is the centre of mass, so each child is placed relative to
                // that and not to the object.
                b.compound->addChildShape(to_com * c->local, c->build->shape.get());
            }
            shape = b.compound.get();
        }
    }
    b.com_is_identity = b.com.getOrigin().length2() == 0.0f && b.com.getRotation().w() == 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated test so that NaN is caught too. Bullet reads a moment of exactly
        // zero as one that never turns, hence the small floor.
        if (!(b.local_inertia[axis] > 1e-9f)) {
            b.local_inertia[axis] = 1e-9f;
        }
    }
    b.body->setCollisionShape(shape);
    // The object stays where it was while Bullet's origin moves to the new centre of mass.
    b.body->setWorldTransform(object_pose * b.com);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->setLinearVelocity(velocity);
    b.body->setAngularVelocity(spin);
    b.shape_dirty = false;
    b.settings_dirty = true;
    // Has to follow the new shape and inertia, which it reads. It also puts the body back into the
    // world.
    ApplySettings(b);
    for (JointState* j : b.joints) {
        j->dirty = true;
    }
    structure_dirty = true;
}

// Carries the Rigidbody's fields over to Bullet. The body is out of the world meanwhile, because
// Bullet sorts bodies into fixed and moving ones when they are added.
void World::ApplySettings(BodyState& b)
{
    Rigidbody& rb = *b.owner;
    // values read from data skip the setters' checks: take them back to usable ones here
    const auto mend = [&rb](float& value, bool usable, float fallback, const char* what) {
        if (!usable) {
            Log::Warning("Rigidbody on '" + rb.GetObject().Name() + "': " + what + " " + Number(value) +
                         " is not usable; " + Number(fallback) + " is used");
            // The mended value is written back to the component, so its getters show what is
            // really used and the warning is not repeated.
            value = fallback;
        }
    };
    mend(rb.mass, std::isfinite(rb.mass) && rb.mass > 0.0f, 1.0f, "mass");
    mend(rb.drag, std::isfinite(rb.drag) && rb.drag >= 0.0f, 0.0f, "drag");
    mend(rb.angular_drag, std::isfinite(rb.angular_drag) && rb.angular_drag >= 0.0f, 0.05f, "angular drag");
    RemoveBodyFromWorld(b);
    btRigidBody& body = *b.body;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.is_kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        // Bullet gives a mass of zero an inverse mass of zero, so no contact or force can push a
        // kinematic body.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(rb.mass, b.local_inertia * rb.mass);
        // Forced, because setActivationState would leave a body that was kinematic until now stuck
        // in DISABLE_DEACTIVATION.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.updateInertiaTensor();
    if (rb.use_gravity && !rb.is_kinematic) {
        // This comes after setMassProps, since setGravity turns the acceleration into a force with
        // the mass set there. Without the flag in the other branch, adding the body to the world
        // would give it the world's gravity again.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const int c = rb.constraints;
    // Bullet multiplies movement and turning by these factors, so 0 locks an axis. Constraints of
    // 66 (2 + 64) give a linear factor of (0, 1, 1) and an angular one of (1, 1, 0).
    body.setLinearFactor(btVector3((c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
                                   (c & kFreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
                                    (c & kFreezeRotationZ) ? 0.0f : 1.0f));
    UpdateDamping(b, Time::fixed_delta_time > 0.0f ? Time::fixed_delta_time : current_step);
    if (rb.collision_detection != CollisionDetectionMode::Discrete) {
        const float extent = MinExtent(*body.getCollisionShape());
        // Bullet sweeps the body only in a step that moves it further than this. A shape 0.2 thin
        // is swept from 0.1 on, with a sphere of radius 0.08 that fits inside it. A threshold of 0
        // turns sweeping off.
        body.setCcdMotionThreshold(extent > 0.0f ? extent * 0.5f : 0.0f);
        body.setCcdSweptSphereRadius(extent * 0.4f);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
    AddBodyToWorld(b);
    b.settings_dirty = false;
}

void World::UpdateDamping(BodyState& b, float step)
{
    // drag takes drag * step of the velocity away each step; Bullet's damping d keeps (1 - d) ^ step of it
    const auto damping = [step](float drag) {
        // With a drag of 2 and a step of 0.02, 0.96 is kept each step. 0.96 ^ 50 is about 0.13, so
        // the damping is about 0.87. A drag of 50 or more at that step keeps nothing and gives 1.
        const float kept = 1.0f - std::clamp(drag * step, 0.0f, 1.0f);
        return kept <= 0.0f ? 1.0f : std::clamp(1.0f - std::pow(kept, 1.0f / step), 0.0f, 1.0f);
    };
    b.body->setDamping(damping(b.owner->drag), damping(b.owner->angular_drag));
    // Records the step length these figures were worked out for, as they are wrong for another
    // one.
    b.damping_step = step;
}

// flushing

void World::Flush()
{
    // Makes the call cheap enough to stand before every read. It also means that whoever queues a
    // change must set structure_dirty, or the change waits.
    if (!structure_dirty) {
        return;
    }
    structure_dirty = false;
    // placing may queue more (a body taking over colliders): loop until done
    while (!pending.empty()) {
        // The queue is swapped out, so that colliders queued during placing go into a fresh list
        // and the loop comes round for them.
        std::vector<ColliderState*> waiting;
        waiting.swap(pending);
        // The marks are cleared for the whole batch before any placing, so a collider that is
        // queued again meanwhile is not taken for one still waiting.
        for (ColliderState* c : waiting) {
            c->pending = false;
        }
        for (ColliderState* c : waiting) {
            if (c->registered && c->placement == Placement::None) {
                Place(*c);
            }
        }
    }
    // Bodies come after the colliders, since their shapes are made from the children just placed.
    // RebuildBody applies the settings itself, so one of the two calls is enough.
    for (BodyState* b : bodies) {
        if (b->shape_dirty) {
            RebuildBody(*b);
        } else if (b->settings_dirty) {
            ApplySettings(*b);
        }
    }
    // Joints come last, because they need the final centres of mass and RebuildBody has just
    // marked those it affects. A broken joint is not built again.
    for (JointState* j : joints) {
        if (!j->registered || j->broken) {
            continue;
        }
        if (j->dirty) {
            BuildJoint(*j);
        } else if (j->settings_dirty && j->link) {
            // A change of settings alone is applied to the living link without building it anew.
            j->owner->Apply(*j->link);
            j->settings_dirty = false;
        }
    }
    // Placing and rebuilding set the flag again along the way, though their work is done by now.
    structure_dirty = false;
}

// per-pair ignores

void World::SetIgnored(Collider& a, Collider& b, bool ignore)
{
    // the pair is named by the colliders' serials, which they keep for their life
    for (Collider* c : {&a, &b}) {
        // A pair may be ignored before either collider was registered, so a missing serial is
        // given here.
        if (c->state_->serial == 0) {
            c->state_->serial = next_serial++;
        }
    }
    ColliderState& sa = *a.state_;
    ColliderState& sb = *b.state_;
    // Both lists are changed together, so looking at one side is enough. Stopping when nothing
    // changes also keeps a serial from entering a list twice.
    const bool now = std::find(sa.ignored.begin(), sa.ignored.end(), sb.serial) != sa.ignored.end();
    if (now == ignore) {
        return;
    }
    if (ignore) {
        sa.ignored.push_back(sb.serial);
        sb.ignored.push_back(sa.serial);
    } else {
        EraseValue(sa.ignored, sb.serial);
        EraseValue(sb.ignored, sa.serial);
    }
    // Pairs that Bullet has already accepted or left out must be decided again under the new
    // lists.
    RefreshFiltering(sa);
    RefreshFiltering(sb);
}

bool World::IsIgnored(const Collider& a, const Collider& b) const
{
    const ColliderState& sa = *a.state_;
    // Without a serial the collider cannot have been named in any ignore yet.
    return sa.serial != 0 && std::find(sa.ignored.begin(), sa.ignored.end(), b.state_->serial) != sa.ignored.end();
}

// filtering

bool World::Collides(const ColliderState& a, const ColliderState& b) const
{
    // For layers 3 and 8 this tests bit 8 of mask 3. Only a's row is read, so the rows must agree
    // with each other or the answer depends on the order of the pair. The & 31 keeps index and
    // shift within the 32 layers.
    if ((layer_masks[a.layer & 31] & (1u << (b.layer & 31))) == 0) {
        return false;
    }
    // An ignored pair stands in both lists, so the shorter one is searched for the serial of the
    // other side.
    const auto& list = a.ignored.size() <= b.ignored.size() ? a.ignored : b.ignored;
    const std::uint64_t other = &list == &a.ignored ? b.serial : a.serial;
    return std::find(list.begin(), list.end(), other) == list.end();
}

// Decides for a whole pair of Bullet objects whether Bullet should keep it at all. This is the
// coarse test; inside a compound, ChildPairAllowed decides again for each pair of shapes.
bool World::ActorsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const
{
    const int kind_a = a->getUserIndex();
    const int kind_b = b->getUserIndex();
    // Objects that are neither a collider's nor a body's have no state to read, so they are let
    // through.
    if ((kind_a != kColliderActor && kind_a != kBodyActor) || (kind_b != kColliderActor && kind_b != kBodyActor)) {
        return true;
    }
    const ColliderState* ca =
        kind_a == kColliderActor ? static_cast<const ColliderState*>(a->getUserPointer()) : nullptr;
    const ColliderState* cb =
        kind_b == kColliderActor ? static_cast<const ColliderState*>(b->getUserPointer()) : nullptr;
    // For a static collider this is null; for a body's object the user pointer is the body itself.
    const BodyState* ba = ca != nullptr ? ca->body : static_cast<const BodyState*>(a->getUserPointer());
    const BodyState* bb = cb != nullptr ? cb->body : static_cast<const BodyState*>(b->getUserPointer());
    // Parts of one body never meet, such as a trigger carried by the body and that body's own
    // shape.
    if (ba != nullptr && ba == bb) {
        return false;
    }
    // a pair matters when one side is pushed (a moving body's shape) or a trigger may report it (one side is a
    // trigger and one side belongs to a body)
    const bool pushed = (ca == nullptr && ba->Dynamic()) || (cb == nullptr && bb->Dynamic());
    const bool trigger = ((ca != nullptr && ca->owner->IsTrigger()) || (cb != nullptr && cb->owner->IsTrigger())) &&
                         (ba != nullptr || bb != nullptr);
    // A solid kinematic body against a static floor ends here: neither side can be pushed and
    // there is nothing to report.
    if (!pushed && !trigger) {
        return false;
    }
    if (ca != nullptr && cb != nullptr) {
        return Collides(*ca, *cb);
    }
    if (ca != nullptr || cb != nullptr) {
        const ColliderState& single = ca != nullptr ? *ca : *cb;
        const BodyState& body = ca != nullptr ? *bb : *ba;
        // One child that may collide is enough to keep the pair, and a body without children never
        // meets anything here.
        return std::any_of(body.children.begin(), body.children.end(),
                           [&](const ColliderState* child) { return Collides(single, *child); });
    }
    for (const ColliderState* x : ba->children) {
        for (const ColliderState* y : bb->children) {
            if (Collides(*x, *y)) {
                return true;
            }
        }
    }
    return false;
}

// Runs in each step for the pairs that passed the filter. It reads the listeners afresh, so a
// callback that comes or goes needs no refresh of the pairs.
bool World::PairNeedsTest(const btCollisionObject* a, const btCollisionObject* b) const
{
    // only triggers are placed without contact response: a solid pair is decided on the flags alone
    if (a->hasContactResponse() && b->hasContactResponse()) {
        return true;
    }
    const btCollisionObject* sides[2] = {a, b};
    for (const btCollisionObject* o : sides) {
        const int kind = o->getUserIndex();
        if (kind != kColliderActor && kind != kBodyActor) {
            return true;
        }
    }
    // a trigger pushes nothing: its pairs matter only to those who listen
    for (const btCollisionObject* o : sides) {
        if (o->getUserIndex() == kColliderActor) {
            // A listener on either side is enough, hence the walk over both before giving up.
            if (HearsTriggers(*static_cast<const ColliderState*>(o->getUserPointer()))) {
                return true;
            }
            continue;
        }
        const auto& body = *static_cast<const BodyState*>(o->getUserPointer());
        if ((body.owner->GetObject().ContactListeners() & kCallbackTrigger) != 0) {
            return true;
        }
        // The callback may sit on the object of any collider in the body and not only on the
        // body's own.
        for (const ColliderState* child : body.children) {
            if ((child->owner->GetObject().ContactListeners() & kCallbackTrigger) != 0) {
                return true;
            }
        }
    }
    return false;
}

void World::RefreshFiltering(ColliderState& collider)
{
    btCollisionObject* object = nullptr;
    if (collider.placement == Placement::Static || collider.placement == Placement::Follower) {
        object = collider.object.get();
    } else if (collider.placement == Placement::Child) {
        // A child is filtered through its body, so a change to one child decides the pairs of the
        // whole body again.
        object = collider.body->body.get();
    }
    // An object that is not in the broadphase yet needs no refresh, as it is filtered when it is
    // added.
    if (object != nullptr && object->getBroadphaseHandle() != nullptr) {
        // Bullet drops the object's pairs and finds them anew, which asks the filter again.
        dynamics.refreshBroadphaseProxy(object);
    }
}

void World::RefreshAllFiltering()
{
    for (ColliderState* c : colliders) {
        // Children are skipped here, since the loop below refreshes each body once, however many
        // colliders it has.
        if (c != nullptr && (c->placement == Placement::Static || c->placement == Placement::Follower)) {
            RefreshFiltering(*c);
        }
    }
    for (BodyState* b : bodies) {
        if (b->body->getBroadphaseHandle() != nullptr) {
            dynamics.refreshBroadphaseProxy(b->body.get());
        }
    }
}

ColliderState* World::ColliderOfWrapper(const btCollisionObjectWrapper* wrapper)
{
    // Bullet may wrap a single triangle or a child of a compound, so the walk goes outwards until
    // a shape that carries a collider is met. The compounds made in RebuildBody carry none.
    for (; wrapper != nullptr; wrapper = wrapper->m_parent) {
        if (void* p = wrapper->getCollisionShape()->getUserPointer()) {
            return static_cast<ColliderState*>(p);
        }
    }
    return nullptr;
}

// Finds the collider behind a query's hit. A collider's own object names it directly, while a body
// has to be asked through its shape.
ColliderState* World::ColliderOfHit(const btCollisionObject* object, int child_index) const
{
    const int kind = object->getUserIndex();
    if (kind == kColliderActor) {
        return static_cast<ColliderState*>(object->getUserPointer());
    }
    if (kind != kBodyActor) {
        return nullptr;
    }
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child index is used only within range. Otherwise the first collider stands for the
        // body, or null when it has none.
        if (child_index >= 0 && child_index < compound->getNumChildShapes()) {
            return static_cast<ColliderState*>(compound->getChildShape(child_index)->getUserPointer());
        }
        const auto* body = static_cast<const BodyState*>(object->getUserPointer());
        return body->children.empty() ? nullptr : body->children.front();
    }
    // A body that uses its only collider's shape directly has the collider on that shape.
    return static_cast<ColliderState*>(shape->getUserPointer());
}

} // namespace engine::physics_internal
