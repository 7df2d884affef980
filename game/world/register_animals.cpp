/*
 * Registers the animal component types with the engine's ComponentTypes. RegisterUseComponents
 * calls this function and afterwards registers SC_Horse itself, and the traffic registration names
 * SC_Animal too, so registering a type more than once has to stay harmless.
 */
#include "world/register_animals.hpp"

#include "engine/assets/component_types.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_animal_4l.hpp"
#include "world/sc_animal_ai.hpp"
#include "world/sc_animal_animator.hpp"
#include "world/sc_animal_foot.hpp"
#include "world/sc_bird.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_water_object.hpp"

namespace TQ {

void RegisterAnimalComponents()
{
    using engine::ComponentTypes;
    ComponentTypes::Register<SC_Animal>();
    ComponentTypes::Register<SC_Animal_4L>();
    ComponentTypes::Register<SC_Horse>();
    ComponentTypes::Register<SC_Bird>();
    ComponentTypes::Register<SC_Animal_AI>();
    ComponentTypes::Register<SC_Animal_Animator>();
    ComponentTypes::Register<SC_Animal4L_Animator>();
    ComponentTypes::Register<SC_Animal_Bone_Update>();
    ComponentTypes::Register<SC_Animal_Foot>();
    ComponentTypes::Register<SC_Horse_Player>();
    ComponentTypes::Register<SC_Water_Object>();
}

} // namespace TQ
