#pragma once
// A sphere collider around the centre; the radius grows with the largest axis of the object's scale.

#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider : public Collider
{
    KV_COMPONENT(SphereCollider, Collider)

public:
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);
    float Radius() const { return radius; }
    // Must be above zero and finite; anything else is refused with a warning.
    void SetRadius(float value);

    KV_FIELDS_DERIVED(SphereCollider, Collider, center, radius)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    Vector3 center;
    float radius = 0.5f;
};

} // namespace engine
