// The hub's life cycle, registries, queries and configuration records.

#include "core/game.hpp"

#include <algorithm>

#include "ads/ads.hpp"
#include "core/core_flow_texts.hpp"
#include "core/core_texts.hpp"
#include "core/modules/event_system.hpp"
#include "core/scene_cleanup.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

// Registration is idempotent: an item already in the list keeps its place and is not added again.
// The search is linear and compares the objects that the references resolve to.
template <class T> void AddOnce(std::vector<engine::Ref<T>>& list, T* item)
{
    if (item == nullptr) {
        return;
    }
    if (std::none_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; })) {
        list.emplace_back(item);
    }
}

template <class T> void RemoveIfHeld(std::vector<engine::Ref<T>>& list, T* item)
{
    // A reference whose object is gone reads null, so without this test a null item would match
    // such an entry and erase it.
    if (item == nullptr) {
        return;
    }
    const auto it = std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
    if (it != list.end()) {
        // Erasing keeps the order of the rest but shifts the later entries, so code that loops
        // over a registry must not cause a removal from it during the loop.
        list.erase(it);
    }
}

// a uniformly drawn entry (the integer way); 0 for an empty list
int RandomEntry(const std::vector<int>& values)
{
    if (values.empty()) {
        return 0;
    }
    return values[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(values.size())))];
}

const ClassUnitRelation& NeutralRelation()
{
    // The record is static because GetUnitRelation returns a reference to it, which must stay
    // valid after the call.
    static const ClassUnitRelation neutral;
    return neutral;
}

} // namespace

// life cycle

void Game::Awake()
{
    // The hub is published before anything else here, so code reached from the rest of the set-up
    // can already find it.
    Instance = this;
    network_view = GetComponent<engine::NetworkView>();
    const engine::Scene* scene = GetObject().GetScene();
    // The gaps are only logged and the hub goes on, so the lookups keep their own answers for
    // missing entries. An object without a scene is reported under its own name.
    for (const std::string& problem : CheckConfiguration(scene != nullptr ? scene->Name() : GetObject().Name())) {
        engine::Log::Error(problem);
    }
    // the first sweeps run between 2 and 5 s after the hub is created, so hubs do not all sweep in one frame
    timer_garbage = engine::Random::Range(0.0f, 3.0f);
    timer_loot = engine::Random::Range(0.0f, 3.0f);
}

void Game::Start()
{
    // Offline play, or a room already joined, loads at once. Otherwise the load waits for
    // OnJoinedRoom.
    if (!Network::Activate || Network::InRoom()) {
        Load();
    }
}

void Game::OnApplicationPause(bool paused)
{
    // Only the change to the paused state saves; coming back writes nothing.
    if (paused) {
        SaveData();
    }
}

void Game::OnApplicationQuit()
{
    SaveData();
}

void Game::OnJoinedRoom()
{
    // Start may already have loaded the slot, and a second Load would read it again over the
    // running player record and spawn the player once more.
    if (!save_info.IsLoaded()) {
        Load();
    }
}

void Game::Load()
{
    LoadData();
    M_EventSystem::EventSystem::Subscribe(CoreTexts::kPlayerDeadEvent, &Game::OnPlayerDead);
    LoadMapInfo();
    // the editor data gives a rules record for every game mode; a missing one keeps the empty record
    const auto mode = static_cast<std::size_t>(game_mod);
    // A negative mode turns into a very large unsigned number, so this one comparison rejects both
    // ends of the range.
    if (mode < game_mods.size()) {
        current_game_mod = game_mods[mode];
    }
    // The player comes last, so that the save data, the map legend and the mode's rules are in
    // place when his man is spawned. Without a player controller the load ends here.
    if (Player* player = Player::Instance.Get()) {
        player->Load();
        player->SpawnPlayer();
    }
}

void Game::Update()
{
    UpdateGarbage();
    UpdateLoot();
    SceneCleanup::UpdateRequest();
    wanted.Update();
    // Both conditions are needed: offline play and ordinary members of a room skip the count-down,
    // which belongs to the server.
    if (Network::Connected() && Network::Server()) {
        UpdateDestroySyncObject();
    }
}

// The check does not stop at the first gap but collects them all in one pass. Each text starts
// with the prefix and the source, followed by the field and the problem, such as "unit.relations:
// 6 entries, 7 needed (one row per relation type)".
std::vector<std::string> Game::CheckConfiguration(std::string_view source) const
{
    std::vector<std::string> problems;
    const auto gap = [&problems, source](const std::string& field, const std::string& problem) {
        problems.push_back(std::string(CoreFlowTexts::kCheckGame) + std::string(source) + ": " + field + ": " +
                           problem);
    };
    const auto need = [&gap](const std::string& field, std::size_t count, std::size_t needed, const char* what) {
        // Only too few entries count as a gap; a longer table passes.
        if (count < needed) {
            gap(field, std::to_string(count) + " entries, " + std::to_string(needed) + " needed (" + what + ")");
        }
    };
    need("unit.relations", unit.relations.size(), kUnitRelationTypeCount, "one row per relation type");
    // Only the rows that exist are tested for their cells, so a missing row is reported once, by
    // the check above.
    for (std::size_t row = 0; row < unit.relations.size(); ++row) {
        need("unit.relations[" + std::to_string(row) + "].units", unit.relations[row].units.size(),
             kUnitRelationTypeCount, "one cell per relation type");
    }
    if (static_cast<std::size_t>(game_mod) >= game_mods.size()) {
        gap("game_mods", "no rules record for the game mode " + std::to_string(static_cast<int>(game_mod)));
    }
    need("unit.color_hairs", unit.color_hairs.size(), 1, "at least one hair colour");
    need("unit.interactions", unit.interactions.size(), kInteractionKinds, "one per interaction kind");
    need("animal.type", animal.type.size(), kAnimalTypes, "one per animal kind");
    need("bullet_impacts", bullet_impacts.size(), kPhysicMaterials, "one per physic-material index");
    need("physics.material_mask_foot_step", physics.material_mask_foot_step.size(), kPhysicMaterials,
         "one per physic-material index");
    need("physics.material_mask_animal_step", physics.material_mask_animal_step.size(), kPhysicMaterials,
         "one per physic-material index");
    for (std::size_t row = 0; row < physics.material_mask_weapon.size(); ++row) {
        const std::string field = "physics.material_mask_weapon[" + std::to_string(row) + "].values";
        const auto& values = physics.material_mask_weapon[row].values;
        need(field, values.size(), kPhysicMaterials, "one per physic-material index");
        for (const int kind : values) {
            // The cells of this table are themselves indices into weapon_impacts, so their values
            // are checked as well as their number. With 4 impact kinds, 0 to 3 pass, while 4 and
            // -1 are reported.
            if (kind < 0 || kind >= static_cast<int>(weapon_impacts.size())) {
                gap(field, "impact kind " + std::to_string(kind) + " is not in weapon_impacts");
            }
        }
    }
    need("explosions", explosions.size(), 1, "at least one explosion kind");
    for (std::size_t i = 0; i < unit.characters.size(); ++i) {
        const int relation = static_cast<int>(unit.characters[i].relation_type);
        // The type serves as row and cell of the relation matrix, so a template outside 0 to 6
        // would find no cell there.
        if (relation < 0 || relation >= kUnitRelationTypeCount) {
            gap("unit.characters[" + std::to_string(i) + "].relation_type",
                "relation type " + std::to_string(relation) + " is not one of the 7");
        }
    }
    // The wanted model receives the prefix and source to build its own texts, so these are
    // appended directly instead of going through gap. It also gets the number of character
    // templates.
    for (std::string& problem : wanted.CheckConfiguration(std::string(CoreFlowTexts::kCheckGame) + std::string(source),
                                                          unit.characters.size())) {
        problems.push_back(std::move(problem));
    }
    return problems;
}

// registries

void Game::AddUnit(SC_Unit* unit_value)
{
    AddOnce(units, unit_value);
}
void Game::AddMan(SC_Man* man)
{
    AddOnce(mans, man);
}
void Game::AddVehicle(SC_Vehicle* vehicle)
{
    AddOnce(vehicles, vehicle);
}
void Game::AddAnimal(SC_Animal* animal_value)
{
    AddOnce(animals, animal_value);
}
void Game::RemoveUnit(SC_Unit* unit_value)
{
    RemoveIfHeld(units, unit_value);
}
void Game::RemoveMan(SC_Man* man)
{
    RemoveIfHeld(mans, man);
}
void Game::RemoveVehicle(SC_Vehicle* vehicle)
{
    RemoveIfHeld(vehicles, vehicle);
}
void Game::RemoveAnimal(SC_Animal* animal_value)
{
    RemoveIfHeld(animals, animal_value);
}

std::vector<SC_Man*> Game::FindMans(bool alive, const std::vector<EnumUnitSocialType>* social_types) const
{
    std::vector<SC_Man*> found;
    for (const auto& ref : mans) {
        SC_Man* man = ref.Get();
        if (man == nullptr || (alive && !man->IsAlive())) {
            continue;
        }
        // A null list lets every type through, but an empty list matches no type and so finds
        // nobody.
        if (social_types != nullptr &&
            std::find(social_types->begin(), social_types->end(), man->social_type) == social_types->end()) {
            continue;
        }
        found.push_back(man);
    }
    return found;
}

std::vector<SC_Man*> Game::FindDistanceMans(const std::vector<SC_Man*>& mans_value, const engine::Vector3& position,
                                            float distance, bool less)
{
    std::vector<SC_Man*> found;
    for (SC_Man* man : mans_value) {
        if (man == nullptr) {
            continue;
        }
        const float d = engine::Vector3::Distance(man->GetTransform().Position(), position);
        // The two modes split the men without overlap: with a distance of 10, a man at exactly 10
        // belongs to the "not less" result.
        if (less ? d < distance : d >= distance) {
            found.push_back(man);
        }
    }
    return found;
}

std::vector<SC_Man*> Game::FindDistanceMans(const std::vector<engine::Ref<SC_Man>>& mans_value,
                                            const engine::Vector3& position, float distance, bool less)
{
    // This overload only resolves the references and leaves the distance test to the other one.
    // The plain pointers it returns do not notice a later destruction, so they should not be kept
    // across frames.
    std::vector<SC_Man*> alive;
    alive.reserve(mans_value.size());
    for (const auto& ref : mans_value) {
        // a man destroyed since the list was made is skipped
        if (SC_Man* man = ref.Get()) {
            alive.push_back(man);
        }
    }
    return FindDistanceMans(alive, position, distance, less);
}

// The relation has a direction: the first unit's type picks the row and the second's the cell, so
// swapping the arguments can give a different answer.
const ClassUnitRelation& Game::GetUnitRelation(const SC_Unit& unit_value, const SC_Unit& enemy) const
{
    const auto row = static_cast<std::size_t>(unit_value.relation_type);
    const auto cell = static_cast<std::size_t>(enemy.relation_type);
    // The row has to be tested first, because the second half of the condition already reads that
    // row.
    if (row >= unit.relations.size() || cell >= unit.relations[row].units.size()) {
        return NeutralRelation();
    }
    return unit.relations[row].units[cell];
}

bool Game::IsEnemy(const SC_Unit& unit_value, const SC_Unit& enemy) const
{
    return GetUnitRelation(unit_value, enemy).action == ClassUnitRelation::EnumAction::Attack_Defence;
}

bool Game::IsNetwork()
{
    return Network::IsNetwork();
}

// where the player is

void Game::SetBuild(SC_Build* build)
{
    // Without a hub the call does nothing, so a building may report itself while the scene is
    // being torn down. A null building clears the record.
    if (Game* game = Instance.Get()) {
        game->current_build = build;
    }
}

SC_Build* Game::GetBuild()
{
    const Game* game = Instance.Get();
    // Null covers three cases alike: no hub, no building recorded, and a recorded building that
    // has since been destroyed.
    return game != nullptr ? game->current_build.Get() : nullptr;
}

void Game::SetEstablishment(SC_Establishment* establishment)
{
    if (Game* game = Instance.Get()) {
        game->current_establishment = establishment;
    }
}

SC_Establishment* Game::GetEstablishment()
{
    const Game* game = Instance.Get();
    return game != nullptr ? game->current_establishment.Get() : nullptr;
}

void Game::SetWork(SC_Work* work)
{
    if (Game* game = Instance.Get()) {
        game->current_work = work;
    }
}

SC_Work* Game::GetWork()
{
    const Game* game = Instance.Get();
    return game != nullptr ? game->current_work.Get() : nullptr;
}

void Game::AddExplosionEvents(SC_Explosion_Events* events)
{
    // No duplicate test is made here, unlike in the unit registries: two additions make two
    // entries, and each removal takes out one.
    explosion_events.emplace_back(events);
}

void Game::RemoveExplosionEvents(SC_Explosion_Events* events)
{
    RemoveIfHeld(explosion_events, events);
}

void Game::LoadInterior(int index, SC_Interior* interior)
{
    if (index >= 0 && index < static_cast<int>(builds_info.size())) {
        // Only the interior's reference changes; the slot's building stays as it was.
        builds_info[static_cast<std::size_t>(index)].interior = interior;
    }
}

void Game::UnloadInterior(int index)
{
    LoadInterior(index, nullptr);
}

std::vector<Game::ClassBuildInfo> Game::NewClassBuildInfo(int size)
{
    // A negative size is raised to 0 before the cast, as -1 would otherwise become an enormous
    // unsigned count.
    return std::vector<ClassBuildInfo>(static_cast<std::size_t>(std::max(size, 0)));
}

// other services

void Game::ShowInterstitialAd()
{
    M_Ads::Ads* ads = M_Ads::Ads::Instance.Get();
    // The server of a connected game shows no advertisement; offline players and the other members
    // do.
    if ((Network::Connected() && Network::Server()) || ads == nullptr) {
        return;
    }
    ads->ShowInterstitial(true);
}

void Game::Admin_Kick()
{
    // Saving comes first, while the connection, the scene and its player record are still there;
    // loading the menu scene ends this hub's life.
    SaveData();
    Network::Disconnect();
    SceneLoader::LoadScene(std::string(CoreFlowTexts::kMainMenuScene));
}

void Game::Admin_Kill()
{
    const Player* player = Player::Instance.Get();
    if (SC_Man* man = player != nullptr ? player->GetPlayer() : nullptr) {
        // The kill takes the ordinary damage path, with no push and no man named as its cause.
        man->Damage(kAdminKillDamage, engine::Vector3::zero, EnumDamageType::Impulse, nullptr);
    }
}

// configuration records

std::vector<int> Game::ClassCharacter::ClassWeapon::GetWeapon() const
{
    std::vector<int> result = weapon;
    // The added weapon may repeat one that is always carried, as no duplicate test is made. The
    // probability field is not applied here.
    if (!weapon_random.empty()) {
        result.push_back(RandomEntry(weapon_random));
    }
    return result;
}

ClassInventory::Items Game::ClassCharacter::GetRandomInventory() const
{
    // The fresh draws favour short lists. With inventory_count 3 each draw is 0, 1 or 2: a first
    // item comes in 2 of 3 cases, a second after it in 1 of 3, and a third never. A count of 1
    // always gives an empty list.
    ClassInventory::Items result;
    if (inventory.empty()) {
        return result;
    }
    // a fresh draw before each addition; the first draw that the count has reached ends the loop
    while (static_cast<int>(result.size()) < engine::Random::Range(0, inventory_count)) {
        // Each item is a copy, so changing what a man carries leaves the template alone. The same
        // entry can be drawn more than once.
        result.push_back(std::make_shared<ClassInventory::ClassItem>(
            inventory[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(inventory.size())))]));
    }
    return result;
}

int Game::ClassCharacter::GetRandomVehicle() const
{
    return vehicles.empty() ? kNoVehicle : RandomEntry(vehicles);
}

int Game::ClassCharacter::GetRandomVehicle(const ClassTrafficPoint& point) const
{
    // The condition groups as (fewer than two units or online) before the choice. There is no
    // fallback between the lists: an empty vehicles_small gives no vehicle even when vehicles has
    // entries.
    const std::vector<int>& list = point.units.size() < 2 || Network::Connected() ? vehicles_small : vehicles;
    // vehicle 0 is a real catalogue entry, so an empty list draws none
    return list.empty() ? kNoVehicle : RandomEntry(list);
}

engine::Color Game::ClassUnit::GetColorHairs(int index) const
{
    if (color_hairs.empty()) {
        return engine::Color(1, 1, 1, 1);
    }
    if (index < 0) {
        index = engine::Random::Range(0, static_cast<int>(color_hairs.size()));
    }
    // With 5 colours, index 9 is cut to 4, the last one. A negative index has already been
    // replaced by a draw from 0 to 4.
    return color_hairs[static_cast<std::size_t>(std::min(index, static_cast<int>(color_hairs.size()) - 1))];
}

} // namespace TQ
