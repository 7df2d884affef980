#pragma once
// Colliders: the shapes of the physics world. A collider on an object with a Rigidbody, or on a child of one,
// moves with that body (the body's colliders form one compound shape); a collider without a body is static
// and follows its transform. A trigger collider reports overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
//
// Contacts and overlaps are reported to every component of the collider's object and, when different, of its
// body's object, enabled or not, as the game expects: trigger enter, stay and exit, and collision enter, stay
// and exit with a Collision. Exit is also reported when the other collider is disabled while touching.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/method.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class PhysicMaterial;
class Rigidbody;

namespace physics_internal {
struct ColliderState;
struct ShapeBuild;
struct World;
} // namespace physics_internal

// One point of a contact, seen from the collider receiving the callback.
struct ContactPoint
{
    Vector3 point;
    // points from the other collider towards this one
    Vector3 normal;
    // negative while the shapes overlap
    float separation = 0.0f;
    Ref<Collider> this_collider;
    Ref<Collider> other_collider;
};

// A contact between two colliders, as told to one of them.
struct Collision
{
    // the other collider and its body (null for a static collider)
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // the other's velocity minus this one's, just before they met (world units per second)
    Vector3 relative_velocity;
    // the impulse that pushed the two apart in the last step, on this collider's side (newton seconds)
    Vector3 impulse;
    // the contact points of the last step; empty on exit
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // the point at index, clamped into the list (a default point for an empty list)
    ContactPoint GetContact(int index) const;
    // the other collider's object; its body's transform when it has a body, else the collider's
    Object* GetObject() const;
    Transform* GetTransform() const;
};

class Collider : public Component
{
    KV_COMPONENT(Collider, Component)

public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return is_trigger; }
    void SetTrigger(bool trigger);

    // the body this collider moves with: the nearest Rigidbody on its object or above it; null when static
    Rigidbody* AttachedRigidbody() const;

    // materials
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return shared_material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    // This collider's own copy of its material, made on first use from the shared one (named "<name> (Instance)")
    // and from then on also its shared material; changing it changes no other collider.
    PhysicMaterial& Material();

    // queries
    // world box around the shape; an empty box at the object when the collider is not in the world
    Bounds GetBounds() const;
    // The ray against this collider alone (triggers included, layers ignored).
    bool Raycast(const Ray& ray, RaycastHit& hit, float max_distance) const;
    // The point of GetBounds nearest to position.
    Vector3 ClosestPointOnBounds(const Vector3& position) const;
    // False while the collider is refused (a degenerate shape, a non-finite pose) and kept out of the world.
    bool IsInWorld() const;

    // The shape as world-space triangles (navigation baking, debug drawing): appends vertices and, for each
    // triangle, three indices into vertices.
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Subclasses call this after a change of their shape's parameters.
    void ShapeChanged();
    // The Bullet shape for the given world scale of the object; null with a reason when the parameters are
    // degenerate. force_convex asks a mesh to give its convex hull (a concave shape cannot move).
    virtual std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                                     std::string& error) const = 0;
    // The shape as triangles in the object's local space (the transform's matrix takes them to the world).
    virtual void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    // edited fields (read from scene and template data)
    bool is_trigger = false;
    // resource path of a PhysicMaterial record, loaded when the collider is enabled without a shared material
    std::string material;

public:
    KV_FIELDS(Collider, is_trigger, material)

private:
    friend struct physics_internal::World;

    std::unique_ptr<physics_internal::ColliderState> state_;
    std::shared_ptr<PhysicMaterial> shared_material_;
    bool material_is_instance_ = false;
};

// A reasonable test for a value a shape may take: finite and above zero.
bool IsPositiveFinite(float value);
bool IsFinite(const Vector3& value);

} // namespace engine
