#pragma once
// SC_Animal_AI: the brain of a wild or traffic animal. Without an enemy it runs a weighted random schedule of doings
// around an optional home; it looks for enemies among the hub's units by the relation matrix, a view range, a view
// cone and a near range, rolls a stance for each from the relation's attack probability, and then flees, charges
// through, or closes in and bites. It writes the animal's control input, which the locomotion reads. Per scene.

#include <vector>

#include "core/class_timer.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Animal;
class SC_Unit;

class SC_Animal_AI : public engine::Component
{
    KV_COMPONENT(SC_Animal_AI, engine::Component)

public:
    // steering: degrees of heading error that give full side input
    static constexpr float kSteerAngle = 30.0f;
    // a walk target closer than this is reached
    static constexpr float kTargetReached = 1.0f;
    // the flight and charge gait
    static constexpr int kRunLevel = 2;
    // the view after damage, and how fast it eases back (per second)
    static constexpr float kHurtViewMultiplier = 1.5f;
    static constexpr float kViewEase = 0.01f;
    // a sleeping animal sees this many times worse
    static constexpr float kSleepDistanceFactor = 5.0f;
    // a Hit-kind charge turns away once within this distance
    static constexpr float kHitPass = 1.0f;
    // the roar and charge calls: slots, ranges and spacing
    static constexpr int kSoundRoar = 0;
    static constexpr int kSoundCharge = 1;
    static constexpr int kRoarRange = 100;
    static constexpr int kChargeRange = 30;
    static constexpr float kRoarSpacing = 5.0f;
    static constexpr float kChargeSpacing = 3.0f;

    enum class EnumAction : int
    {
        Idle = 0,
        Walk = 1,
        Sleep = 2,
        Eat = 3,
        RunAway = 4,
        Roar = 5,
        Rest = 6,
    };
    enum class EnumActionType : int
    {
        Animator = 0,
        Timer = 1,
    };
    enum class EnumAttackType : int
    {
        // bites with attack animations
        Damage = 0,
        // charges through the enemy
        Hit = 1,
    };
    enum class EnumAttackDefence : int
    {
        Attack = 0,
        Defence = 1,
    };

    // one entry of the idle schedule
    class ClassCondition
    {
    public:
        EnumAction condition = EnumAction::Idle;
        EnumActionType type = EnumActionType::Animator;
        // the longest duration, seconds
        float time = 10.0f;
        // integer weight of the draw
        int probability = 10;

        KV_FIELDS(ClassCondition, condition, type, time, probability)
    };

    // metres within which enemies are noticed (times view_range_multiplier)
    int view_range = 50;
    // within this distance an enemy is noticed whatever the facing
    int view_range_min = 10;
    // width of the view cone in the measure of SeeTarget
    int view_angle = 90;
    // half width of the square of walk targets of an animal without home
    int walk_range = 30;
    // beyond this distance from home a walk returns toward it
    int home_range = 30;
    // bite distance (Damage kind) or turn-back distance (Hit kind)
    float attack_range = 2.0f;
    int attack_angle = 60;
    EnumAttackType attack_type = EnumAttackType::Damage;
    // the idle schedule; entry 0 is the rest state after a walk
    std::vector<ClassCondition> conditions;
    engine::Ref<SC_Animal> script_animal;
    EnumAction action = EnumAction::Idle;
    // the stance toward the current enemy
    EnumAttackDefence attack_defence = EnumAttackDefence::Attack;
    int action_index = 0;
    // a walk target is set
    bool target = false;
    // Hit kind: charging (true) or turning away after a pass (false)
    bool attack = true;
    // seconds left in the current action
    float action_timer = 0.0f;
    // 1.5 after damage, easing back to 1
    float view_range_multiplier = 1.0f;
    engine::Vector3 target_position;
    engine::Ref<engine::Object> home;
    // re-rolls of the stance while attacking and while fleeing; spacing of the calls
    ClassTimer timer_attack = ClassTimer(15.0f, -5.0f, 5.0f);
    ClassTimer timer_defence = ClassTimer(15.0f, -5.0f, 5.0f);
    ClassTimer timer_sound = ClassTimer(5.0f, 0.0f, 0.0f);
    // the stance toward an enemy is Attack
    bool danger = false;

    KV_FIELDS(SC_Animal_AI, view_range, view_range_min, view_angle, walk_range, home_range, attack_range, attack_angle,
              attack_type, conditions, home)

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void SetHome(engine::Object* home_value, int radius);
    bool IsAttack() const { return attack_defence == EnumAttackDefence::Attack; }
    void Danger(bool value) { danger = value; }

    // steering: every write goes to the animal's input
    void MoveTo(const engine::Vector3& position);
    void LookTo(float angle);
    void GoTo(const engine::Vector3& position);
    void Stop();
    // |dot(forward, direction) - 1| * 90 within half the angle
    bool SeeTarget(const engine::Vector3& position, float angle) const;

    // schedule
    void ChangeCondition();
    // a weighted draw over the schedule; sets action_timer; entry 0 when no entry has a positive weight
    int ProbabilityAction();
    void SetAction(int index);
    void WalkAround();

    // enemies
    void FindEnemy();
    void AttackDefenceProbability();

private:
    void UpdateEnemy(SC_Animal& animal, SC_Unit& enemy);
    void UpdateSchedule(SC_Animal& animal);
    void SteerYaw(SC_Animal& animal, float yaw);
    void ChargeCall(SC_Animal& animal);
    void Unsubscribe();

    engine::Ref<SC_Animal> subscribed_;
    int damage_listener_ = 0;
    int attack_end_listener_ = 0;
};

} // namespace TQ
