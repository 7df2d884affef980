/*
 * Steers an unridden horse toward a target object by writing the same input fields of the animal
 * each frame. GoToPlayer sets the target, Update measures the distance and calls Walk, and Walk
 * follows the stored path or heads straight for the goal when there is none. The path, its corner
 * index and the goal it was made for are kept between frames and renewed together.
 */
#include "world/sc_horse_player.hpp"

#include <algorithm>
#include <cmath>

#include "core/functions.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_path.hpp"
#include "player_ui/player.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

void SC_Horse_Player::Awake()
{
    if (script_animal.Get() == nullptr) {
        script_animal = GetComponent<SC_Animal>();
    }
    script_vehicle = GetComponent<SC_Vehicle>();
}

void SC_Horse_Player::GoToPlayer()
{
    const Player* player_controller = Player::Instance.Get();
    engine::Transform* man = player_controller != nullptr ? player_controller->GetPlayerTransform() : nullptr;
    target = man != nullptr ? &man->GetObject() : nullptr;
}

void SC_Horse_Player::ResetTarget()
{
    target = nullptr;
    if (SC_Animal* horse = script_animal.Get()) {
        horse->move.input->Reset();
    }
}

float SC_Horse_Player::TargetDistance(const engine::Vector3& from, const engine::Vector3& to, float vertical_multiplier)
{
    return Functions::Distance(from, to, engine::Vector3(1.0f, vertical_multiplier, 1.0f));
}

int SC_Horse_Player::GetDistanceSpeedLevel(float distance)
{
    // The cast drops the fraction: 37 units give 3.7 and so level 3, while 65 give 6.5, clamped to
    // level 4.
    return static_cast<int>(std::clamp(distance / kDistancePerLevel, 0.0f, static_cast<float>(kMaxLevel)));
}

int SC_Horse_Player::ClampSpeedLevelAngle(int level, float angle)
{
    return std::fabs(angle) > kSlowAngle ? 0 : level;
}

float SC_Horse_Player::ClampThrotleAngle(float throttle, float angle)
{
    return std::fabs(angle) > kNoThrottleAngle ? 0.0f : throttle;
}

void SC_Horse_Player::Update()
{
    SC_Animal* horse = script_animal.Get();
    const SC_Vehicle* vehicle = script_vehicle.Get();
    const engine::Object* goal_object = target.Get();
    // With a driver the input is left untouched and the target is kept, so the walk goes on once
    // the saddle is empty.
    if (horse == nullptr || vehicle == nullptr || goal_object == nullptr || vehicle->HaveDriver()) {
        return;
    }
    const engine::Vector3 goal = goal_object->transform.Position();
    const float distance = engine::Vector3::Distance(horse->GetTransform().Position(), goal);
    Walk(*horse, goal, GetDistanceSpeedLevel(distance), go_to_player_distance * kStopShare);
    // This comes after Walk because Walk writes speed and axes; resetting first would leave the
    // horse with fresh input and no target.
    if (distance < go_to_player_distance) {
        ResetTarget();
    }
}

void SC_Horse_Player::ComputePath(const engine::Vector3& from, const engine::Vector3& goal)
{
    engine::Vector3 start;
    engine::Vector3 end;
    if (!Functions::Navmesh::SamplePosition(from, start, kSampleMin, kSampleMax, kSampleStep, kAreaMask) ||
        !Functions::Navmesh::SamplePosition(goal, end, kSampleMin, kSampleMax, kSampleStep, kAreaMask)) {
        return;
    }
    auto path = std::make_shared<engine::NavMeshPath>();
    // A failed search leaves nav_mash_path empty, and Walk then aims at the goal itself until the
    // goal has moved far enough for another try.
    if (engine::NavMesh::CalculatePath(start, end, kAreaMask, *path) && path->Corners().size() > 1) {
        nav_mash_path = std::move(path);
    }
}

void SC_Horse_Player::Walk(SC_Animal& horse, const engine::Vector3& goal, int level, float stop_distance)
{
    ClassInput& input = *horse.move.input;
    const engine::Vector3 position = horse.GetTransform().Position();
    if (TargetDistance(position, goal, kVerticalWeight) <= stop_distance) {
        input.Reset();
        return;
    }
    if (TargetDistance(goal, nav_mash_position, kVerticalWeight) > kRepathDistance) {
        nav_mash_position = goal;
        nav_mash_path = nullptr;
        // Corner 0 is where the path starts, so the walk begins with corner 1.
        nav_mash_point = 1;
        ComputePath(position, goal);
    }
    engine::Vector3 point = goal;
    if (nav_mash_path != nullptr) {
        const std::vector<engine::Vector3>& corners = nav_mash_path->Corners();
        // A negative index is raised to 0 before the cast, which would turn it into a huge number.
        // ComputePath keeps only paths of two or more corners, so size() - 1 does not wrap.
        const std::size_t index = std::min(static_cast<std::size_t>(std::max(nav_mash_point, 0)), corners.size() - 1);
        point = corners[index];
        // The last corner is never passed; it stays the aim until the stop distance ends the walk.
        if (index + 1 < corners.size() && TargetDistance(position, point, kVerticalWeight) < kCornerReached) {
            ++nav_mash_point;
        }
    }
    const engine::Vector3 to = point - position;
    const float yaw = std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg;
    // The raw difference can leave the half-turn range: 10 - 350 is -340 for a turn of just 20
    // degrees, which would fail both angle limits below.
    const float angle = Functions::AngleSingle180(yaw - horse.GetTransform().EulerAngles().y);
    // At 15 degrees off, the level stays, throttle is 1 and steering 0.5; at 60 the level is 0 and
    // steering full; at 120 the throttle is 0 as well.
    input.speed_level = ClampSpeedLevelAngle(level, angle);
    input.axis.z = ClampThrotleAngle(1.0f, angle);
    input.axis.x = std::clamp(angle / kSteerAngle, -1.0f, 1.0f);
}

} // namespace TQ
