// SC_Man_AI_Sheriff: the pursuers' frame with the sheriff's weapon choice.

#include "characters/sc_man_ai_sheriff.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_pursuit.hpp"

namespace TQ {

void SC_Man_AI_Sheriff::Update()
{
    PursuerFrame(*this, [](SC_Man_AI& brain, SC_Unit* unit) {
        static_cast<SC_Man_AI_Sheriff&>(brain).SelectWeapon(unit);
        const SC_Man* man = brain.script_man.Get();
        const SC_Man* other = dynamic_cast<const SC_Man*>(unit);
        // his fists are his weapon against a man who is no danger, when he carries no melee weapon
        return man->IsAnyWeapon() || (other != nullptr && !other->IsDanger());
    });
}

void SC_Man_AI_Sheriff::SelectWeapon(SC_Unit* unit)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr || unit == nullptr) {
        return;
    }
    if (const SC_Man* other = dynamic_cast<const SC_Man*>(unit)) {
        if (other->IsDanger()) {
            if (!man->IsRangedWeapon()) {
                man->SelectRangedWeapon();
            }
        } else if (!man->IsMeleeWeapon()) {
            man->SelectMeleeWeapon();
        }
        return;
    }
    if (!man->IsAnyWeapon()) {
        man->SelectBestWeapon();
    }
}

} // namespace TQ
