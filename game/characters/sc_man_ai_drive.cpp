// SC_Man_AI: driving along the road graph, getting into vehicles, and following on foot, on a free horse or by
// vehicle.

#include <algorithm>
#include <limits>

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai.hpp"
#include "characters/sc_unit.hpp"
#include "core/class_input.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_traffic_points.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// Turns a goal position into vehicle input and decides when a man mounts, drives, stops or gets
// out. Road driving takes its goal from vehicle_point and following takes it from follow_target;
// both go through DriveToPosition, which may swap the goal for a point on the nav mesh path and
// then lets SteerVehicle write the steering, throttle and speed level. Following chooses by the
// man's own state: a driver drives after the target, a man on foot may first mount a free horse if
// the followed man rides, and otherwise he goes on foot.
bool StopSensor(const SC_Vehicle& vehicle)
{
    const SC_Trigger* trigger = vehicle.bot_controller.stop_trigger.Get();
    // A vehicle without a stop trigger counts as untouched, so SteerVehicle does not brake it.
    return trigger != nullptr && trigger->on_trigger_stay;
}

// Speed levels count from zero: with a speed_level_max of 4 the top level is 3.
bool AtTopSpeed(const SC_Vehicle& vehicle)
{
    return vehicle.move.input->speed_level == vehicle.move.speed_level_max - 1;
}

// the followed man rides or drives
bool Riding(const SC_Man* man)
{
    return man != nullptr && man->InVehicle();
}

} // namespace

// road graph

void SC_Man_AI::Action_Drive()
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (vehicle_point == nullptr || vehicle == nullptr || !man->IsDriver()) {
        return;
    }
    const engine::Vector3 goal = vehicle_point->position;
    // The -1 leaves the speed level as it is. find_point serves as the nav mesh switch;
    // NextVehiclePoint clears it when a node is reached, so the nodes after that are steered to
    // directly.
    DriveToPosition(goal, -1, find_point);
    if (engine::Vector3::Distance(ManPosition(), goal) < vehicle->bot_controller.point_distance) {
        NextVehiclePoint();
    }
}

// Null stands for no world, no graph and no node open to this vehicle alike; NextVehiclePoint
// answers all three by stopping the driver.
std::shared_ptr<ClassTrafficPoint> SC_Man_AI::NextRoadNode(const ClassTrafficPoint& node, const SC_Vehicle& vehicle)
{
    const World* world = World::Instance.Get();
    const SC_Traffic_Points* graph = world != nullptr ? world->traffic.vehicle_points.Get() : nullptr;
    return graph != nullptr ? graph->GetNextVehiclePoint(node, vehicle.traffic_unit) : nullptr;
}

void SC_Man_AI::NextVehiclePoint()
{
    find_point = false;
    const SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (vehicle_point == nullptr || vehicle == nullptr) {
        return;
    }
    std::shared_ptr<ClassTrafficPoint> next = NextRoadNode(*vehicle_point, *vehicle);
    if (next == nullptr) {
        // a node that admits the vehicle nowhere: the driver stops there
        vehicle_point = nullptr;
        // The reset has to happen here: with vehicle_point null, Action_Drive returns early and
        // would leave the last throttle and steering in place.
        vehicle->move.input->Reset();
        return;
    }
    // the previous road node is not updated: a driver never turns back by the came-from rule
    vehicle_point = std::move(next);
}

// following

void SC_Man_AI::SetFollowTarget(engine::Transform* transform)
{
    follow_target = transform != nullptr ? &transform->GetObject() : nullptr;
    follow_moving = false;
    // A target without an SC_Man leaves follow_man null. It then counts as not riding, so no horse
    // is sought for it.
    follow_man = transform != nullptr ? transform->GetObject().GetComponent<SC_Man>() : nullptr;
    SC_Man* man = script_man.Get();
    if (transform == nullptr && man != nullptr) {
        // Ending the follow takes the man out only of the vehicle that following chose for him;
        // one he entered otherwise is kept. This must run before follow_vehicle is cleared below,
        // or the two could not be told apart.
        SC_Vehicle* ridden = follow_vehicle.Get();
        if (ridden != nullptr && man->InVehicle(ridden)) {
            if (man->IsDriver()) {
                ridden->move.input->Reset();
            }
            man->ExitVehicle();
        }
    }
    follow_vehicle = nullptr;
    if (man != nullptr) {
        man->move.input->Reset();
    }
}

// Picks the way of following anew on each call, so the man changes over by himself when he or the
// followed man mounts or gets out. A passenger, or a man who is just getting in, receives no
// orders.
void SC_Man_AI::Action_Follow()
{
    SC_Man* man = script_man.Get();
    const engine::Object* target = follow_target.Get();
    if (man == nullptr || target == nullptr) {
        return;
    }
    const float distance = engine::Vector3::Distance(ManPosition(), target->transform.Position());
    if (man->IsDriver()) {
        Action_Follow_Drive(distance);
        return;
    }
    if (man->InVehicle() || man->IsGettingVehicle()) {
        return;
    }
    if (Riding(follow_man.Get())) {
        // The chosen horse is tested again on each call, because it can die, fall or be taken by
        // someone else while the man is on his way. The timer limits how often the whole vehicle
        // list is searched for another.
        if (!IsFreeFollowVehicle(follow_vehicle.Get())) {
            follow_vehicle = nullptr;
            if (timer_find_follow_vehicle.Completed(true)) {
                follow_vehicle = FindFollowVehicle();
            }
        }
        // With no horse found the code falls through, and he follows on foot until a later search
        // succeeds.
        if (SC_Vehicle* horse = follow_vehicle.Get()) {
            Action_Follow_Mount(horse);
            return;
        }
    }
    ClassInput& input = *man->move.input;
    // Two thresholds keep him from starting and stopping on every small step of the target:
    // between them follow_moving keeps its last value.
    if (distance > FOLLOW_START_DISTANCE) {
        follow_moving = true;
    } else if (distance < FOLLOW_DISTANCE) {
        follow_moving = false;
    }
    if (!follow_moving) {
        input.Reset();
        return;
    }
    GoToTargetNavMesh(target->transform.Position(), distance > FOLLOW_RUN_DISTANCE ? 1 : 0, 2.5f);
    // Written on every moving frame, true or false, so the sprint ends as soon as the gap has
    // closed enough.
    input.accelerate = distance > FOLLOW_SPRINT_DISTANCE;
}

// Accepts null and answers false for it, so callers can pass a reference's Get() unchecked. Of the
// vehicles, only an SC_Rider can pass, and it must be alive, on its feet and without anyone on it.
bool SC_Man_AI::IsFreeFollowVehicle(const SC_Vehicle* vehicle)
{
    return vehicle != nullptr && dynamic_cast<const SC_Rider*>(vehicle) != nullptr && !vehicle->dead &&
           vehicle->GetHealth() > 0 && !vehicle->fall && !vehicle->HaveMans();
}

SC_Vehicle* SC_Man_AI::FindFollowVehicle() const
{
    const Game* hub = Game::Instance.Get();
    if (hub == nullptr) {
        return nullptr;
    }
    const engine::Vector3 position = ManPosition();
    SC_Vehicle* best = nullptr;
    // Starting from the range limit lets one comparison do both jobs, range and nearest. It is
    // strict: a horse exactly at the limit is not taken, and of two equally near the first in the
    // list wins.
    float best_distance = FOLLOW_VEHICLE_FIND_DISTANCE;
    for (const engine::Ref<SC_Vehicle>& ref : hub->vehicles) {
        SC_Vehicle* vehicle = ref.Get();
        if (!IsFreeFollowVehicle(vehicle)) {
            continue;
        }
        const float distance = engine::Vector3::Distance(position, vehicle->GetTransform().Position());
        if (distance < best_distance) {
            best = vehicle;
            best_distance = distance;
        }
    }
    return best;
}

void SC_Man_AI::Action_Follow_Mount(SC_Vehicle* vehicle)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr || vehicle == nullptr) {
        return;
    }
    if (engine::Vector3::Distance(ManPosition(), vehicle->GetTransform().Position()) < kGetVehicleDistance) {
        // Getting on can make the man the owner. Ownership gained by this very call is taken back,
        // so the horse is left without an owner, while a horse that was his before stays his.
        const bool owned = vehicle->owner.Get() == man;
        vehicle->Get(man, 0);
        if (!owned && vehicle->owner.Get() == man) {
            vehicle->owner = nullptr;
        }
        // Ends the run towards the horse, which would otherwise remain in his own input after he
        // has mounted.
        man->move.input->Reset();
        return;
    }
    GoToTargetNavMesh(vehicle->GetTransform().Position(), 1, kGetVehicleDistance);
}

void SC_Man_AI::Action_Follow_Drive(float distance)
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    const engine::Object* target = follow_target.Get();
    if (vehicle == nullptr || target == nullptr) {
        return;
    }
    const bool riding = Riding(follow_man.Get());
    // The distance at which he stops depends on whether the followed man rides too; a followed man
    // on foot uses the exit distance, since the driver is then to get out and walk.
    const float limit = riding ? FOLLOW_VEHICLE_DISTANCE : FOLLOW_VEHICLE_EXIT_DISTANCE;
    if (distance <= limit) {
        Action_Drive_Stop();
        // While the vehicle is still rolling at kExitSpeed or faster, this branch just keeps its
        // input reset; he gets out on a later frame, when it has slowed enough.
        if (!riding && vehicle->magnitude() < kExitSpeed) {
            man->ExitVehicle();
        }
        return;
    }
    // At 12 the level is 1, at 20 it is 2 and at 40 it is 3. The comparisons are strict, so
    // exactly 15 still gives 1 and exactly 30 gives 2.
    const int level = distance > 30.0f ? 3 : (distance > 15.0f ? 2 : 1);
    DriveToPosition(target->transform.Position(), level, true);
}

// vehicles

float SC_Man_AI::VehicleYaw(const SC_Vehicle& vehicle, const SC_Man& driver)
{
    // The heading comes from the vehicle's steer axis if it has one, else from the driver's own
    // rotation.
    const engine::Object* axis = vehicle.bot_controller.steer_axis.Get();
    return axis != nullptr ? axis->transform.Rotation().EulerAngles().y
                           : driver.GetTransform().Rotation().EulerAngles().y;
}

// Works on its arguments alone. The stop timer is passed by reference because it has to survive
// from frame to frame with the caller, who must hand in the same variable each time.
void SC_Man_AI::SteerVehicle(const engine::Vector3& from, float yaw, SC_Vehicle& vehicle,
                             const engine::Vector3& position, int speed, int random_steer, bool use_stop_timer,
                             float& timer_stop_collider)
{
    const bool touched = StopSensor(vehicle);
    if (touched) {
        // The timer is refilled for as long as the sensor is touched and runs down to 0
        // afterwards, so braking outlasts the contact by kStopColliderTime.
        timer_stop_collider = kStopColliderTime;
    } else {
        timer_stop_collider = std::max(0.0f, timer_stop_collider - engine::Time::delta_time);
    }
    const bool braking = use_stop_timer ? timer_stop_collider > 0.0f : touched;
    ClassInput& input = *vehicle.move.input;
    const bool top = AtTopSpeed(vehicle);
    if (top && touched) {
        // At top speed with the sensor touched the goal is ignored and the vehicle swerves by
        // random_steer.
        input.axis.x = static_cast<float>(random_steer);
    } else {
        // Steering is proportional up to 30 degrees off course and full beyond. With the goal at
        // yaw 100 and the vehicle at 85, the difference of 15 gives 0.5; a difference of 45 would
        // give 1.5 and is cut to 1.
        input.axis.x = std::clamp(Functions::AngleSingle180(LookYaw(from, position) - yaw) / 30.0f, -1.0f, 1.0f);
    }
    // Throttle is cut while braking except at top speed, where the vehicle keeps full throttle and
    // relies on the swerve above.
    input.axis.z = braking && !top ? 0.0f : 1.0f;
    if (speed >= 0) {
        input.speed_level = speed;
    }
}

void SC_Man_AI::DriveToPosition(engine::Vector3 position, int speed, bool nav_mesh)
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (vehicle == nullptr) {
        return;
    }
    // Within 10 units the goal is steered to directly. Farther off, the path must be calculated
    // before GetNavMeshPosition is asked for the point to head for, which then replaces the
    // by-value goal.
    if (nav_mesh && engine::Vector3::Distance(ManPosition(), position) > 10.0f) {
        CalculateNavMeshPath(position);
        position = GetNavMeshPosition(position);
    }
    SteerVehicle(vehicle->GetTransform().Position(), VehicleYaw(*vehicle, *man), *vehicle, position, speed,
                 random_steer, true, timer_stop_collider);
}

void SC_Man_AI::Action_Drive_Stop()
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    // A passenger must not pass this test, or he would wipe the input of the man who drives.
    if (vehicle != nullptr && man->IsDriver()) {
        vehicle->move.input->Reset();
    }
}

void SC_Man_AI::Action_Go_To_Vehicle(SC_Vehicle* vehicle)
{
    SC_Man* man = script_man.Get();
    if (man == nullptr || vehicle == nullptr || man->InVehicle() || man->IsGettingVehicle()) {
        return;
    }
    if (engine::Vector3::Distance(ManPosition(), vehicle->GetTransform().Position()) < kGetVehicleDistance) {
        vehicle->Get(man, 0);
        // Finds the road node that Action_Drive starts from; without a vehicle_point that method
        // does nothing.
        FindNearVehiclePoint();
        return;
    }
    GoToTargetNavMesh(vehicle->GetTransform().Position(), 1, kGetVehicleDistance);
}

void SC_Man_AI::Action_Drive_To(const engine::Vector3& position, float stop_distance)
{
    const SC_Man* man = script_man.Get();
    if (man == nullptr || !man->IsDriver()) {
        return;
    }
    if (engine::Vector3::Distance(ManPosition(), position) > stop_distance) {
        DriveToPosition(position, 3, true);
    }
}

void SC_Man_AI::Action_Drive_To_Unit_And_Exit(SC_Unit* unit, float exit_distance)
{
    SC_Man* man = script_man.Get();
    SC_Vehicle* vehicle = man != nullptr ? man->GetVehicle() : nullptr;
    if (vehicle == nullptr || unit == nullptr || !man->IsDriver()) {
        return;
    }
    const SC_Man* other = dynamic_cast<const SC_Man*>(unit);
    const SC_Vehicle* other_vehicle = other != nullptr ? other->GetVehicle() : nullptr;
    // A man whose vehicle moves at 2 or faster is chased however near he is, because getting out
    // would leave the pursuer on foot behind him. A unit that is not an SC_Man does not count as
    // fleeing.
    const bool fleeing = other_vehicle != nullptr && other_vehicle->magnitude() >= 2.0f;
    const float distance = engine::Vector3::Distance(ManPosition(), unit->GetTransform().Position());
    if (fleeing || distance >= exit_distance) {
        DriveToPosition(unit->GetTransform().Position(), 3, true);
        return;
    }
    vehicle->move.input->Reset();
    // The input is reset on each call within range, and he gets out on the first one that finds
    // the vehicle slower than kExitSpeed.
    if (vehicle->magnitude() < kExitSpeed) {
        man->ExitVehicle();
    }
}

} // namespace TQ
