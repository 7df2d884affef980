#pragma once
// SC_Wagon: a vehicle with no drive of its own, pulled by harnessed horses. Each horse is tied to the wagon body by a
// joint and shares the wagon's input record, so the horses walk by the driver's controls and drag the wagon through
// their joints. The wagon keeps the horses' headings together, lets go of a horse or wheel whose joint broke, urges
// the horses when the driver pushes on at low speed, tips over beyond its fall angle and plays a movement sound. Its
// health and stamina are those of its horses. Per scene.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/joint.hpp"
#include "world/sc_harness.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

class SC_Wagon : public SC_Vehicle
{
    KV_COMPONENT(SC_Wagon, SC_Vehicle)

public:
    // seconds between two urgings of the horses
    static constexpr float kUrgeInterval = 7.0f;
    // how far the main camera must be before a let-go horse or a lost wheel is cleared away
    static constexpr int kGarbageDistance = 150;
    // degrees of read-back error below which a roll counts as exactly the fall angle
    static constexpr float kRollTolerance = 0.001f;

    // one harnessed horse
    class ClassHorse
    {
    public:
        // none once let go
        engine::Ref<SC_Horse> horse;
        // ties the horse to the wagon body; gone once it broke
        engine::Ref<engine::Joint> joint;
        // the wagon's points for the horse's harness straps
        std::vector<SC_Harness::ClassPoint> harness_points;

        KV_FIELDS(ClassHorse, horse, joint, harness_points)

        // the joint is gone or broke
        bool JointGone() const;
        // lets the horse go: the joint goes, the harness comes off, the horse gets an input of its own
        void Disconnect();
    };

    class ClassWheel
    {
    public:
        enum class EnumCondition : int
        {
            Normal = 0,
            Broken = 1,
            Detach = 2,
        };

        engine::Ref<engine::Object> wheel;
        engine::Ref<engine::Joint> joint;
        EnumCondition condition = EnumCondition::Normal;

        KV_FIELDS(ClassWheel, wheel, joint, condition)
    };

    class ClassSounds
    {
    public:
        SC_Vehicle::ClassSoundMove sound_move;

        KV_FIELDS(ClassSounds, sound_move)
    };

    std::vector<ClassHorse> horses;
    std::vector<ClassWheel> wheels;
    ClassSounds sounds;
    // rest places of the reins while nobody drives
    engine::Ref<engine::Object> rein_point_l;
    engine::Ref<engine::Object> rein_point_r;
    // the leading horse, whose heading the others follow
    engine::Ref<SC_Horse> current_horse;
    // seconds until the driver may urge again
    float timer_horse_urge = 0.0f;

    KV_FIELDS_DERIVED(SC_Wagon, SC_Vehicle, horses, wheels, sounds, rein_point_l, rein_point_r)

    // life cycle
    void Start() override;
    void OnUpdateVehicle() override;

    // the vehicle's operations
    void Viewport() override;
    void Destroy() override;
    void SetDriveablePlace(SC_Man* man) override;
    void Fall() override;
    int GetHealth() const override;
    int GetHealthMax() const override;
    int GetStamina() const override;
    int GetStaminaMax() const override;
    bool CanMove() const override;

    // the horse's harness: its own field, else the component beside it
    static SC_Harness* HarnessOf(const SC_Horse& horse);

private:
    void UpdateHorses();
    void UpdateWheels();
    void UpdateUrge();
};

} // namespace TQ
