#pragma once
// SC_Animal_4L: the four-legged animal. It moves its rigid body by its control input (written by the wildlife brain,
// the player's horse follower, a rider or a wagon): two ground rays, eased throttle, steering and speed, a speed
// level capped by stamina and water, the body tilted with the slope, stamina spent and restored, the animator
// driven and footsteps heard and seen. Per scene.

#include <array>
#include <vector>

#include "core/class_stamina.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_animal_foot.hpp"
#include "world/sc_harness.hpp"

namespace TQ {

class SC_Animal_4L : public SC_Animal
{
    KV_COMPONENT(SC_Animal_4L, SC_Animal)

public:
    // the ground rays reach this far below the ray points beyond height
    static constexpr float kRayExtra = 0.3f;
    // a ray point that stays within this distance of the last cast, pointing the same way, keeps that cast's hit on
    // static ground for up to kRayReuse physics steps in a row (an animal standing still casts every few steps)
    static constexpr float kRayStill = 1e-3f;
    static constexpr int kRayReuse = 3;
    // seconds without ground before the animal falls
    static constexpr float kFallTime = 0.1f;
    // landing after a fall keeps a tenth of the velocity
    static constexpr float kLandingDivisor = 10.0f;
    // the body follows the ground height at most this fast (units per second)
    static constexpr float kGroundFollow = 5.0f;
    // the ground height difference given when only one ray hits
    static constexpr float kOneRayDelta = 0.5f;
    // easing shares of mobility: throttle and speed
    static constexpr float kThrottleEase = 0.1f;
    static constexpr float kSpeedEase = 0.05f;
    // the body tilt: degrees per unit of height difference and the turn rate (degrees per second)
    static constexpr float kTiltDegrees = -45.0f;
    static constexpr float kTiltRate = 50.0f;
    // stamina: a level gained per this much stamina
    static constexpr int kStaminaPerLevel = 25;
    // animator damping
    static constexpr float kDampTime = 0.3f;
    // footsteps: range, and the dust ray
    static constexpr int kStepRange = 30;
    static constexpr float kDustRayLift = 0.1f;
    static constexpr float kDustRayLength = 0.2f;
    static constexpr float kDustLift = 0.01f;
    static constexpr int kDustParticle = 10;
    // a foot's touch of the ground and the walk cycle's event report the same footfall: one step per leg within
    // this many seconds (a gallop's stride is longer)
    static constexpr float kStepRepeat = 0.2f;

    enum class EnumCondition : int
    {
        normal = 0,
        fall = 1,
    };

    // one foot
    class ClassLeg
    {
    public:
        engine::Ref<SC_Animal_Foot> scr_foot;
        // which ground hit, 0 front or 1 back, gives the surface under this foot
        int ray_cast = 0;

        KV_FIELDS(ClassLeg, scr_foot, ray_cast)
    };

    // the feet by leg index: 0 front left, 1 front right, 2 back left, 3 back right
    std::vector<ClassLeg> legs;
    ClassStamina stamina;
    // reins and harness points of a horse
    engine::Ref<SC_Harness> harness;
    engine::Ref<engine::Object> ray_forward_point;
    engine::Ref<engine::Object> ray_back_point;
    // eased inputs, -1 .. 1
    float throttle_current = 0.0f;
    float steer_current = 0.0f;
    // the rays hit ground in the last physics step
    bool hit_forward = false;
    bool hit_back = false;
    // [0] front hit, [1] back hit
    std::array<engine::RaycastHit, 2> ray_cast;
    EnumCondition condition = EnumCondition::normal;
    // ray length minus 0.3
    float height = 1.5f;
    engine::Vector3 move_velocity_forward;
    // the horizontal velocity to impose: forward * move_speed
    engine::Vector3 move_velocity_force;
    // local velocity divided by the base speed
    engine::Vector3 direction_anim;
    engine::Vector3 move_velocity;
    // ground height under the animal and front minus back ground height
    float position_y = 0.0f;
    float height_delta = 0.0f;
    // seconds without ground
    float fall_timer = 0.0f;
    // eased signed forward speed
    float move_speed = 0.0f;

    KV_FIELDS_DERIVED(SC_Animal_4L, SC_Animal, legs, stamina, harness, ray_forward_point, ray_back_point, height)

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void RestoreStamina(int value) override;
    void Step(int leg) override;
    void RagDoll(bool activate) override;

    void Grounded(bool value, bool set);
    void SetCondition(EnumCondition value);
    // the speed level after the stamina and water caps
    int ClampSpeed() const;
    // the body's velocity with y set to 0
    engine::Vector3 GetVelocity() const;
    void LoadLegs();
    void ActivateLegs(bool value);

private:
    // where a ground ray was last cast from, and how many steps in a row its hit has been kept since
    struct RayCast
    {
        engine::Vector3 origin;
        engine::Vector3 direction;
        float length = 0.0f;
        int kept = 0;
        bool cast = false;
    };

    void CastRay(const engine::Object* point, engine::RaycastHit& hit, bool& flag, RayCast& last);
    void UpdateGround();
    void UpdateMovement(float delta);
    void StepDust(const engine::Transform& foot) const;

    // the time of each leg's last step
    std::vector<float> last_step_;
    // [0] front ray, [1] back ray
    std::array<RayCast, 2> last_cast_;
};

} // namespace TQ
