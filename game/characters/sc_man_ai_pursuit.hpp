#pragma once
// The frame the two pursuer roles share (sheriff and headhunter): the searches, keeping the target wanted, the
// chase by vehicle or on foot. The sheriff chooses his weapon by the man he faces; the headhunter does not.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Unit;

// select_weapon: called with the enemy or the target before the man goes for him, answering whether he may fight
// with what he holds then (bare hands chosen against a man who is no danger count); null for no weapon choice, and
// then he fights only when he holds a weapon
void PursuerFrame(SC_Man_AI& brain, bool (*select_weapon)(SC_Man_AI&, SC_Unit*));

} // namespace TQ
