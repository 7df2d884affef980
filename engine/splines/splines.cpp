/*
 * Registers the spline component with the component type registry.
 */
#include "engine/splines/splines.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/splines/spline_container.hpp"

namespace engine {

void Splines::Install()
{
    ComponentTypes::Register<SplineContainer>();
}

} // namespace engine
