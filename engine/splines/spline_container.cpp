/*
 * Looks up a spline by index and carries its samples from the object's space into the world, a bad
 * index ending in the default sample.
 */
#include "engine/splines/spline_container.hpp"

#include "engine/core/object.hpp"

namespace engine {

const Spline* SplineContainer::GetSpline(int index) const
{
    if (index < 0 || index >= SplineCount()) {
        return nullptr;
    }
    // Points into the vector, so it is invalid once splines reallocates.
    return &splines[static_cast<std::size_t>(index)];
}

SplineSample SplineContainer::EvaluateWorld(int index, float t) const
{
    const Spline* spline = GetSpline(index);
    if (spline == nullptr) {
        return {};
    }
    const SplineSample local = spline->Evaluate(t);
    const Transform& transform = GetTransform();
    SplineSample world;
    world.position = transform.TransformPoint(local.position);
    world.tangent = transform.TransformVector(local.tangent);
    const Vector3 up = transform.TransformDirection(local.up);
    // A scale that flattens the up direction leaves nothing to normalise.
    world.up = up.SqrMagnitude() > 1e-10f ? up.Normalized() : Vector3::up;
    return world;
}

} // namespace engine
