#include "world/register_use.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_door.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_use_conditions.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"
#include "world/sc_vehicle_cargo.hpp"

namespace TQ {

void RegisterUseComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<SC_Use>();
    ComponentTypes::Register<SC_Use_Object>();
    ComponentTypes::Register<SC_Use_Trigger>();
    ComponentTypes::Register<SC_Door>();
    ComponentTypes::Register<SC_Object_Pickup>();
    ComponentTypes::Register<SC_Vehicle>();
    ComponentTypes::Register<SC_Rider>();
    ComponentTypes::Register<SC_Cargo>();
    ComponentTypes::Register<SC_Object_Sync>();
    ComponentTypes::Register<SC_Object_Sync_Group>();
    ComponentTypes::Register<SC_Object_Sync_Indexes>();
    ComponentTypes::Register<SC_Object_Sync_Record_Indexes>();
    ComponentTypes::Register<SC_Object>();
    ComponentTypes::Register<SC_Vehicle_Cargo>();
    ComponentTypes::Register<SC_Use_Conditions>();
}

} // namespace TQ
