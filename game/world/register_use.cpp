#include "world/register_use.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/register_animals.hpp"
#include "world/register_buildings.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_door.hpp"
#include "world/sc_harness.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_loot_creator.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_tool.hpp"
#include "world/sc_train_controller.hpp"
#include "world/sc_train_station.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_use_conditions.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"
#include "world/sc_vehicle_cargo.hpp"
#include "world/sc_wagon.hpp"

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
    ComponentTypes::Register<SC_Loot_Creator>();
    ComponentTypes::Register<SC_Vehicle_Cargo>();
    // the buildings, scene utilities and interactive objects sit beside the usable objects in every world scene
    RegisterBuildingsComponents();
    // and so do the animals, the horses of the vehicles among them
    RegisterAnimalComponents();
    ComponentTypes::Register<SC_Wagon>();
    // the wagon's horses (the animals register their kinds again with the rest of them)
    ComponentTypes::Register<SC_Horse>();
    ComponentTypes::Register<SC_Harness>();
    ComponentTypes::Register<SC_Train_Controller>();
    ComponentTypes::Register<SC_Train_Station>();
    ComponentTypes::Register<SC_Use_Conditions>();
    // every man carries a trigger sensor before his chest (the brains' swerve)
    ComponentTypes::Register<SC_Trigger>();
}

} // namespace TQ
