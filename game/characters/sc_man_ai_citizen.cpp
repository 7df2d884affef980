// SC_Man_AI_Citizen: walks the pedestrian graph or follows; fights when armed, runs from a target when unarmed.

#include "characters/sc_man_ai_citizen.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_unit.hpp"
#include "core/class_move.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

// Runs one frame of the citizen: the early-out check and shared updates first, then the searches,
// then the upkeep of the target, and last a single action. The action is picked by a chain of
// returns in the order driver, passenger, enemy, living target, follow target, walk, so a new
// behaviour has to be placed by its priority. The living pointers are taken after the upkeep, so
// they see what a reset left behind.
void SC_Man_AI_Citizen::Update()
{
    if (IsReturn()) {
        return;
    }
    UpdateFunctions();
    SC_Man* man = script_man.Get();

    if (man->IsAnyWeapon() && !enemy_conditions.empty()) {
        FindEnemy();
        FindEnemyTarget();
    } else {
        FindEnemySimple();
    }

    // the target is dropped (weapon hidden) once out of view range long enough
    const SC_Unit* target = man->enemy_target.Get();
    // A target that is dead but still present matches neither branch, so have_target_enemy keeps
    // its value until the reference itself becomes null.
    if (target != nullptr && target->IsAlive()) {
        have_target_enemy = true;
        if (!EnemyTargetDistance(static_cast<float>(view_range))) {
            ResetTargetEnemy(true, true);
        }
    } else if (target == nullptr && have_target_enemy) {
        ResetTargetEnemy(true, false);
        have_target_enemy = false;
    }

    SC_Unit* living_target = man->HaveEnemyTargetAndAlive() ? man->enemy_target.Get() : nullptr;
    SC_Unit* living_enemy = man->HaveEnemyAndAlive() ? man->enemy.Get() : nullptr;
    if (man->IsDriver()) {
        SC_Unit* unit = living_target != nullptr ? living_target : living_enemy;
        if (unit != nullptr && man->HaveAnyWeapon()) {
            Action_Drive_To_Unit_And_Exit(unit, 20.0f);
            return;
        }
        // An unarmed driver with someone against him does not stop for him: without a follow
        // target he stays on the road graph, with the vehicle's speed level raised first.
        if (follow_target.Get() == nullptr) {
            if (unit != nullptr) {
                man->GetVehicle()->move.MaxSpeedLevel();
            }
            Action_Drive();
            return;
        }
        Action_Follow();
        return;
    }
    if (man->InVehicle()) {
        return;
    }
    if (SC_Unit* enemy = man->enemy.Get()) {
        if (man->IsAnyWeapon()) {
            Action_Go_And_Attack(enemy);
        } else {
            // A frame spent drawing the weapon does nothing else; the attack begins on a later
            // frame, once IsAnyWeapon answers true.
            man->SelectBestWeapon();
        }
        return;
    }
    if (living_target != nullptr) {
        if (man->HaveAnyWeapon()) {
            if (man->IsAnyWeapon()) {
                Action_GoTo(living_target);
            } else {
                man->SelectBestWeapon();
            }
        } else if (EnemyTargetDistance(static_cast<float>(view_range))) {
            // He runs only while the target is within view range; beyond it this branch gives no
            // order.
            Action_GoFrom(living_target);
        }
        return;
    }
    if (follow_target.Get() == nullptr) {
        Action_Walk();
        return;
    }
    Action_Follow();
}

} // namespace TQ
