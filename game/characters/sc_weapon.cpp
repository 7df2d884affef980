#include "characters/sc_weapon.hpp"

#include "characters/sc_man.hpp"

namespace TQ {

void SC_Weapon::Load(SC_Man* carrier, SO_Object_Info* entry)
{
    man = carrier;
    info = entry;
}

} // namespace TQ
