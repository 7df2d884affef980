#pragma once
// SC_Vehicle: everything a man can sit in (traffic vehicles, owned vehicles, the ridden horse, a wagon). It has no
// locomotion of its own: it owns the seats, the entry points through which men get in and out (each with its use
// trigger), the one driver seat, the control input the driver writes and whatever moves the vehicle reads, and the
// owner. Per scene.

#include <string>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/class_move.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace engine {
class Rigidbody;
}

namespace TQ {

class SC_Use_Trigger;

enum class EnumTrafficUnit : int
{
    Man = 0,
    BigVehicle = 1,
    SmallVehicle = 2,
};

class SC_Vehicle : public engine::Component
{
    KV_COMPONENT(SC_Vehicle, engine::Component)
    KV_METHODS(KV_METHOD_AS(StartUse, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)),
               KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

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

    engine::Ref<engine::Rigidbody> rigid_body;
    // the man who last took the driver seat
    engine::Ref<SC_Man> owner;
    int health = 1000;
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
    int health_max = 1000;
    engine::Vector3 velocity;
    engine::Vector3 velocity_local;
    // its box (width, height, length) for the free-point test of a spawn
    engine::Vector3 size = engine::Vector3(2.0f, 3.0f, 7.0f);

    KV_FIELDS(SC_Vehicle, health, size, traffic_unit, cameras, places, door_places, move, health_max)

    // life cycle; the creation hook and the frame are replaced by the ridden horse
    void Awake() override;
    void Update() override;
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

    // traffic (sc_vehicle_traffic.cpp)
    // every seated man leaves the traffic (his witnessed crimes count as solved)
    void OutsideTraffic();
    // in_traffic becomes true that many seconds later
    void InTrafficTime(float time);
    // a random variant of the vehicle's own material variations, when it has them
    void RandomColor();
    // declared ahead: the cargo decoration comes with the cargo code
    void CreateCargo() {}

private:
    engine::Routine TrafficTimer(float time);
    // one warning naming the vehicle and the index; answers false
    bool WarnIndex(std::string_view what, int index) const;
};

} // namespace TQ
