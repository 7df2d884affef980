// The pursuers' shared frame.

#include "characters/sc_man_ai_pursuit.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_unit.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

namespace {

// Runs one frame for a pursuer: searches, upkeep of the target, then one action by vehicle or on
// foot. The two living pointers are read after the upkeep, since that can reset the target. The
// brain passed in supplies both the state and the actions, and the callback is the one point where
// the roles differ.
SC_Unit* AliveOrNull(SC_Unit* unit)
{
    return unit != nullptr && unit->IsAlive() ? unit : nullptr;
}

} // namespace

void PursuerFrame(SC_Man_AI& brain, bool (*select_weapon)(SC_Man_AI&, SC_Unit*))
{
    if (brain.IsReturn()) {
        return;
    }
    brain.UpdateFunctions();
    SC_Man* man = brain.script_man.Get();
    brain.FindEnemy();
    brain.FindEnemyTarget();

    // the target is kept wanted while he is pursued, and dropped when out of range or dead
    if (SC_Unit* target = man->enemy_target.Get()) {
        brain.have_target_enemy = true;
        SC_Man_AI::SetWantedTimer(target);
        if (!brain.EnemyTargetDistance(static_cast<float>(brain.view_range)) || !target->IsAlive()) {
            brain.ResetTargetEnemy(true, true);
        }
    } else if (brain.have_target_enemy) {
        brain.ResetTargetEnemy(true, false);
        brain.have_target_enemy = false;
    }

    SC_Unit* enemy = AliveOrNull(man->enemy.Get());
    SC_Unit* target = AliveOrNull(man->enemy_target.Get());
    if (man->IsDriver()) {
        if (enemy != nullptr || target != nullptr) {
            // In a vehicle the target goes before the enemy; on foot the order below is the
            // reverse.
            brain.Action_Drive_To_Unit_And_Exit(target != nullptr ? target : enemy, 20.0f);
        } else if (const engine::Object* goal = brain.target_point.Get()) {
            brain.Action_Drive_To(goal->transform.Position(), 20.0f);
        } else {
            brain.Action_Drive();
        }
        return;
    }
    if (man->InVehicle()) {
        return;
    }
    if (SC_Unit* fighting = man->enemy.Get()) {
        // Without a callback an unarmed man stands idle before his enemy, because nothing here
        // draws a weapon for him.
        const bool ready = select_weapon != nullptr ? select_weapon(brain, fighting) : man->IsAnyWeapon();
        if (ready) {
            brain.Action_Go_And_Attack(fighting);
        }
    } else if (target != nullptr) {
        if (select_weapon != nullptr) {
            // The answer is ignored on purpose of the call: he is just approaching, and readiness
            // matters only when there is an enemy to attack.
            select_weapon(brain, target);
        }
        brain.Action_GoTo(target);
    } else if (man->HaveCurrentVehicle()) {
        // With nobody to pursue, a man who has a vehicle of his own returns to it before he would
        // walk.
        brain.Action_Go_To_Vehicle(man->vehicle.current_vehicle.Get());
    } else {
        brain.Action_Walk();
    }
}

} // namespace TQ
