#pragma once
// A box collider: a box of the given size around the centre, in the object's space and scale.

#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider : public Collider
{
    KV_COMPONENT(BoxCollider, Collider)

public:
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);
    const Vector3& Size() const { return size; }
    // Every component must be above zero and finite; anything else is refused with a warning.
    void SetSize(const Vector3& value);

    KV_FIELDS_DERIVED(BoxCollider, Collider, center, size)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    Vector3 center;
    Vector3 size = Vector3::one;
};

} // namespace engine
