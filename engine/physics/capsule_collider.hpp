#pragma once
// A capsule collider: a cylinder with half-sphere ends along one of the object's axes. The height is the whole
// length, ends included; a height below twice the radius makes a sphere.

#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider : public Collider
{
    KV_COMPONENT(CapsuleCollider, Collider)

public:
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);
    float Radius() const { return radius; }
    // Must be above zero and finite.
    void SetRadius(float value);
    float Height() const { return height; }
    // Zero or more, finite.
    void SetHeight(float value);
    // The axis of the capsule: 0 x, 1 y, 2 z.
    int Direction() const { return direction; }
    void SetDirection(int axis);

    KV_FIELDS_DERIVED(CapsuleCollider, Collider, center, radius, height, direction)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

} // namespace engine
