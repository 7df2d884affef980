#pragma once
// SC_Man_AI_Actions: a data-driven brain for a non-player man, placed on his object in the editor beside (and
// independent of) the role brains. Every frame its tree of actions is scanned from the top: the first passing
// Default action of each level is performed (or its sub-actions scanned), a Sync action lets the scan go on to its
// next sibling, and the events of an action fire on the frame it starts to pass. Movement, paths and sight are the
// toolbox's (SC_Man_AI's shared routines) on this brain's own state. The tree is editor data; the brain's state is
// per scene.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "characters/sc_man_ai.hpp"
#include "core/class_timer.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/navigation/nav_mesh_path.hpp"

namespace TQ {

class ClassTrafficPoint;
class SC_Man;
class SC_Unit;

class SC_Man_AI_Actions : public engine::Component
{
    KV_COMPONENT(SC_Man_AI_Actions, engine::Component)

public:
    // the time an action has been reached without a break
    class ClassActionTimer
    {
    public:
        // the action was reached this frame
        bool update = false;
        // seconds
        float time = 0.0f;
    };

    // one action of the tree
    class ClassAction
    {
    public:
        enum class EnumType : int
        {
            // ends the scan of its level
            Default = 0,
            // lets the scan go on to the next sibling
            Sync = 1,
        };
        enum class EnumAction : int
        {
            None = 0,
            Attack = 1,
            Defence = 2,
            Go_To = 3,
            Go_From = 4,
            Find_Enemy = 5,
            Walk = 6,
            Look_To = 7,
            Look_To_Weapon = 8,
            Arrest = 9,
            Drive = 10,
            Drive_To_Unit = 11,
            Drive_Stop = 12,
            Go_To_Point = 13,
            Reset_Enemy = 14,
            Find_Unit = 15,
            Drive_To_Enemy = 16,
        };
        // the subject of a condition, function or action
        enum class EnumTarget : int
        {
            // the brain's man
            Owner = 0,
            // his enemy
            Enemy = 1,
            // his enemy target
            Unit = 2,
            // the player's man
            Player = 3,
        };
        enum class EnumCondition : int
        {
            Have_Enemy = 0,
            Have_Enemy_And_Alive = 1,
            Distance = 2,
            Wanted = 3,
            Timer = 4,
            Driver = 5,
            In_Vehicle = 6,
            Social_Type = 7,
            Vehicle_Speed = 8,
            See_Enemy = 9,
            Is_Enemy = 10,
            Have_Enemy_And_Dead = 11,
            Distance_Weapon = 12,
            Select_Weapon = 13,
            Select_Melee_Weapon = 14,
            Select_Ranged_Weapon = 15,
            Select_Hands_Weapon = 16,
            Select_Any_Weapon = 17,
            Have_Weapon = 18,
            Have_Melee_Weapon = 19,
            Have_Ranged_Weapon = 20,
            Have_Any_Weapon = 21,
            Have_Unit = 22,
            Have_Unit_And_Alive = 23,
            Have_Unit_And_Dead = 24,
            See_Unit = 25,
        };
        enum class EnumConditionCompare : int
        {
            EqualsTrue = 0,
            NotEqualsFalse = 1,
            Less = 2,
            Greater = 3,
        };
        enum class EnumEvent : int
        {
            Select_Weapon = 0,
            Select_Best_Weapon = 1,
            Out_Vehicle = 2,
            In_Vehicle = 3,
            Set_Icon_Color = 4,
            Select_Ranged_Weapon = 5,
            Select_Melee_Weapon = 6,
            Reset_Enemy = 7,
            Find_Near_Point = 8,
        };
        enum class EnumFunction : int
        {
            Set_Wanted_Timer = 0,
        };

        // a guard of the action, or a test of candidate units
        class ClassCondition
        {
        public:
            EnumTarget target = EnumTarget::Owner;
            EnumCondition condition = EnumCondition::Have_Enemy;
            EnumConditionCompare compare = EnumConditionCompare::EqualsTrue;
            int int_value = 0;

            KV_FIELDS(ClassCondition, target, condition, compare, int_value)
        };
        // fired on the frame its action starts to pass
        class ClassEvent
        {
        public:
            EnumEvent Event = EnumEvent::Select_Weapon;
            // not read
            bool bool_value = false;
            int int_value = 0;

            KV_FIELDS(ClassEvent, Event, bool_value, int_value)
        };
        // run every frame its action passes
        class ClassFunction
        {
        public:
            EnumFunction function = EnumFunction::Set_Wanted_Timer;
            EnumTarget target = EnumTarget::Owner;
            // not read
            std::vector<int> Params;

            KV_FIELDS(ClassFunction, function, target, Params)
        };

        // label for the editor
        std::string name;
        EnumType type = EnumType::Default;
        EnumAction action = EnumAction::None;
        EnumTarget target = EnumTarget::Owner;
        // the action timer this action keeps (1 to 4); 0 keeps none
        int update_timer = 0;
        std::vector<ClassAction> actions;
        std::vector<ClassCondition> conditions;
        // the test of candidate units for Find_Enemy and Find_Unit
        std::vector<ClassCondition> action_conditions;
        std::vector<ClassEvent> events;
        std::vector<ClassFunction> functions;

        KV_FIELDS(ClassAction, name, type, action, target, update_timer, actions, conditions, action_conditions, events,
                  functions)
    };

    using EnumTarget = ClassAction::EnumTarget;

    static constexpr int kActionTimers = 5;
    static constexpr const char* kLogCalculatePath = "CalculateNavMeshPath";
    static constexpr const char* kLogBadTimer = "SC_Man_AI_Actions: update_timer outside 0 to 4 counts as 0 in ";
    static constexpr const char* kLogBadIconColor = "SC_Man_AI_Actions: Set_Icon_Color value outside 0 to 1 in ";

    // fields, in editor order

    // the root level of the tree (editor data)
    std::vector<ClassAction> actions;
    // the man; found on the same object when the brain starts, unless set already
    engine::Ref<SC_Man> script_man;
    // current and previous pedestrian node (the graph's own nodes)
    std::shared_ptr<ClassTrafficPoint> point, point_old;
    // current and previous road node
    std::shared_ptr<ClassTrafficPoint> traffic_point, traffic_point_old;
    // the current pedestrian node was chosen as the nearest and is reached by path finding
    bool find_point = false;
    // metres within which Find_Unit picks an enemy target
    int view_range = 50;
    std::array<ClassActionTimer, kActionTimers> action_timer{};
    // kind of the last Default leaf performed (for inspection)
    ClassAction::EnumAction action = ClassAction::EnumAction::None;
    // the events collected in the previous frame and in this one (the tree's own records)
    std::vector<const ClassAction::ClassEvent*> action_events;
    std::vector<const ClassAction::ClassEvent*> add_action_events;
    ClassTimer timer_find_enemy = ClassTimer(5.0f, -2.0f, 2.0f);
    ClassTimer timer_find_unit = ClassTimer(5.0f, -2.0f, 2.0f);
    // pace of path recomputation while driving
    ClassTimer timer_nav_mash = ClassTimer(3.0f, 0.0f, 0.0f);
    // how long a dead enemy stays the enemy
    ClassTimer timer_reset_unit = ClassTimer(30.0f, 0.0f, 0.0f);
    // goal of Go_To_Point (editor data)
    engine::Ref<engine::Object> target_point;
    // the Default leaf performed this frame, or none (for inspection)
    const ClassAction* current_action = nullptr;
    // the path, the corner walked to and the goal it was computed for
    engine::NavMeshPath nav_mash_path;
    int nav_mash_point = 0;
    engine::Vector3 nav_mash_position;
    // the swerve side (+1 or -1, drawn when the brain starts) and the current swerve, degrees
    int random_steer = 1;
    float random_steer_angle = 0.0f;
    // braking time left after the vehicle's stop sensor was last touched (not used by this brain's driving)
    float timer_stop_collider = 0.0f;

    KV_FIELDS(SC_Man_AI_Actions, actions, script_man, view_range, target_point)

    // life cycle
    void Awake() override;
    void Start() override;
    void Update() override;

    // setters
    void Load(SC_Man* man);
    void SetTrafficPoint(std::shared_ptr<ClassTrafficPoint> node);
    void SetTargetPoint(engine::Transform* transform);

    // the scan
    void Actions(const std::vector<ClassAction>& list);
    bool ActionConditions(const ClassAction& action, const std::vector<ClassAction::ClassCondition>& conditions,
                          SC_Unit* target);
    void ActionFunctions(const std::vector<ClassAction::ClassFunction>& functions);
    void AddActionEvents(const ClassAction& owner);
    void ActionEvents(const std::vector<const ClassAction::ClassEvent*>& list);
    // owner: the action that carries the event, named in a warning
    void ActionEvent(const ClassAction::ClassEvent& event, const ClassAction* owner = nullptr);
    void Action(const ClassAction& leaf);
    SC_Unit* ActionTarget(EnumTarget target) const;
    void FindEnemy(const ClassAction& leaf);
    void FindUnit(const ClassAction& leaf);
    // one condition on its subject
    bool Condition(const ClassAction& action, const ClassAction::ClassCondition& condition, SC_Unit& subject) const;

    // movement, as the toolbox's but for the path rules of this brain
    void NextPoint();
    void NextDrivePoint();
    void FindNearPoint();
    void SetPoint(std::shared_ptr<ClassTrafficPoint> node);
    void DriveToPosition(const engine::Vector3& position, int speed, bool nav_mesh);
    void DriveStop();
    void GoToTargetNavMesh(const engine::Vector3& position, int speed_level, float stop_distance);
    void CalculateNavMeshPath(const engine::Vector3& position);
    engine::Vector3 GetNavMeshPosition(const engine::Vector3& position);
    bool SeeUnit(const SC_Unit* unit) const;

    // timers and the swerve
    void UpdateTimers();
    void ResetTimers();
    void UpdateHitColliderAngle();

private:
    // an update_timer inside 1 to 4, else 0 (one warning per action outside 0 to 4)
    int TimerIndex(const ClassAction& action);
    void WarnOnce(const void* key, const char* text, const std::string& name);

    // the action of each event of this frame's list
    std::vector<const ClassAction*> add_event_owners_;
    // a path goal was set once
    bool has_path_goal_ = false;
    // actions already warned about
    std::vector<const void*> warned_;
};

} // namespace TQ
