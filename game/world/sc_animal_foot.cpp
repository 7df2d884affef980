/*
 * Turns a foot trigger's contact into a Step of its leg, doing nothing until Load has supplied the
 * animal.
 */
#include "world/sc_animal_foot.hpp"

#include "world/sc_animal.hpp"

namespace TQ {

void SC_Animal_Foot::Load(SC_Animal* animal, int index)
{
    scr_animal = animal;
    leg_index = index;
}

void SC_Animal_Foot::OnTriggerEnter(engine::Collider& other)
{
    (void)other;
    if (SC_Animal* animal = scr_animal.Get()) {
        animal->Step(leg_index);
    }
}

} // namespace TQ
