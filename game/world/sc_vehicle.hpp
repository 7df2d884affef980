#pragma once
// SC_Vehicle: everything a man can sit in (traffic vehicles, owned vehicles, the ridden horse, a wagon). It has no
// locomotion of its own: it owns the seats, the entry points through which men get in and out (each with its use
// trigger), the one driver seat, the control input the driver writes and whatever moves the vehicle reads, and the
// owner and the theft crime, the baggage and cargo slots, an optional cargo decoration, and the flags the population
// manager reads (in traffic, dead, fallen). Per scene.

#include <string>
#include <vector>

#include "characters/class_wanted.hpp"
#include "characters/i_viewport.hpp"
#include "characters/sc_man.hpp"
#include "core/class_move.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/physics/collider.hpp"
#include "world/class_use.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_trigger.hpp"

namespace engine {
class Rigidbody;
}

namespace TQ {

class SC_Use_Trigger;
class SC_Vehicle_Cargo;

enum class EnumTrafficUnit : int
{
    Man = 0,
    BigVehicle = 1,
    SmallVehicle = 2,
};

class SC_Vehicle : public engine::Component, public IViewport
{
    KV_COMPONENT(SC_Vehicle, engine::Component)
    KV_METHODS(KV_METHOD_AS(StartUse, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)),
               KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(ViewportInvoke))

public:
    static constexpr const char* kLogPlayerIn = "SC_Vehicle: player in ";
    static constexpr const char* kLogPlayerOut = "SC_Vehicle: player out ";

    // inverse-kinematics goals of the seated man's hands and feet
    class ClassPlaceIK
    {
    public:
        engine::Ref<engine::Object> hand_l, hand_r, foot_l, foot_r;

        KV_FIELDS(ClassPlaceIK, hand_l, hand_r, foot_l, foot_r)
    };

    // one seat
    class ClassPlace
    {
    public:
        // the driver seat
        bool driveable = false;
        // where the seated man is held
        engine::Ref<engine::Object> point;
        ClassPlaceIK IK;
        // the seated animation
        SC_Man::EnumAnim anim = SC_Man::EnumAnim::none;
        // the occupant; none when free
        engine::Ref<SC_Man> man;

        KV_FIELDS(ClassPlace, driveable, point, IK, anim)
    };

    // one entry point; entry 0 is also the exit
    class ClassDoorPlace
    {
    public:
        // the seat this entry leads to
        int place = 0;
        // in the occupant's own axes: where a man pulled out through this entry is thrown
        engine::Vector3 force_exit_direction;
        engine::Ref<SC_Use_Trigger> trigger;

        KV_FIELDS(ClassDoorPlace, place, force_exit_direction, trigger)
    };

    // a movement sound whose volume and pitch follow a speed
    class ClassSoundMove
    {
    public:
        engine::Ref<engine::AudioSource> audio_source;
        // at or below this speed the sound stops
        float speed_min = 0.1f;
        float volume_multiplier = 0.1f;
        float pich_multiplier = 0.1f;
        float volume_min = 0.5f;
        float volume_max = 1.0f;
        float pich_min = 0.5f;
        float pich_max = 1.5f;

        KV_FIELDS(ClassSoundMove, audio_source, speed_min, volume_multiplier, pich_multiplier, volume_min, volume_max,
                  pich_min, pich_max)

        void Play(float speed) const;
    };

    // where the cargo decoration is attached
    class ClassPoints
    {
    public:
        engine::Ref<engine::Object> cargo_point;

        KV_FIELDS(ClassPoints, cargo_point)
    };

    // collider pairs that must not collide: each of the first list with each of the second
    class ClassPhysics
    {
    public:
        std::vector<engine::Ref<engine::Collider>> ignore_colliders_from;
        std::vector<engine::Ref<engine::Collider>> ignore_colliders_to;

        KV_FIELDS(ClassPhysics, ignore_colliders_from, ignore_colliders_to)
    };

    // the layer the preview stages render
    static constexpr int kPreviewLayer = 23;

    // what a brain driver reads of the vehicle
    class ClassBotController
    {
    public:
        // radius within which a road node counts as reached, metres
        float point_distance = 5.0f;
        // the front sensor: something inside makes the driver brake or swerve
        engine::Ref<SC_Trigger> stop_trigger;
        // its yaw is the vehicle's heading when set
        engine::Ref<engine::Object> steer_axis;

        KV_FIELDS(ClassBotController, point_distance, stop_trigger, steer_axis)
    };

    engine::Ref<engine::Rigidbody> rigid_body;
    // the man who last took the driver seat; the victim of a theft
    engine::Ref<SC_Man> owner;
    int health = 1000;
    // roll in degrees beyond which a wagon tips over
    int fall_angle = 45;
    // the crime of a player taking the driver seat of another man's vehicle
    ClassWanted::EnumCrimeType theft_crime_type = ClassWanted::EnumCrimeType::Vehicle_Theft;
    ClassPhysics physics;
    ClassPoints points;
    // the baggage (saddlebag) inventory object and the cargo slots; none when the vehicle has none
    engine::Ref<SC_Inventory> baggage;
    engine::Ref<SC_Cargo> cargo;
    // catalogue indices in collection Props of the cargo decorations a traffic vehicle may carry
    std::vector<int> cargo_variations;
    // the cargo decoration made by CreateCargo
    engine::Ref<SC_Vehicle_Cargo> cargo_group;
    // the catalogue Vehicle index it was created from
    int library_index = -1;
    EnumTrafficUnit traffic_unit = EnumTrafficUnit::Man;
    // the camera modes of the rig used while a man sits in it
    std::vector<int> cameras;
    std::vector<ClassPlace> places;
    std::vector<ClassDoorPlace> door_places;
    // the speed levels and the input of the vehicle; the driver writes the input
    ClassMove move;
    // index of the driver seat in places; -1 when no seat is driveable
    int driveable_place = -1;
    bool dead = false;
    bool fall = false;
    bool in_traffic = false;
    // this object is a still preview copy
    bool viewport = false;
    int health_max = 1000;
    engine::Vector3 velocity;
    engine::Vector3 velocity_local;
    // its box (width, height, length) for the free-point test of a spawn
    engine::Vector3 size = engine::Vector3(2.0f, 3.0f, 7.0f);
    ClassBotController bot_controller;

    KV_FIELDS(SC_Vehicle, health, fall_angle, theft_crime_type, size, traffic_unit, cameras, places, door_places,
              physics, points, move, baggage, cargo, cargo_variations, health_max, bot_controller)

    // life cycle; the creation hook and the frame are replaced by the ridden horse
    void Awake() override;
    // registers with the hub and sets the ignored collider pairs
    void Start() override;
    void Update() override;
    // leaves the hub's registry however the object goes
    void OnDestroy() override;
    virtual void OnAwakeVehicle();
    virtual void OnUpdateVehicle();

    // queries
    // the seat, resp. entry, at the index clamped into the list; null for an empty list
    ClassPlace* GetPlace(int index);
    ClassDoorPlace* GetDoorPlace(int index);
    ClassDoorPlace* GetOutDoorPlace() { return GetDoorPlace(0); }
    bool HasPlace(int index) const { return index >= 0 && index < static_cast<int>(places.size()); }
    bool HasDoorPlace(int index) const { return index >= 0 && index < static_cast<int>(door_places.size()); }
    float magnitude() const;
    bool IsAlive() const { return !dead; }
    bool IsFall() const { return fall; }
    bool HaveMans() const;
    bool IsEmpty() const { return !HaveMans(); }
    bool HaveDriver() const { return GetDriver() != nullptr; }
    virtual SC_Man* GetDriver() const;
    virtual int GetHealth() const { return health; }
    virtual int GetHealthMax() const { return health_max; }
    virtual int GetStamina() const { return 100; }
    virtual int GetStaminaMax() const { return 100; }
    virtual bool CanMove() const { return true; }
    // speed of the rigid body (0 without one)
    float GetSpeed() const { return magnitude(); }
    // the cargo slots' state; false and 0 without cargo
    bool IsCargoFull() const;
    bool IsCargoEmpty() const;
    int GetCargoCount() const;
    bool HasCargoGroup() const;
    // the seat index the man sits in, -1 when he does not
    int PlaceOf(const SC_Man* man) const;
    // the use record of an entry's usable component; null without one
    ClassUse* DoorUse(int door_index) const;

    // use handlers: the start event reads the index as an entry, the use event as a seat
    void StartUse(ClassUse* use, int index, SC_Man* man, ClassUse::EnumState state);
    void Use(ClassUse* use, int index, SC_Man* man, ClassUse::EnumState state);
    // a non-player man gets in through an entry without the use framework (forced)
    void Get(SC_Man* man, int door_place);
    // seats, replaces or removes a seat's man; false when another man holds it and force is off
    bool SetMan(int place, SC_Man* man, bool force);
    // the driver seat changed hands
    virtual void SetDriveablePlace(SC_Man* man);
    void Death();
    void ActivateTriggers(bool value);
    // every seated man and the vehicle itself go
    virtual void Destroy();
    // the vehicle tipped over: the driver reacts, the cargo falls, the entries close; once per vehicle
    virtual void Fall();
    // accepted and without effect
    void DestroyTime(float time) { (void)time; }
    // a random cargo decoration of cargo_variations at the cargo point, when there is none yet
    void CreateCargo();
    // shows or hides the baggage object; fills the baggage inventory
    void ActivateBaggage(bool activate);
    void LoadBaggage(std::shared_ptr<ClassInventory::Items> items);
    // the still preview copy: no collider, network view or joint, kinematic bodies on the preview layer; the vehicle
    // component itself goes in the next frame (ViewportInvoke)
    void Viewport() override;
    void ViewportInvoke();

    // traffic (sc_vehicle_traffic.cpp)
    // every seated man leaves the traffic (his witnessed crimes count as solved)
    void OutsideTraffic();
    // in_traffic becomes true that many seconds later
    void InTrafficTime(float time);
    // a random variant of the vehicle's own material variations, when it has them
    void RandomColor();

private:
    engine::Routine TrafficTimer(float time);
    // one warning naming the vehicle and the index; answers false
    bool WarnIndex(std::string_view what, int index) const;
};

} // namespace TQ
