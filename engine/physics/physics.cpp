/*
 * Forwards the static physics calls to one shared World and to the query functions in
 * physics_internal. Install ties stepping and interpolation to the frame loop, while Simulate runs
 * the same World::Step by hand. Layer, overlap, gravity and step arguments are checked here, and a
 * bad one gives a warning and a harmless result instead of reaching Bullet. The flags are plain
 * statics that callers set directly, while gravity, the layer matrix and the ignored pairs are
 * kept by the world.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/internal/number.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

using physics_internal::Number;

using physics_internal::FromBt;
using physics_internal::ToBt;
using physics_internal::World;

// Reset repeats these four values, so a new default has to be entered in both places.
bool Physics::queries_hit_triggers = true;
bool Physics::auto_simulation = true;
bool Physics::auto_sync_transforms = false;
float Physics::bounce_threshold = 2.0f;

void Physics::Install()
{
    // Without this guard a second Install would add a second hook, and the world would advance
    // twice per fixed step.
    static bool installed = false;
    if (!installed) {
        installed = true;
        World::Get();
        Loop::AddHook(FramePhase::FixedStep, [] {
            // Read at every fixed step, so switching the flag takes effect without installing
            // again.
            if (auto_simulation) {
                World::Get().Step(Time::fixed_delta_time);
            }
        });
        // This hook doesn't look at auto_simulation, so Interpolate also runs when the game steps
        // the world by hand.
        Loop::AddHook(
            FramePhase::Animation, [] { World::Get().Interpolate(); }, -100);
    }
    // Registration stands outside the guard and is repeated by each Install call.
    ComponentTypes::Register<Rigidbody>();
    ComponentTypes::Register<BoxCollider>();
    ComponentTypes::Register<SphereCollider>();
    ComponentTypes::Register<CapsuleCollider>();
    ComponentTypes::Register<MeshCollider>();
    ComponentTypes::Register<HeightFieldCollider>();
    ComponentTypes::Register<HingeJoint>();
    ComponentTypes::Register<CharacterJoint>();
    ComponentTypes::Register<ConfigurableJoint>();
    ComponentTypes::Register<FixedJoint>();
}

void Physics::Reset()
{
    queries_hit_triggers = true;
    auto_simulation = true;
    auto_sync_transforms = false;
    bounce_threshold = 2.0f;
    World::Get().ResetSettings();
}

Vector3 Physics::Gravity()
{
    return FromBt(World::Get().dynamics.getGravity());
}

void Physics::SetGravity(const Vector3& gravity)
{
    // A NaN or infinite gravity would spread into the velocity and position of the bodies it acts
    // on.
    if (!IsFinite(gravity)) {
        Log::Warning("Physics.gravity: " + ToString(gravity) + " is not finite; it is refused");
        return;
    }
    World& world = World::Get();
    world.dynamics.setGravity(ToBt(gravity));
    // Bullet doesn't integrate sleeping bodies, so without being woken a body at rest would stay
    // where it is after the change.
    for (physics_internal::BodyState* b : world.bodies) {
        b->body->activate(true);
    }
}

// layers and pairs

namespace {

// A layer is used both as an index into layer_masks and as a shift count on 32 bits, so anything
// outside 0..31 would read past the table or shift by an undefined amount. The layer functions
// below call this before either use.
bool ValidLayer(const char* what, int layer)
{
    if (layer >= 0 && layer <= 31) {
        return true;
    }
    Log::Warning(std::string("Physics.") + what + ": layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}

} // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!ValidLayer("IgnoreLayerCollision", layer1) || !ValidLayer("IgnoreLayerCollision", layer2)) {
        return;
    }
    // Both rows are changed to keep the matrix symmetric. Ignoring layers 8 and 11 clears bit 11
    // in the mask of layer 8 and bit 8 in the mask of layer 11. When both layers are the same, the
    // two lines change the same bit.
    World& world = World::Get();
    const std::uint32_t bit1 = 1u << layer1;
    const std::uint32_t bit2 = 1u << layer2;
    const std::uint32_t before = world.layer_masks[layer1];
    if (ignore) {
        world.layer_masks[layer1] &= ~bit2;
        world.layer_masks[layer2] &= ~bit1;
    } else {
        world.layer_masks[layer1] |= bit2;
        world.layer_masks[layer2] |= bit1;
    }
    // Since the rows change together, comparing one is enough. A call that changes nothing skips
    // refreshing the filtering of the whole world.
    if (before != world.layer_masks[layer1]) {
        world.RefreshAllFiltering();
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    if (!ValidLayer("GetIgnoreLayerCollision", layer1) || !ValidLayer("GetIgnoreLayerCollision", layer2)) {
        return false;
    }
    // A set bit means the layers collide, so an ignored pair is one whose bit is clear. An invalid
    // layer has already returned false, the same answer as for a colliding pair.
    return (World::Get().layer_masks[layer1] & (1u << layer2)) == 0;
}

int Physics::GetLayerCollisionMask(int layer)
{
    if (!ValidLayer("GetLayerCollisionMask", layer)) {
        return 0;
    }
    // A layer that collides with all 32 has every bit set, which is -1 as an int and equals
    // kAllLayers.
    return static_cast<int>(World::Get().layer_masks[layer]);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b) {
        Log::Warning("Physics.IgnoreCollision: needs two different colliders");
        return;
    }
    World::Get().SetIgnored(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b)
{
    // Null gives false without a warning, unlike IgnoreCollision, which warns and does nothing.
    return a != nullptr && b != nullptr && World::Get().IsIgnored(*a, *b);
}

// queries

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float max_distance, int layer_mask,
                      QueryTriggerInteraction triggers)
{
    // The null pointer says that no hit details are wanted; the overloads with a hit run the same
    // search and pass its address.
    return physics_internal::RaycastClosest(origin, direction, max_distance, layer_mask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float max_distance,
                      int layer_mask, QueryTriggerInteraction triggers)
{
    return physics_internal::RaycastClosest(origin, direction, max_distance, layer_mask, triggers, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float max_distance, int layer_mask,
                      QueryTriggerInteraction triggers)
{
    return physics_internal::RaycastClosest(ray.origin, ray.direction, max_distance, layer_mask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float max_distance,
                                            int layer_mask, QueryTriggerInteraction triggers)
{
    return physics_internal::RaycastEvery(origin, direction, max_distance, layer_mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float max_distance, int layer_mask,
                                            QueryTriggerInteraction triggers)
{
    return physics_internal::RaycastEvery(ray.origin, ray.direction, max_distance, layer_mask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layer_mask, QueryTriggerInteraction triggers)
{
    const Vector3 segment = end - start;
    // The segment serves as the direction without being normalised, and its length is the limit:
    // from the origin to (0, 3, 4) that is direction (0, 3, 4) and distance 5. RaycastClosest must
    // therefore accept a direction of any length.
    return physics_internal::RaycastClosest(start, segment, segment.Magnitude(), layer_mask, triggers, nullptr);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layer_mask,
                       QueryTriggerInteraction triggers)
{
    const Vector3 segment = end - start;
    return physics_internal::RaycastClosest(start, segment, segment.Magnitude(), layer_mask, triggers, &hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float max_distance, int layer_mask, QueryTriggerInteraction triggers)
{
    return physics_internal::SphereCastClosest(origin, radius, direction, max_distance, layer_mask, triggers, &hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float max_distance, int layer_mask,
                         QueryTriggerInteraction triggers)
{
    return physics_internal::SphereCastClosest(ray.origin, radius, ray.direction, max_distance, layer_mask, triggers,
                                               &hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float max_distance, int layer_mask, QueryTriggerInteraction triggers)
{
    return physics_internal::SphereCastEvery(origin, radius, direction, max_distance, layer_mask, triggers);
}

namespace {

// Shared by the four overlap and check queries. The sphere queries pass their radius as all three
// sizes, so a zero, negative or non-finite radius fails the same test as a bad box. On false the
// caller returns an empty list or false.
bool OverlapArguments(const char* query, const Vector3& position, const Vector3& size, const Quaternion& rotation)
{
    if (IsFinite(position) && IsFinite(size) && size.x > 0.0f && size.y > 0.0f && size.z > 0.0f &&
        physics_internal::IsFinite(rotation)) {
        return true;
    }
    Log::Warning(std::string("Physics.") + query + ": position " + ToString(position) + " or size " + ToString(size) +
                 " is not usable (finite, sizes above zero); nothing overlaps");
    return false;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layer_mask,
                                              QueryTriggerInteraction triggers)
{
    if (!OverlapArguments("OverlapSphere", position, Vector3(radius, radius, radius), Quaternion::identity)) {
        return {};
    }
    // The shape lives on the stack and is gone when the query returns, so Overlap must not keep a
    // pointer to it.
    btSphereShape sphere(radius);
    return physics_internal::Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), layer_mask,
                                     triggers, false);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& half_extents,
                                           const Quaternion& orientation, int layer_mask,
                                           QueryTriggerInteraction triggers)
{
    if (!OverlapArguments("OverlapBox", center, half_extents, orientation)) {
        return {};
    }
    btBoxShape box(ToBt(half_extents));
    // A Bullet box keeps its margin inside its half extents, so the margin has to shrink with a
    // thin box. Half extents (1, 0.1, 1) give 0.2 * 0.1 = 0.02, while (1, 1, 1) would give 0.2 and
    // is capped at 0.04. CheckBox uses the same formula, so both queries test the same shape.
    box.setMargin(std::min(0.04f, 0.2f * std::min({half_extents.x, half_extents.y, half_extents.z})));
    // The argument check only requires a finite rotation, but a Bullet transform needs a unit
    // quaternion, hence the normalising.
    return physics_internal::Overlap(box, ToBt(center, orientation.Normalized()), layer_mask, triggers, false);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layer_mask, QueryTriggerInteraction triggers)
{
    if (!OverlapArguments("CheckSphere", position, Vector3(radius, radius, radius), Quaternion::identity)) {
        return false;
    }
    btSphereShape sphere(radius);
    // Only whether the list is empty matters here, so the last argument is true where
    // OverlapSphere, which needs every collider, passes false.
    return !physics_internal::Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), layer_mask,
                                      triggers, true)
                .empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& half_extents, const Quaternion& orientation,
                       int layer_mask, QueryTriggerInteraction triggers)
{
    if (!OverlapArguments("CheckBox", center, half_extents, orientation)) {
        return false;
    }
    btBoxShape box(ToBt(half_extents));
    box.setMargin(std::min(0.04f, 0.2f * std::min({half_extents.x, half_extents.y, half_extents.z})));
    return !physics_internal::Overlap(box, ToBt(center, orientation.Normalized()), layer_mask, triggers, true).empty();
}

// stepping

void Physics::Simulate(float step)
{
    // NaN compares false with everything and would slip past the <= test, so finiteness is tested
    // as well.
    if (!std::isfinite(step) || step <= 0.0f) {
        Log::Warning("Physics.Simulate: step " + Number(step) + " must be above zero and finite");
        return;
    }
    // auto_simulation isn't consulted, so calling this while it is on adds a step to those the
    // loop makes.
    World::Get().Step(step);
}

void Physics::SyncTransforms()
{
    World::Get().SyncFromTransforms();
}

int Physics::BodyCount()
{
    // The list is read only after Flush, as in the two counts below.
    World::Get().Flush();
    return static_cast<int>(World::Get().bodies.size());
}

int Physics::ColliderCount()
{
    World& world = World::Get();
    world.Flush();
    int count = 0;
    for (const physics_internal::ColliderState* c : world.colliders) {
        // The list can hold null entries, and a collider whose placement is None doesn't count:
        // five entries with one of each give 3.
        count += c != nullptr && c->placement != physics_internal::Placement::None ? 1 : 0;
    }
    return count;
}

int Physics::JointCount()
{
    World& world = World::Get();
    world.Flush();
    int count = 0;
    for (const physics_internal::JointState* j : world.joints) {
        // Only joints that have a link are counted, so the result can be smaller than the list.
        count += j->link ? 1 : 0;
    }
    return count;
}

int Physics::TestedPairCount()
{
    // A figure kept from the last step, so there is nothing to flush first.
    return World::Get().tested_pairs;
}

} // namespace engine
