#pragma once
// The Bullet side of engine/physics. Included by the module's own sources only: nothing here is for the game.
//
// Every enabled collider and body has a state here. A body is one btRigidBody whose shape is its colliders (one
// shape directly, or a compound of several, in the frame of its centre of mass). A static collider, a trigger and
// a concave collider of a kinematic body are each a btCollisionObject of their own that follows its transform.
// Bullet objects point back at their state through their user pointer and user index (which kind of state);
// shapes point at their collider's state.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics_internal {

inline btVector3 ToBt(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

bool IsFinite(const Quaternion& q);
bool IsFinite(const Matrix4x4& m);

// Marks a contact point whose index fields hold our collider ids (written when Bullet adds the point).
constexpr int kContactTag = 0x4b56;
// Shapes closer than this count as touching (world units); Bullet keeps contact points a little beyond contact.
constexpr float kTouchDistance = 0.01f;

// Bullet's six-degree joint measures its angles as the joint's own (the joint's body turned against the connected
// one) and its offsets the other way round (the connected frame from the joint's).
constexpr float kBulletAngleSign = 1.0f;
constexpr float kBulletOffsetSign = -1.0f;

// what a Bullet object's user pointer points at
enum ActorKind : int
{
    kNoActor = 0,
    kColliderActor = 1,
    kBodyActor = 2
};

// A collider's Bullet shape and what it needs kept alive.
struct ShapeBuild
{
    std::unique_ptr<btCollisionShape> shape;
    // shapes the main one refers to (the unscaled triangle mesh under a scaled one)
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    // the triangle arrays a mesh shape reads
    std::unique_ptr<btStridingMeshInterface> triangles;
    // the record those arrays belong to
    std::shared_ptr<const void> data;
    // heights a height field reads, in world units
    std::vector<float> heights;
    // the shape's centre in the object's frame, world units (scale applied)
    Vector3 offset;
    // the shape's volume, which its share of a body's mass follows
    float volume = 0.0f;
    bool concave = false;
    // a concave mesh built as its hull because its body moves
    bool hull_forced = false;
    // the object scale the shape was built for
    Vector3 scale;
};

struct BodyState;
struct JointState;

// where a collider is in the Bullet world
enum class Placement
{
    // not in the world (disabled, waiting, or refused)
    None,
    // its own static object
    Static,
    // its own object following its transform, attached to a body (a trigger, a concave shape on a kinematic body)
    Follower,
    // part of its body's shape
    Child
};

struct ColliderState
{
    Collider* owner = nullptr;
    // slot in World::colliders, written into contact points
    int id = -1;
    // never reused: names the collider in the touching pairs kept between steps and in the ignored pairs
    std::uint64_t serial = 0;
    // enabled: in the world or waiting to be placed
    bool registered = false;
    bool pending = false;
    std::unique_ptr<ShapeBuild> build;
    bool shape_dirty = true;
    // built as a convex hull because its body moves
    bool forced_convex = false;
    // why it was refused last (so that the warning is not repeated every step)
    std::string refused;
    Placement placement = Placement::None;
    BodyState* body = nullptr;
    // own object for Static and Follower
    std::unique_ptr<btCollisionObject> object;
    // for Child: the shape's pose in the body's object frame (world units, no scale)
    btTransform local;
    // the collider object's matrix when last brought into the world
    Matrix4x4 synced_matrix;
    int layer = 0;
    // the parent chain when placed: a change may attach the collider to another body
    std::uintptr_t chain = 0;
    // serials of colliders this one ignores
    std::vector<std::uint64_t> ignored;
};

struct BodyState
{
    Rigidbody* owner = nullptr;
    bool registered = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    // the colliders in the body's shape, in child order
    std::vector<ColliderState*> children;
    std::vector<ColliderState*> followers;
    // the centre-of-mass frame in the object's frame (world units, no scale)
    btTransform com = btTransform::getIdentity();
    bool com_is_identity = true;
    bool custom_com = false;
    Vector3 custom_com_point;
    btVector3 local_inertia{1, 1, 1};
    // children changed: rebuild the shape and the mass distribution
    bool shape_dirty = true;
    // mass, drag, gravity, kinematic, constraints... changed
    bool settings_dirty = true;
    // union of the children's layers (as bits)
    std::uint32_t layer_bits = 0;
    Matrix4x4 synced_matrix;
    // MovePosition / MoveRotation waiting for the next step
    bool move_position = false;
    bool move_rotation = false;
    Vector3 target_position;
    Quaternion target_rotation;
    // poses of the object after the last two steps, for interpolation
    Vector3 previous_position;
    Vector3 current_position;
    Quaternion previous_rotation;
    Quaternion current_rotation;
    bool has_previous = false;
    // moved by MovePosition/MoveRotation in this step (a kinematic body then writes its pose back)
    bool moved_by_move = false;
    // velocity before the step, for the relative velocity of a new contact
    btVector3 pre_velocity{0, 0, 0};
    std::vector<JointState*> joints;
    // the step length the damping was computed for
    float damping_step = -1.0f;
    bool warned_pose = false;

    bool Dynamic() const { return owner != nullptr && !owner->IsKinematic(); }
};

// A joint's bodies and frames (each in its body's centre-of-mass frame).
struct JointLink
{
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    btTransform frame_a;
    btTransform frame_b;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
};

struct JointState
{
    Joint* owner = nullptr;
    bool registered = false;
    // the link must be (re)built
    bool dirty = true;
    bool settings_dirty = false;
    bool broken = false;
    std::unique_ptr<JointLink> link;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    Vector3 force;
    Vector3 torque;
};

// A pair of colliders touching after a step.
struct TouchPair
{
    std::uint64_t serial_a = 0;
    std::uint64_t serial_b = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
};

// Per-step contact gathering for one pair.
struct PairContacts
{
    std::uint64_t serial_a = 0;
    std::uint64_t serial_b = 0;
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    // a component of either side listens: the points are gathered
    bool heard = false;
    std::vector<ContactPoint> points_for_a;
    // sum of the impulses along the normal pointing at a
    Vector3 impulse_on_a;
};

// The components that hear of a collider's contacts, in the order they were added (its own object's, then its
// body's). Kept until the components of either object change.
struct ReceiverCache
{
    std::uint64_t serial = 0;
    const Object* own = nullptr;
    std::uint64_t own_stamp = 0;
    const Object* body = nullptr;
    std::uint64_t body_stamp = 0;
    std::vector<Ref<Component>> trigger;
    std::vector<Ref<Component>> collision;
};

// An enter, stay or exit of a step's pair, and what its callbacks need, taken before any of them runs.
enum class ContactEventKind
{
    Enter,
    Stay,
    Exit
};

struct ContactEvent
{
    ContactEventKind kind;
    bool trigger;
    Ref<Collider> a;
    Ref<Collider> b;
    // the pair's entry in World::contacts (none for an exit)
    std::size_t contact = SIZE_MAX;
};

struct PreparedSide
{
    Ref<Collider> self;
    Ref<Collider> other;
    // its receivers: a range of the step's list of receivers
    std::size_t first = 0;
    std::size_t count = 0;
    Collision collision;
};

struct PreparedEvent
{
    ContactEventKind kind;
    bool trigger;
    PreparedSide sides[2];
};

class PairFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct World
{
    static World& Get();
    World();

    // Bullet
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    // contents
    std::vector<ColliderState*> colliders;
    std::vector<int> free_ids;
    std::uint64_t next_serial = 1;
    std::vector<ColliderState*> pending;
    std::vector<BodyState*> bodies;
    std::vector<JointState*> joints;
    // bit b of layer_masks[a]: layers a and b collide
    std::uint32_t layer_masks[32];
    bool structure_dirty = false;
    bool aabbs_stale = false;
    bool in_step = false;
    // the step being taken (drag is converted for it)
    float current_step = 0.02f;
    std::vector<TouchPair> touching;
    // gathering buffers, kept between steps
    std::vector<PairContacts> contacts;
    // per-step scratch, kept to save allocations
    std::vector<BodyState*> ordered_bodies;
    std::vector<TouchPair> touching_now;
    // the step's events, kept to save allocations (taken out while the callbacks run: one may step the world)
    std::vector<ContactEvent> event_buffer;
    std::vector<PreparedEvent> prepared_buffer;
    std::vector<Ref<Component>> receiver_buffer;
    // the listening components of a collider, by collider id
    std::vector<ReceiverCache> receivers;
    std::uint64_t step_count = 0;
    // Object::HierarchyStamp when the colliders were last brought into the world
    std::uint64_t synced_hierarchy = 0;
    // pairs whose shapes the last step tested against each other
    int tested_pairs = 0;
    // joints that broke in the step, told once its callbacks are done
    std::vector<std::pair<Ref<Joint>, float>> broken_joints;

    // registration (called by the components)
    void RegisterCollider(Collider& collider);
    void UnregisterCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    void ColliderShapeChanged(Collider& collider);
    void ColliderTriggerChanged(Collider& collider);
    void RegisterBody(Rigidbody& body);
    void UnregisterBody(Rigidbody& body);
    void BodySettingsChanged(Rigidbody& body);
    void RegisterJoint(Joint& joint);
    void UnregisterJoint(Joint& joint);
    void JointChanged(Joint& joint, bool rebuild);

    // Places waiting colliders, rebuilds changed bodies and joints. Cheap when nothing changed.
    void Flush();
    void Step(float step);
    // writes interpolated poses to the transforms of interpolating bodies
    void Interpolate();
    // brings moved transforms into the world
    void SyncFromTransforms();
    // a body placed at its transform, if that moved
    void SyncBody(BodyState& body);
    // before a query: flush, and the moved bodies' boxes up to date
    void PrepareQueries();
    void ResetSettings();

    // per-pair ignores
    void SetIgnored(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    // filtering
    bool Collides(const ColliderState& a, const ColliderState& b) const;
    bool ActorsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    void RefreshFiltering(ColliderState& collider);
    void RefreshAllFiltering();

    // A pair of Bullet objects needs its shapes tested: it may push, or someone listens to its trigger.
    bool PairNeedsTest(const btCollisionObject* a, const btCollisionObject* b) const;

    // the collider of a hit on a Bullet object (the child index of a compound in shape_info)
    ColliderState* ColliderOfHit(const btCollisionObject* object, int child_index) const;
    static ColliderState* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper);
    // a body's pose in the world (its object's, through the centre of mass)
    static btTransform ObjectPose(const BodyState& body);

private:
    void Place(ColliderState& collider);
    void Unplace(ColliderState& collider);
    bool BuildShape(ColliderState& collider, bool force_convex);
    BodyState* FindBody(const Collider& collider) const;
    void RebuildBody(BodyState& body);
    void ApplySettings(BodyState& body);
    void UpdateDamping(BodyState& body, float step);
    void AddBodyToWorld(BodyState& body);
    void RemoveBodyFromWorld(BodyState& body);
    void DropJointLinks(BodyState& body);
    void BuildJoint(JointState& joint);
    void DropJointLink(JointState& joint);
    void ApplyJointDrives(float step);
    void CheckJointBreaks(float step);
    void RaiseJointBreaks();
    void ApplyMoves();
    void SavePreStepVelocities();
    void WriteBack();
    void GatherContacts();
    void RaiseEvents();
    // chains: whether any object changed its parent since the last sync
    void SyncCollider(ColliderState& collider, bool chains);
    // bodies in hierarchy order (parents first), so that a child's pose is written after its parent's
    const std::vector<BodyState*>& BodiesByDepth();
    // the components that hear of a collider's trigger or collision contacts
    const std::vector<Ref<Component>>& ReceiversOf(const ColliderState& collider, bool trigger);
    // writes a body's pose to its transform
    void Place(BodyState& body, const Vector3& position, const Quaternion& rotation);
    void Warn(ColliderState& collider, const std::string& reason);
};

// The chain of parents of an object, folded into one number (a re-parenting changes it).
std::uintptr_t ParentChain(const Object& object);

// queries (world_query.cpp); each prepares the world first
bool RaycastClosest(const Vector3& origin, const Vector3& direction, float max_distance, int layer_mask,
                    QueryTriggerInteraction triggers, RaycastHit* hit);
std::vector<RaycastHit> RaycastEvery(const Vector3& origin, const Vector3& direction, float max_distance,
                                     int layer_mask, QueryTriggerInteraction triggers);
bool SphereCastClosest(const Vector3& origin, float radius, const Vector3& direction, float max_distance,
                       int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit);
std::vector<RaycastHit> SphereCastEvery(const Vector3& origin, float radius, const Vector3& direction,
                                        float max_distance, int layer_mask, QueryTriggerInteraction triggers);
// colliders touching a convex shape at a pose; at most one when first_only
std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose, int layer_mask,
                               QueryTriggerInteraction triggers, bool first_only);
// the segment against one collider alone
bool RaycastCollider(const ColliderState& collider, const Vector3& from, const Vector3& to, RaycastHit& hit);
// the twist of a joint's body against the connected one about the joint's first axis, degrees in -180..180
float JointTwistDegrees(const JointLink& link);
// the collider's world box; false when it is not in the world
bool BoundsOf(const ColliderState& collider, Bounds& bounds);

} // namespace engine::physics_internal
