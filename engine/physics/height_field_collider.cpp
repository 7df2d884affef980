/*
 * Turns a grid of heights into a Bullet terrain shape and into plain triangles. The grid is set in
 * code or read from a height map on enable, with the path and size it was made from remembered to
 * avoid needless reloads. Both outputs first ask HeightField::Problem and rely on its checks for
 * their divisions and indexing. They must also agree on origin, spacing and the diagonal of each
 * cell, or the triangles would not match what bodies collide with.
 */
#include "engine/physics/height_field_collider.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/height_map.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/world.hpp"

namespace engine {

std::string HeightField::Problem() const
{
    // One sample along a side makes no cell, and the spacing is later found by dividing by width -
    // 1 and depth - 1.
    if (width < 2 || depth < 2) {
        return "the height field is " + std::to_string(width) + " by " + std::to_string(depth) +
               " samples (2 by 2 or more are needed)";
    }
    // Both factors are widened first, so that a large grid does not overflow int.
    if (heights.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(depth)) {
        return "the height field has " + std::to_string(heights.size()) + " heights for " + std::to_string(width) +
               " by " + std::to_string(depth) + " samples";
    }
    // The factor on heights may be zero or negative, which gives a flat or mirrored field; only
    // the extents must be positive.
    if (!IsPositiveFinite(size.x) || !IsPositiveFinite(size.z) || !std::isfinite(size.y)) {
        return "the height field's size " + ToString(size) + " must be above zero along x and z and finite";
    }
    for (const float h : heights) {
        if (!std::isfinite(h)) {
            return "the height field has a non-finite height";
        }
    }
    return {};
}

float HeightField::HeightAt(int x, int z) const
{
    if (width <= 0 || depth <= 0 || heights.empty()) {
        return 0.0f;
    }
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, depth - 1);
    const std::size_t index =
        static_cast<std::size_t>(z) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    // Guards a list shorter than width times depth, as this method can be called without asking
    // Problem. In a grid 4 samples wide, sample (1, 2) is at index 9.
    return index < heights.size() ? heights[index] * size.y : 0.0f;
}

std::shared_ptr<HeightField> HeightField::FromMap(const HeightMap& map, const Vector3& size)
{
    auto field = std::make_shared<HeightField>();
    field->width = map.resolution;
    field->depth = map.resolution;
    field->size = size;
    field->heights.resize(map.values.size());
    for (std::size_t i = 0; i < map.values.size(); ++i) {
        // Heights become 0..1 and size.y is applied on reading, so with size.y 20 the value 65535
        // stands for 20 units.
        field->heights[i] = static_cast<float>(map.values[i]) / 65535.0f;
    }
    return field;
}

void HeightFieldCollider::SetField(std::shared_ptr<const HeightField> field)
{
    field_ = std::move(field);
    // the field given stands until height_map or size change
    loaded_map_ = height_map;
    // With path and size both recorded, OnEnable finds no difference and keeps this field instead
    // of loading the map over it.
    loaded_size_ = size;
    ShapeChanged();
}

void HeightFieldCollider::SetHeightMap(std::string path, const Vector3& extent,
                                       std::shared_ptr<const HeightField> field)
{
    height_map = std::move(path);
    size = extent;
    field_ = std::move(field);
    loaded_map_ = height_map;
    loaded_size_ = size;
    ShapeChanged();
}

void HeightFieldCollider::OnEnable()
{
    // Size counts as well as path, because FromMap stores it in the field. With an empty path the
    // field set in code is never replaced.
    if (!height_map.empty() && (field_ == nullptr || height_map != loaded_map_ || size != loaded_size_)) {
        std::string error;
        const auto map = HeightMap::Load(height_map, error);
        if (map == nullptr) {
            Log::Error("HeightFieldCollider on '" + GetObject().Name() + "': height_map: " + error +
                       "; the collider is left out of the physics world");
            // Leaving before Collider::OnEnable is what keeps the collider unregistered.
            return;
        }
        field_ = HeightField::FromMap(*map, size);
        loaded_map_ = height_map;
        loaded_size_ = size;
        ShapeChanged();
    }
    Collider::OnEnable();
}

// The request for a convex shape is ignored: the result is marked concave whatever the caller
// asks.
std::unique_ptr<physics_internal::ShapeBuild> HeightFieldCollider::BuildShape(const Vector3& scale, bool,
                                                                              std::string& error) const
{
    if (!field_) {
        error = "it has no height field";
        return nullptr;
    }
    if (std::string problem = field_->Problem(); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    const HeightField& f = *field_;
    auto build = std::make_unique<physics_internal::ShapeBuild>();
    // Bullet's height field keeps a pointer to the samples and does not copy them, so they live in
    // the ShapeBuild beside the shape and must not be resized or freed while it is in use.
    build->heights.resize(f.heights.size());
    float low = Mathf::Infinity;
    float high = -Mathf::Infinity;
    for (std::size_t i = 0; i < f.heights.size(); ++i) {
        build->heights[i] = f.heights[i] * f.size.y;
        low = std::min(low, build->heights[i]);
        high = std::max(high, build->heights[i]);
    }
    // A flat field at height 5 gets the range 4.99 to 5.01. Widening both sides equally leaves the
    // middle, used for the offset below, where it was.
    if (high - low < 1e-4f) {
        // Bullet needs some height range to box the field
        low -= 0.01f;
        high += 0.01f;
    }
    // The 1 makes y the up axis, and false keeps the default diagonal, which AppendLocalTriangles
    // repeats.
    auto shape =
        std::make_unique<btHeightfieldTerrainShape>(f.width, f.depth, build->heights.data(), low, high, 1, false);
    // Five samples over 100 units make four cells of 25.
    const float step_x = f.size.x / static_cast<float>(f.width - 1);
    const float step_z = f.size.z / static_cast<float>(f.depth - 1);
    // Bullet spaces samples one unit apart, so x and z are stretched by the step. Along y only the
    // object's scale is left, as size.y is already in the heights.
    shape->setLocalScaling(btVector3(step_x * scale.x, scale.y, step_z * scale.z));
    shape->buildAccelerator();
    // Bullet centres the field on its box; the grid starts at the object's origin
    build->offset = Vector3(f.size.x * scale.x * 0.5f, (low + high) * 0.5f * scale.y, f.size.z * scale.z * 0.5f);
    build->shape = std::move(shape);
    build->concave = true;
    return build;
}

void HeightFieldCollider::AppendLocalTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    // Refuses the same fields as BuildShape, and appends nothing for them.
    if (!field_ || !field_->Problem().empty()) {
        return;
    }
    const HeightField& f = *field_;
    // The lists may hold other geometry already, so indices count from here.
    const int first = static_cast<int>(vertices.size());
    const float step_x = f.size.x / static_cast<float>(f.width - 1);
    const float step_z = f.size.z / static_cast<float>(f.depth - 1);
    for (int z = 0; z < f.depth; ++z) {
        for (int x = 0; x < f.width; ++x) {
            // Vertices go in row by row like the heights, which the index formula below needs. The
            // object's scale is left to the transform.
            vertices.emplace_back(static_cast<float>(x) * step_x, f.HeightAt(x, z), static_cast<float>(z) * step_z);
        }
    }
    // the same split of each cell as Bullet's: (x, z) (x, z+1) (x+1, z) and (x+1, z) (x, z+1) (x+1, z+1)
    for (int z = 0; z + 1 < f.depth; ++z) {
        for (int x = 0; x + 1 < f.width; ++x) {
            // With first 10 and width 3, cell (1, 1) has a = 14 and b = 17, giving triangles 14 17
            // 15 and 15 17 18.
            const int a = first + z * f.width + x;
            const int b = a + f.width;
            for (const int k : {a, b, a + 1, a + 1, b, b + 1}) {
                indices.push_back(k);
            }
        }
    }
}

} // namespace engine
