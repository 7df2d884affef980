// The physics step: transforms into the world, Bullet's step, poses back to the transforms, and the trigger and
// collision callbacks of the step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/internal/world.hpp"
#include "engine/physics/physics.hpp"

namespace engine::physics_internal {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b)
{
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

int Depth(const Object& object)
{
    int depth = 0;
    for (const Object* p = object.Parent(); p != nullptr; p = p->Parent()) {
        ++depth;
    }
    return depth;
}

// The components of a collider's own object and of its body's that override a contact callback, by kind.
void CollectReceivers(const Object* own, const Object* body, ReceiverCache& out)
{
    out.trigger.clear();
    out.collision.clear();
    for (const Object* o : {own, body == own ? nullptr : body}) {
        if (o == nullptr || (o->ContactListeners() & kContactCallbacks) == 0) {
            continue;
        }
        // visited in place: only the masks are read
        o->ForEachComponent([&out](Component* c) {
            const std::uint8_t mask = c->CallbackMask();
            if ((mask & kCallbackTrigger) != 0) {
                out.trigger.emplace_back(c);
            }
            if ((mask & kCallbackCollision) != 0) {
                out.collision.emplace_back(c);
            }
        });
    }
}

Vector3 VelocityOf(const ColliderState& collider)
{
    if (collider.body == nullptr) {
        return Vector3::zero;
    }
    return FromBt(collider.body->pre_velocity);
}

struct PointRecord
{
    std::uint64_t serial_a;
    std::uint64_t serial_b;
    ColliderState* a;
    ColliderState* b;
    ContactPoint point;
    float impulse;
};

} // namespace

const std::vector<BodyState*>& World::BodiesByDepth()
{
    ordered_bodies.assign(bodies.begin(), bodies.end());
    bool nested = false;
    for (const BodyState* b : bodies) {
        if (b->owner->GetObject().Parent() != nullptr) {
            nested = true;
            break;
        }
    }
    if (nested) {
        std::vector<std::pair<int, BodyState*>> keyed;
        keyed.reserve(bodies.size());
        for (BodyState* b : bodies) {
            keyed.emplace_back(Depth(b->owner->GetObject()), b);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            ordered_bodies[i] = keyed[i].second;
        }
    }
    return ordered_bodies;
}

const std::vector<Ref<Component>>& World::ReceiversOf(const ColliderState& collider, bool trigger)
{
    const auto id = static_cast<std::size_t>(collider.id);
    if (receivers.size() <= id) {
        receivers.resize(std::max(id + 1, colliders.size()));
    }
    ReceiverCache& cache = receivers[id];
    const Object* own = &collider.owner->GetObject();
    const Object* body = collider.body != nullptr ? &collider.body->owner->GetObject() : nullptr;
    const std::uint64_t own_stamp = own->ComponentsStamp();
    const std::uint64_t body_stamp = body != nullptr ? body->ComponentsStamp() : 0;
    if (cache.serial != collider.serial || cache.own != own || cache.own_stamp != own_stamp || cache.body != body ||
        cache.body_stamp != body_stamp) {
        cache.serial = collider.serial;
        cache.own = own;
        cache.own_stamp = own_stamp;
        cache.body = body;
        cache.body_stamp = body_stamp;
        CollectReceivers(own, body, cache);
    }
    return trigger ? cache.trigger : cache.collision;
}

// transforms into the world

void World::SyncBody(BodyState& b)
{
    const Transform& t = b.owner->GetTransform();
    const Matrix4x4& m = t.LocalToWorldMatrix();
    if (SameMatrix(m, b.synced_matrix)) {
        return;
    }
    b.synced_matrix = m;
    if (!IsFinite(m)) {
        if (!b.warned_pose) {
            Log::Warning("Rigidbody on '" + b.owner->GetObject().Name() +
                         "': its position or rotation is not finite; the body stays where it was");
            b.warned_pose = true;
        }
        return;
    }
    b.warned_pose = false;
    const btTransform pose = ToBt(t.Position(), t.Rotation()) * b.com;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    if (b.body->getBroadphaseHandle() != nullptr) {
        dynamics.updateSingleAabb(b.body.get());
    }
    b.has_previous = false;
}

void World::SyncCollider(ColliderState& c, bool chains)
{
    if (!c.registered) {
        return;
    }
    const Object& o = c.owner->GetObject();
    const Transform& t = o.transform;
    if (c.placement == Placement::None) {
        // refused: try again once its transform changes
        if (!c.pending && !SameMatrix(t.LocalToWorldMatrix(), c.synced_matrix)) {
            c.shape_dirty = true;
            RegisterCollider(*c.owner);
        }
        return;
    }
    if (o.Layer() != c.layer) {
        c.layer = o.Layer();
        if (c.placement == Placement::Child) {
            c.body->layer_bits = 0;
            for (const ColliderState* child : c.body->children) {
                c.body->layer_bits |= 1u << child->layer;
            }
        }
        RefreshFiltering(c);
    }
    // walking the parents of every collider every step is most of the sync: only after a re-parenting
    const std::uintptr_t chain = chains ? ParentChain(o) : c.chain;
    if (chain != c.chain) {
        c.chain = chain;
        if (FindBody(*c.owner) != c.body) {
            Unplace(c);
            RegisterCollider(*c.owner);
            return;
        }
    }
    const Matrix4x4& m = t.LocalToWorldMatrix();
    if (SameMatrix(m, c.synced_matrix)) {
        return;
    }
    c.synced_matrix = m;
    if (!IsFinite(m)) {
        if (c.placement != Placement::Child) {
            Warn(c, "its position or rotation is not finite");
            Unplace(c);
        }
        return; // a body's collider: the body keeps its pose (and warns)
    }
    const Vector3 lossy = t.LossyScale();
    const Vector3 scale(std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z));
    if ((scale - c.build->scale).SqrMagnitude() > 1e-10f) {
        ColliderShapeChanged(*c.owner);
        return;
    }
    const btTransform pose = ToBt(t.Position() + t.Rotation() * c.build->offset, t.Rotation());
    if (c.placement == Placement::Static || c.placement == Placement::Follower) {
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
        dynamics.updateSingleAabb(c.object.get());
        return;
    }
    // a child on an object below its body's: it may have moved against the body
    BodyState& body = *c.body;
    if (&o == &body.owner->GetObject()) {
        return;
    }
    const Transform& bt = body.owner->GetTransform();
    const btTransform local = ToBt(bt.Position(), bt.Rotation()).inverse() * pose;
    const btVector3 moved = local.getOrigin() - c.local.getOrigin();
    const float turned = std::fabs(local.getRotation().dot(c.local.getRotation()));
    if (moved.length2() < 1e-10f && turned > 1.0f - 1e-7f) {
        return;
    }
    c.local = local;
    if (body.compound) {
        const auto index = std::find(body.children.begin(), body.children.end(), &c) - body.children.begin();
        body.compound->updateChildTransform(static_cast<int>(index), body.com.inverse() * local, true);
        if (body.body->getBroadphaseHandle() != nullptr) {
            dynamics.updateSingleAabb(body.body.get());
        }
    } else {
        RebuildBody(body);
    }
}

void World::SyncFromTransforms()
{
    Flush();
    for (BodyState* b : bodies) {
        SyncBody(*b);
    }
    const std::uint64_t hierarchy = Object::HierarchyStamp();
    const bool chains = hierarchy != synced_hierarchy;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (ColliderState* c = colliders[i]) {
            SyncCollider(*c, chains);
        }
    }
    synced_hierarchy = hierarchy;
    Flush();
}

void World::PrepareQueries()
{
    if (in_step) {
        return;
    }
    Flush();
    if (Physics::auto_sync_transforms) {
        SyncFromTransforms();
    }
    if (aabbs_stale) {
        // the step moved bodies after Bullet last boxed them
        dynamics.updateAabbs();
        aabbs_stale = false;
    }
}

// the step

void World::ApplyMoves()
{
    for (BodyState* b : bodies) {
        b->moved_by_move = false;
        if (!b->move_position && !b->move_rotation) {
            continue;
        }
        btTransform object_pose = ObjectPose(*b);
        if (b->move_position) {
            object_pose.setOrigin(ToBt(b->target_position));
        }
        if (b->move_rotation) {
            object_pose.setRotation(ToBt(b->target_rotation));
        }
        const btTransform pose = object_pose * b->com;
        b->body->setWorldTransform(pose);
        if (!b->owner->is_kinematic) {
            // a moving body is placed; a kinematic one keeps its old pose as the start of a swept move
            b->body->setInterpolationWorldTransform(pose);
        }
        b->body->activate(true);
        b->move_position = false;
        b->move_rotation = false;
        b->moved_by_move = true;
    }
}

void World::SavePreStepVelocities()
{
    for (BodyState* b : bodies) {
        b->pre_velocity = b->owner->is_kinematic ? btVector3(0, 0, 0) : b->body->getLinearVelocity();
    }
}

void World::WriteBack()
{
    for (BodyState* b : BodiesByDepth()) {
        if (!b->body->isInWorld()) {
            continue;
        }
        const bool moved = b->owner->is_kinematic ? b->moved_by_move : b->body->isActive();
        if (!moved) {
            continue;
        }
        const btTransform pose = ObjectPose(*b);
        const Vector3 position = FromBt(pose.getOrigin());
        const Quaternion rotation = FromBt(pose.getRotation());
        if (!engine::IsFinite(position) || !IsFinite(rotation)) {
            continue;
        }
        if (b->owner->interpolation != RigidbodyInterpolation::None) {
            b->previous_position = b->has_previous ? b->current_position : position;
            b->previous_rotation = b->has_previous ? b->current_rotation : rotation;
            b->current_position = position;
            b->current_rotation = rotation;
            b->has_previous = true;
        }
        Place(*b, position, rotation);
    }
}

void World::Place(BodyState& b, const Vector3& position, const Quaternion& rotation)
{
    Transform& t = b.owner->GetTransform();
    if (t.Parent() == nullptr) {
        t.SetLocalPositionAndRotation(position, rotation); // one change instead of two
    } else {
        t.SetPositionAndRotation(position, rotation);
    }
    b.synced_matrix = t.LocalToWorldMatrix();
    for (ColliderState* c : b.children) {
        if (&c->owner->GetObject() == &b.owner->GetObject()) {
            c->synced_matrix = b.synced_matrix;
        }
    }
}

void World::Step(float step)
{
    if (!(step > 0.0f) || !std::isfinite(step)) {
        return;
    }
    in_step = true;
    current_step = step;
    ++step_count;
    SyncFromTransforms();
    ApplyMoves();
    for (BodyState* b : bodies) {
        if (b->damping_step != step) {
            UpdateDamping(*b, step);
        }
    }
    ApplyJointDrives(step);
    SavePreStepVelocities();
    dynamics.getSolverInfo().m_restitutionVelocityThreshold = Physics::bounce_threshold;
    tested_pairs = 0;
    dynamics.stepSimulation(step, 0, step);
    aabbs_stale = true;
    for (BodyState* b : bodies) {
        btRigidBody& body = *b->body;
        if (b->owner->is_kinematic) {
            b->pre_velocity = body.getLinearVelocity();
            continue;
        }
        const float max_spin = b->owner->max_angular_velocity;
        const btVector3 spin = body.getAngularVelocity();
        if (max_spin >= 0.0f && spin.length2() > max_spin * max_spin) {
            body.setAngularVelocity(spin * (max_spin / spin.length()));
        }
    }
    CheckJointBreaks(step);
    WriteBack();
    GatherContacts();
    in_step = false;
    RaiseEvents();
    RaiseJointBreaks();
}

void World::Interpolate()
{
    const float step = Time::fixed_delta_time;
    if (!(step > 0.0f)) {
        return;
    }
    const float alpha = std::clamp((Time::time - Time::fixed_time) / step, 0.0f, 1.0f);
    bool any = false;
    for (const BodyState* b : bodies) {
        any = any || (b->owner->interpolation != RigidbodyInterpolation::None && b->has_previous);
    }
    if (!any) {
        return;
    }
    for (BodyState* b : BodiesByDepth()) {
        if (b->owner->interpolation == RigidbodyInterpolation::None || !b->has_previous) {
            continue;
        }
        Vector3 position;
        Quaternion rotation = b->current_rotation;
        if (b->owner->interpolation == RigidbodyInterpolation::Interpolate) {
            position = Vector3::LerpUnclamped(b->previous_position, b->current_position, alpha);
            rotation = Quaternion::SlerpUnclamped(b->previous_rotation, b->current_rotation, alpha);
        } else {
            position = b->current_position + FromBt(b->body->getLinearVelocity()) * (alpha * step);
        }
        Place(*b, position, rotation);
    }
}

// contacts and callbacks

void World::GatherContacts()
{
    static std::vector<PointRecord> records;
    records.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = manifold->getContactPoint(j);
            if (p.m_partId0 != kContactTag || p.m_index0 < 0 || p.m_index1 < 0 ||
                p.m_index0 >= static_cast<int>(colliders.size()) || p.m_index1 >= static_cast<int>(colliders.size())) {
                continue;
            }
            ColliderState* a = colliders[p.m_index0];
            ColliderState* b = colliders[p.m_index1];
            if (a == nullptr || b == nullptr || a == b || a->placement == Placement::None ||
                b->placement == Placement::None) {
                continue;
            }
            const bool trigger = a->owner->IsTrigger() || b->owner->IsTrigger();
            if (p.getDistance() > (trigger ? 0.0f : kTouchDistance)) {
                continue;
            }
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            if (b->serial < a->serial) {
                std::swap(a, b);
                normal = -normal;
            }
            PointRecord r{a->serial, b->serial, a, b, {}, p.m_appliedImpulse};
            r.point.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
            r.point.normal = normal;
            r.point.separation = p.getDistance();
            records.push_back(std::move(r));
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const PointRecord& x, const PointRecord& y) {
        return x.serial_a != y.serial_a ? x.serial_a < y.serial_a : x.serial_b < y.serial_b;
    });
    // one entry per touching pair; its points only when someone listens (the entries are reused step to step)
    std::size_t used = 0;
    for (PointRecord& r : records) {
        if (used == 0 || contacts[used - 1].serial_a != r.serial_a || contacts[used - 1].serial_b != r.serial_b) {
            if (used == contacts.size()) {
                contacts.emplace_back();
            }
            PairContacts& pair = contacts[used++];
            pair.serial_a = r.serial_a;
            pair.serial_b = r.serial_b;
            pair.a = r.a;
            pair.b = r.b;
            pair.trigger = r.a->owner->IsTrigger() || r.b->owner->IsTrigger();
            pair.points_for_a.clear();
            pair.impulse_on_a = Vector3::zero;
            pair.heard = !pair.trigger && (!ReceiversOf(*r.a, false).empty() || !ReceiversOf(*r.b, false).empty());
        }
        PairContacts& pair = contacts[used - 1];
        if (pair.heard) {
            pair.impulse_on_a += r.point.normal * r.impulse;
            pair.points_for_a.push_back(r.point);
        }
    }
    contacts.resize(used);
}

void World::RaiseEvents()
{
    using Kind = ContactEventKind;
    // taken out while in use: a callback may step the world again
    std::vector<ContactEvent> events;
    events.swap(event_buffer);
    events.clear();
    std::vector<TouchPair>& now = touching_now;
    now.clear();
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const PairContacts& pair = contacts[i];
        if (!pair.trigger) {
            // collisions are told when a moving body is involved
            const bool moving = (pair.a->placement == Placement::Child && pair.a->body->Dynamic()) ||
                                (pair.b->placement == Placement::Child && pair.b->body->Dynamic());
            if (!moving) {
                continue;
            }
        }
        now.push_back(
            {pair.serial_a, pair.serial_b, Ref<Collider>(pair.a->owner), Ref<Collider>(pair.b->owner), pair.trigger});
    }
    // the previous and the present pairs are both sorted by serials: one merge finds enters, stays and exits
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t contact = 0;
    const auto key_less = [](const TouchPair& x, const TouchPair& y) {
        return x.serial_a != y.serial_a ? x.serial_a < y.serial_a : x.serial_b < y.serial_b;
    };
    const auto contact_of = [&](const TouchPair& pair) {
        while (contact < contacts.size() &&
               (contacts[contact].serial_a < pair.serial_a ||
                (contacts[contact].serial_a == pair.serial_a && contacts[contact].serial_b < pair.serial_b))) {
            ++contact;
        }
        return contact;
    };
    while (p < touching.size() || n < now.size()) {
        if (n == now.size() || (p < touching.size() && key_less(touching[p], now[n]))) {
            events.push_back({Kind::Exit, touching[p].trigger, touching[p].a, touching[p].b});
            ++p;
        } else if (p == touching.size() || key_less(now[n], touching[p])) {
            events.push_back({Kind::Enter, now[n].trigger, now[n].a, now[n].b, contact_of(now[n])});
            ++n;
        } else {
            events.push_back({Kind::Stay, now[n].trigger, now[n].a, now[n].b, contact_of(now[n])});
            ++p;
            ++n;
        }
    }
    touching.swap(now);
    if (events.empty()) {
        event_buffer.swap(events);
        return;
    }
    // Snapshot what the callbacks need before any runs: a callback may add, remove or move anything.
    std::vector<PreparedEvent> prepared;
    prepared.swap(prepared_buffer);
    prepared.clear();
    std::vector<Ref<Component>> heard;
    heard.swap(receiver_buffer);
    heard.clear();
    // sized up front, so that the lists looked up below stay where they are
    if (receivers.size() < colliders.size()) {
        receivers.resize(colliders.size());
    }
    for (const ContactEvent& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (a == nullptr || b == nullptr) {
            continue;
        }
        const ColliderState* states[2] = {a->state_.get(), b->state_.get()};
        const std::vector<Ref<Component>>* lists[2] = {&ReceiversOf(*states[0], e.trigger),
                                                       &ReceiversOf(*states[1], e.trigger)};
        if (lists[0]->empty() && lists[1]->empty()) {
            continue;
        }
        PreparedEvent& item = prepared.emplace_back();
        item.kind = e.kind;
        item.trigger = e.trigger;
        Collider* owners[2] = {a, b};
        for (int s = 0; s < 2; ++s) {
            PreparedSide& side = item.sides[s];
            side.self = owners[s];
            side.other = owners[1 - s];
            side.first = heard.size();
            side.count = lists[s]->size();
            heard.insert(heard.end(), lists[s]->begin(), lists[s]->end());
        }
        if (!e.trigger) {
            const PairContacts* pc = e.contact < contacts.size() ? &contacts[e.contact] : nullptr;
            for (int s = 0; s < 2; ++s) {
                PreparedSide& side = item.sides[s];
                if (side.count == 0) {
                    continue;
                }
                const ColliderState& self = *states[s];
                const ColliderState& other = *states[1 - s];
                Collision& c = side.collision;
                c.collider = owners[1 - s];
                c.rigidbody = other.body != nullptr ? other.body->owner : nullptr;
                const Vector3 relative = VelocityOf(other) - VelocityOf(self);
                c.relative_velocity = relative;
                if (pc != nullptr && e.kind != Kind::Exit) {
                    const float sign = s == 0 ? 1.0f : -1.0f;
                    c.impulse = pc->impulse_on_a * sign;
                    c.contacts.reserve(pc->points_for_a.size());
                    for (ContactPoint point : pc->points_for_a) {
                        point.normal = point.normal * sign;
                        point.this_collider = owners[s];
                        point.other_collider = owners[1 - s];
                        c.contacts.push_back(point);
                    }
                }
            }
        }
    }
    for (PreparedEvent& item : prepared) {
        for (PreparedSide& side : item.sides) {
            for (std::size_t r = side.first; r < side.first + side.count; ++r) {
                Component* target = heard[r].Get();
                Collider* other = side.other.Get();
                if (target == nullptr || other == nullptr) {
                    continue;
                }
                if (item.trigger) {
                    switch (item.kind) {
                    case Kind::Enter:
                        target->OnTriggerEnter(*other);
                        break;
                    case Kind::Stay:
                        target->OnTriggerStay(*other);
                        break;
                    case Kind::Exit:
                        target->OnTriggerExit(*other);
                        break;
                    }
                } else {
                    switch (item.kind) {
                    case Kind::Enter:
                        target->OnCollisionEnter(side.collision);
                        break;
                    case Kind::Stay:
                        target->OnCollisionStay(side.collision);
                        break;
                    case Kind::Exit:
                        target->OnCollisionExit(side.collision);
                        break;
                    }
                }
            }
        }
    }
    event_buffer.swap(events);
    prepared_buffer.swap(prepared);
    receiver_buffer.swap(heard);
}

} // namespace engine::physics_internal
