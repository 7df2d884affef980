// The population manager's pursuers: releasing those of a player who is no longer wanted, their paced destruction,
// sending new ones from the nearest vehicle node beyond the wanted ring, and the vehicle-with-driver creation that
// the pursuers and the vehicle spawners share.

#include <algorithm>

#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "player_ui/player.hpp"
#include "world/population_calls.hpp"
#include "world/population_texts.hpp"
#include "world/sc_vehicle.hpp"
#include "world/world.hpp"

namespace TQ {

namespace {

// the pursuer entries of the player's current wanted level; null without a player man or level
const std::vector<ClassWanted::ClassUnit>* PlayerPursuers(SC_Man*& player_man)
{
    // player_man is assigned before any return, so it can be set while the result is null. A
    // non-null result implies a man with a wanted state, which CreateWanted relies on later. The
    // list belongs to the level and is just borrowed.
    const Player* player = Player::Instance.Get();
    player_man = player != nullptr ? player->player.Get() : nullptr;
    if (player_man == nullptr || !player_man->wanted) {
        return nullptr;
    }
    const ClassWanted::ClassLevel* level = player_man->wanted->GetLevel();
    return level != nullptr ? &level->units : nullptr;
}

// Expects a non-null man. His vehicle is looked up and destroyed before he is, and without asking
// whether others sit in it.
void DestroyMan(SC_Man* man)
{
    if (SC_Vehicle* vehicle = man->GetVehicle()) {
        Game::DestroyObject(&vehicle->GetObject());
    }
    man->Destroy();
}

} // namespace

// Runs three steps in a fixed order: release, paced destruction, then at most one new pursuer.
// Releasing first frees places, so the count tested in the last step covers just those still in
// pursuit.
void World::CreateWanted()
{
    ClassTraffic::ClassWanted& wanted = traffic.wanted;
    SC_Man* player_man = nullptr;
    const std::vector<ClassWanted::ClassUnit>* pursuers = PlayerPursuers(player_man);
    // A level without entries counts as no pursuit, so the units still out are released as well.
    const bool pursued = pursuers != nullptr && !pursuers->empty();

    // release
    for (ClassTraffic::ClassWanted::ClassUnits& entry : wanted.units) {
        for (std::size_t i = entry.units.size(); i-- > 0;) {
            // The unit is copied so that it does not depend on the list entry erased below.
            const ClassTraffic::ClassWanted::ClassUnit unit = entry.units[i];
            const SC_Man* man = unit.man.Get();
            // A unit stays just while its man lives and the pursuit lasts; once the pursuit ends,
            // all of them are released in the same pass.
            if (man != nullptr && man->IsAlive() && pursued) {
                continue;
            }
            wanted.RemoveUnit(unit);
            entry.units.erase(entry.units.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // destruction, paced in nominal pass periods
    const std::size_t queued = std::max(wanted.destroy_units.size(), wanted.destroy_vehicles.size());
    if (queued >= 1) {
        // Each call adds the nominal period, not measured time, and the timer stands still while
        // both queues are empty.
        wanted.destroy_timer += traffic.timer;
        // A longer queue shortens the wait. With a destroy_time of 10, five queued and a period of
        // 1, the threshold is 2, so the third pass fires; with one queued it would be the
        // eleventh.
        if (wanted.destroy_timer > wanted.destroy_time / static_cast<float>(queued)) {
            // Each firing takes the oldest entry from both queues, and an entry leaves its queue
            // even if its reference has become null.
            if (!wanted.destroy_units.empty()) {
                if (SC_Man* man = wanted.destroy_units.front().Get()) {
                    DestroyMan(man);
                }
                wanted.destroy_units.erase(wanted.destroy_units.begin());
            }
            if (!wanted.destroy_vehicles.empty()) {
                SC_Vehicle* vehicle = wanted.destroy_vehicles.front().Get();
                // A vehicle with people in it is spared, yet its entry is dropped, so this queue
                // does not come back to it.
                if (vehicle != nullptr && !vehicle->GetObject().IsDestroying() && !vehicle->HaveMans()) {
                    Game::DestroyObject(&vehicle->GetObject());
                }
                wanted.destroy_vehicles.erase(wanted.destroy_vehicles.begin());
            }
            wanted.destroy_timer = 0.0f;
        }
    }

    // a new pursuer
    if (engine::Random::Range(0, 100) < 30) {
        return;
    }
    if (traffic.vehicle_points.Get() == nullptr || !pursued) {
        return;
    }
    // One index serves two lists: the entry of the wanted level and the living units at the same
    // position in wanted.units. The lists must keep the same order, and the check below covers a
    // shorter second list.
    const int a = engine::Random::Range(0, static_cast<int>(pursuers->size()));
    const ClassWanted::ClassUnit& entry = (*pursuers)[static_cast<std::size_t>(a)];
    if (a >= static_cast<int>(wanted.units.size())) {
        WarnOnce(warned_wanted_units_, std::string(PopulationTexts::kLogWantedUnits) +
                                           std::to_string(player_man->wanted->level) + ", entry " + std::to_string(a));
        return;
    }
    ClassTraffic::ClassWanted::ClassUnits& living = wanted.units[static_cast<std::size_t>(a)];
    // The count limits each entry separately. If the drawn one is full, no other is tried in this
    // pass.
    if (static_cast<int>(living.units.size()) >= entry.count) {
        return;
    }
    const Game* game = Game::Instance.Get();
    // The character index comes from data, so both ends are checked before it is used to index the
    // list.
    if (game == nullptr || entry.index < 0 || entry.index >= static_cast<int>(game->unit.characters.size())) {
        WarnOnce(warned_character_, std::string(PopulationTexts::kLogNoCharacter) + std::to_string(entry.index));
        return;
    }
    // The random part moves the inner edge of the search outwards, so a near_distance of 150
    // starts it at 150 or more, below 250.
    const float inner = static_cast<float>(wanted.near_distance + engine::Random::Range(0, 100));
    const auto node =
        FindNearTrafficPoint(traffic.vehicle_points.Get(), inner, static_cast<float>(wanted.far_distance));
    if (!node) {
        return;
    }
    SC_Man* man = nullptr;
    SC_Vehicle* vehicle = CreateVehicle(game->unit.characters[static_cast<std::size_t>(entry.index)], node, man);
    if (vehicle == nullptr || man == nullptr) {
        return;
    }
    ClassTraffic::ClassWanted::ClassUnit unit;
    unit.man = man;
    unit.vehicle = vehicle;
    living.units.push_back(unit);
    vehicle->InTrafficTime(kWantedInTrafficTime);
    man->InTrafficTime(kWantedInTrafficTime);
    // The target is the player's transform, not a copied position.
    PopulationCalls::SetTargetPoint(man->script_AI.Get(), &player_man->GetTransform());
}

// The box is raised by its height constant above the position and is not turned with the road
// node. The player's clearance is tested separately, after the physics query.
bool World::VehicleSpotFree(const engine::Vector3& position) const
{
    if (engine::Physics::CheckBox(position + engine::Vector3(0, kVehicleBoxHeight, 0), kVehicleBoxHalf,
                                  engine::Quaternion::identity, traffic.layer_mask_overlap)) {
        return false;
    }
    return !NearPlayer(position);
}

// True while a Player exists but has no man; without a Player the answer is false.
bool World::AwaitingPlayer()
{
    const Player* player = Player::Instance.Get();
    return player != nullptr && player->player.Get() == nullptr;
}

// Without a player man nothing counts as near, so VehicleSpotFree then depends on the physics
// query alone.
bool World::NearPlayer(const engine::Vector3& position)
{
    const Player* player = Player::Instance.Get();
    const SC_Man* man = player != nullptr ? player->player.Get() : nullptr;
    return man != nullptr && engine::Vector3::Distance(man->GetTransform().Position(), position) < kPlayerClearance;
}

// Creates a vehicle at the node and then its driver. Null means that no vehicle was made, but a
// vehicle can also be returned with _man null, so callers must test both.
SC_Vehicle* World::CreateVehicle(const Game::ClassCharacter& _character,
                                 const std::shared_ptr<ClassTrafficPoint>& point, SC_Man*& _man)
{
    // Cleared first, so each early return leaves the caller with a null man and not an old one.
    _man = nullptr;
    Game* game = Game::Instance.Get();
    if (game == nullptr || !point) {
        return nullptr;
    }
    const ClassTrafficPoint& _point = *point;
    if (!VehicleSpotFree(_point.position)) {
        return nullptr;
    }
    // Checked before GetRandomVehicle, which needs a list to draw from.
    if (_character.vehicles.empty()) {
        WarnOnce(warned_template_, std::string(PopulationTexts::kLogEmptyTemplates) + _character.name);
        return nullptr;
    }
    const int index = _character.GetRandomVehicle();
    SC_Vehicle* vehicle = game->CreateVehicle(index, _point.position, _point.rotation);
    if (vehicle == nullptr) {
        return nullptr;
    }
    vehicle->move.input->speed_level = 1;
    vehicle->RandomColor();
    // Two of the three possible rolls give the vehicle cargo.
    if (engine::Random::Range(0, 3) != 0) {
        vehicle->CreateCargo();
    }
    // The driver is created at the vehicle's actual pose, read back after creation, and seated
    // after his AI has been given the node.
    const engine::Transform& pose = vehicle->GetTransform();
    SC_Man* man = game->CreateMan(_character, pose.Position(), pose.EulerAngles());
    if (man != nullptr) {
        PopulationCalls::SetVehiclePoint(man->script_AI.Get(), point, 1);
        PopulationCalls::SeatDriver(*vehicle, *man);
    }
    _man = man;
    return vehicle;
}

} // namespace TQ
