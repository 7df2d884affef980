#pragma once
// A height field collider: terrain as a grid of heights. The grid starts at the object's position and spans
// size.x along the object's x axis and size.z along its z axis; heights are in world units above the object.
// The heights come from code (SetField) or, in scene data, from a height map by resource path (height_map, with
// the extent it spans in size; see engine/assets/height_map.hpp), read when the collider is enabled.

#include <memory>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

struct HeightMap;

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

    // A field of a height map's pixels: sample (i, j) is pixel column i, row j, its height value / 65535.
    static std::shared_ptr<HeightField> FromMap(const HeightMap& map, const Vector3& size);
};

class HeightFieldCollider : public Collider
{
    KV_COMPONENT(HeightFieldCollider, Collider)

public:
    const std::shared_ptr<const HeightField>& Field() const { return field_; }
    // Shared, not copied. A malformed field is refused with a warning when the collider is built. It stands until
    // height_map or size change.
    void SetField(std::shared_ptr<const HeightField> field);
    // A field already made from a height map (the terrain's), with the path and extent it came from, so that
    // enabling the collider does not read the map again.
    void SetHeightMap(std::string path, const Vector3& extent, std::shared_ptr<const HeightField> field);

    // edited fields
    // resource path of a 16-bit greyscale PNG height map ("Terrain/World_Height"); empty: the field is set in code
    std::string height_map;
    // x and z: the extent of the map in world units; y: the height of the value 65535
    Vector3 size = Vector3::one;

    KV_FIELDS_DERIVED(HeightFieldCollider, Collider, height_map, size)

    // Reads height_map when it names a map not read yet; a map that cannot be read is one error and keeps the
    // collider out of the world.
    void OnEnable() override;

protected:
    std::unique_ptr<physics_internal::ShapeBuild> BuildShape(const Vector3& scale, bool force_convex,
                                                             std::string& error) const override;
    void AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;

private:
    std::shared_ptr<const HeightField> field_;
    // the height map and size field_ was made from (empty: set in code)
    std::string loaded_map_;
    Vector3 loaded_size_;
};

} // namespace engine
