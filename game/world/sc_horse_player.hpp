#pragma once
// SC_Horse_Player: the follower the player controller puts on the player's own horse. Called, it walks the horse
// to the player's man over the navigation mesh, its gait chosen by the distance, and stops within 10 m or while
// someone rides it. Per scene.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "world/sc_animal.hpp"

namespace engine {
class NavMeshPath;
}

namespace TQ {

class SC_Vehicle;

class SC_Horse_Player : public engine::Component
{
    KV_COMPONENT(SC_Horse_Player, engine::Component)

public:
    // a gait per 10 m of distance, up to level 4
    static constexpr float kDistancePerLevel = 10.0f;
    static constexpr int kMaxLevel = 4;
    // off the heading by more than this the horse keeps level 0, by more than kNoThrottleAngle it only turns
    static constexpr float kSlowAngle = 45.0f;
    static constexpr float kNoThrottleAngle = 90.0f;
    static constexpr float kSteerAngle = 30.0f;
    // the horse stops at this share of the arrival distance
    static constexpr float kStopShare = 0.8f;
    // vertical differences count half
    static constexpr float kVerticalWeight = 0.5f;
    // a path is computed again when the target moved farther; a corner closer than this is passed
    static constexpr float kRepathDistance = 1.0f;
    static constexpr float kCornerReached = 1.0f;
    // the mesh search around both ends: 1 .. 5 m in steps of 1, on area mask 1
    static constexpr float kSampleMin = 1.0f;
    static constexpr float kSampleMax = 5.0f;
    static constexpr float kSampleStep = 1.0f;
    static constexpr int kAreaMask = 1;

    // the horse's animal, whose life the HUD tests
    engine::Ref<SC_Animal> script_animal;
    // the saddle of the same object
    engine::Ref<SC_Vehicle> script_vehicle;
    // where to walk; none when idle
    engine::Ref<engine::Object> target;
    // the current path; set only when it has more than one corner
    std::shared_ptr<engine::NavMeshPath> nav_mash_path;
    int nav_mash_point = 0;
    // the target position for which the path was computed
    engine::Vector3 nav_mash_position;
    // arrival distance
    float go_to_player_distance = 10.0f;

    void Awake() override;
    void Update() override;

    // the horse walks to the player's man
    void GoToPlayer();
    void ResetTarget();
    SC_Animal* GetScriptAnimal() const { return script_animal.Get(); }

    static float TargetDistance(const engine::Vector3& from, const engine::Vector3& to, float vertical_multiplier);
    static int GetDistanceSpeedLevel(float distance);
    static int ClampSpeedLevelAngle(int level, float angle);
    static float ClampThrotleAngle(float throttle, float angle);

private:
    void Walk(SC_Animal& horse, const engine::Vector3& goal, int level, float stop_distance);
    void ComputePath(const engine::Vector3& from, const engine::Vector3& goal);
};

} // namespace TQ
