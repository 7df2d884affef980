/*
 * Keeps the seats of a vehicle and moves men in and out of them. StartUse turns an entry into a
 * seat and passes both to the man; Use then seats him or lets him out, and Get seats a man by
 * force without those events. Use and Get end in SetMan, where the seat, the man, the driver's
 * input and the ownership change together. Death and Fall set flags that make StartUse, Use and
 * Get refuse, and they hide the entry triggers. Start and OnDestroy keep the vehicle's place in
 * the game's registry.
 */
#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/net/network_view.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/player.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle_cargo.hpp"

namespace TQ {

namespace {

// the driver of a vehicle that tipped over is irritated within this distance
constexpr float kFallIrritatedDistance = 10.0f;

// the layer of the object and of every descendant, active or not
void SetLayerAll(engine::Transform& node, int layer)
{
    node.GetObject().SetLayer(layer);
    for (engine::Transform* child : Functions::GetChilds(node)) {
        SetLayerAll(*child, layer);
    }
}

} // namespace

void SC_Vehicle::Awake()
{
    OnAwakeVehicle();
}

void SC_Vehicle::OnAwakeVehicle()
{
    // A body that is already set is kept; otherwise the one on this object is taken.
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

void SC_Vehicle::Start()
{
    if (Game* game = Game::Instance.Get()) {
        game->AddVehicle(this);
    }
    // References that resolve to null are dropped here, so IgnoreColliders is handed only existing
    // colliders.
    const auto live = [](const std::vector<engine::Ref<engine::Collider>>& list) {
        std::vector<engine::Collider*> colliders;
        for (const engine::Ref<engine::Collider>& collider : list) {
            if (collider.Get() != nullptr) {
                colliders.push_back(collider.Get());
            }
        }
        return colliders;
    };
    Functions::IgnoreColliders(live(physics.ignore_colliders_from), live(physics.ignore_colliders_to));
}

void SC_Vehicle::OnDestroy()
{
    if (Game* game = Game::Instance.Get()) {
        game->RemoveVehicle(this);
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
    // The world velocity is turned into the vehicle's own axes. SC_Wagon reads the z part as the
    // speed along the vehicle for its movement sound and for urging the horses.
    velocity_local = GetTransform().InverseTransformDirection(velocity);
}

SC_Vehicle::ClassPlace* SC_Vehicle::GetPlace(int index)
{
    // An empty list has to be turned away first: the upper bound below would be -1, under the
    // lower bound 0, and std::clamp is undefined then. Otherwise an answer always comes back: with
    // two seats, index 5 gives the second and -1 the first. Code that must reject a wrong index
    // asks HasPlace instead.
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
    // HasPlace also turns away the -1 of a vehicle without a driveable seat, which would become a
    // huge index after the cast.
    return HasPlace(driveable_place) ? places[static_cast<std::size_t>(driveable_place)].man.Get() : nullptr;
}

int SC_Vehicle::PlaceOf(const SC_Man* man) const
{
    for (std::size_t i = 0; i < places.size(); ++i) {
        // A free seat holds null too, so without the null test a null man would be found in the
        // first free seat.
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
    // The pointer leads into the use object itself, so it is good only while that object lives.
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
    // Nobody is seated here. The entry is only translated: entry 1 with place 0 tells the man to
    // go for seat 0 through entry 1. Both indices are checked, because the place comes from the
    // vehicle's data and may lie outside the seats.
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
        // Passing SetMan the man who already holds the seat empties it and seats nobody, which is
        // how he gets out.
        SetMan(seated, man, false);
        return;
    }
    // The index was checked above, so SetMan fails here only when another man holds the seat; the
    // newcomer then has to give up getting in.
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
        // The seat comes from the trigger's index, not from the entry's place that StartUse uses,
        // so the two may differ for one entry. Force puts out another man who sits there.
        SetMan(trigger->index, man, true);
    }
}

// Works in two steps: the present occupant is put out, then the new man is seated if he is someone
// else. A null man therefore just empties the seat, and so does the occupant himself. Without
// force, a seat held by another man is refused before anything changes.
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
        // The seat is freed before the man is told, so anything he asks of the vehicle from
        // UseVehicle already finds it empty.
        seat.man = nullptr;
        occupant->UseVehicle(nullptr, -1);
        if (seat.driveable) {
            // The input belongs to the vehicle, not to the man, so the last driver's commands
            // would otherwise stay in force on an empty driver seat.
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
            // only the player's own vehicle keeps what goes into its baggage (in his saved record); another's
            // baggage stays hidden, so nothing is put where it would be lost with the vehicle
            const Player* controller = Player::Instance.Get();
            if (controller != nullptr && controller->vehicle.Get() == this) {
                ActivateBaggage(true);
            }
            engine::Log::Info(std::string(kLogPlayerIn) + GetObject().Name() + " seat " + std::to_string(place));
        }
    }
    // This also runs with null after the driver has left. The base version ignores that, but
    // SC_Wagon uses it to take the reins back from his hands.
    if (seat.driveable) {
        SetDriveablePlace(seat.man.Get());
    }
    return true;
}

void SC_Vehicle::SetDriveablePlace(SC_Man* man)
{
    // Returning here leaves the owner unchanged when the seat empties, so a parked vehicle still
    // has a victim if the player takes it.
    if (man == nullptr) {
        return;
    }
    // the player taking another man's vehicle steals it, and its owner turns on him
    SC_Man* former = owner.Get();
    if (man->player && former != nullptr && former != man) {
        if (Game* game = Game::Instance.Get()) {
            game->wanted.Crime(theft_crime_type, former, man, GetTransform().Position(), true);
        }
        former->SetEnemyTarget(man);
    }
    owner = man;
}

void SC_Vehicle::Death()
{
    health = 0;
    // The flag is set before the men go limp, so StartUse, Use and Get already refuse while that
    // happens.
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

void SC_Vehicle::Destroy()
{
    for (ClassPlace& seat : places) {
        if (SC_Man* man = seat.man.Get()) {
            man->Destroy();
        }
    }
    // OnDestroy removes the vehicle as well when the object goes, so RemoveVehicle has to bear a
    // second call for the same vehicle.
    if (Game* game = Game::Instance.Get()) {
        game->RemoveVehicle(this);
    }
    Game::DestroyObject(&GetObject());
}

void SC_Vehicle::ClassSoundMove::Play(float speed) const
{
    engine::AudioSource* source = audio_source.Get();
    if (source == nullptr) {
        return;
    }
    if (speed > speed_min) {
        if (!source->IsPlaying()) {
            source->Play();
        }
    } else if (source->IsPlaying()) {
        source->Stop();
    }
    if (source->IsPlaying()) {
        // The upper bounds are raised to the lower ones because std::clamp needs them in order.
        // With the default values, speed 8 gives volume and pitch 0.8, speed 2 gives 0.2 raised to
        // 0.5, and speed 20 gives 2.0 cut to volume 1.0 and pitch 1.5.
        source->volume = std::clamp(volume_multiplier * speed, volume_min, std::max(volume_min, volume_max));
        source->pitch = std::clamp(pich_multiplier * speed, pich_min, std::max(pich_min, pich_max));
    }
}

// cargo and baggage

bool SC_Vehicle::IsCargoFull() const
{
    const SC_Cargo* slots = cargo.Get();
    return slots != nullptr && slots->cargo.IsFull();
}

bool SC_Vehicle::IsCargoEmpty() const
{
    const SC_Cargo* slots = cargo.Get();
    // A vehicle without cargo slots answers false here as well, so "not empty" does not prove that
    // something is loaded; GetCargoCount gives 0 in both cases.
    return slots != nullptr && slots->cargo.IsEmpty();
}

int SC_Vehicle::GetCargoCount() const
{
    const SC_Cargo* slots = cargo.Get();
    return slots != nullptr ? slots->cargo.GetFullCount() : 0;
}

bool SC_Vehicle::HasCargoGroup() const
{
    return cargo_group.Get() != nullptr;
}

void SC_Vehicle::ActivateBaggage(bool activate)
{
    if (SC_Inventory* bag = baggage.Get()) {
        bag->GetObject().SetActive(activate);
    }
}

void SC_Vehicle::LoadBaggage(std::shared_ptr<ClassInventory::Items> items)
{
    if (SC_Inventory* bag = baggage.Get()) {
        bag->inventory.Load(std::move(items));
    }
}

void SC_Vehicle::CreateCargo()
{
    engine::Object* point = points.cargo_point.Get();
    if (cargo_variations.empty() || cargo_group.Get() != nullptr || point == nullptr) {
        return;
    }
    // The pick is used as an index without a check, so this relies on Range leaving out its upper
    // bound: three variations must give 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(cargo_variations.size()));
    const int index = cargo_variations[static_cast<std::size_t>(pick)];
    const PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Props, index);
    engine::Object* decoration = prefab != nullptr ? engine::Instantiate(*prefab) : nullptr;
    if (decoration == nullptr) {
        engine::Log::Warning("SC_Vehicle '" + GetObject().Name() + "': cargo decoration Props " +
                             std::to_string(index) + " has no template");
        return;
    }
    SC_Vehicle_Cargo* group = decoration->GetComponent<SC_Vehicle_Cargo>();
    if (group == nullptr) {
        engine::Log::Warning("SC_Vehicle '" + GetObject().Name() + "': cargo decoration Props " +
                             std::to_string(index) + " carries no SC_Vehicle_Cargo");
        // Fall drops the load through SC_Vehicle_Cargo, so a decoration without it is of no use;
        // it is already in the scene and must be removed again.
        engine::Destroy(decoration);
        return;
    }
    cargo_group = group;
    Functions::SetParent(decoration->transform, &point->transform);
}

// life

void SC_Vehicle::Fall()
{
    if (fall) {
        return;
    }
    // Set before the reactions below, so a second call made from one of them returns at once.
    fall = true;
    if (SC_Man* driver = GetDriver()) {
        driver->Interaction(SC_Man::EnumInteraction::Irritated, nullptr, kFallIrritatedDistance);
    }
    if (SC_Vehicle_Cargo* group = cargo_group.Get()) {
        group->PhysicsOn();
    }
    if (SC_Inventory* bag = baggage.Get()) {
        if (SC_Cargo* slots = bag->GetComponent<SC_Cargo>()) {
            slots->cargo.Fall();
        }
    }
    ActivateTriggers(false);
}

// preview copy

void SC_Vehicle::Viewport()
{
    // SC_Wagon::Start reads this flag and then leaves the horses attached to the copy.
    viewport = true;
    if (engine::Collider* collider = GetComponent<engine::Collider>()) {
        engine::Destroy(collider);
    }
    if (engine::NetworkView* view = GetComponent<engine::NetworkView>()) {
        engine::Destroy(view);
    }
    for (engine::Joint* joint : GetComponentsInChildren<engine::Joint>(true)) {
        engine::Destroy(joint);
    }
    for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetKinematic(true);
    }
    SetLayerAll(GetTransform(), kPreviewLayer);
    // The method is called by its name, so the string, the method and its KV_METHODS entry have to
    // be renamed together. The delay keeps the component in place for overrides such as
    // SC_Wagon::Viewport, which go on working with it after this call.
    Invoke("ViewportInvoke", 0.0f);
}

void SC_Vehicle::ViewportInvoke()
{
    engine::Destroy(this);
}

} // namespace TQ
