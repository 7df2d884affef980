#pragma once
// SC_Man_AI: the brain of a non-player man and the toolbox his role brains share: the data and timers of the
// brain, the search for an enemy and an enemy target by the template's enemy conditions, sight by line cast,
// walking along navigation-mesh paths and the pedestrian traffic graph, attacking, driving along the road graph
// and following (sc_man_ai_drive.cpp). The brain never moves the body: it writes the man's (or the driven
// vehicle's) control input and aim requests, and the man acts on them in his own frame. The base has no frame of
// its own; each role calls these operations from its Update. Editor data (character templates) and per scene (the
// brain).

#include <memory>
#include <vector>

#include "core/class_timer.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/navigation/nav_mesh_path.hpp"

namespace TQ {

class ClassInput;
class ClassTrafficPoint;
class SC_Man;
class SC_Unit;
class SC_Vehicle;

class SC_Man_AI : public engine::Component
{
    KV_COMPONENT(SC_Man_AI, engine::Component)

public:
    enum class EnumType : int
    {
        None = 0,
        Citizen = 1,
        Sheriff = 2,
        Head_Hunter = 3,
        Bandit = 4,
    };
    enum class EnumUnitCondition : int
    {
        Is_Enemy = 0,
        Wanted_Level = 1,
        Social_Type = 2,
    };
    enum class EnumCompare : int
    {
        Equals_True = 0,
        Not_Equals_False = 1,
        Less = 2,
        Greater = 3,
    };

    // one condition under which a unit counts as the brain's enemy
    class ClassUnitCondition
    {
    public:
        EnumUnitCondition condition = EnumUnitCondition::Is_Enemy;
        EnumCompare compare = EnumCompare::Equals_True;
        float value = 0.0f;

        KV_FIELDS(ClassUnitCondition, condition, compare, value)
    };

    // the brain part of a character template: the role and the enemy conditions
    class ClassData
    {
    public:
        EnumType type = EnumType::None;
        std::vector<ClassUnitCondition> enemy_conditions;

        KV_FIELDS(ClassData, type, enemy_conditions)
    };

    // following: a walking follower stops closer than this, runs beyond, sprints beyond
    static constexpr float FOLLOW_DISTANCE = 3.0f;
    static constexpr float FOLLOW_RUN_DISTANCE = 8.0f;
    static constexpr float FOLLOW_SPRINT_DISTANCE = 15.0f;
    // a follower who stands starts walking beyond this
    static constexpr float FOLLOW_START_DISTANCE = 4.5f;
    // search radius for a free ridden animal
    static constexpr float FOLLOW_VEHICLE_FIND_DISTANCE = 30.0f;
    // a driving follower stops within this of a target that rides, resp. of one on foot (and gets out)
    static constexpr float FOLLOW_VEHICLE_DISTANCE = 6.0f;
    static constexpr float FOLLOW_VEHICLE_EXIT_DISTANCE = 8.0f;
    // a man gets into (or mounts) a vehicle strictly closer than this
    static constexpr float kGetVehicleDistance = 1.5f;
    // a walker takes the next traffic node strictly closer than this
    static constexpr float kPointReachDistance = 2.0f;
    // the next path corner is taken within this on foot, resp. in a vehicle
    static constexpr float kCornerDistance = 0.5f;
    static constexpr float kCornerDistanceVehicle = 1.0f;
    // a path goal that moved farther than this (height counted at half) is recomputed
    static constexpr float kPathGoalMove = 1.0f;
    // the distance an unarmed man runs away
    static constexpr float kFleeDistance = 50.0f;
    // the swerve: its full angle, and how fast the current one moves toward its goal (degrees per second)
    static constexpr float kSwerveAngle = 120.0f;
    static constexpr float kSwerveSpeed = 100.0f;
    // braking time after the vehicle's stop sensor was last touched
    static constexpr float kStopColliderTime = 2.0f;
    // a vehicle slower than this lets its driver get out
    static constexpr float kExitSpeed = 1.0f;
    // the navigation mesh area mask of the paths (the walkable area)
    static constexpr int kAreaMask = 1;

    // fields

    // the man on the same object, found when the brain wakes
    engine::Ref<SC_Man> script_man;
    // the place bandits and pursuers head for when they have nothing else to do
    engine::Ref<engine::Object> target_point;
    // what the man follows (missions)
    engine::Ref<engine::Object> follow_target;
    // the follower is walking to catch up
    bool follow_moving = false;
    // the man of the follow target, if it is a man
    engine::Ref<SC_Man> follow_man;
    // the free ridden animal chosen to ride after a mounted target
    engine::Ref<SC_Vehicle> follow_vehicle;
    ClassTimer timer_find_follow_vehicle = ClassTimer(1.0f, 0.0f, 0.0f);
    // current and previous nodes of the pedestrian and the road graph: the graphs' own shared nodes
    std::shared_ptr<ClassTrafficPoint> point, point_old;
    std::shared_ptr<ClassTrafficPoint> vehicle_point, vehicle_point_old;
    // metres within which enemy targets are chosen and kept
    int view_range = 50;
    // the current traffic node was chosen as the nearest and is reached by path finding; cleared at the next node
    bool find_point = false;
    // the role has been pursuing an enemy target
    bool have_target_enemy = false;
    // side to which the man swerves around obstacles, +1 or -1
    int random_steer = 1;
    // walking and driving speed levels restored when the man returns to the graphs
    int default_speed_level = 0;
    int default_vehicle_speed_level = 1;
    // current swerve added to the walking yaw, degrees
    float random_steer_angle = 0.0f;
    // the current path, only kept when it has more than one corner
    engine::NavMeshPath nav_mesh_path;
    // index of the corner being walked to
    int nav_mesh_point = 0;
    // the goal the path was computed for
    engine::Vector3 nav_mash_position;
    // the last point the man was steered at
    engine::Vector3 go_to_target_position;
    ClassTimer timer_find_enemy = ClassTimer(5.0f, -2.0f, 2.0f);
    ClassTimer timer_find_enemy_target = ClassTimer(5.0f, -2.0f, 2.0f);
    // longest life of a path while its goal stays put
    ClassTimer timer_nav_mash = ClassTimer(5.0f, 0.0f, 0.0f);
    // how long a dead enemy stays the enemy
    ClassTimer timer_reset_enemy = ClassTimer(5.0f, 0.0f, 0.0f);
    // how long an enemy target that is out of range or dead stays the target
    ClassTimer timer_reset_enemy_target = ClassTimer(30.0f, 0.0f, 0.0f);
    // period after which the swerve side flips
    ClassTimer timer_random_steer = ClassTimer(10.0f, 0.0f, 0.0f);
    // braking time left after the vehicle's stop sensor was last touched, seconds
    float timer_stop_collider = 0.0f;
    // the template's enemy conditions, given by the man's set-up
    std::vector<ClassUnitCondition> enemy_conditions;

    KV_FIELDS(SC_Man_AI, target_point, follow_target, view_range, default_speed_level, default_vehicle_speed_level,
              enemy_conditions)

    // the role of the brain
    virtual EnumType Type() const { return EnumType::None; }

    // life cycle: finds the man and draws the swerve side
    void Awake() override;

    // frame chores
    // the man is gone, controlled, dead, in ragdoll or falling: the roles do nothing this frame
    bool IsReturn() const;
    // the swerve, the dead-enemy reset and the man's player-enemy markers
    void UpdateFunctions();

    // perception
    bool SeeUnit(const SC_Unit* unit, float distance) const;
    bool SeeUnit(const SC_Unit* unit) const;
    bool UnitConditions(const SC_Unit* unit, const std::vector<ClassUnitCondition>& conditions) const;
    // the distance with the height difference multiplied by vertical_multiplier
    static float TargetDistance(const engine::Vector3& from, const engine::Vector3& to, float vertical_multiplier);
    bool EnemyTargetDistance(float distance) const;
    // x compared with value by compare; an unknown comparison fails
    static bool Compare(EnumCompare compare, float x, float value);

    // targets
    void FindEnemy();
    void FindEnemyTarget();
    void FindEnemySimple();
    void ResetTargetEnemy(bool hide_weapon, bool timer);
    static void SetWantedTimer(SC_Unit* unit);

    // walking
    void GoToTarget(const engine::Vector3& position, int speed_level);
    void GoToTargetNavMesh(const engine::Vector3& position, int speed_level, float stop_distance);
    void CalculateNavMeshPath(const engine::Vector3& position);
    engine::Vector3 GetNavMeshPosition(const engine::Vector3& position);
    void Action_GoTo(const SC_Unit* target);
    void Action_Go_To(const engine::Vector3& position);
    void Action_GoFrom(const SC_Unit* target);
    void Action_Attack(SC_Unit* enemy);
    void Action_Go_And_Attack(SC_Unit* enemy);

    // traffic
    void Action_Walk();
    void NextPoint();
    void FindNearPoint();
    void SetPoint(std::shared_ptr<ClassTrafficPoint> node);
    void FindNearVehiclePoint();
    void SetVehiclePoint(std::shared_ptr<ClassTrafficPoint> node);
    void SetVehicleParams(int speed_level);
    void SetParams(int speed_level);
    void SetTargetPoint(engine::Transform* transform);

    // driving and following (sc_man_ai_drive.cpp)
    void Action_Drive();
    void NextVehiclePoint();
    void SetFollowTarget(engine::Transform* transform);
    void Action_Follow();
    void Action_Follow_Drive(float distance);
    void Action_Follow_Mount(SC_Vehicle* vehicle);
    static bool IsFreeFollowVehicle(const SC_Vehicle* vehicle);
    SC_Vehicle* FindFollowVehicle() const;
    void Action_Go_To_Vehicle(SC_Vehicle* vehicle);
    void DriveToPosition(engine::Vector3 position, int speed, bool nav_mesh);
    void Action_Drive_Stop();
    void Action_Drive_To(const engine::Vector3& position, float stop_distance);
    void Action_Drive_To_Unit_And_Exit(SC_Unit* unit, float exit_distance);

    // the routines the toolbox shares with the action-tree brain, on state the caller keeps
    // the man steered at p: speed level, forward axis, pitch 0 and the look yaw plus the swerve
    static void SteerMan(SC_Man& man, const engine::Vector3& position, int speed_level, float steer_angle);
    // Without corners p itself; otherwise the corner at index, moving the index on for the next frame when that
    // corner is not the last and the man stands strictly closer than reach to it.
    static engine::Vector3 PathCorner(const engine::NavMeshPath& path, int& index, const engine::Vector3& man_position,
                                      float reach, const engine::Vector3& position);
    // The driven vehicle steered at p: a full swerve at top speed while the stop sensor touches, else the yaw
    // difference over 30 degrees; throttle 1, or 0 while braking below top speed (braking: the stop timer runs
    // when use_stop_timer, else the sensor itself). A speed of 0 or more sets the vehicle's speed level.
    static void SteerVehicle(const engine::Vector3& from, float yaw, SC_Vehicle& vehicle,
                             const engine::Vector3& position, int speed, int random_steer, bool use_stop_timer,
                             float& timer_stop_collider);
    // the next nodes by the graphs' rules; null (the graph warned once for that node) when there is none
    static std::shared_ptr<ClassTrafficPoint> NextManNode(const ClassTrafficPoint& node,
                                                          const ClassTrafficPoint* came_from);
    static std::shared_ptr<ClassTrafficPoint> NextRoadNode(const ClassTrafficPoint& node, const SC_Vehicle& vehicle);
    // the yaw of the vehicle's heading: its steer axis, else the driver's
    static float VehicleYaw(const SC_Vehicle& vehicle, const SC_Man& driver);
    // the look yaw from one point to another, 0 to 360 degrees
    static float LookYaw(const engine::Vector3& from, const engine::Vector3& to);
    // the look pitch and yaw from one point to another, each 0 to 360 degrees
    static engine::Vector2 LookAngles(const engine::Vector3& from, const engine::Vector3& to);
    // the swerve angle one frame closer to its goal
    static float StepSwerve(float current, float goal, float delta_time);
    // The line cast of sight: from the man's shot point to the unit's target point on the hub's AI view mask, the
    // first thing hit belongs to the unit. A man behind a wall is not seen.
    static bool LineOfSight(const SC_Man& man, const SC_Unit& unit);
    // the path from `from` to `to` on the walkable area (both moved onto the mesh within 1 to 5 m); false and an
    // empty path when either has no mesh near it or the path has one corner
    static bool ComputePath(const engine::Vector3& from, const engine::Vector3& to, engine::NavMeshPath& path);
    // the man's movement input: his vehicle's when he drives, else his own; null without a man
    ClassInput* ManInput() const;
    ClassInput* VehicleInput() const;
    // the man's position; zero without one
    engine::Vector3 ManPosition() const;
    // the man fights at arm's length (a melee weapon or his fists): he keeps walking in while he attacks
    static bool FightsAtArmsLength(const SC_Man& man);
    // the current weapon's range, 0 without one
    float WeaponRange() const;

private:
    // a path goal was set once: before that there is no goal to compare a new one with
    bool nav_mesh_goal_set_ = false;
};

} // namespace TQ
