#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"

namespace TQ {

void SC_Vehicle::Awake()
{
    OnAwakeVehicle();
}

void SC_Vehicle::OnAwakeVehicle()
{
    if (rigid_body.Get() == nullptr) {
        rigid_body = GetComponent<engine::Rigidbody>();
    }
    // every driveable seat in turn: the last one is the driver seat
    driveable_place = -1;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].driveable) {
            driveable_place = static_cast<int>(i);
        }
    }
}

void SC_Vehicle::Update()
{
    OnUpdateVehicle();
}

void SC_Vehicle::OnUpdateVehicle()
{
    const engine::Rigidbody* body = rigid_body.Get();
    velocity = body != nullptr ? body->Velocity() : engine::Vector3::zero;
    velocity_local = GetTransform().InverseTransformDirection(velocity);
}

SC_Vehicle::ClassPlace* SC_Vehicle::GetPlace(int index)
{
    if (places.empty()) {
        return nullptr;
    }
    return &places[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(places.size()) - 1))];
}

SC_Vehicle::ClassDoorPlace* SC_Vehicle::GetDoorPlace(int index)
{
    if (door_places.empty()) {
        return nullptr;
    }
    return &door_places[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(door_places.size()) - 1))];
}

float SC_Vehicle::magnitude() const
{
    const engine::Rigidbody* body = rigid_body.Get();
    return body != nullptr ? body->Velocity().Magnitude() : 0.0f;
}

bool SC_Vehicle::HaveMans() const
{
    return std::any_of(places.begin(), places.end(), [](const ClassPlace& p) { return p.man.Get() != nullptr; });
}

SC_Man* SC_Vehicle::GetDriver() const
{
    return HasPlace(driveable_place) ? places[static_cast<std::size_t>(driveable_place)].man.Get() : nullptr;
}

int SC_Vehicle::PlaceOf(const SC_Man* man) const
{
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (man != nullptr && places[i].man.Get() == man) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ClassUse* SC_Vehicle::DoorUse(int door_index) const
{
    if (!HasDoorPlace(door_index)) {
        return nullptr;
    }
    const SC_Use_Trigger* trigger = door_places[static_cast<std::size_t>(door_index)].trigger.Get();
    SC_Use_Object* object = trigger != nullptr ? trigger->use_object.Get() : nullptr;
    return object != nullptr ? &object->use : nullptr;
}

bool SC_Vehicle::WarnIndex(std::string_view what, int index) const
{
    engine::Log::Warning("SC_Vehicle '" + GetObject().Name() + "': " + std::string(what) + " " + std::to_string(index) +
                         " is outside its list; nothing happens");
    return false;
}

void SC_Vehicle::StartUse(ClassUse* use, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)use, (void)state;
    if (dead || fall || man == nullptr) {
        return;
    }
    if (!HasDoorPlace(index)) {
        WarnIndex("entry", index);
        return;
    }
    const ClassDoorPlace& door = door_places[static_cast<std::size_t>(index)];
    if (!HasPlace(door.place)) {
        WarnIndex("seat", door.place);
        return;
    }
    man->GettingVehicle(this, door.place, index);
}

void SC_Vehicle::Use(ClassUse* use, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)use, (void)state;
    if (dead || fall) {
        return;
    }
    if (!HasPlace(index)) {
        WarnIndex("seat", index);
        return;
    }
    // a man seated here leaves his own seat through any exit (entry 0 leads to seat 0 only)
    if (const int seated = PlaceOf(man); seated >= 0) {
        SetMan(seated, man, false);
        return;
    }
    if (!SetMan(index, man, false) && man != nullptr) {
        man->CancelGettingVehicle();
    }
}

void SC_Vehicle::Get(SC_Man* man, int door_place)
{
    if (dead || fall) {
        return;
    }
    if (!HasDoorPlace(door_place)) {
        WarnIndex("entry", door_place);
        return;
    }
    const SC_Use_Trigger* trigger = door_places[static_cast<std::size_t>(door_place)].trigger.Get();
    if (trigger != nullptr && trigger->GetObject().GetComponent<SC_Use>() != nullptr) {
        SetMan(trigger->index, man, true);
    }
}

bool SC_Vehicle::SetMan(int place, SC_Man* man, bool force)
{
    if (!HasPlace(place)) {
        return WarnIndex("seat", place);
    }
    ClassPlace& seat = places[static_cast<std::size_t>(place)];
    SC_Man* occupant = seat.man.Get();
    if (occupant != nullptr && man != nullptr && occupant != man && !force) {
        return false;
    }
    if (occupant != nullptr) {
        seat.man = nullptr;
        occupant->UseVehicle(nullptr, -1);
        if (seat.driveable) {
            move.input->Reset();
        }
        if (occupant->player) {
            engine::Log::Info(std::string(kLogPlayerOut) + GetObject().Name() + " seat " + std::to_string(place));
        }
    }
    if (man != nullptr && man != occupant) {
        seat.man = man;
        man->UseVehicle(this, place);
        man->Action(SC_Man::EnumAction::use_vehicle, false);
        if (man->player) {
            engine::Log::Info(std::string(kLogPlayerIn) + GetObject().Name() + " seat " + std::to_string(place));
        }
    }
    if (seat.driveable) {
        SetDriveablePlace(seat.man.Get());
    }
    return true;
}

void SC_Vehicle::SetDriveablePlace(SC_Man* man)
{
    // the theft of another man's vehicle comes with the crimes; the new driver becomes the owner
    if (man != nullptr) {
        owner = man;
    }
}

void SC_Vehicle::Death()
{
    health = 0;
    dead = true;
    for (ClassPlace& seat : places) {
        if (SC_Man* man = seat.man.Get()) {
            man->RagDoll(true);
        }
    }
    ActivateTriggers(false);
}

void SC_Vehicle::ActivateTriggers(bool value)
{
    for (ClassDoorPlace& door : door_places) {
        if (SC_Use_Trigger* trigger = door.trigger.Get()) {
            trigger->Activate(value);
        }
    }
}

} // namespace TQ
