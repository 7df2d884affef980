#pragma once
// SplineContainer: the splines of a scene object (a railway track, a road). The splines are in the object's own
// space; its transform places them in the world.
//
// Data form (component fields): {"splines": [<spline>, ...]} with each spline as spline.hpp gives it.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "engine/splines/spline.hpp"

namespace engine {

class SplineContainer final : public Component
{
    KV_COMPONENT(SplineContainer, Component)
public:
    std::vector<Spline> splines;
    KV_FIELDS(SplineContainer, splines)

    int SplineCount() const { return static_cast<int>(splines.size()); }
    // the spline at index, or null outside the list
    const Spline* GetSpline(int index) const;
    // A spline's point by parameter in world space: the position as a point, the tangent as a vector (scale
    // included) and the up as a unit direction. The default sample for an index outside the list.
    SplineSample EvaluateWorld(int index, float t) const;
};

} // namespace engine
