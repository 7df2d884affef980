#pragma once
// What a physics query found: the hit of a ray or a swept sphere.

#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Collider;
class Object;
class PhysicMaterial;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction
{
    // as Physics::queries_hit_triggers says
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2
};

struct RaycastHit
{
    // world point of the hit
    Vector3 point;
    // surface normal there, unit length, facing the ray
    Vector3 normal;
    // from the ray's origin to the point (for a sphere cast: how far the sphere travelled)
    float distance = 0.0f;
    // the triangle of a mesh or height field that was hit; -1 for other shapes
    int triangle_index = -1;
    // the collider hit; weak, so that a hit kept across frames reads null once the collider is gone
    Ref<Collider> collider;
    // the body the collider belongs to, if any
    Ref<Rigidbody> rigidbody;
    // the collider's shared material when the query ran; null for a collider without one
    std::shared_ptr<PhysicMaterial> physic_material;

    // the collider's object and transform (null when there is no collider)
    Object* GetObject() const;
    Transform* GetTransform() const;
};

} // namespace engine
