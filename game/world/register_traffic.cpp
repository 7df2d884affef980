/*
 * Registers the traffic and population component types with the engine's ComponentTypes, among
 * them the manager, its points, its spawners and the world objects. RegisterUseComponents does not
 * call this function, unlike those for buildings and animals, so it needs a call of its own.
 */
#include "world/register_traffic.hpp"

#include "engine/assets/component_types.hpp"
#include "world/material_variations.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_lods_optimizer.hpp"
#include "world/sc_object_dressing.hpp"
#include "world/sc_object_dynamic.hpp"
#include "world/sc_traffic_collider.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_world_create.hpp"
#include "world/sc_world_object.hpp"
#include "world/sc_world_points.hpp"
#include "world/world.hpp"

namespace TQ {

void RegisterTrafficComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<World>();
    ComponentTypes::Register<SC_Traffic_Points>();
    ComponentTypes::Register<SC_Traffic_Collider>();
    // the population's animals and birds (the animal's own code registers the same type)
    ComponentTypes::Register<SC_Animal>();
    // the population's points, spawners, world objects and dressing
    ComponentTypes::Register<SC_Animal_Point>();
    ComponentTypes::Register<SC_Object_Point>();
    ComponentTypes::Register<SC_World_Create_Vehicle>();
    ComponentTypes::Register<SC_World_Create_Man>();
    ComponentTypes::Register<SC_World_Create_Animal>();
    ComponentTypes::Register<SC_World_Object>();
    ComponentTypes::Register<SC_Bandit_Camp>();
    ComponentTypes::Register<SC_World_Object_LOD>();
    ComponentTypes::Register<SC_Lods_Optimizer>();
    // Only the two concrete variant classes are registered here. Their base material_variations is
    // not, since its Set and SetRandom do nothing and it serves as the common type for
    // sub-component references.
    ComponentTypes::Register<SC_Material_Variations>();
    ComponentTypes::Register<SC_Material_Variations_LODS>();
    ComponentTypes::Register<SC_Object_Dynamic>();
    ComponentTypes::Register<SC_Hit_Sounds>();
    ComponentTypes::Register<SC_Object_Effects>();
    ComponentTypes::Register<SC_Combine_Child_Meshes>();
    ComponentTypes::Register<SC_Create_Objects>();
    ComponentTypes::Register<SC_Object_Start_Events>();
}

} // namespace TQ
