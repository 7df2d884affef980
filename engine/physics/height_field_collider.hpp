#pragma once
// A height field collider: terrain as a grid of heights. The grid starts at the object's position and spans
// size.x along the object's x axis and size.z along its z axis; heights are in world units above the object.

#include <memory>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

struct HeightField
{
    // samples along x and along z, two or more each
    int width = 0;
    int depth = 0;
    // width * depth heights, row by row: heights[z * width + x]
    std::vector<float> heights;
    // x: extent along x; y: a factor on every height; z: extent along z
    Vector3 size{1.0f, 1.0f, 1.0f};

    // An empty text when the field is usable, else what is wrong with it.
    std::string Problem() const;
    // The height at sample (x, z), scaled by size.y; indices are clamped into the grid.
    float HeightAt(int x, int z) const;
};

class HeightFieldCollider : public Collider
{
    KV_COMPONENT(HeightFieldCollider, Collider)

public:
    const std::shared_ptr<const HeightField>& Field() const { return field_; }
    // Shared, not copied. A malformed field is refused with a warning when the collider is built.
    void SetField(std::shared_ptr<const HeightField> field);

    KV_FIELDS_DERIVED(HeightFieldCollider, Collider)

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    std::shared_ptr<const HeightField> field_;
};

} // namespace engine
