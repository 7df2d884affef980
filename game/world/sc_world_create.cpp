/*
 * Makes one delayed attempt to add a unit to the world and settles the spawner's pending count
 * once. Start hands over to the Wait coroutine, which calls Run after a random delay; Run calls
 * the derived class's Create, then Release, then destroys the spawner's own object. OnDestroy does
 * the release if that object goes earlier. Create reports nothing back: a failed test simply
 * returns, nothing is retried, and Release follows all the same. Units that are made join the
 * World's lists, where the manager finds them.
 */
#include "world/sc_world_create.hpp"

#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "world/population_calls.hpp"
#include "world/population_texts.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_vehicle.hpp"
#include "world/sc_world_points.hpp"

namespace TQ {

void SC_World_Create_Base::Start()
{
    StartCoroutine(Wait());
}

engine::Routine SC_World_Create_Base::Wait()
{
    co_await engine::WaitForSeconds{engine::Random::Range(0.0f, kMaxWait)};
    Run();
}

void SC_World_Create_Base::Run()
{
    // Run is public, so the flag also turns away a second call, which would make a second unit and
    // lower the count twice.
    if (released_) {
        return;
    }
    Create();
    // Set before the object is destroyed, so that OnDestroy finds the count already given back and
    // leaves it alone.
    released_ = true;
    if (World* world = World::Instance.Get()) {
        Release(*world);
    }
    engine::Destroy(&GetObject());
}

void SC_World_Create_Base::OnDestroy()
{
    // gone before its creation ran: the pending count is still given back
    if (!released_) {
        released_ = true;
        if (World* world = World::Instance.Get()) {
            Release(*world);
        }
    }
}

void SC_World_Create_Vehicle::Create()
{
    World* world = World::Instance.Get();
    Game* game = Game::Instance.Get();
    if (world == nullptr || game == nullptr || !point) {
        return;
    }
    // Tested now and not when the spawner was made, since the spot may have been taken during the
    // wait.
    if (!world->VehicleSpotFree(point->position)) {
        return;
    }
    const Game::ClassCharacter* character = man_group.GetPercentCharacter();
    if (character == nullptr) {
        return;
    }
    const int index = character->GetRandomVehicle(*point);
    if (index == Game::ClassCharacter::kNoVehicle) {
        return;
    }
    // a catalogue vehicle without a template cannot drive in the traffic: skipped with one warning
    SO_Object_Info* entry = index < Library::CollectionLength(LibraryCollection::Vehicle)
                                ? Library::Get(LibraryCollection::Vehicle, index)
                                : nullptr;
    if (entry == nullptr || entry->GetPrefab(0) == nullptr) {
        world->WarnOnce(world->warned_vehicle_template_,
                        std::string(PopulationTexts::kLogNoVehicleTemplate) + std::to_string(index));
        return;
    }
    SC_Vehicle* vehicle = game->CreateVehicle(index, point->position, point->rotation);
    if (vehicle == nullptr) {
        return;
    }
    vehicle->in_traffic = true;
    vehicle->move.input->speed_level = 1;
    vehicle->RandomColor();
    // A draw of 0 leaves the vehicle without cargo; 1 and 2 load it, so about two vehicles in
    // three carry some.
    if (engine::Random::Range(0, 3) != 0) {
        vehicle->CreateCargo();
    }
    // The driver is placed by the pose of the finished vehicle, not by the traffic point.
    const engine::Transform& pose = vehicle->GetTransform();
    if (SC_Man* driver = game->CreateMan(*character, pose.Position(), pose.EulerAngles())) {
        driver->in_traffic = true;
        PopulationCalls::SetVehiclePoint(driver->script_AI.Get(), point, 1);
        PopulationCalls::SeatDriver(*vehicle, *driver);
    }
    world->traffic.vehicles.push_back(vehicle);
}

void SC_World_Create_Man::Create()
{
    World* world = World::Instance.Get();
    Game* game = Game::Instance.Get();
    if (world == nullptr || game == nullptr || !point) {
        return;
    }
    // The box centre is 1.2 above the point and the half height is 1.0, so it covers heights 0.2
    // to 2.2 and stays clear of flat ground at the point's own height.
    if (engine::Physics::CheckBox(point->position + engine::Vector3(0, kBoxHeight, 0), kBoxHalf,
                                  engine::Quaternion::identity, world->traffic.layer_mask_overlap) ||
        World::NearPlayer(point->position)) {
        return;
    }
    const Game::ClassCharacter* character = man_group.GetPercentCharacter();
    if (character == nullptr) {
        return;
    }
    SC_Man* man = game->CreateMan(*character, point->position, point->rotation);
    if (man == nullptr) {
        return;
    }
    man->in_traffic = true;
    PopulationCalls::SetPoint(man->script_AI.Get(), point);
    world->traffic.mans.push_back(man);
}

void SC_World_Create_Animal::Release(World& world)
{
    // The count is kept per animal kind, so the index is checked here as well: Release also runs
    // after Create has turned down a type out of range.
    if (type >= 0 && type < static_cast<int>(world.animals.types.size())) {
        --world.animals.types[static_cast<std::size_t>(type)].create_points_count;
    }
}

void SC_World_Create_Animal::Create()
{
    World* world = World::Instance.Get();
    Game* game = Game::Instance.Get();
    const SC_Animal_Point* home = point.Get();
    if (world == nullptr || game == nullptr || home == nullptr || type < 0 ||
        type >= static_cast<int>(world->animals.types.size())) {
        return;
    }
    const ClassAnimals& animals = world->animals;
    // Whole-number offsets on each axis scatter over a square, not a circle: with radius 10 the
    // corner at -10, -10 lies about 14 from the home point.
    const engine::Vector3 offset(static_cast<float>(engine::Random::Range(-home->radius, home->radius)), 0.0f,
                                 static_cast<float>(engine::Random::Range(-home->radius, home->radius)));
    engine::Vector3 position = home->GetTransform().Position() + offset;
    engine::RaycastHit hit;
    // The ray starts half its length above the position, so it finds ground equally far above and
    // below: a length of 100 searches from +50 to -50. On a miss the position keeps the home
    // point's height.
    if (engine::Physics::Raycast(position + engine::Vector3(0, animals.raycast_distance * 0.5f, 0),
                                 engine::Vector3::down, hit, animals.raycast_distance, animals.layer_mask)) {
        position = hit.point;
    }
    if (animals.creation_blocked) {
        return;
    }
    if (engine::Physics::CheckBox(position + engine::Vector3(0, kBoxHeight, 0), kBoxHalf, engine::Quaternion::identity,
                                  animals.layer_mask_overlap)) {
        return;
    }
    if (home->animals.empty()) {
        return;
    }
    const int index =
        home->animals[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(home->animals.size())))];
    SC_Animal* animal =
        game->CreateAnimal(index, position, engine::Vector3(0, static_cast<float>(engine::Random::Range(0, 360)), 0));
    if (animal == nullptr) {
        return;
    }
    // The home is the scene point's transform, not the scattered position, so the range is centred
    // on the point.
    PopulationCalls::SetHome(animal, &point->GetTransform(), home->radius);
    world->animals.types[static_cast<std::size_t>(type)].animals.push_back(animal);
}

} // namespace TQ
