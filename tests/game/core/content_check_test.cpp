// The content check: every scene of the scene list, every template, record, material record and model under content/
// is loaded the way the game loads it, and any error or warning it raises (a missing table the code indexes, an unknown
// component, a field of the wrong type, a scene that a tile or the menu names but the content lacks) fails the test
// with the file and the field in the message.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "characters/register_characters.hpp"
#include "characters/sc_grenade.hpp"
#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_projectile.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_ranged_weapon.hpp"
#include "characters/sc_weapon_object.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/sounds.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/models/material_assets.hpp"
#include "engine/models/model.hpp"
#include "engine/navigation/nav_bake_record.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/ui/selectable.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_animals.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_animal_ai.hpp"
#include "world/sc_use_object.hpp"

namespace {

using engine::SceneManager;

// Each test starts from the core flow fixture's fresh state with the component types of the other
// subsystems registered on top. The tests then load content and judge it in two ways: by what the
// load returns, and by what Problems gathers from a log capture opened just before the load.
class ContentCheckTest : public kvtest::CoreFlowTest
{
protected:
    // The order matters: the base fixture resets the engine first, the content folder is checked
    // next, and the registrations come last but before a test loads anything, because a component
    // type that is not registered by then would be reported as unknown. Two tests also call this
    // again for each scene they load.
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        // a check without its content fails here, with the place it looked in, rather than on an empty scene list
        const std::filesystem::path root = engine::Resources::ContentRoot();
        // A fatal failure here leaves SetUp before the engine is installed, and googletest then
        // does not run the test body.
        ASSERT_TRUE(std::filesystem::is_regular_file(root / "Scenes" / "scenes.json"))
            << "the content is not found at " << root.string()
            << " (no Scenes/scenes.json); set KOLVANE_CONTENT to the repository's content folder";
        engine::App::InstallEngine(true);
        // the component types of the other subsystems, as the application registers them at start-up
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterShopComponents();
        TQ::RegisterUseComponents();
        TQ::RegisterAnimalComponents();
    }

    // every line of the capture at warning level or above, one a line
    static std::string Problems(const engine::LogCapture& log)
    {
        // An empty result means a quiet load, so callers test for empty and print the same text as
        // the failure message. Each line is indented by two spaces to stand under the file name.
        std::string text;
        for (const auto& line : log.Lines()) {
            if (line.level != engine::LogLevel::Info) {
                text += "  " + line.text + "\n";
            }
        }
        return text;
    }
};

TEST_F(ContentCheckTest, The_scene_list_holds_the_scenes_the_game_names)
{
    const auto& list = SceneManager::BuildList();
    // Fatal, because front() is called on the list below and is undefined on an empty vector.
    ASSERT_FALSE(list.empty()) << "content/Scenes/scenes.json lists no scene";
    for (const char* scene : {"SC_Main_Menu", "SC_Loading", "SC_World_Map_01", "SC_Test"}) {
        EXPECT_NE(std::find(list.begin(), list.end(), scene), list.end())
            << scene << " is not in content/Scenes/scenes.json";
    }
    // The position counts as well as the presence: the main road test loads front() and expects
    // the menu's buttons there.
    EXPECT_EQ(list.front(), "SC_Main_Menu") << "the program starts in the main menu";
}

TEST_F(ContentCheckTest, Every_scene_loads_and_starts_without_an_error)
{
    // A copy, not a reference, so that the loop does not depend on what the repeated SetUp does to
    // the scene manager's own list.
    const std::vector<std::string> list = SceneManager::BuildList();
    ASSERT_FALSE(list.empty());
    for (const std::string& name : list) {
        // Every scene gets a fresh engine, so objects or singletons left by one scene cannot hide
        // or cause a problem in the next. The capture is opened after this call, which keeps
        // messages of the set-up out of the scene's result.
        SetUp();
        engine::LogCapture log;
        ASSERT_TRUE(SceneManager::LoadScene(name)) << name;
        // Some problems show only once the components run, so a few frames are stepped while the
        // capture is still open.
        Frames(5);
        const std::string problems = Problems(log);
        EXPECT_TRUE(problems.empty()) << "content/Scenes/" << name << ".json:\n" << problems;
    }
}

TEST_F(ContentCheckTest, Every_template_and_record_reads_without_an_error)
{
    const std::filesystem::path folder = engine::Resources::ResourceFolder();
    ASSERT_TRUE(std::filesystem::exists(folder)) << folder;
    int checked = 0;
    // The walk covers all subfolders. Files that are neither .json nor .glb are passed over and do
    // not count as checked.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const bool model = entry.path().extension() == ".glb";
        if (entry.path().extension() != ".json" && !model) {
            continue;
        }
        // Turns the file into the key the loaders take: relative to the resource folder, without
        // its extension and with forward slashes on every platform. For example,
        // Materials/Wood.json becomes "Materials/Wood", which the prefix test below then
        // recognises as a material.
        const std::string path = std::filesystem::relative(entry.path(), folder).replace_extension().generic_string();
        // One capture for each file, so that a message can be blamed on the file being read.
        engine::LogCapture log;
        // Models leave the loop body early because a .glb is binary and would fail the JSON read
        // below.
        if (model) {
            EXPECT_NE(engine::Models::Load(path), nullptr) << path;
            EXPECT_TRUE(Problems(log).empty()) << entry.path().string() << ":\n" << Problems(log);
            ++checked;
            continue;
        }
        engine::Json json;
        std::string error;
        // Every .json file has to pass this read, including those that match none of the branches
        // below; for them it is the whole check besides the log.
        ASSERT_TRUE(engine::ReadJsonFile(entry.path(), json, &error)) << error;
        if (path == "SO_Library") {
            // The instance is dropped first so that Instance() has to load the record again,
            // inside this capture. One loaded earlier would be handed back without repeating its
            // messages. The sounds record below is treated the same way.
            TQ::Library::ResetInstance();
            EXPECT_NE(TQ::Library::Instance(), nullptr) << path;
        } else if (path == "SO_Sounds") {
            TQ::Sounds::ResetInstance();
            EXPECT_NE(TQ::Sounds::Instance(), nullptr) << path;
        } else if (path.starts_with("Materials/")) {
            EXPECT_NE(engine::MaterialAssets::Load(path), nullptr) << path;
        } else if (json.is_object() && json.contains("objects")) {
            // A template is recognised by its "objects" key, not by its folder. Parsing alone does
            // not create the components, so the template is also built and run for one frame,
            // which brings out problems that arise only at those stages.
            const auto original = engine::Template::Parse(json, entry.path().string(), &error);
            ASSERT_NE(original, nullptr) << error;
            original->Build();
            Frames(1);
        }
        const std::string problems = Problems(log);
        EXPECT_TRUE(problems.empty()) << entry.path().string() << ":\n" << problems;
        ++checked;
    }
    // Without this the test would pass on a folder that holds no content at all.
    EXPECT_GT(checked, 0);
}

TEST_F(ContentCheckTest, Every_committed_navigation_mesh_is_as_new_as_its_scenes_colliders)
{
    // the world comes with its mesh, or entering it would bake one for seconds while the window waits
    EXPECT_TRUE(std::filesystem::exists(engine::NavMesh::BakedFileOf("SC_World_Map_01")))
        << "the world has no committed navigation mesh: run kolvane-navbake SC_World_Map_01";
    const std::vector<std::string> list = SceneManager::BuildList();
    for (const std::string& name : list) {
        // A scene is skipped only when it has neither a baked mesh nor bake settings. One that has
        // settings but no mesh still goes on to the staleness check.
        if (!std::filesystem::exists(engine::NavMesh::BakedFileOf(name)) &&
            !std::filesystem::exists(engine::NavBakeRecord::SettingsFileOf(name))) {
            continue;
        }
        SetUp();
        ASSERT_TRUE(SceneManager::LoadScene(name)) << name;
        // The scene has to be loaded first, since its present colliders are what the record is
        // compared with. The result is empty when the mesh is up to date and otherwise serves as
        // the failure message.
        const std::string stale = engine::NavBakeRecord::Staleness(*SceneManager::GetSceneByName(name));
        EXPECT_TRUE(stale.empty()) << stale;
    }
}

} // namespace

namespace {

// frames until the scene is active (at most a simulated minute)
bool RunUntil(std::string_view scene)
{
    // 3000 steps of 0.02 s make 60 simulated seconds. The name is tested before each step, so
    // nothing is stepped when the scene is already active.
    for (int i = 0; i < 3000 && SceneManager::GetActiveScene()->Name() != scene; ++i) {
        engine::Loop::Step(0.02);
    }
    // Compared once more because the loop can end either way: the scene may have become active on
    // the very last step, or the time may have run out.
    return SceneManager::GetActiveScene()->Name() == scene;
}

// The flag makes the search include inactive objects, which the main road test needs: it has to
// find the Continue button while that is switched off. With several matches the first is taken,
// and with none the result is null.
engine::Object* FindAny(std::string_view name)
{
    const auto found = engine::Object::FindAll(name, true);
    return found.empty() ? nullptr : found.front();
}

TEST_F(ContentCheckTest, The_main_road_runs_from_the_menu_through_the_loading_scene_into_the_world_and_back)
{
    ASSERT_FALSE(SceneManager::BuildList().empty()) << "content/Scenes/scenes.json lists no scene";
    ASSERT_TRUE(SceneManager::LoadScene(SceneManager::BuildList().front()));
    Frames(2);
    engine::Object* button = FindAny("New Game Button");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(FindAny("Continue Button"), nullptr);
    // Checked again at the end of the test, after SaveData. The pair shows that the button follows
    // the existence of a save.
    EXPECT_FALSE(FindAny("Continue Button")->ActiveSelf()) << "no single-player slot yet";
    button->GetComponent<engine::Button>()->Press();
    // The two waits are separate so that the loading scene must really become active on the way. A
    // jump straight from the menu to the world would time out here.
    ASSERT_TRUE(RunUntil("SC_Loading"));
    ASSERT_TRUE(RunUntil("SC_World_Map_01"));
    Frames(10);
    ASSERT_NE(TQ::Game::Instance.Get(), nullptr);
    EXPECT_TRUE(TQ::Game::Instance->save_info.IsLoaded());
    // a new player goes on through the character and the spawn windows
    for (const TQ::Windows::EnumWindow window : {TQ::Windows::EnumWindow::Character, TQ::Windows::EnumWindow::Spawn}) {
        // Pressing Continue in one window must bring up the next, so the order in the loop is part
        // of the check. It is fatal because the button is looked up inside that window.
        ASSERT_EQ(TQ::Windows::Instance->current_window, window);
        engine::Transform* next = TQ::Windows::Instance->GetWindowObject(window)->transform.Find("Continue");
        ASSERT_NE(next, nullptr);
        next->GetObject().GetComponent<engine::Button>()->Press();
        Frames(10);
    }
    ASSERT_NE(TQ::Player::Instance.Get(), nullptr);
    EXPECT_NE(TQ::Player::Instance->GetPlayer(), nullptr) << "the man stands in the world";
    EXPECT_NE(SceneManager::GetSceneByName("SC_Tile_Town"), nullptr) << "the tile around the start is loaded";
    // Writes the slot that the Continue button is expected to offer once the menu is back.
    TQ::Game::Instance->SaveData();

    SceneLoader::LoadScene("SC_Main_Menu");
    ASSERT_TRUE(RunUntil("SC_Main_Menu"));
    Frames(2);
    // The hub belongs to the world and must be gone after leaving it; one left over would carry
    // its state into the next game.
    EXPECT_TRUE(TQ::Game::Instance.IsUnset());
    // The menu was loaded anew, so its button is looked up again. Pointers taken from the first
    // menu must not be used here.
    ASSERT_NE(FindAny("Continue Button"), nullptr);
    EXPECT_TRUE(FindAny("Continue Button")->ActiveSelf()) << "slot 0 exists now";
}

TEST_F(ContentCheckTest, The_worlds_mesh_reaches_every_spawn_and_leads_from_the_town_to_the_station)
{
    ASSERT_TRUE(SceneManager::LoadScene("SC_World_Map_01"));
    // Checked first, because without mesh data every query below would fail and hide the real
    // cause.
    ASSERT_GT(engine::NavMesh::NavMeshDataCount(), 0) << "the committed mesh is in use";
    for (const char* spawn : {"Spawn_Ranch", "Spawn_Canyon", "Spawn_River"}) {
        const engine::Object* point = FindAny(spawn);
        ASSERT_NE(point, nullptr) << spawn;
        engine::NavMeshHit hit;
        // The 2 is the search distance around the spawn, so the point need not lie exactly on the
        // mesh but must be close to it.
        EXPECT_TRUE(engine::NavMesh::SamplePosition(point->transform.Position(), hit, 2.0f, engine::NavMesh::kAllAreas))
            << spawn << " is on level, walkable ground";
    }
    // the town's spawn lies in the saloon, whose room is off the mesh: its doorway leads onto it
    const engine::Object* saloon = FindAny("Build_Saloon");
    ASSERT_NE(saloon, nullptr);
    const engine::Transform* door = saloon->transform.Find("Door_Trigger");
    ASSERT_NE(door, nullptr);
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition(door->Position(), hit, 2.0f, engine::NavMesh::kAllAreas))
        << "the saloon's doorway";
    // down the main street, past the houses, to the station's platform steps
    engine::NavMeshPath path;
    // The route covers 132 units along z and 10 along x, about 132.4 in a straight line. A
    // successful call may still give a path that stops short of its target, which is why the
    // status is checked as well.
    ASSERT_TRUE(
        engine::NavMesh::CalculatePath({0.0f, 0.0f, 40.0f}, {10.0f, 0.0f, -92.0f}, engine::NavMesh::kAllAreas, path));
    EXPECT_EQ(path.Status(), engine::NavMeshPathStatus::PathComplete);
}

} // namespace

namespace {

TEST_F(ContentCheckTest, Every_weapon_projectile_explosion_and_impact_the_combat_looks_up_resolves)
{
    ASSERT_TRUE(SceneManager::LoadScene("SC_World_Map_01"));
    // The hub sets its instance while the scene starts, so a few frames pass before it is read.
    Frames(2);
    TQ::Game* hub = TQ::Game::Instance.Get();
    ASSERT_NE(hub, nullptr);
    TQ::Library::ClassCollection* weapons = TQ::Library::GetCollection(TQ::LibraryCollection::Weapon);
    ASSERT_NE(weapons, nullptr);
    for (int index = 0; index < weapons->Count(); ++index) {
        TQ::SO_Object_Info* entry = weapons->Get(index);
        ASSERT_NE(entry, nullptr) << "Weapon " << index;
        const TQ::PrefabTemplate prefab = entry->GetPrefab(0);
        ASSERT_NE(prefab, nullptr) << "Weapon " << index << " has no template";
        // A weapon comes from two templates: this one carries its logic and settings, and the one
        // from GetPrefab below carries the model with its shot point and collider. Both are
        // instantiated, because the checks read parts of each.
        engine::Object* object = engine::Instantiate(*prefab);
        auto* weapon = object->GetComponent<TQ::SC_Weapon>();
        ASSERT_NE(weapon, nullptr) << "Weapon " << index;
        // The weapon stores its own catalogue position. If the two differed, a look-up by the
        // stored index would find another weapon.
        EXPECT_EQ(weapon->index, index);
        const auto model = weapon->GetPrefab();
        ASSERT_NE(model, nullptr) << "Weapon " << index << ": its model " << weapon->prefab_reference.key;
        engine::Object* made = engine::Instantiate(*model);
        auto* parts = made->GetComponent<TQ::SC_Weapon_Object>();
        ASSERT_NE(parts, nullptr) << "Weapon " << index;
        EXPECT_NE(parts->shot_point.Get(), nullptr) << "Weapon " << index;
        // The casts pick the extra checks by the weapon's class. They are separate ifs, so a
        // weapon that matches several gets all of their checks.
        if (const auto* ranged = dynamic_cast<TQ::SC_Ranged_Weapon*>(weapon)) {
            EXPECT_GT(ranged->max_bullets, 0) << "Weapon " << index;
            // The highest valid kind is kAmmoKinds - 1.
            EXPECT_LT(static_cast<int>(ranged->ammo), TQ::kAmmoKinds) << "Weapon " << index;
        }
        if (dynamic_cast<TQ::SC_Melee_Weapon*>(weapon) != nullptr) {
            ASSERT_NE(parts->GetCollider(), nullptr) << "Weapon " << index << " has no hit trigger";
            // the trigger's material as a swing reads it, with the trigger shown
            parts->ActivateCollider(true);
            const int material = TQ::Functions::GetPhysicsMaterialIndex(parts->GetCollider());
            // The index has to name a row of material_mask_weapon other than row 0. With 5 rows, 1
            // to 4 pass, while 0 and 5 fail.
            EXPECT_GT(material, 0) << "Weapon " << index;
            EXPECT_LT(material, static_cast<int>(hub->physics.material_mask_weapon.size())) << "Weapon " << index;
        }
        if (const auto* grenade = dynamic_cast<TQ::SC_Grenade*>(weapon)) {
            const TQ::PrefabTemplate thrown =
                TQ::Library::GetPrefab(TQ::LibraryCollection::Projectile, grenade->projectile);
            ASSERT_NE(thrown, nullptr) << "Weapon " << index << ": projectile " << grenade->projectile;
        }
        // Destroyed at once, not at the end of a frame, so that instances do not pile up in the
        // world while the loop runs through the catalogue.
        engine::DestroyImmediate(made);
        engine::DestroyImmediate(object);
    }
    TQ::Library::ClassCollection* projectiles = TQ::Library::GetCollection(TQ::LibraryCollection::Projectile);
    ASSERT_NE(projectiles, nullptr);
    for (int kind = 0; kind < projectiles->Count(); ++kind) {
        const TQ::PrefabTemplate thrown = TQ::Library::GetPrefab(TQ::LibraryCollection::Projectile, kind);
        ASSERT_NE(thrown, nullptr) << "Projectile " << kind;
        engine::Object* object = engine::Instantiate(*thrown);
        const auto* projectile = object->GetComponent<TQ::SC_Projectile>();
        ASSERT_NE(projectile, nullptr) << "Projectile " << kind;
        EXPECT_NE(projectile->rigid_body.Get(), nullptr) << "Projectile " << kind;
        // Fatal, because the value is used as an index into the hub's explosions just below.
        ASSERT_LT(projectile->explosion, static_cast<int>(hub->explosions.size())) << "Projectile " << kind;
        // Only values above 0 are looked up, so a projectile with explosion 0 needs no effect.
        if (projectile->explosion > 0) {
            EXPECT_NE(hub->explosions[static_cast<std::size_t>(projectile->explosion)].GetEffect(), nullptr)
                << "Projectile " << kind;
        }
        engine::DestroyImmediate(object);
    }
    // every impact index a shot or a swing looks up: one bullet impact per physic material, and every cell of the
    // weapon material rows inside the weapon impacts
    EXPECT_GE(hub->bullet_impacts.size(), TQ::Game::kPhysicMaterials);
    // The cells are themselves indices into weapon_impacts, so each is held to both ends of that
    // range. With 6 impacts, a cell may be 0 to 5.
    for (const auto& row : hub->physics.material_mask_weapon) {
        for (const int kind : row.values) {
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, static_cast<int>(hub->weapon_impacts.size()));
        }
    }
}

// Every animal of the catalogue has a template that loads without a warning (a material or renderer it names that
// does not exist is one, naming the file and the field), whose animal moves (its speed divides the animator's
// throttle), whose brain's schedule has an entry 0 and a positive weight, whose body offers "Skinning" and
// "Butcher", turns to its skin material on its renderers and dies into a ragdoll with a map icon.
TEST_F(ContentCheckTest, Every_animal_template_moves_has_a_drawable_schedule_and_can_be_skinned_and_butchered)
{
    TQ::Library::ClassCollection* animals = TQ::Library::GetCollection(TQ::LibraryCollection::Animals);
    ASSERT_NE(animals, nullptr);
    ASSERT_GT(animals->Count(), 0);
    for (int index = 0; index < animals->Count(); ++index) {
        const TQ::PrefabTemplate prefab = TQ::Library::GetPrefab(TQ::LibraryCollection::Animals, index);
        ASSERT_NE(prefab, nullptr) << "Animals " << index << " has no template";
        // Opened before the instantiation so that warnings raised while the animal is being built
        // are caught.
        engine::LogCapture log;
        engine::Object* object = engine::Instantiate(*prefab);
        for (const auto& line : log.Lines()) {
            EXPECT_LT(line.level, engine::LogLevel::Warning) << "Animals " << index << ": " << line.text;
        }
        const auto* animal = object->GetComponent<TQ::SC_Animal>();
        ASSERT_NE(animal, nullptr) << "Animals " << index;
        const std::string name = "Animals " + std::to_string(index) + " (" + object->Name() + ")";
        EXPECT_GT(animal->move.speed, 0.0f) << name << ": move.speed";
        EXPECT_NE(animal->controller.skin_material, nullptr) << name << ": controller.skin_material";
        EXPECT_FALSE(animal->controller.LODS.empty()) << name << ": controller.LODS";
        for (const auto& renderer : animal->controller.LODS) {
            EXPECT_NE(renderer.Get(), nullptr) << name << ": controller.LODS";
        }
        const TQ::SC_Ragdoll* ragdoll = animal->controller.ragdoll.Get();
        // The null test comes first, so BoneCount is not called on a missing ragdoll.
        EXPECT_TRUE(ragdoll != nullptr && ragdoll->BoneCount() > 0) << name << ": controller.ragdoll";
        EXPECT_NE(TQ::Library::GetMapIcon(animal->icon_dead), nullptr) << name << ": icon_dead " << animal->icon_dead;
        // The brain is optional: an animal without one skips the schedule checks but still has to
        // pass the others.
        if (const auto* brain = object->GetComponent<TQ::SC_Animal_AI>()) {
            int weight = 0;
            for (const auto& entry : brain->conditions) {
                // Negative probabilities count as 0, so they cannot cancel a positive one. Entries
                // of -5 and 3 give 3 and pass, where a plain sum would give -2.
                weight += std::max(entry.probability, 0);
            }
            EXPECT_FALSE(brain->conditions.empty()) << name << ": the schedule has no entry 0";
            EXPECT_GT(weight, 0) << name << ": no entry of the schedule has a positive weight";
        }
        const auto* usable = object->GetComponent<TQ::SC_Use_Object>();
        ASSERT_NE(usable, nullptr) << name << " cannot be skinned";
        for (const std::string_view option : {TQ::SC_Animal::kOptionSkinning, TQ::SC_Animal::kOptionButcher}) {
            // The option is found by its exact name, wherever it stands in the list.
            const bool found = std::any_of(usable->use.options.begin(), usable->use.options.end(),
                                           [option](const auto& o) { return o.name == option; });
            EXPECT_TRUE(found) << name << " has no option " << option;
        }
        engine::DestroyImmediate(object);
    }
}

} // namespace
