// SC_Animal_AI: steering, the idle schedule, the enemy search and the stances toward an enemy.
#include "world/sc_animal_ai.hpp"

#include <algorithm>
#include <cmath>

#include "core/class_unit_relation.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "world/sc_animal.hpp"

namespace TQ {

namespace {
// directions shorter than this have no heading
constexpr float kMinDirection = 0.00001f;
// the vertical difference of a bite distance counts half
const engine::Vector3 kBiteDistanceWeights(1.0f, 0.5f, 1.0f);

// The heading is 0 along +z and grows toward +x, so a direction of (1, 0, 0) gives 90. Height is
// ignored, and a zero direction gives 0.
float YawOf(const engine::Vector3& direction)
{
    return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
}
} // namespace

void SC_Animal_AI::Awake()
{
    script_animal = GetComponent<SC_Animal>();
}

// Relies on Awake having found the animal; without one nothing is subscribed and the other methods
// return early.
void SC_Animal_AI::Start()
{
    // A random first delay spreads out the first schedule changes of animals that start together.
    action_timer = engine::Random::Range(0.0f, 5.0f);
    SC_Animal* animal = script_animal.Get();
    if (animal == nullptr) {
        return;
    }
    // The animal subscribed to is kept apart from the public script_animal, so the listener ids go
    // back to the animal that issued them.
    subscribed_ = animal;
    damage_listener_ = animal->OnDamage.Subscribe([this] { view_range_multiplier = kHurtViewMultiplier; });
    attack_end_listener_ = animal->OnAttackEnd.Subscribe([this] { AttackDefenceProbability(); });
}

void SC_Animal_AI::OnDestroy()
{
    Unsubscribe();
}

// The listeners capture this component, so they must be gone before it is. Clearing subscribed_
// makes a second call do nothing.
void SC_Animal_AI::Unsubscribe()
{
    if (SC_Animal* animal = subscribed_.Get()) {
        animal->OnDamage.Unsubscribe(damage_listener_);
        animal->OnAttackEnd.Unsubscribe(attack_end_listener_);
    }
    subscribed_ = nullptr;
}

void SC_Animal_AI::SetHome(engine::Object* home_value, int radius)
{
    home = home_value;
    home_range = radius;
}

// steering

void SC_Animal_AI::SteerYaw(SC_Animal& animal, float yaw)
{
    ClassInput& input = *animal.move.input;
    // The outer wrap makes the animal turn the short way: yaws of 170 and -170 differ by 340 as
    // plain numbers but are only 20 degrees apart.
    const float d = Functions::AngleSingle180(Functions::AngleSingle180(yaw) -
                                              Functions::AngleSingle180(animal.GetTransform().EulerAngles().y));
    // Throttle is full even when the target lies behind, so the animal turns while moving; the
    // pace comes from speed_level, which the callers set.
    input.axis.z = 1.0f;
    // An error of 15 degrees gives half side input, and 30 or more gives full.
    input.axis.x = std::clamp(d / kSteerAngle, -1.0f, 1.0f);
}

void SC_Animal_AI::MoveTo(const engine::Vector3& position)
{
    if (SC_Animal* animal = script_animal.Get()) {
        SteerYaw(*animal, YawOf(position - animal->GetTransform().Position()));
    }
}

// Takes an angle relative to the current facing, not a world yaw, and leaves the throttle alone.
void SC_Animal_AI::LookTo(float angle)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->move.input->axis.x = std::clamp(Functions::AngleSingle180(angle) / kSteerAngle, -1.0f, 1.0f);
    }
}

void SC_Animal_AI::GoTo(const engine::Vector3& position)
{
    target_position = position;
    target = true;
    if (SC_Animal* animal = script_animal.Get()) {
        // The integer range leaves out its upper end, so a walk gets level 0 or 1, below
        // kRunLevel.
        animal->move.input->speed_level = engine::Random::Range(0, 2);
    }
}

void SC_Animal_AI::Stop()
{
    target = false;
    if (const SC_Animal* animal = script_animal.Get()) {
        target_position = animal->GetTransform().Position();
    }
}

// The measure is 0 straight ahead, 90 at a right angle and 180 behind, but it is not in degrees:
// an angle of 90 allows a measure of 45, a dot of at least 0.5, which is 60 degrees to either
// side.
bool SC_Animal_AI::SeeTarget(const engine::Vector3& position, float angle) const
{
    const SC_Animal* animal = script_animal.Get();
    if (animal == nullptr) {
        return false;
    }
    const engine::Vector3 to = position - animal->GetTransform().Position();
    // A target on the same spot gets a zero direction and measures 90, so it counts as seen only
    // with an angle of 180 or more.
    const engine::Vector3 dir = to.Magnitude() < kMinDirection ? engine::Vector3::zero : to.Normalized();
    const float measure = std::fabs(engine::Vector3::Dot(animal->GetTransform().Forward(), dir) - 1.0f) * 90.0f;
    return measure <= angle / 2.0f;
}

// the frame

void SC_Animal_AI::Update()
{
    SC_Animal* animal = script_animal.Get();
    // Returning here leaves the input unwritten, and the action countdown and the view easing
    // pause as well.
    if (animal == nullptr || animal->dead || animal->controlled || animal->ragdoll) {
        return;
    }
    if (SC_Unit* enemy = animal->enemy.Get()) {
        UpdateEnemy(*animal, *enemy);
    } else {
        UpdateSchedule(*animal);
    }
    animal->UpdatePlayerEnemy();
    // Easing from 1.5 back to 1 at 0.01 per second takes 50 seconds.
    view_range_multiplier =
        engine::Mathf::MoveTowards(view_range_multiplier, 1.0f, kViewEase * engine::Time::delta_time);
    // The search runs last, so an enemy found now is first acted on in the next frame.
    FindEnemy();
}

// Called on each frame of a charge and spaced by timer_sound, which the schedule's roar shares.
void SC_Animal_AI::ChargeCall(SC_Animal& animal)
{
    if (timer_sound.Completed(kChargeSpacing, 0.0f, 0.0f)) {
        animal.PlaySoundType(kSoundCharge, kChargeRange);
    }
}

void SC_Animal_AI::UpdateEnemy(SC_Animal& animal, SC_Unit& enemy)
{
    ClassInput& input = *animal.move.input;
    const engine::Vector3 own = animal.GetTransform().Position();
    const engine::Vector3 other = enemy.GetTransform().Position();
    // Fleeing comes before either attack kind. The direction runs from the enemy to the animal,
    // and the timed re-roll can turn the flight into an attack.
    if (attack_defence == EnumAttackDefence::Defence) {
        SteerYaw(animal, YawOf(own - other));
        input.speed_level = kRunLevel;
        animal.EndDoing();
        if (timer_defence.Completed(true)) {
            AttackDefenceProbability();
        }
    } else if (attack_type == EnumAttackType::Hit) {
        const float d = engine::Vector3::Distance(other, own);
        const float yaw = YawOf(other - own);
        SteerYaw(animal, attack ? yaw : yaw + 180.0f);
        input.speed_level = kRunLevel;
        animal.EndDoing();
        ChargeCall(animal);
        if (attack && timer_attack.Completed(true)) {
            AttackDefenceProbability();
        }
        // Between kHitPass and attack_range the current direction is kept. With a range of 2, the
        // animal turns away below 1, runs on until beyond 2 and then charges again; each pass also
        // re-rolls the stance.
        if (d < kHitPass && attack) {
            attack = false;
            AttackDefenceProbability();
        } else if (d > attack_range) {
            attack = true;
        }
    } else {
        const float d = Functions::Distance(enemy.TargetPosition(), own, kBiteDistanceWeights);
        if (d < attack_range) {
            // LookTo wants a relative angle, so the animal's own yaw is subtracted from the world
            // heading.
            LookTo(YawOf(other - own) - animal.GetTransform().EulerAngles().y);
            if (!animal.IsAttack() && SeeTarget(other, static_cast<float>(attack_angle))) {
                // Attacks are numbered from 1: a length of 3 draws 1, 2 or 3, and a length of 0
                // still gives 1.
                animal.AttackStart(engine::Random::Range(1, std::max(animal.attack.length, 1) + 1));
            }
            input.ResetThrottle();
        } else {
            MoveTo(other);
            input.speed_level = kRunLevel;
            animal.EndDoing();
            ChargeCall(animal);
            if (timer_attack.Completed(true)) {
                AttackDefenceProbability();
            }
        }
    }
    // Read after the branches, so a stance re-rolled in this frame already counts.
    danger = attack_defence == EnumAttackDefence::Attack;
}

void SC_Animal_AI::UpdateSchedule(SC_Animal& animal)
{
    if (target) {
        if (engine::Vector3::Distance(animal.GetTransform().Position(), target_position) > kTargetReached) {
            MoveTo(target_position);
        } else {
            WalkAround();
        }
    } else {
        // Repeated on every frame without a walk target, so no old steering carries on.
        animal.move.input->Reset();
    }
    if (action_timer > 0.0f) {
        action_timer -= engine::Time::delta_time;
    }
    if (action_timer <= 0.0f) {
        ChangeCondition();
    }
    // action_index can lie outside the list, as 0 does with an empty schedule, so it is checked
    // before use.
    const bool timer_entry = action_index >= 0 && static_cast<std::size_t>(action_index) < conditions.size() &&
                             conditions[static_cast<std::size_t>(action_index)].type == EnumActionType::Timer;
    if (timer_entry && action == EnumAction::Roar && timer_sound.Completed(kRoarSpacing, 0.0f, 0.0f)) {
        animal.PlaySoundType(kSoundRoar, kRoarRange);
    }
}

// schedule

void SC_Animal_AI::ChangeCondition()
{
    // Other doings lead to a fresh draw, but a walk is followed by entry 0 for one second. Stop
    // comes after SetAction so that a target set by entry 0 does not remain.
    if (action != EnumAction::Walk) {
        SetAction(ProbabilityAction());
    } else {
        SetAction(0);
        Stop();
        action_timer = 1.0f;
    }
}

// With weights 10, 0 and 30 the draw is 0 to 39. A draw of 15 is not below 10 and becomes 5,
// passes the zero weight and falls below 30, giving index 2.
int SC_Animal_AI::ProbabilityAction()
{
    int total = 0;
    for (const ClassCondition& entry : conditions) {
        total += std::max(entry.probability, 0);
    }
    if (total <= 0) {
        // a schedule without weights keeps its rest entry
        action_timer = conditions.empty() ? 1.0f : conditions.front().time;
        return 0;
    }
    int draw = engine::Random::Range(0, total);
    int index = 0;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // Negative weights count as 0 here just as in the total; otherwise the draw could run past
        // the last entry.
        const int weight = std::max(conditions[i].probability, 0);
        if (draw < weight) {
            index = static_cast<int>(i);
            break;
        }
        draw -= weight;
    }
    const float time = conditions[static_cast<std::size_t>(index)].time;
    // The duration lies between half and all of the entry's time, so 10 gives 5 to 10 seconds.
    action_timer = engine::Random::Range(time / 2.0f, time);
    return index;
}

// An index outside the schedule gives Idle, but action_index still keeps it.
void SC_Animal_AI::SetAction(int index)
{
    SC_Animal* animal = script_animal.Get();
    action_index = index;
    if (index < 0 || static_cast<std::size_t>(index) >= conditions.size()) {
        action = EnumAction::Idle;
        return;
    }
    action = conditions[static_cast<std::size_t>(index)].condition;
    if (animal == nullptr) {
        return;
    }
    switch (action) {
    case EnumAction::Walk:
        animal->Move();
        WalkAround();
        break;
    case EnumAction::Sleep:
        animal->Sleep(true);
        break;
    case EnumAction::Eat:
        animal->Eat(true);
        break;
    case EnumAction::Roar:
        animal->Roar(true);
        break;
    case EnumAction::Rest:
        animal->Rest(true);
        break;
    case EnumAction::Idle:
    case EnumAction::RunAway:
        break;
    }
}

void SC_Animal_AI::WalkAround()
{
    const SC_Animal* animal = script_animal.Get();
    if (animal == nullptr) {
        return;
    }
    target = true;
    const engine::Vector3 own = animal->GetTransform().Position();
    const engine::Object* home_point = home.Get();
    if (home_point == nullptr) {
        const int a = engine::Random::Range(-walk_range, walk_range);
        const int b = engine::Random::Range(-walk_range, walk_range);
        GoTo(own + engine::Vector3(static_cast<float>(a), 0.0f, static_cast<float>(b)));
        return;
    }
    const engine::Vector3 base = home_point->transform.Position();
    if (engine::Vector3::Distance(own, base) > static_cast<float>(home_range)) {
        // A third of home_range keeps the new target well inside it: 30 gives offsets from -10 to
        // 9 on each axis.
        const int spread = home_range / 3;
        const int a = engine::Random::Range(-spread, spread);
        const int b = engine::Random::Range(-spread, spread);
        GoTo(base + engine::Vector3(static_cast<float>(a), 0.0f, static_cast<float>(b)));
    }
}

// enemies

void SC_Animal_AI::FindEnemy()
{
    SC_Animal* animal = script_animal.Get();
    const Game* game = Game::Instance.Get();
    if (animal == nullptr || game == nullptr) {
        return;
    }
    const float range = view_range_multiplier * static_cast<float>(view_range);
    const engine::Vector3 own = animal->GetTransform().Position();
    if (animal->HaveEnemyAndAlive()) {
        // The limit shrinks with the multiplier, so an enemy held at 60 after a hit is dropped as
        // the range eases from 75 to 50.
        if (engine::Vector3::Distance(animal->enemy.Get()->GetTransform().Position(), own) > range) {
            animal->SetEnemy(nullptr);
        }
        return;
    }
    animal->SetEnemy(nullptr);
    // The first unit in list order that qualifies is taken, not the nearest.
    for (const engine::Ref<SC_Unit>& ref : game->units) {
        SC_Unit* unit = ref.Get();
        if (unit == nullptr || unit == animal || !unit->IsAlive() || !game->IsEnemy(*animal, *unit)) {
            continue;
        }
        const engine::Vector3 position = unit->GetTransform().Position();
        float d = engine::Vector3::Distance(position, own);
        if (animal->IsSleeping()) {
            // With a view range of 50, a sleeper misses a unit at 12, which counts as 60, while
            // one at 2 counts as 10 and is within the near range.
            d *= kSleepDistanceFactor;
        }
        if (d > range) {
            continue;
        }
        if (SeeTarget(position, static_cast<float>(view_angle)) || d <= static_cast<float>(view_range_min) ||
            view_range_multiplier > 1.0f) {
            animal->SetEnemy(unit);
            unit->SetEnemyTarget(animal);
            // The roll reads the animal's enemy, so it must follow SetEnemy.
            AttackDefenceProbability();
            return;
        }
    }
}

void SC_Animal_AI::AttackDefenceProbability()
{
    const SC_Animal* animal = script_animal.Get();
    const SC_Unit* enemy = animal != nullptr ? animal->enemy.Get() : nullptr;
    if (enemy == nullptr) {
        return;
    }
    // The roll is 0 to 99: a probability of 70 attacks on 0 to 69 and flees on the rest, 0 never
    // attacks and 100 always does.
    const int roll = engine::Random::Range(0, 100);
    attack_defence = roll >= animal->GetRelation(*enemy).attack_defence_probability ? EnumAttackDefence::Defence
                                                                                    : EnumAttackDefence::Attack;
}

} // namespace TQ
