#include "world/register_buildings.hpp"

#include "engine/assets/component_types.hpp"
#include "world/sc_build.hpp"
#include "world/sc_interior.hpp"

namespace TQ {

void RegisterBuildingsComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<SC_Build>();
    ComponentTypes::Register<SC_Build_Controller>();
    ComponentTypes::Register<SC_Interior>();
}

} // namespace TQ
