// The hub's creation services: men, vehicles, animals and catalogue objects, drops onto the ground, the spawn of the
// player's man and vehicle, removal (networked or local), the garbage sweep by distance and the loot cooldowns.

#include <cmath>

#include "core/core_flow_texts.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/net/net.hpp"
#include "engine/net/network_view.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "multiplayer/network.hpp"
#include "multiplayer/sc_network.hpp"
#include "player_ui/player.hpp"
#include "world/sc_build.hpp"
#include "world/sc_spawn.hpp"
#include "world/vehicle_template.hpp"

namespace TQ {

namespace {

// Valid indexes run from 0 to length - 1: with 5 entries, 4 passes while 5 and -1 fail. Callers
// test this before Library::Get, so a bad index from a save or an item ends in a warning.
bool InList(LibraryCollection collection, int index)
{
    return index >= 0 && index < Library::CollectionLength(collection);
}

void WarnOutside(std::string_view what, int index)
{
    engine::Log::Warning(std::string(what) + std::to_string(index) + std::string(CoreFlowTexts::kLogCreateOutside));
}

// network-instantiated by name while connected, else a local copy
engine::Object* Place(const engine::Template& prefab, const engine::Vector3& position, const engine::Vector3& euler,
                      bool networked)
{
    // The networked path passes on only the template's name, so the template has to be known to
    // the network layer under that name. The local path copies the template itself.
    const engine::Quaternion rotation = engine::Quaternion::Euler(euler);
    return networked ? engine::Net::Instantiate(prefab.Name(), position, rotation)
                     : engine::Instantiate(prefab, position, rotation);
}

// Gives null for an object at the scene's root, which is a valid answer: the garbage sweep
// compares it with the parent stored by AddGarbage.
engine::Object* ParentOf(const engine::Object& object)
{
    const engine::Transform* parent = object.transform.Parent();
    return parent != nullptr ? &parent->GetObject() : nullptr;
}

// Looks through every object of the template, children included, and one view is enough. The
// template is read, not an instance, because networked or local must be decided before anything is
// created.
bool CarriesNetworkView(const engine::Template& prefab)
{
    for (const engine::TemplateObject& object : prefab.Objects()) {
        for (const engine::TemplateComponent& component : object.components) {
            if (component.type == engine::NetworkView::kTypeName) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// creation

SC_Man* Game::CreateMan(int index, const engine::Vector3& position, const engine::Vector3& euler)
{
    // the collection-level template of the index; a catalogue that keeps the man's template on the entry itself
    // (variant 0) serves as well
    PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Man, index);
    if (prefab == nullptr) {
        prefab = Library::GetPrefabOfItem(LibraryCollection::Man, index);
    }
    if (prefab == nullptr) {
        WarnOutside(CoreFlowTexts::kLogCreateMan, index);
        return nullptr;
    }
    // Depends on the live connection and not on the network mode, so without a connection the man
    // is a local copy.
    engine::Object* object = Place(*prefab, position, euler, Network::Connected());
    // The result is also null when the placed object has no SC_Man of its own, so callers must
    // test it.
    return object != nullptr ? object->GetComponent<SC_Man>() : nullptr;
}

SC_Man* Game::CreateMan(const ClassCharacter& character, const engine::Vector3& position, const engine::Vector3& euler)
{
    SC_Man* man = CreateMan(character.index, position, euler);
    // The character's index has only picked the template; the rest of the character is loaded onto
    // the finished man, hence the null test first.
    if (man != nullptr) {
        man->LoadCharacter(character);
    }
    return man;
}

SC_Vehicle* Game::CreateVehicle(int index, const engine::Vector3& position, const engine::Vector3& euler)
{
    // The range is tested before the lookup. A bad index and an entry without a variant 0 template
    // both end in the same warning below.
    SO_Object_Info* entry =
        InList(LibraryCollection::Vehicle, index) ? Library::Get(LibraryCollection::Vehicle, index) : nullptr;
    const PrefabTemplate prefab = entry != nullptr ? entry->GetPrefab(0) : nullptr;
    if (prefab == nullptr) {
        WarnOutside(CoreFlowTexts::kLogCreateVehicle, index);
        return nullptr;
    }
    engine::Object* object = Place(*prefab, position, euler, Network::Connected());
    SC_Vehicle* created = object != nullptr ? object->GetComponent<SC_Vehicle>() : nullptr;
    if (created != nullptr) {
        // Stamped on after creation so that the vehicle can be matched to its catalogue entry.
        created->library_index = index;
    }
    return created;
}

SC_Animal* Game::CreateAnimal(int index, const engine::Vector3& position, const engine::Vector3& euler)
{
    const PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Animals, index);
    if (prefab == nullptr) {
        WarnOutside(CoreFlowTexts::kLogCreateAnimal, index);
        return nullptr;
    }
    // an animal without a network view stays local online
    engine::Object* object = Place(*prefab, position, euler, Network::Connected() && CarriesNetworkView(*prefab));
    return object != nullptr ? object->GetComponent<SC_Animal>() : nullptr;
}

engine::Object* Game::CreateObject(SO_Object_Info* entry, const engine::Vector3& position, const engine::Vector3& euler,
                                   bool garbage)
{
    const PrefabTemplate prefab = entry != nullptr ? entry->GetPrefab(0) : nullptr;
    if (prefab == nullptr) {
        return nullptr;
    }
    // Catalogue objects are placed locally even while connected. Objects that others must see go
    // through CreateSyncObject, as in DropObject.
    engine::Object* object = Place(*prefab, position, euler, false);
    // Only objects marked as garbage join the distance sweep; others stay until something else
    // removes them.
    if (object != nullptr && garbage) {
        AddGarbage(object, kGarbageDistance);
    }
    return object;
}

engine::Object* Game::CreateObject(const ClassInventory::ClassItem& item, const engine::Vector3& position,
                                   const engine::Vector3& euler, bool garbage)
{
    // Checked here because the overload that takes an entry returns null without a warning.
    if (!InList(item.collection, item.index)) {
        WarnOutside(CoreFlowTexts::kLogCreateObject, item.index);
        return nullptr;
    }
    return CreateObject(Library::Get(item.collection, item.index), position, euler, garbage);
}

engine::Object* Game::CreateObject(const ClassInventory::ClassItem& item, engine::Transform* point, bool garbage)
{
    if (point == nullptr) {
        return nullptr;
    }
    engine::Object* object = CreateObject(item, point->Position(), point->EulerAngles(), garbage);
    if (object != nullptr) {
        // The object is created at the point's own position and angles and attached afterwards, so
        // that it then moves with the point.
        object->transform.SetParent(point, true);
    }
    return object;
}

engine::Object* Game::CreateObject(const engine::Template* prefab, bool garbage)
{
    if (prefab == nullptr) {
        return nullptr;
    }
    // No pose is given, so the copy starts with the one stored in the template.
    engine::Object* object = engine::Instantiate(*prefab);
    if (object != nullptr && garbage) {
        AddGarbage(object, kGarbageDistance);
    }
    return object;
}

// drops

void Game::DropObject(SC_Object_Pickup* object, const engine::Vector3& position, float random_position,
                      float random_rotation)
{
    if (object == nullptr) {
        return;
    }
    // The offsets on x and z are drawn separately, so drops spread over a square: with 1.5 around
    // x = 10 they land between 8.5 and 11.5.
    const float x = engine::Random::Range(-random_position, random_position);
    const float z = engine::Random::Range(-random_position, random_position);
    // The ray starts 2 above the position and runs 10 down: for y = 5 it searches from 7 to -3.
    // The low start keeps the drop beneath a ceiling that is higher than that.
    const engine::Vector3 ground =
        Functions::RayCastPosition(engine::Vector3(position.x + x, position.y + 2.0f, position.z + z),
                                   engine::Vector3::down, 10.0f, physics.layer_mask.drop_objects);
    const float yaw = engine::Random::Range(0.0f, random_rotation);
    const engine::Vector3 euler(0.0f, yaw, 0.0f);
    // Both conditions are needed: a pickup without sync_drop is simply moved, even in a network
    // game.
    if (IsNetwork() && object->sync_drop) {
        CreateSyncObject(object->inventory_item.collection, object->inventory_item.index, ground, euler);
        // The synchronised object replaces this one. The short delay keeps the old pickup alive
        // until the calling code has finished with it, and the return keeps it from being moved as
        // well.
        engine::Destroy(&object->GetObject(), 0.01f);
        return;
    }
    object->GetTransform().SetPositionAndRotation(ground, engine::Quaternion::Euler(euler));
}

void Game::DropObject(const ClassInventory::ClassItem& item, const engine::Vector3& position, float random_position,
                      float random_rotation)
{
    DropObject(item.collection, item.index, position, random_position, random_rotation);
}

void Game::DropObject(LibraryCollection collection, int index, const engine::Vector3& position, float random_position,
                      float random_rotation)
{
    // This overload has no existing pickup to move; it creates a new object from the catalogue.
    SO_Object_Info* entry = InList(collection, index) ? Library::Get(collection, index) : nullptr;
    if (entry == nullptr) {
        WarnOutside(CoreFlowTexts::kLogDropObject, index);
        return;
    }
    // An entry without a template has nothing to show on the ground, so it stops here, before a
    // synchronised object is requested for it.
    if (entry->GetPrefab(0) == nullptr) {
        return;
    }
    const float x = engine::Random::Range(-random_position, random_position);
    const float z = engine::Random::Range(-random_position, random_position);
    // The search is longer than for an existing pickup: it starts 10 above and runs 20 down, so y
    // = 5 covers 15 to -5.
    const engine::Vector3 ground =
        Functions::RayCastPosition(engine::Vector3(position.x + x, position.y + 10.0f, position.z + z),
                                   engine::Vector3::down, 20.0f, physics.layer_mask.drop_objects);
    const float yaw = engine::Random::Range(0.0f, random_rotation);
    const engine::Vector3 euler(0.0f, yaw, 0.0f);
    // Collection and index are enough to describe the object, so no local copy is made on this
    // path.
    if (IsNetwork()) {
        CreateSyncObject(collection, index, ground, euler);
        return;
    }
    // The drop joins the garbage sweep only when the network mode is off.
    CreateObject(entry, ground, euler, !Network::Activate);
}

// the player's spawn

void Game::SpawnPlayer()
{
    Player* controller = Player::Instance.Get();
    if (controller == nullptr) {
        return;
    }
    SC_Spawn* spawn = controller->GetCurrentSpawn();
    // a spawn without areas places the man at the spawn itself
    SC_Spawn_Area* area = spawn != nullptr ? spawn->GetRandomArea() : nullptr;
    // The old man goes before the new one is made, whatever follows. If there is no character,
    // spawn or template, the player is left without a man.
    controller->DestroyPlayer();
    if (const PlayerData::Character* character = controller->player_data.GetCurrentCharacter()) {
        if (spawn == nullptr) {
            engine::Log::Warning(std::string(CoreFlowTexts::kLogSpawnWithoutArea));
        } else {
            const engine::Vector3 position =
                area != nullptr ? area->GetRandomPosition() : spawn->GetTransform().Position();
            SC_Man* man = CreateMan(character->index, position, spawn->GetRandomEuler(area));
            if (man == nullptr) {
                engine::Log::Warning(std::string(CoreFlowTexts::kLogSpawnWithoutTemplate) +
                                     std::to_string(character->index));
            } else {
                // Cleared before SetPlayer takes the man over, so that he is never handed to the
                // player as a bot.
                man->bot = false;
                controller->SetPlayer(man, spawn);
            }
        }
    }
    // The old vehicle is removed even when the record names no current one.
    controller->DestroyVehicle();
    if (PlayerData::Vehicle* record = controller->player_data.GetCurrentVehicle(); record != nullptr) {
        // The points are asked for by vehicle index, since a spawn may offer different ones for
        // different vehicles. The result may be null, and both calls below receive it as such.
        SC_Vehicle* own =
            spawn != nullptr ? SpawnVehicle(record->index, spawn->GetVehiclePoints(record->index)) : nullptr;
        controller->SetVehicle(own, *record);
        // The record is updated on failure too, so that it does not go on referring to the vehicle
        // just destroyed.
        controller->player_data.SetVehicle(own, controller->player_data.data.current_vehicle);
    }
    if (spawn != nullptr) {
        // Only a spawn whose object is also a building gets an interior. It is created before its
        // light is switched on, as the light needs something to act on.
        if (SC_Build* build = spawn->GetComponent<SC_Build>()) {
            build->CreateInterior();
            build->SwitchInteriorlight(true);
        }
    }
}

// Takes the first free point, so the order of the list is the order of preference. Null means that
// no vehicle was created, and both SpawnPlayer and BuyProduct rely on that.
SC_Vehicle* Game::SpawnVehicle(int index, const std::vector<engine::Ref<engine::Object>>& points)
{
    if (!InList(LibraryCollection::Vehicle, index)) {
        WarnOutside(CoreFlowTexts::kLogCreateVehicle, index);
        return nullptr;
    }
    // a template that is no vehicle (yet) spawns none: the player starts without it
    const VehicleTemplate info = VehicleTemplate::Read(index);
    if (!info.has_vehicle) {
        return nullptr;
    }
    // The physics check takes half sizes. A vehicle 1.5 high gives half.y = 0.75, so on a point at
    // y = 0 the centre lies at 0.75 and the box spans 0 to 1.5.
    const engine::Vector3 half = info.size * 0.5f;
    for (const auto& entry : points) {
        const engine::Object* point = entry.Get();
        if (point == nullptr) {
            continue;
        }
        const engine::Vector3 at = point->transform.Position();
        // the box stands on the point and is never turned with it
        const engine::Vector3 centre(at.x, at.y + half.y, at.z);
        // A hit means the place is taken, so the next point is tried; nothing has been created yet
        // that would need removing.
        if (engine::Physics::CheckBox(centre, half, engine::Quaternion::identity, physics.layer_mask.spawn)) {
            continue;
        }
        SC_Vehicle* created = CreateVehicle(index, at, point->transform.EulerAngles());
        if (created != nullptr) {
            if (Player* controller = Player::Instance.Get()) {
                controller->CreateVehicleIcon(created);
            }
        }
        // Returns even when creation failed: the same template would be used at the later points
        // too.
        return created;
    }
    return nullptr;
}

// removal

void Game::DestroyObject(engine::Object* object)
{
    if (object == nullptr) {
        return;
    }
    // A networked object must be removed through its own component; a plain engine destroy would
    // bypass it. The return keeps the object from being destroyed twice.
    if (SC_Network* networked = object->GetComponent<SC_Network>()) {
        networked->Destroy();
        return;
    }
    engine::Destroy(object);
}

void Game::AddGarbage(engine::Object* object, int distance)
{
    Game* game = Instance.Get();
    if (game == nullptr || object == nullptr) {
        return;
    }
    ClassGarbageObject entry;
    entry.transform = object;
    entry.distance = distance;
    // The parent at this moment is the mark of an object still lying about. An object attached
    // elsewhere later no longer matches, and UpdateGarbage then forgets it without destroying it.
    entry.parent = ParentOf(*object);
    game->garbage_objects.push_back(entry);
}

void Game::UpdateGarbage()
{
    // Expects to be called once a frame: frame times add up until the interval is reached, so the
    // list is not walked every frame.
    timer_garbage += engine::Time::delta_time;
    if (timer_garbage < kSweepInterval) {
        return;
    }
    // Reset before the camera is looked up, so a scene without a main camera tries again only
    // after another full interval.
    timer_garbage = 0.0f;
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const engine::Vector3 eye = camera->GetTransform().Position();
    // Runs backwards because entries are erased on the way. Erasing index 3 of 5 moves entry 4
    // into its place, and that one has already been handled.
    for (int i = static_cast<int>(garbage_objects.size()) - 1; i >= 0; --i) {
        ClassGarbageObject& entry = garbage_objects[static_cast<std::size_t>(i)];
        engine::Object* object = entry.transform.Get();
        // an object that was picked up, worn or loaded since it was dropped is no longer lying about
        if (object == nullptr || ParentOf(*object) != entry.parent.Get()) {
            // Only the entry goes. The continue is required, since the reference above no longer
            // refers to this entry after the erase.
            garbage_objects.erase(garbage_objects.begin() + i);
            continue;
        }
        // The distance is strict: with a limit of 50, an object at exactly 50 stays. The entry is
        // read before the erase and not touched after it.
        if (engine::Vector3::Distance(object->transform.Position(), eye) > static_cast<float>(entry.distance)) {
            DestroyObject(object);
            garbage_objects.erase(garbage_objects.begin() + i);
        }
    }
}

// loot cooldowns

bool Game::CanCreateLoot(const engine::Vector3& position)
{
    Game* game = Instance.Get();
    // Without a hub there is nowhere to keep cooldowns, so loot is allowed.
    if (game == nullptr) {
        return true;
    }
    // Asking is not free of effects: a true answer records the position, so call this only when
    // loot is really about to be created. The first point within kLootPointDistance decides.
    for (ClassLootPoint& point : game->loot_ponts) {
        if (engine::Vector3::Distance(point.position, position) < kLootPointDistance) {
            // A refused request resets the cooldown as well, so asking repeatedly near the same
            // place keeps it closed.
            point.Reset(game->game_data.time_loot_reset);
            return false;
        }
    }
    ClassLootPoint point;
    point.position = position;
    point.Reset(game->game_data.time_loot_reset);
    game->loot_ponts.push_back(point);
    return true;
}

void Game::UpdateLoot()
{
    timer_loot += engine::Time::delta_time;
    if (timer_loot < kSweepInterval) {
        return;
    }
    timer_loot = 0.0f;
    for (int i = static_cast<int>(loot_ponts.size()) - 1; i >= 0; --i) {
        ClassLootPoint& point = loot_ponts[static_cast<std::size_t>(i)];
        // Takes off one interval per sweep and not the exact time passed. A point holding 2.5
        // intervals goes to 1.5, then 0.5, and is removed on the third sweep.
        point.time -= kSweepInterval;
        if (point.time <= 0.0f) {
            // Removing the point is what opens the place for loot again; walking backwards keeps
            // the remaining indexes valid.
            loot_ponts.erase(loot_ponts.begin() + i);
        }
    }
}

} // namespace TQ
