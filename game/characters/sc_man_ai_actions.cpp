// SC_Man_AI_Actions: the tree scan, its conditions, events and functions, and the leaves it performs.

#include "characters/sc_man_ai_actions.hpp"

#include <algorithm>
#include <cmath>

#include "characters/sc_man.hpp"
#include "characters/sc_unit.hpp"
#include "characters/sc_weapon.hpp"
#include "core/class_input.hpp"
#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "player_ui/player.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

using Action_ = SC_Man_AI_Actions::ClassAction;
using Compare_ = Action_::EnumConditionCompare;

// a yes-or-no test passes with EqualsTrue when true and with any other comparison when false
bool YesNo(Compare_ compare, bool value)
{
    return (compare == Compare_::EqualsTrue) == value;
}

bool Number(Compare_ compare, float x, float value)
{
    // The comparison is exact. That suits levels and indices, which are whole numbers; a measured
    // distance or time will seldom equal one, so such conditions are better served by Less or
    // Greater.
    switch (compare) {
    case Compare_::EqualsTrue:
        return x == value;
    case Compare_::NotEqualsFalse:
        return x != value;
    case Compare_::Less:
        return x < value;
    case Compare_::Greater:
        return x > value;
    }
    // A comparison outside the four values fails the condition.
    return false;
}

bool Alive(const SC_Unit* unit)
{
    return unit != nullptr && unit->IsAlive();
}

float WeaponRangeOf(const SC_Man& man)
{
    const SC_Weapon* weapon = man.CurrentWeapon();
    // Unarmed means range 0. FindEnemy rejects units at or beyond the range, so a man without a
    // current weapon picks no enemy there, and Distance_Weapon compares against 0.
    return weapon != nullptr ? weapon->GetRange() : 0.0f;
}

} // namespace

// life cycle

void SC_Man_AI_Actions::Awake()
{
    // A man already given through Load is kept.
    if (script_man.Get() == nullptr) {
        script_man = GetComponent<SC_Man>();
    }
}

void SC_Man_AI_Actions::Start()
{
    // The sign is drawn once per brain, so men differ in the side they dodge to. It turns the
    // swerve goal into -120 or +120 degrees on foot and is handed to SteerVehicle when driving.
    random_steer = engine::Random::Range(0, 2) == 0 ? -1 : 1;
    if (script_man.Get() == nullptr) {
        script_man = GetComponent<SC_Man>();
    }
}

void SC_Man_AI_Actions::Update()
{
    // While the man is out of the brain's hands everything here stands still: timers, swerve and
    // the list of last frame's events. An item that still passes when he recovers therefore
    // doesn't fire its events a second time.
    SC_Man* man = script_man.Get();
    if (man == nullptr || man->dead || man->IsRagdoll() || man->controlled) {
        return;
    }
    // The flags go down before the scan, and ActionConditions raises those of the items it tests.
    // UpdateTimers later sets any timer left unflagged back to zero.
    for (ClassActionTimer& timer : action_timer) {
        timer.update = false;
    }
    // The man stands still unless a leaf performed in this frame steers him. Leaves must therefore
    // write their movement every frame.
    man->move.input->axis = engine::Vector3::zero;
    current_action = nullptr;
    // These two lists run in parallel by index, so they must be cleared and filled together.
    add_action_events.clear();
    add_event_owners_.clear();
    Actions(actions);
    // This has to come after the scan and before the swap, while action_events still holds the
    // previous frame's events. Only events absent from it are fired: an item passing in frames 1
    // to 3 fires in frame 1, and if it fails in frame 4 and passes in frame 5 it fires again.
    ActionEvents(add_action_events);
    // This frame's events become the ones the next frame compares with. The swap keeps both
    // buffers allocated; the old contents are dropped at the next Update.
    action_events.swap(add_action_events);
    UpdateTimers();
    UpdateHitColliderAngle();
    // A dead enemy stays the enemy until the timer completes, which leaves the tree time to react
    // through Have_Enemy_And_Dead.
    if (const SC_Unit* enemy = man->enemy.Get(); enemy != nullptr && !enemy->IsAlive()) {
        if (timer_reset_unit.Completed(true)) {
            man->SetEnemy(nullptr);
        }
    }
}

// setters

void SC_Man_AI_Actions::Load(SC_Man* man)
{
    script_man = man;
}

void SC_Man_AI_Actions::SetTrafficPoint(std::shared_ptr<ClassTrafficPoint> node)
{
    traffic_point = std::move(node);
}

void SC_Man_AI_Actions::SetTargetPoint(engine::Transform* transform)
{
    target_point = transform != nullptr ? &transform->GetObject() : nullptr;
}

// the scan

void SC_Man_AI_Actions::Actions(const std::vector<ClassAction>& list)
{
    // Items are tested in list order, so the order is their priority. Each level runs until a
    // passing Default item ends it.
    for (const ClassAction& item : list) {
        // The null target lets each condition choose its own subject; the searches pass a
        // candidate unit instead.
        if (!ActionConditions(item, item.conditions, nullptr)) {
            continue;
        }
        // Functions run in every frame in which the item passes, unlike events, which fire only
        // when it starts to pass.
        ActionFunctions(item.functions);
        AddActionEvents(item);
        // An item with children is only a branch: its own action isn't performed, even when none
        // of the children pass.
        if (!item.actions.empty()) {
            Actions(item.actions);
        } else {
            Action(item);
        }
        // A passing Default item shuts out its later siblings, while passing items of another type
        // let the scan go on. With A not Default, B Default and C behind them, all passing, A and
        // B are performed and C isn't even tested. Only this level ends; the parent's type decides
        // whether the level above goes on.
        if (item.type == ClassAction::EnumType::Default) {
            return;
        }
    }
}

void SC_Man_AI_Actions::WarnOnce(const void* key, const char* text, const std::string& name)
{
    // The key is the address of the item or event, so each one warns once per brain, although the
    // scan meets it every frame.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) {
        return;
    }
    warned_.push_back(key);
    engine::Log::Warning(std::string(text) + "\"" + name + "\"");
}

int SC_Man_AI_Actions::TimerIndex(const ClassAction& item)
{
    // Index 0 stands for no timer: ActionConditions never flags it, so its time stays at zero. An
    // index out of range is warned about once and treated the same way.
    if (item.update_timer >= 0 && item.update_timer < kActionTimers) {
        return item.update_timer;
    }
    WarnOnce(&item, kLogBadTimer, item.name);
    return 0;
}

bool SC_Man_AI_Actions::ActionConditions(const ClassAction& item,
                                         const std::vector<ClassAction::ClassCondition>& conditions, SC_Unit* target)
{
    // The timer is flagged before the conditions are tested, so it runs even while the item fails.
    // That is how a condition such as Timer Greater 5 can come true at all. Items with the same
    // index share one timer, and an item the scan doesn't reach in a frame, say behind a passing
    // Default, lets its timer fall back to zero.
    if (const int index = TimerIndex(item); index > 0) {
        action_timer[static_cast<std::size_t>(index)].update = true;
    }
    // The conditions are joined by "and"; an empty list passes.
    for (const ClassAction::ClassCondition& condition : conditions) {
        // A given candidate replaces the target named in every condition, so a search list is
        // judged against that unit alone.
        SC_Unit* subject = target != nullptr ? target : ActionTarget(condition.target);
        // Without a subject the test ends as passed and the conditions after this one aren't read,
        // which makes their order matter.
        if (subject == nullptr) {
            return true;
        }
        if (!Condition(item, condition, *subject)) {
            return false;
        }
    }
    return true;
}

bool SC_Man_AI_Actions::Condition(const ClassAction& item, const ClassAction::ClassCondition& condition,
                                  SC_Unit& subject) const
{
    using C = ClassAction::EnumCondition;
    const SC_Man* man = script_man.Get();
    // This is null when the subject isn't a man. The conditions that need a man then fail whatever
    // the comparison: Driver with NotEqualsFalse is false for such a unit, not true.
    const SC_Man* subject_man = dynamic_cast<const SC_Man*>(&subject);
    const Compare_ compare = condition.compare;
    const float value = static_cast<float>(condition.int_value);
    // Measured from the brain's man, so it is 0 when the subject is the man himself.
    const float distance =
        man != nullptr ? engine::Vector3::Distance(man->GetTransform().Position(), subject.GetTransform().Position())
                       : 0.0f;
    switch (condition.condition) {
    case C::Have_Enemy:
        return YesNo(compare, man != nullptr && man->HaveEnemy());
    case C::Have_Enemy_And_Alive:
        return YesNo(compare, subject.HaveEnemyAndAlive());
    case C::Distance:
        return Number(compare, distance, value);
    case C::Wanted:
        return subject_man != nullptr && Number(compare, static_cast<float>(subject_man->wanted->level), value);
    case C::Timer: {
        // The same fallback as TimerIndex, repeated because this method is const and TimerIndex
        // may record a warning. An index the clamp had to change reads timer 0: kActionTimers
        // itself clamps to the last index, differs from it and so becomes 0. The time read is the
        // one left by the previous frame's UpdateTimers.
        const int index = std::clamp(item.update_timer, 0, kActionTimers - 1);
        const int used = item.update_timer == index ? index : 0;
        return Number(compare, action_timer[static_cast<std::size_t>(used)].time, value);
    }
    case C::Driver:
        return subject_man != nullptr && YesNo(compare, subject_man->IsDriver());
    case C::In_Vehicle:
        return subject_man != nullptr && YesNo(compare, subject_man->InVehicle());
    case C::Social_Type:
        return Number(compare, static_cast<float>(subject.social_type), value);
    case C::Vehicle_Speed: {
        // A man on foot has no speed to compare, so the condition fails for him even with Less.
        const SC_Vehicle* vehicle = subject_man != nullptr ? subject_man->GetVehicle() : nullptr;
        return vehicle != nullptr && Number(compare, vehicle->magnitude(), value);
    }
    case C::See_Enemy:
        // Sight is tested on the man's own enemy, whatever the subject. No enemy counts as not
        // seen, so NotEqualsFalse passes then.
        return YesNo(compare, man != nullptr && SeeUnit(man->enemy.Get()));
    case C::Is_Enemy:
        return YesNo(compare, man != nullptr && man->IsEnemy(subject));
    case C::Have_Enemy_And_Dead:
        // HaveEnemy must stay first: it guards the dereference behind it.
        return YesNo(compare, subject.HaveEnemy() && !subject.enemy.Get()->IsAlive());
    case C::Distance_Weapon:
        // The weapon's range takes the place of int_value, so Less means that the subject is
        // within reach of the current weapon.
        return Number(compare, distance, man != nullptr ? WeaponRangeOf(*man) : 0.0f);
    case C::Select_Weapon:
        return subject_man != nullptr &&
               Number(compare, static_cast<float>(subject_man->GetCurrentWeaponIndex()), value);
    case C::Select_Melee_Weapon:
        return subject_man != nullptr && YesNo(compare, subject_man->IsMeleeWeapon());
    case C::Select_Ranged_Weapon:
        return subject_man != nullptr && YesNo(compare, subject_man->IsRangedWeapon());
    case C::Select_Hands_Weapon:
        // Weapon index 0 is the bare hands; armed slots start at 1.
        return subject_man != nullptr && YesNo(compare, subject_man->GetCurrentWeaponIndex() == 0);
    case C::Select_Any_Weapon:
        return subject_man != nullptr && YesNo(compare, subject_man->GetCurrentWeaponIndex() > 0);
    case C::Have_Weapon:
    case C::Have_Melee_Weapon:
    case C::Have_Ranged_Weapon:
        return true;
    case C::Have_Any_Weapon:
        return subject_man != nullptr && YesNo(compare, subject_man->HaveAnyWeapon());
    case C::Have_Unit:
        return YesNo(compare, subject.HaveEnemyTarget());
    case C::Have_Unit_And_Alive:
        return YesNo(compare, subject.HaveEnemyTargetAndAlive());
    case C::Have_Unit_And_Dead:
        return YesNo(compare, subject.HaveEnemyTarget() && !subject.enemy_target.Get()->IsAlive());
    case C::See_Unit:
        return YesNo(compare, man != nullptr && SeeUnit(man->enemy_target.Get()));
    }
    // A condition kind not listed passes, whereas an unknown comparison in Number fails.
    return true;
}

void SC_Man_AI_Actions::ActionFunctions(const std::vector<ClassAction::ClassFunction>& functions)
{
    for (const ClassAction::ClassFunction& function : functions) {
        SC_Unit* subject = ActionTarget(function.target);
        if (subject == nullptr) {
            return;
        }
        if (function.function == ClassAction::EnumFunction::Set_Wanted_Timer) {
            SC_Man_AI::SetWantedTimer(subject);
        }
    }
}

void SC_Man_AI_Actions::AddActionEvents(const ClassAction& owner)
{
    for (const ClassAction::ClassEvent& event : owner.events) {
        // The address of the event is stored and compared again next frame, so the action tree
        // must not be moved or resized while the brain runs.
        add_action_events.push_back(&event);
        add_event_owners_.push_back(&owner);
    }
}

void SC_Man_AI_Actions::ActionEvents(const std::vector<const ClassAction::ClassEvent*>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ClassAction::ClassEvent* event = list[i];
        // Events are matched by address, not by content: two items that both hold
        // Select_Best_Weapon each fire their own when they start to pass.
        if (std::find(action_events.begin(), action_events.end(), event) == action_events.end()) {
            // The owners belong to add_action_events only, so for another list the owner is null
            // and a warning carries an empty name.
            ActionEvent(*event,
                        &list == &add_action_events && i < add_event_owners_.size() ? add_event_owners_[i] : nullptr);
        }
    }
}

void SC_Man_AI_Actions::ActionEvent(const ClassAction::ClassEvent& event, const ClassAction* owner)
{
    using E = ClassAction::EnumEvent;
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    switch (event.Event) {
    case E::Select_Weapon:
        man->SelectWeapon(event.int_value);
        break;
    case E::Select_Best_Weapon:
        man->SelectBestWeapon();
        break;
    case E::Out_Vehicle:
        if (man->InVehicle()) {
            man->ExitVehicle();
        }
        break;
    case E::In_Vehicle:
        break;
    case E::Set_Icon_Color:
        if (event.int_value == 0) {
            man->map_icon.SetColor(engine::Color(1, 1, 1, 1));
        } else if (event.int_value == 1) {
            man->map_icon.SetColor(engine::Color(1, 0, 0, 1));
        } else {
            // Any other value leaves the icon's colour as it was.
            WarnOnce(&event, kLogBadIconColor, owner != nullptr ? owner->name : std::string());
        }
        break;
    case E::Select_Ranged_Weapon:
        man->SelectRangedWeapon();
        break;
    case E::Select_Melee_Weapon:
        man->SelectMeleeWeapon();
        break;
    case E::Reset_Enemy:
        man->SetEnemy(nullptr);
        break;
    case E::Find_Near_Point:
        FindNearPoint();
        break;
    }
}

SC_Unit* SC_Man_AI_Actions::ActionTarget(EnumTarget target) const
{
    SC_Man* man = script_man.Get();
    // Each target can be null, and callers must check: no enemy, no enemy target, no player yet. A
    // value outside the list also gives null.
    switch (target) {
    case EnumTarget::Owner:
        return man;
    case EnumTarget::Enemy:
        return man != nullptr ? man->enemy.Get() : nullptr;
    case EnumTarget::Unit:
        return man != nullptr ? man->enemy_target.Get() : nullptr;
    case EnumTarget::Player: {
        const Player* player = Player::Instance.Get();
        return player != nullptr ? player->GetPlayer() : nullptr;
    }
    }
    return nullptr;
}

void SC_Man_AI_Actions::Action(const ClassAction& leaf)
{
    using A = ClassAction::EnumAction;
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    // Only Default leaves are recorded. current_action is cleared every frame, while action keeps
    // its last value through frames without such a leaf. If several are performed in one scan, the
    // last one stands.
    if (leaf.type == ClassAction::EnumType::Default) {
        current_action = &leaf;
        action = leaf.action;
    }
    SC_Unit* subject = ActionTarget(leaf.target);
    SC_Unit* enemy = man->enemy.Get();
    ClassInput& input = *man->move.input;
    // Null for a passenger, so the driving leaves do nothing unless the man is at the controls.
    SC_Vehicle* vehicle = man->IsDriver() ? man->GetVehicle() : nullptr;
    switch (leaf.action) {
    case A::None:
        break;
    case A::Attack:
        if (Alive(enemy)) {
            const engine::Vector3 aim = enemy->TargetPosition();
            // A man who fights at arm's length keeps the axis an earlier leaf of this frame gave
            // him, so a Go_To that isn't Default, placed before Attack, walks him in while he
            // strikes. Anyone else stops to shoot.
            if (!SC_Man_AI::FightsAtArmsLength(*man)) {
                input.axis = engine::Vector3::zero;
            }
            man->SetRotate(SC_Man_AI::LookAngles(man->GetShotPoint(), aim));
            man->FirePose(aim, true);
        }
        break;
    case A::Defence:
        if (Alive(enemy)) {
            // He backs off in a straight line without a path. The yaw is taken from the enemy to
            // the man, so walking forward leads away: with the enemy at x 0 and the man at x 5 he
            // heads toward greater x.
            input.speed_level = 1;
            input.axis = engine::Vector3(0.0f, 0.0f, 1.0f);
            man->SetRotate(0.0f, SC_Man_AI::LookYaw(enemy->GetTransform().Position(), man->GetTransform().Position()));
        }
        break;
    case A::Go_To:
        if (subject != nullptr) {
            GoToTargetNavMesh(subject->GetTransform().Position(), 1, 1.0f);
        }
        break;
    case A::Go_From:
        if (subject != nullptr) {
            const engine::Vector3 position = man->GetTransform().Position();
            const engine::Vector3 away = (position - subject->GetTransform().Position()).Normalized();
            // The goal lies 50 m beyond the man on the line from the subject. From 5 m away that
            // is 55 m from the subject, and it moves on as he runs, so the path is renewed along
            // the way.
            GoToTargetNavMesh(position + away * SC_Man_AI::kFleeDistance, 2, 1.0f);
        }
        break;
    case A::Find_Enemy:
        // The search goes through the hub's units and casts lines of sight, so it waits for its
        // timer instead of running every frame.
        if (timer_find_enemy.Completed(true)) {
            FindEnemy(leaf);
        }
        break;
    case A::Walk:
        // The local copy keeps the node alive while NextPoint replaces point.
        if (const std::shared_ptr<ClassTrafficPoint> node = point) {
            // The first node after FindNearPoint may lie behind walls and is reached by a path;
            // later ones are neighbours in the graph and are walked to directly.
            if (find_point) {
                GoToTargetNavMesh(node->position, 0, 0.5f);
            } else {
                SC_Man_AI::SteerMan(*man, node->position, 0, random_steer_angle);
            }
            // Reached at 2 m, well before the 0.5 m at which the path walk would stop him, so he
            // passes from node to node without halting.
            if (engine::Vector3::Distance(man->GetTransform().Position(), node->position) <
                SC_Man_AI::kPointReachDistance) {
                NextPoint();
            }
        }
        break;
    case A::Look_To:
        if (subject != nullptr) {
            input.axis = engine::Vector3::zero;
            man->RotateHor(SC_Man_AI::LookYaw(man->GetTransform().Position(), subject->GetTransform().Position()));
        }
        break;
    case A::Look_To_Weapon:
    case A::Arrest: {
        // Arrest aims at the man's enemy whatever target the leaf names; Look_To_Weapon follows
        // the leaf.
        SC_Unit* aimed = leaf.action == A::Arrest ? enemy : subject;
        if (aimed != nullptr) {
            const engine::Vector3 aim = aimed->TargetPosition();
            input.axis = engine::Vector3::zero;
            man->SetRotate(SC_Man_AI::LookAngles(man->GetShotPoint(), aim));
            man->FirePose(false, true, aim, false);
        }
        break;
    }
    case A::Drive:
        if (vehicle != nullptr && traffic_point != nullptr) {
            const engine::Vector3 goal = traffic_point->position;
            // Speed -1 leaves the vehicle's speed level alone, since SteerVehicle sets it only
            // from 0 up.
            DriveToPosition(goal, -1, false);
            if (engine::Vector3::Distance(man->GetTransform().Position(), goal) <
                vehicle->bot_controller.point_distance) {
                NextDrivePoint();
            }
        }
        break;
    case A::Drive_To_Unit:
        // The goal is the man's enemy target, not the leaf's target.
        if (vehicle != nullptr && man->enemy_target.Get() != nullptr) {
            DriveToPosition(man->enemy_target.Get()->GetTransform().Position(), 3, true);
        }
        break;
    case A::Drive_Stop:
        DriveStop();
        break;
    case A::Go_To_Point:
        if (const engine::Object* goal = target_point.Get()) {
            GoToTargetNavMesh(goal->transform.Position(), 1, 0.5f);
        }
        break;
    case A::Reset_Enemy:
        if (enemy != nullptr) {
            man->SetEnemy(nullptr);
        }
        break;
    case A::Find_Unit:
        if (timer_find_unit.Completed(true)) {
            FindUnit(leaf);
        }
        break;
    case A::Drive_To_Enemy:
        if (vehicle != nullptr && enemy != nullptr) {
            DriveToPosition(enemy->GetTransform().Position(), 3, true);
        }
        break;
    }
}

void SC_Man_AI_Actions::FindEnemy(const ClassAction& leaf)
{
    SC_Man* man = script_man.Get();
    const Game* hub = Game::Instance.Get();
    if (man == nullptr) {
        return;
    }
    if (SeeUnit(man->enemy_target.Get())) {
        return;
    }
    if (man->enemy_target.Get() != nullptr) {
        man->SetEnemy(nullptr);
    }
    if (hub == nullptr) {
        return;
    }
    const engine::Vector3 position = man->GetTransform().Position();
    const float range = WeaponRangeOf(*man);
    // The first unit in the hub's order that fits is taken, not the nearest.
    for (const engine::Ref<SC_Unit>& ref : hub->units) {
        SC_Unit* unit = ref.Get();
        if (unit == nullptr || unit == man || !ActionConditions(leaf, leaf.action_conditions, unit)) {
            continue;
        }
        // The distance is tested first, so the line cast is only spent on units within weapon
        // range.
        if (engine::Vector3::Distance(position, unit->GetTransform().Position()) >= range || !SeeUnit(unit)) {
            continue;
        }
        man->SetEnemy(unit);
        return;
    }
}

void SC_Man_AI_Actions::FindUnit(const ClassAction& leaf)
{
    SC_Man* man = script_man.Get();
    const Game* hub = Game::Instance.Get();
    if (man == nullptr || hub == nullptr) {
        return;
    }
    const engine::Vector3 position = man->GetTransform().Position();
    for (const engine::Ref<SC_Unit>& ref : hub->units) {
        SC_Unit* unit = ref.Get();
        if (unit == nullptr || unit == man || !ActionConditions(leaf, leaf.action_conditions, unit)) {
            continue;
        }
        // Here the limit is view_range and no sight is needed, so a unit behind a wall can become
        // the target. When nobody fits, the old target stays.
        if (engine::Vector3::Distance(position, unit->GetTransform().Position()) >= static_cast<float>(view_range)) {
            continue;
        }
        man->SetEnemyTarget(unit);
        return;
    }
}

// movement

void SC_Man_AI_Actions::SetPoint(std::shared_ptr<ClassTrafficPoint> node)
{
    // The node being left is remembered because NextPoint passes it to NextManNode as the one he
    // came from. With no current node the older memory is kept.
    if (point != nullptr) {
        point_old = point;
    }
    point = std::move(node);
}

void SC_Man_AI_Actions::NextPoint()
{
    find_point = false;
    if (point == nullptr) {
        return;
    }
    std::shared_ptr<ClassTrafficPoint> next = SC_Man_AI::NextManNode(*point, point_old.get());
    if (next == nullptr) {
        // a node that leads nowhere: the walker stops there
        point_old = point;
        // The Walk leaf does nothing from here on until SetPoint or FindNearPoint supplies a node.
        point = nullptr;
        return;
    }
    SetPoint(std::move(next));
}

void SC_Man_AI_Actions::NextDrivePoint()
{
    const SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (traffic_point == nullptr || vehicle == nullptr) {
        return;
    }
    std::shared_ptr<ClassTrafficPoint> next = SC_Man_AI::NextRoadNode(*traffic_point, *vehicle);
    if (next == nullptr) {
        traffic_point = nullptr;
        // Update clears only the man's own axis, so the vehicle's input has to be reset here or it
        // would go on with its last steering and throttle.
        vehicle->move.input->Reset();
        return;
    }
    traffic_point = std::move(next);
}

void SC_Man_AI_Actions::FindNearPoint()
{
    // Set even when no node is found, so a node he already has is then approached by path finding
    // too.
    find_point = true;
    const SC_Man* man = script_man.Get();
    const World* world = World::Instance.Get();
    if (man == nullptr || world == nullptr) {
        return;
    }
    if (std::shared_ptr<ClassTrafficPoint> node = world->GetNearManPoint(man->GetTransform().Position())) {
        SetPoint(std::move(node));
    }
}

void SC_Man_AI_Actions::DriveToPosition(const engine::Vector3& position, int speed, bool nav_mesh)
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (vehicle == nullptr) {
        return;
    }
    engine::Vector3 goal = position;
    if (nav_mesh) {
        if (timer_nav_mash.Completed(true) &&
            SC_Man_AI::TargetDistance(nav_mash_position, position, 0.5f) > SC_Man_AI::kPathGoalMove) {
            // Driving and walking share this goal, path and corner index, so a change to one
            // affects the other.
            nav_mash_position = position;
            // Corner 0 is the start of the path, where the man already is, so steering begins at
            // corner 1.
            nav_mash_point = 1;
            SC_Man_AI::ComputePath(man->GetTransform().Position(), position, nav_mash_path);
        }
        // When ComputePath fails it leaves the path empty, and PathCorner then returns the
        // position itself: the vehicle steers straight at it.
        goal = SC_Man_AI::PathCorner(nav_mash_path, nav_mash_point, man->GetTransform().Position(),
                                     SC_Man_AI::kCornerDistance, position);
    }
    // The false makes braking follow the stop sensor itself rather than the stop timer.
    SC_Man_AI::SteerVehicle(man->GetTransform().Position(), SC_Man_AI::VehicleYaw(*vehicle, *man), *vehicle, goal,
                            speed, random_steer, false, timer_stop_collider);
}

void SC_Man_AI_Actions::DriveStop()
{
    SC_Man* man = script_man.Get();
    // A passenger must not stop a vehicle that someone else drives.
    if (man != nullptr && man->IsDriver()) {
        man->GetVehicle()->move.input->Reset();
    }
}

void SC_Man_AI_Actions::GoToTargetNavMesh(const engine::Vector3& position, int speed_level, float stop_distance)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr) {
        return;
    }
    // Height counts half, so a goal 1.6 m straight above is 0.8 away and within a stop distance of
    // 1.
    if (SC_Man_AI::TargetDistance(man->GetTransform().Position(), position, 0.5f) > stop_distance) {
        // The path must be brought up to date first, since GetNavMeshPosition reads its corners.
        CalculateNavMeshPath(position);
        SC_Man_AI::SteerMan(*man, GetNavMeshPosition(position), speed_level, random_steer_angle);
    } else {
        man->move.input->Reset();
    }
}

void SC_Man_AI_Actions::CalculateNavMeshPath(const engine::Vector3& position)
{
    // a brain that never computed a path has no goal to compare with
    if (has_path_goal_ && SC_Man_AI::TargetDistance(nav_mash_position, position, 0.5f) <= SC_Man_AI::kPathGoalMove) {
        // The old path serves until the goal has moved more than 1 m. A shift of 0.6 m sideways
        // and 1.2 m up counts as the root of 0.36 + 0.36, about 0.85, and keeps it.
        return;
    }
    // Set whether or not a path is found, so a failed search isn't repeated every frame; the man
    // walks straight until the goal moves far enough.
    has_path_goal_ = true;
    engine::Log::Info(kLogCalculatePath);
    nav_mash_position = position;
    nav_mash_point = 1;
    const SC_Man* man = script_man.Get();
    SC_Man_AI::ComputePath(man != nullptr ? man->GetTransform().Position() : position, position, nav_mash_path);
}

engine::Vector3 SC_Man_AI_Actions::GetNavMeshPosition(const engine::Vector3& position)
{
    const SC_Man* man = script_man.Get();
    const engine::Vector3 from = man != nullptr ? man->GetTransform().Position() : position;
    // The call also moves nav_mash_point on when a corner is reached, so it is more than a query.
    return SC_Man_AI::PathCorner(nav_mash_path, nav_mash_point, from, SC_Man_AI::kCornerDistance, position);
}

bool SC_Man_AI_Actions::SeeUnit(const SC_Unit* unit) const
{
    const SC_Man* man = script_man.Get();
    // No distance limit applies here; callers that need one test it themselves.
    return man != nullptr && unit != nullptr && SC_Man_AI::LineOfSight(*man, *unit);
}

// timers and the swerve

void SC_Man_AI_Actions::UpdateTimers()
{
    for (ClassActionTimer& timer : action_timer) {
        // The time counts unbroken testing: at 0.02 s a frame, 50 frames in a row give 1 s, and a
        // single frame without the item starts it again from 0.
        timer.time = timer.update ? timer.time + engine::Time::delta_time : 0.0f;
    }
}

void SC_Man_AI_Actions::ResetTimers()
{
    for (ClassActionTimer& timer : action_timer) {
        // With the flag down too, a reset made between the scan and UpdateTimers still leaves the
        // timer at zero.
        timer.update = false;
        timer.time = 0.0f;
    }
}

void SC_Man_AI_Actions::UpdateHitColliderAngle()
{
    const SC_Man* man = script_man.Get();
    // The goal is the full swerve while the man touches an obstacle and 0 otherwise. The angle
    // moves toward it at 100 degrees per second, so a full swing takes 1.2 s and he turns back
    // just as gradually instead of snapping.
    const float goal =
        man != nullptr && man->IsHitCollider() ? static_cast<float>(random_steer) * SC_Man_AI::kSwerveAngle : 0.0f;
    random_steer_angle = SC_Man_AI::StepSwerve(random_steer_angle, goal, engine::Time::delta_time);
}

} // namespace TQ
