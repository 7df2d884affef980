#pragma once
// The physics world over Bullet: settings, the layer collision matrix, per-pair ignores, queries and stepping.
// One world holds the colliders and bodies of every loaded scene. Physics::Install() hooks the world into the frame
// loop: every fixed step (after FixedUpdate) the world advances by Time::fixed_delta_time and then raises the
// trigger and collision callbacks of that step; interpolating bodies are smoothed before LateUpdate.
//
// Layers are the objects' layers (0..31). A layer mask has bit n set for layer n. Queries see the world as the
// last physics step left it, plus colliders added since; transforms moved since the step are seen after the
// next step (or SyncTransforms) unless auto_sync_transforms is set.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_joint.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/physics/fixed_joint.hpp"
#include "engine/physics/height_field_collider.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace engine {

class Physics
{
public:
    // layer 2 is left out of queries by default
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;
    // Rays longer than this are cut to it (world units); the game's worlds are far smaller.
    static constexpr float kMaxQueryDistance = 100000.0f;

    // Adds the loop hooks and registers the component types; idempotent.
    static void Install();
    // Back to the default settings (gravity, matrix, ignores, flags); for tests. Colliders and bodies stay.
    static void Reset();

    // settings
    static Vector3 Gravity();
    // Finite values only; anything else is refused with a warning.
    static void SetGravity(const Vector3& gravity);
    // whether queries see triggers when they do not say (QueryTriggerInteraction::UseGlobal)
    static bool queries_hit_triggers;
    // the loop steps the world every fixed step; when off, the game calls Simulate
    static bool auto_simulation;
    // queries first bring every moved transform into the world
    static bool auto_sync_transforms;
    // contacts slower than this (units per second) do not bounce
    static float bounce_threshold;

    // layer collision matrix (symmetric; everything collides by default)
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // the layers that layer collides with
    static int GetLayerCollisionMask(int layer);
    // per pair of colliders, kept until either is destroyed
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // ray casts: the nearest hit within max_distance
    static bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance = Mathf::Infinity,
                        int layer_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float max_distance = Mathf::Infinity, int layer_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float max_distance = Mathf::Infinity,
                        int layer_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // every collider along the ray, one hit each, nearest first
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float max_distance = Mathf::Infinity,
                                              int layer_mask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float max_distance = Mathf::Infinity,
                                              int layer_mask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // the ray from start to end
    static bool Linecast(const Vector3& start, const Vector3& end, int layer_mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layer_mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // a sphere swept along the ray; colliders it overlaps at its start are not reported
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float max_distance = Mathf::Infinity, int layer_mask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float max_distance = Mathf::Infinity,
                           int layer_mask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float max_distance = Mathf::Infinity,
                                                 int layer_mask = kDefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // overlaps: the colliders (borrowed for the call) touching the shape, each once
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layer_mask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& half_extents,
                                             const Quaternion& orientation = Quaternion::identity,
                                             int layer_mask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layer_mask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& half_extents,
                         const Quaternion& orientation = Quaternion::identity, int layer_mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // stepping by hand (auto_simulation off, tools, tests): one step of the given seconds, then its callbacks
    static void Simulate(float step);
    // Brings every transform changed since the last step into the world now.
    static void SyncTransforms();

    // statistics: what the world holds now
    static int BodyCount();
    static int ColliderCount();
    static int JointCount();
    // pairs of overlapping boxes whose shapes the last step tested against each other (a trigger pair nobody
    // listens to is not tested)
    static int TestedPairCount();
};

} // namespace engine
