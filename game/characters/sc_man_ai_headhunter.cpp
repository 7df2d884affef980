// SC_Man_AI_Headhunter: the pursuers' frame without a weapon choice; his best weapon is drawn when he starts.

#include "characters/sc_man_ai_headhunter.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_pursuit.hpp"

namespace TQ {

void SC_Man_AI_Headhunter::Start()
{
    if (SC_Man* man = script_man.Get()) {
        man->SelectBestWeapon();
    }
}

void SC_Man_AI_Headhunter::Update()
{
    PursuerFrame(*this, nullptr);
}

} // namespace TQ
