// SC_Man_AI: the brain's frame chores, perception, targets, walking and the pedestrian graph.

#include "characters/sc_man_ai.hpp"

#include <algorithm>
#include <cmath>

#include "characters/sc_man.hpp"
#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_unit.hpp"
#include "characters/sc_weapon.hpp"
#include "core/class_input.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// A null unit counts as dead, so callers can hand over whatever a Ref gives them without testing
// it first.
bool Alive(const SC_Unit* unit)
{
    return unit != nullptr && unit->IsAlive();
}

// Looked up through the world on each call, so it can be null while there is no world or no man
// graph; callers have to test the result.
const SC_Traffic_Points* ManGraph()
{
    const World* world = World::Instance.Get();
    return world != nullptr ? world->traffic.man_points.Get() : nullptr;
}

} // namespace

void SC_Man_AI::Awake()
{
    if (script_man.Get() == nullptr) {
        script_man = GetComponent<SC_Man>();
    }
    // a brain placed on the man in the editor is his brain as one his template gave him
    if (SC_Man* man = script_man.Get(); man != nullptr && man->script_AI.Get() == nullptr) {
        man->script_AI = this;
    }
    // The sign is the side the man swerves to in UpdateFunctions. It must not be 0, since it is
    // multiplied by the swerve angle.
    random_steer = engine::Random::Range(0, 2) == 0 ? -1 : 1;
}

// frame chores

bool SC_Man_AI::IsReturn() const
{
    const SC_Man* man = script_man.Get();
    return man == nullptr || man->controlled || man->dead || man->IsRagdoll() || man->IsFall();
}

// Moves the angle towards its goal at a fixed rate and lands exactly on it. With a step of 2,
// going from 9 to 10 returns 10; a plain step would give 11 and then swing around the goal frame
// after frame.
float SC_Man_AI::StepSwerve(float current, float goal, float delta_time)
{
    const float step = kSwerveSpeed * delta_time;
    if (std::fabs(goal - current) < step) {
        return goal;
    }
    return current + (goal > current ? step : -step);
}

void SC_Man_AI::UpdateFunctions()
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    // While the man touches something the goal is the full swerve to the current side, otherwise
    // 0, so he turns back to a straight course by himself. GoToTarget adds the resulting angle to
    // his heading.
    const float goal = man->IsHitCollider() ? static_cast<float>(random_steer) * kSwerveAngle : 0.0f;
    random_steer_angle = StepSwerve(random_steer_angle, goal, engine::Time::delta_time);
    // The side flips on the timer whether or not he is blocked, so a man stuck against an obstacle
    // tries the other way after a while.
    if (timer_random_steer.Completed(true)) {
        random_steer = -random_steer;
    }
    // A living enemy keeps the timer frozen; only a dead one lets it run out. A killed enemy
    // therefore stays set for a while before he is cleared.
    if (SC_Unit* enemy = man->enemy.Get()) {
        if (enemy->IsAlive()) {
            timer_reset_enemy.Freeze();
        } else if (timer_reset_enemy.Completed(true)) {
            man->SetEnemy(nullptr);
        }
    }
    man->UpdatePlayerEnemyTarget();
}

// perception

float SC_Man_AI::TargetDistance(const engine::Vector3& from, const engine::Vector3& to, float vertical_multiplier)
{
    engine::Vector3 d = to - from;
    // Scales the height difference so that floors and slopes count less or more than ground
    // distance. An offset of (3, 8, 0) with multiplier 0.5 becomes (3, 4, 0), which gives 5.
    d.y *= vertical_multiplier;
    return d.Magnitude();
}

// Casts from the man's shot point to the unit's target position, so what counts is whether a shot
// has a free line, not whether the two origins can see each other.
bool SC_Man_AI::LineOfSight(const SC_Man& man, const SC_Unit& unit)
{
    const Game* hub = Game::Instance.Get();
    const int mask = hub != nullptr ? hub->physics.layer_mask.AI_view : engine::Physics::kDefaultRaycastLayers;
    const engine::Vector3 from = man.GetShotPoint();
    const engine::Vector3 to = unit.TargetPosition();
    const engine::Vector3 delta = to - from;
    const float length = delta.Magnitude();
    // Coinciding points give no direction to cast along, and the division by length below needs a
    // value above 0.
    if (length <= 0.0f) {
        return false;
    }
    // the man's own colliders along the ray are looked through; the first other thing hit decides
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(from, delta / length, length, mask, engine::QueryTriggerInteraction::Ignore)) {
        const engine::Collider* collider = hit.collider.Get();
        if (collider == nullptr) {
            continue;
        }
        // Colliders may sit on child objects, so the owner is searched for up the hierarchy.
        // Scenery has no unit above it and gives null, which matches neither man nor target and so
        // blocks the view.
        const SC_Unit* owner = collider->GetComponentInParent<SC_Unit>(true);
        if (owner == &man) {
            continue;
        }
        return owner == &unit;
    }
    // Reached when the ray met nothing but the man himself. The unit needs a collider on the mask
    // to be seen; an empty ray is not enough.
    return false;
}

bool SC_Man_AI::SeeUnit(const SC_Unit* unit, float distance) const
{
    if (unit == nullptr) {
        return false;
    }
    // The distance test comes before the ray because it is far cheaper. A unit exactly at the
    // limit is out of range, so a limit of 0 sees nobody.
    if (engine::Vector3::Distance(ManPosition(), unit->GetTransform().Position()) >= distance) {
        return false;
    }
    return SeeUnit(unit);
}

bool SC_Man_AI::SeeUnit(const SC_Unit* unit) const
{
    const SC_Man* man = script_man.Get();
    return man != nullptr && unit != nullptr && LineOfSight(*man, *unit);
}

// Equality is exact, which suits the callers here: they pass whole numbers cast to float. A
// compare value outside the four cases fails the condition.
bool SC_Man_AI::Compare(EnumCompare compare, float x, float value)
{
    switch (compare) {
    case EnumCompare::Equals_True:
        return x == value;
    case EnumCompare::Not_Equals_False:
        return x != value;
    case EnumCompare::Less:
        return x < value;
    case EnumCompare::Greater:
        return x > value;
    }
    return false;
}

// The conditions are joined by "and": the first one that fails rejects the unit. An empty list
// accepts any unit, which is why both searches below refuse to start without conditions.
bool SC_Man_AI::UnitConditions(const SC_Unit* unit, const std::vector<ClassUnitCondition>& conditions) const
{
    if (unit == nullptr) {
        return false;
    }
    const SC_Man* man = script_man.Get();
    for (const ClassUnitCondition& condition : conditions) {
        switch (condition.condition) {
        case EnumUnitCondition::Is_Enemy: {
            const bool enemy = man != nullptr && man->IsEnemy(*unit);
            // The comparison acts as a yes or no here and the condition's value is not read:
            // Equals_True asks for an enemy, any other comparison asks for a unit that is not one.
            if (enemy != (condition.compare == EnumCompare::Equals_True)) {
                return false;
            }
            break;
        }
        case EnumUnitCondition::Wanted_Level: {
            // Only an SC_Man has a wanted level. Other units fail this condition whatever the
            // comparison, even Not_Equals_False.
            const SC_Man* other = dynamic_cast<const SC_Man*>(unit);
            if (other == nullptr ||
                !Compare(condition.compare, static_cast<float>(other->wanted->level), condition.value)) {
                return false;
            }
            break;
        }
        case EnumUnitCondition::Social_Type:
            if (!Compare(condition.compare, static_cast<float>(unit->social_type), condition.value)) {
                return false;
            }
            break;
        }
    }
    return true;
}

// Plain distance with full height and no ray, so a target behind a wall still counts as near.
// Without a target the answer is false.
bool SC_Man_AI::EnemyTargetDistance(float distance) const
{
    const SC_Man* man = script_man.Get();
    const SC_Unit* target = man != nullptr ? man->enemy_target.Get() : nullptr;
    return target != nullptr &&
           engine::Vector3::Distance(man->GetTransform().Position(), target->GetTransform().Position()) < distance;
}

// targets

void SC_Man_AI::FindEnemy()
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    // Being an enemy here means being within weapon range and in sight. The current enemy is tried
    // first, then the enemy target, and only then the whole unit list.
    const float range = WeaponRange();
    SC_Unit* enemy = man->enemy.Get();
    if (Alive(enemy) && SeeUnit(enemy, range)) {
        return;
    }
    SC_Unit* target = man->enemy_target.Get();
    if (Alive(target) && SeeUnit(target, range)) {
        man->SetEnemy(target);
        return;
    }
    // The timer spaces out the scan below, which may cast a ray for many units. Until it
    // completes, an enemy who has gone out of sight stays set.
    if (enemy_conditions.empty() || !timer_find_enemy.Completed(true)) {
        return;
    }
    // Cleared before the scan, so a search that finds nobody leaves the man without an enemy
    // instead of with the lost one.
    man->SetEnemy(nullptr);
    const Game* hub = Game::Instance.Get();
    if (hub == nullptr) {
        return;
    }
    const engine::Vector3 position = ManPosition();
    // The first unit in list order that passes is taken, not the nearest one.
    for (const engine::Ref<SC_Unit>& ref : hub->units) {
        SC_Unit* unit = ref.Get();
        if (unit == nullptr || unit == man || !unit->IsAlive() || !UnitConditions(unit, enemy_conditions)) {
            continue;
        }
        if (engine::Vector3::Distance(position, unit->GetTransform().Position()) >= range || !SeeUnit(unit)) {
            continue;
        }
        man->SetEnemy(unit);
        return;
    }
}

// Picks someone to go after, using the view range and no line of sight, whereas FindEnemy needs
// weapon range and sight. A living target is kept; a dead one may be replaced.
void SC_Man_AI::FindEnemyTarget()
{
    SC_Man* man = script_man.Get();
    if (man == nullptr || enemy_conditions.empty() || !timer_find_enemy_target.Completed(true) ||
        Alive(man->enemy_target.Get())) {
        return;
    }
    const Game* hub = Game::Instance.Get();
    if (hub == nullptr) {
        return;
    }
    const engine::Vector3 position = ManPosition();
    const float range = static_cast<float>(view_range);
    for (const engine::Ref<SC_Unit>& ref : hub->units) {
        SC_Unit* unit = ref.Get();
        if (unit == nullptr || unit == man || !unit->IsAlive() || !UnitConditions(unit, enemy_conditions)) {
            continue;
        }
        if (engine::Vector3::Distance(position, unit->GetTransform().Position()) >= range) {
            continue;
        }
        man->SetEnemyTarget(unit);
        // Restarted on each new target, so that the timed form of ResetTargetEnemy counts from
        // this moment and not from an earlier target.
        timer_reset_enemy_target.Restart();
        return;
    }
}

void SC_Man_AI::FindEnemySimple()
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    SC_Unit* target = man->enemy_target.Get();
    if (target == nullptr) {
        return;
    }
    // Makes the enemy follow the target: set while it is in range and in sight, cleared as soon as
    // it is not. With no target at all, the method returned above and left the enemy as it was.
    if (SeeUnit(target, WeaponRange())) {
        if (man->enemy.Get() != target) {
            man->SetEnemy(target);
        }
    } else if (man->enemy.Get() != nullptr) {
        man->SetEnemy(nullptr);
    }
}

// Gives up the pursuit and returns the man to his route. With the timer flag set, calls do nothing
// until the reset timer completes; without it the reset is immediate and the timer is not touched.
void SC_Man_AI::ResetTargetEnemy(bool hide_weapon, bool timer)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    if (timer && !timer_reset_enemy_target.Completed(true)) {
        return;
    }
    man->SetEnemyTarget(nullptr);
    // The target is gone, but a living enemy may remain, and then the man keeps his weapon in
    // hand.
    if (hide_weapon && !man->HaveEnemyAndAlive()) {
        man->SelectWeapon(0);
    }
    if (man->InVehicle()) {
        FindNearVehiclePoint();
    } else {
        FindNearPoint();
    }
    have_target_enemy = false;
}

void SC_Man_AI::SetWantedTimer(SC_Unit* unit)
{
    // The cast gives null for a null unit and for one that is not a man, so both are passed over.
    if (SC_Man* other = dynamic_cast<SC_Man*>(unit)) {
        other->SetWantedTimer();
    }
}

// walking

float SC_Man_AI::LookYaw(const engine::Vector3& from, const engine::Vector3& to)
{
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0.0f && dz == 0.0f) {
        return 0.0f;
    }
    // With x as the first argument, the angle runs from +z towards +x. A target due +x gives 90;
    // one due -x gives -90, which becomes 270.
    float yaw = std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
    if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    return yaw;
}

engine::Vector2 SC_Man_AI::LookAngles(const engine::Vector3& from, const engine::Vector3& to)
{
    const engine::Vector3 d = to - from;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Looking up is negative before wrapping: a target 45 degrees above gives -45 and so 315, one
    // 45 degrees below gives 45.
    float pitch = -std::atan2(d.y, flat) * engine::Mathf::Rad2Deg;
    if (pitch < 0.0f) {
        pitch += 360.0f;
    }
    return {pitch, LookYaw(from, to)};
}

void SC_Man_AI::SteerMan(SC_Man& man, const engine::Vector3& position, int speed_level, float steer_angle)
{
    ClassInput& input = *man.move.input;
    input.speed_level = speed_level;
    // The axis is plain forward each time; the direction comes wholly from the rotation set below.
    // The steer angle can carry the yaw past 360 or below 0, as it is not wrapped here.
    input.axis = engine::Vector3(0.0f, 0.0f, 1.0f);
    man.SetRotate(0.0f, LookYaw(man.GetTransform().Position(), position) + steer_angle);
}

void SC_Man_AI::GoToTarget(const engine::Vector3& position, int speed_level)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    go_to_target_position = position;
    SteerMan(*man, position, speed_level, random_steer_angle);
}

void SC_Man_AI::GoToTargetNavMesh(const engine::Vector3& position, int speed_level, float stop_distance)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    // Height counts half, so a goal somewhat above or below can still be reached. Inside the stop
    // distance the input is reset, or the man would keep walking on the last axis.
    if (TargetDistance(man->GetTransform().Position(), position, 0.5f) > stop_distance) {
        // The path has to be refreshed before a corner is read from it. If no path is found,
        // GetNavMeshPosition hands back the goal itself and the man walks straight at it.
        CalculateNavMeshPath(position);
        GoToTarget(GetNavMeshPosition(position), speed_level);
    } else {
        man->move.input->Reset();
    }
}

// Both ends are first moved onto the nav mesh, since a route can only start and end there. On
// failure the path is left empty, which PathCorner takes as "go straight to the goal".
bool SC_Man_AI::ComputePath(const engine::Vector3& from, const engine::Vector3& to, engine::NavMeshPath& path)
{
    path.ClearCorners();
    engine::Vector3 start;
    engine::Vector3 end;
    if (!Functions::Navmesh::SamplePosition(from, start, 1.0f, 5.0f, 1.0f, kAreaMask) ||
        !Functions::Navmesh::SamplePosition(to, end, 1.0f, 5.0f, 1.0f, kAreaMask)) {
        return false;
    }
    if (!engine::NavMesh::CalculatePath(start, end, kAreaMask, path) || path.Corners().size() < 2) {
        path.ClearCorners();
        return false;
    }
    return true;
}

void SC_Man_AI::CalculateNavMeshPath(const engine::Vector3& position)
{
    // The old path is reused while the goal has moved no more than kPathGoalMove and the timer has
    // not completed. The flag forces a calculation on the first call, when the stored goal means
    // nothing yet.
    if (nav_mesh_goal_set_ && TargetDistance(nav_mash_position, position, 0.5f) <= kPathGoalMove &&
        !timer_nav_mash.Completed(true)) {
        return;
    }
    nav_mesh_goal_set_ = true;
    timer_nav_mash.Restart();
    nav_mash_position = position;
    // Corner 0 is where the path starts, at the man himself, so he heads for corner 1.
    nav_mesh_point = 1;
    ComputePath(ManPosition(), position, nav_mesh_path);
}

engine::Vector3 SC_Man_AI::PathCorner(const engine::NavMeshPath& path, int& index, const engine::Vector3& man_position,
                                      float reach, const engine::Vector3& position)
{
    const std::vector<engine::Vector3>& corners = path.Corners();
    if (corners.empty()) {
        return position;
    }
    const int last = static_cast<int>(corners.size()) - 1;
    index = std::clamp(index, 0, last);
    const engine::Vector3 corner = corners[static_cast<std::size_t>(index)];
    // The index moves on, but this call still returns the corner just reached. With three corners
    // and index 1 within reach, this call gives corner 1 and the next gives corner 2, where the
    // index stays as it is the last.
    if (index < last && engine::Vector3::Distance(man_position, corner) < reach) {
        ++index;
    }
    return corner;
}

engine::Vector3 SC_Man_AI::GetNavMeshPosition(const engine::Vector3& position)
{
    const SC_Man* man = script_man.Get();
    const float reach = man != nullptr && man->InVehicle() ? kCornerDistanceVehicle : kCornerDistance;
    return PathCorner(nav_mesh_path, nav_mesh_point, ManPosition(), reach, position);
}

void SC_Man_AI::Action_GoTo(const SC_Unit* target)
{
    if (target != nullptr) {
        GoToTargetNavMesh(target->GetTransform().Position(), 1, 1.0f);
    }
}

void SC_Man_AI::Action_Go_To(const engine::Vector3& position)
{
    GoToTargetNavMesh(position, 1, 1.0f);
}

void SC_Man_AI::Action_GoFrom(const SC_Unit* target)
{
    if (target == nullptr) {
        return;
    }
    const engine::Vector3 position = ManPosition();
    const engine::Vector3 away = (position - target->GetTransform().Position()).Normalized();
    // The goal is worked out from where he stands now, so it moves ahead of him with each call,
    // and fleeing lasts as long as the caller repeats the action.
    GoToTargetNavMesh(position + away * kFleeDistance, 2, 1.0f);
}

void SC_Man_AI::Action_Attack(SC_Unit* enemy)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr || enemy == nullptr) {
        return;
    }
    const engine::Vector3 aim = enemy->TargetPosition();
    const engine::Vector2 angles = LookAngles(man->GetShotPoint(), aim);
    // A man with a ranged weapon stands still to shoot. At arm's length the axis is left alone, so
    // the forward step set by Action_Go_And_Attack still carries him to the enemy.
    if (!FightsAtArmsLength(*man)) {
        man->move.input->axis = engine::Vector3::zero;
    }
    man->SetRotate(angles);
    man->FirePose(aim, true);
}

bool SC_Man_AI::FightsAtArmsLength(const SC_Man& man)
{
    // Either test is enough. With no weapon in hand the cast gives null and only IsMeleeWeapon
    // decides.
    return man.IsMeleeWeapon() || dynamic_cast<const SC_Melee_Weapon*>(man.CurrentWeapon()) != nullptr;
}

void SC_Man_AI::Action_Go_And_Attack(SC_Unit* enemy)
{
    if (enemy == nullptr) {
        return;
    }
    // Walking comes first because the attack must have the last word: it replaces the walking
    // direction with the aim and may clear the axis.
    Action_GoTo(enemy);
    if (SeeUnit(enemy, WeaponRange())) {
        Action_Attack(enemy);
    }
}

// traffic

void SC_Man_AI::Action_Walk()
{
    // A copy of the pointer keeps the node alive for this call, since NextPoint replaces the
    // member.
    const std::shared_ptr<ClassTrafficPoint> node = point;
    if (node == nullptr) {
        return;
    }
    // After a search the man may be far from the graph, with obstacles between, so he takes the
    // nav mesh to the first node. NextPoint then clears the flag, and from node to node he walks
    // in a straight line.
    if (find_point) {
        GoToTargetNavMesh(node->position, 0, 0.5f);
    } else {
        GoToTarget(node->position, 0);
    }
    if (engine::Vector3::Distance(ManPosition(), node->position) < kPointReachDistance) {
        NextPoint();
    }
}

std::shared_ptr<ClassTrafficPoint> SC_Man_AI::NextManNode(const ClassTrafficPoint& node,
                                                          const ClassTrafficPoint* came_from)
{
    const SC_Traffic_Points* graph = ManGraph();
    return graph != nullptr ? graph->GetNextManPoint(node, came_from) : nullptr;
}

void SC_Man_AI::NextPoint()
{
    find_point = false;
    if (point == nullptr) {
        return;
    }
    std::shared_ptr<ClassTrafficPoint> next = NextManNode(*point, point_old.get());
    if (next == nullptr) {
        // a node that leads nowhere: the walker stops there
        point_old = point;
        // With no point, Action_Walk does nothing until FindNearPoint sets a new one, so the input
        // has to be reset here or he would walk on past the node.
        point = nullptr;
        if (SC_Man* man = script_man.Get()) {
            man->move.input->Reset();
        }
        return;
    }
    SetPoint(std::move(next));
}

void SC_Man_AI::SetPoint(std::shared_ptr<ClassTrafficPoint> node)
{
    // The old node is overwritten only by a real one. After a dead end the point is null and
    // point_old, the node he stopped at, survives the next SetPoint.
    if (point != nullptr) {
        point_old = point;
    }
    point = std::move(node);
}

void SC_Man_AI::FindNearPoint()
{
    find_point = true;
    if (SC_Man* man = script_man.Get()) {
        man->move.input->speed_level = default_speed_level;
    }
    if (const World* world = World::Instance.Get()) {
        // If the world offers no node, the current point stays, and he returns to it over the nav
        // mesh.
        if (std::shared_ptr<ClassTrafficPoint> node = world->GetNearManPoint(ManPosition())) {
            SetPoint(std::move(node));
        }
    }
}

void SC_Man_AI::SetVehiclePoint(std::shared_ptr<ClassTrafficPoint> node)
{
    if (vehicle_point != nullptr) {
        vehicle_point_old = vehicle_point;
    }
    vehicle_point = std::move(node);
}

void SC_Man_AI::FindNearVehiclePoint()
{
    find_point = true;
    // On foot there is no vehicle input and the speed is skipped, but the search for a point still
    // runs.
    if (ClassInput* input = VehicleInput()) {
        input->speed_level = default_vehicle_speed_level;
    }
    if (const World* world = World::Instance.Get()) {
        if (std::shared_ptr<ClassTrafficPoint> node = world->GetNearVehiclePoint(ManPosition())) {
            SetVehiclePoint(std::move(node));
        }
    }
}

void SC_Man_AI::SetParams(int speed_level)
{
    default_speed_level = speed_level;
    if (SC_Man* man = script_man.Get()) {
        man->move.input->speed_level = speed_level;
    }
}

void SC_Man_AI::SetVehicleParams(int speed_level)
{
    // Stored even without a vehicle, so that FindNearVehiclePoint can apply it once the man sits
    // in one.
    default_vehicle_speed_level = speed_level;
    if (ClassInput* input = VehicleInput()) {
        input->speed_level = speed_level;
    }
}

void SC_Man_AI::SetTargetPoint(engine::Transform* transform)
{
    target_point = transform != nullptr ? &transform->GetObject() : nullptr;
}

// helpers

ClassInput* SC_Man_AI::ManInput() const
{
    SC_Man* man = script_man.Get();
    return man != nullptr ? man->move.input.get() : nullptr;
}

ClassInput* SC_Man_AI::VehicleInput() const
{
    const SC_Man* man = script_man.Get();
    SC_Vehicle* seat = man != nullptr ? man->GetVehicle() : nullptr;
    return seat != nullptr ? seat->move.input.get() : nullptr;
}

engine::Vector3 SC_Man_AI::ManPosition() const
{
    const SC_Man* man = script_man.Get();
    // The fallback is the world origin, which looks like any other position; callers for whom that
    // matters have to test the man first.
    return man != nullptr ? man->GetTransform().Position() : engine::Vector3::zero;
}

float SC_Man_AI::WeaponRange() const
{
    const SC_Man* man = script_man.Get();
    const SC_Weapon* weapon = man != nullptr ? man->CurrentWeapon() : nullptr;
    // No weapon means range 0, and SeeUnit then refuses each unit, so an unarmed man gains no
    // enemy through the searches above.
    return weapon != nullptr ? weapon->GetRange() : 0.0f;
}

} // namespace TQ
