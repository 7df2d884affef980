#include "world/register_traffic.hpp"

#include "engine/assets/component_types.hpp"
#include "world/sc_traffic_collider.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/world.hpp"

namespace TQ {

void RegisterTrafficComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<World>();
    ComponentTypes::Register<SC_Traffic_Points>();
    ComponentTypes::Register<SC_Traffic_Collider>();
}

} // namespace TQ
