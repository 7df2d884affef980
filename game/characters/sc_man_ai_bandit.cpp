// SC_Man_AI_Bandit: searches, keeps a target up to twice the view range, and otherwise holds his stand.

#include "characters/sc_man_ai_bandit.hpp"

#include "characters/sc_man.hpp"
#include "characters/sc_unit.hpp"

namespace TQ {

void SC_Man_AI_Bandit::Start()
{
    if (SC_Man* man = script_man.Get()) {
        man->SelectBestWeapon();
    }
}

void SC_Man_AI_Bandit::Update()
{
    if (IsReturn()) {
        return;
    }
    UpdateFunctions();
    SC_Man* man = script_man.Get();
    FindEnemy();
    FindEnemyTarget();
    if (const SC_Unit* target = man->enemy_target.Get()) {
        // With a view_range of 50 the target is kept up to 100; a dead one is dropped at any
        // distance.
        if (!EnemyTargetDistance(2.0f * static_cast<float>(view_range)) || !target->IsAlive()) {
            ResetTargetEnemy(false, true);
        }
    }
    // An enemy takes precedence over an enemy target. The branch is taken even when he has no
    // weapon, so an unarmed man neither attacks nor falls through to the walk back to his stand.
    if (SC_Unit* enemy = man->enemy.Get()) {
        if (man->IsAnyWeapon()) {
            Action_Go_And_Attack(enemy);
        }
    } else if (man->HaveEnemyTargetAndAlive()) {
        if (man->IsAnyWeapon()) {
            Action_GoTo(man->enemy_target.Get());
        }
    } else if (const engine::Object* stand = target_point.Get()) {
        // Reached only with no enemy and no living enemy target; without a target_point no move is
        // ordered here.
        GoToTargetNavMesh(stand->transform.Position(), 1, 1.0f);
    }
}

} // namespace TQ
