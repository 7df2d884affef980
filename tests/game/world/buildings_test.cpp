// Buildings and their streamed interiors: an interior loaded a frame later and placed over its building, dropped
// beyond 50 m of the camera rig, an abandoned load whose late completion does nothing, one load for two openings,
// the failure text, closed buildings, a building without a slot, and a spawn that does not wait for a building
// that cannot open or whose load was dropped, and a store that streams in and out with its interior.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/game.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "missions_economy/register_shop.hpp"
#include "missions_economy/sc_shop.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/register_buildings.hpp"
#include "world/register_use.hpp"
#include "world/sc_build.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_spawn.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Build;

// The building's entry in the hub's builds_info. It must not be 0, because a building with index 0
// takes no slot.
constexpr int kSlot = 4;
const char* const kInterior = "Prefabs/Interiors/Test_Room";
// This asset exists and loads, but its root carries no SC_Interior, so it reaches the failure that
// comes after a successful load.
const char* const kNoInteriorOnRoot = "Prefabs/Interiors/Test_Bare";

// Builds a small world by hand: a hub, a camera rig, an outside and one building, with interiors
// written as JSON under a temporary content root. A test opens a building with CreateInterior,
// steps Frames so that the load completes and the distance check runs, and moves the rig to decide
// whether the interior stays. The content root, the asset system and the online flag are shared by
// the whole process, so TearDown puts them back.
class BuildingsTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TQ::RegisterUseComponents();
        previous_root = engine::Resources::ContentRoot();
        // The process id keeps test processes running side by side from writing into, or deleting,
        // each other's content.
        root = std::filesystem::temp_directory_path() / ("kolvane-buildings-" + std::to_string(::getpid()));
        // The sync group lists the component ids 11 and 21, which puts the drawer before the
        // piano. The test of the sync indexes depends on that order.
        Write(kInterior, R"({"objects": [
            {"id": 1, "name": "Room", "components": [
                {"type": "SC_Interior", "id": 2, "fields": {}},
                {"type": "SC_Object_Sync_Group", "id": 3, "fields": {"objects": [11, 21]}}]},
            {"id": 10, "name": "Drawer", "parent": 1, "components": [{"type": "SC_Object_Sync", "id": 11}]},
            {"id": 20, "name": "Piano", "parent": 1, "components": [{"type": "SC_Object_Sync", "id": 21}]}]})");
        Write(kNoInteriorOnRoot, R"({"objects": [{"id": 1, "name": "Crate", "components": []}]})");
        engine::Resources::SetContentRoot(root);
        engine::Addressables::Reset();
        {
            const engine::CreationBatch batch;
            hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
        }
        rig = engine::Object::Create("Camera Rig");
        rig->AddComponent<TQ::SC_Camera>();
        outside = engine::Object::Create("Saloon Outside");
        building = Building("Saloon", kSlot, kInterior);
        // The building takes its slot when it starts, which needs a frame. Tests that read the
        // slot or wait on a spawn count on this having happened.
        Frames(1);
    }

    void TearDown() override
    {
        TQ::Network::Activate = false;
        engine::Loop::Reset();
        engine::Addressables::Reset();
        engine::Resources::SetContentRoot(previous_root);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot stop the
        // base TearDown from running.
        std::filesystem::remove_all(root, ec);
        EngineTest::TearDown();
    }

    void Write(const std::string& path, const std::string& text) const
    {
        // Turns an asset key into its file: Prefabs/Interiors/Test_Room becomes
        // Resources/Prefabs/Interiors/Test_Room.json under the root.
        const std::filesystem::path file = root / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything loads it.
        std::ofstream(file) << text;
    }

    // Makes a building at (10, 0, 20) turned by 90 degrees, so an interior left at the origin or
    // unturned fails the placement checks. The index and key are set before a frame runs, in time
    // for the building's start. Each building made here shares the one outside object, so opening
    // any of them hides it.
    SC_Build* Building(const std::string& name, int index, const std::string& key)
    {
        engine::Object* o = engine::Object::Create(name);
        o->transform.SetPosition(Vector3(10, 0, 20));
        o->transform.SetRotation(engine::Quaternion::Euler(0, 90, 0));
        SC_Build* made = o->AddComponent<SC_Build>();
        made->index = index;
        made->interior_reference.key = key;
        made->exterior = outside;
        return made;
    }

    // Reads the hub's own reference, to compare with the building's. The index must lie within
    // builds_info, as it is not checked.
    TQ::SC_Interior* SlotInterior(int index) const
    {
        return hub->builds_info[static_cast<std::size_t>(index)].interior.Get();
    }

    void MoveCamera(const Vector3& to) const { rig->transform.SetPosition(to); }

    std::filesystem::path previous_root;
    std::filesystem::path root;
    TQ::Game* hub = nullptr;
    engine::Object* rig = nullptr;
    engine::Object* outside = nullptr;
    SC_Build* building = nullptr;
};

TEST_F(BuildingsTest, An_interior_streams_in_a_frame_later_over_its_building_and_goes_beyond_50_m)
{
    EXPECT_EQ(hub->builds_info[kSlot].build.Get(), building) << "the building takes its slot when it starts";
    building->CreateInterior();
    EXPECT_EQ(TQ::Game::GetBuild(), building);
    EXPECT_EQ(building->interior.Get(), nullptr) << "the load completes on a later frame";
    // The outside stays visible while the load is pending, so there is no moment with neither
    // outside nor inside to see.
    EXPECT_TRUE(outside->ActiveSelf());
    Frames(1);
    TQ::SC_Interior* inside = building->interior.Get();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->build.Get(), building);
    EXPECT_EQ(SlotInterior(kSlot), inside);
    EXPECT_FALSE(outside->ActiveSelf()) << "the outside is hidden while the inside is shown";
    EXPECT_LT(Vector3::Distance(inside->GetTransform().Position(), Vector3(10, 0, 20)), 1e-4f);
    EXPECT_NEAR(inside->GetTransform().EulerAngles().y, 90.0f, 0.01f);

    // 50 m exactly keeps it; a step further drops it
    MoveCamera(Vector3(10, 0, 70));
    Frames(2);
    ASSERT_NE(building->interior.Get(), nullptr);
    MoveCamera(Vector3(10, 0, 70.5f));
    Frames(2);
    EXPECT_EQ(building->interior.Get(), nullptr);
    EXPECT_EQ(SlotInterior(kSlot), nullptr);
    EXPECT_TRUE(outside->ActiveSelf());
    // Dropping has to give up the handle as well as destroy the room. A handle still held would
    // keep the asset counted as loaded in the check below.
    EXPECT_FALSE(building->interior_handle.IsValid());
    EXPECT_EQ(engine::Object::Find("Room"), nullptr);
    EXPECT_EQ(engine::Addressables::LoadedCount(), 0) << "the asset system may drop the interior's assets";

    // opening again after a drop starts a fresh load
    MoveCamera(Vector3(10, 0, 25));
    building->CreateInterior();
    Frames(1);
    EXPECT_NE(building->interior.Get(), nullptr);
}

TEST_F(BuildingsTest, A_load_abandoned_beyond_50_m_leaves_nothing_when_it_would_have_completed)
{
    engine::LogCapture log;
    auto* spawn = building->GetObject().AddComponent<TQ::SC_Spawn>();
    spawn->build_index = kSlot;
    // About 191 m from the building, and set before the opening, so the first distance check
    // already finds the rig too far away.
    MoveCamera(Vector3(200, 0, 0));
    building->CreateInterior();
    EXPECT_TRUE(building->interior_handle.IsValid());
    EXPECT_FALSE(spawn->CanSpawn()) << "loading";
    // the same frame's check abandons the load before it completes
    Frames(3);
    EXPECT_FALSE(building->interior_handle.IsValid());
    EXPECT_EQ(building->interior.Get(), nullptr);
    EXPECT_EQ(engine::Object::Find("Room"), nullptr);
    EXPECT_EQ(engine::Addressables::PendingCount(), 0);
    // Giving up a load on purpose is not a failure and must not log one.
    EXPECT_FALSE(log.Contains(SC_Build::kLogNotLoaded));
    EXPECT_TRUE(spawn->CanSpawn()) << "a spawn far from its building is not frozen for ever";
    // near again, a new opening is waited for
    MoveCamera(Vector3(10, 0, 25));
    building->CreateInterior();
    EXPECT_FALSE(spawn->CanSpawn());
    Frames(1);
    EXPECT_TRUE(spawn->CanSpawn());
}

TEST_F(BuildingsTest, A_completion_of_a_released_load_is_ignored)
{
    building->CreateInterior();
    // A copy, since the release and the second opening below replace the handle that the building
    // holds.
    const engine::AssetHandle old = building->interior_handle;
    building->ReleaseInterior();
    building->CreateInterior();
    Frames(1);
    ASSERT_NE(building->interior.Get(), nullptr);
    TQ::SC_Interior* first = building->interior.Get();
    // a stray completion of the released load, handed in late
    building->OnInteriorLoaded(old);
    EXPECT_EQ(building->interior.Get(), first);
    EXPECT_EQ(engine::Object::FindObjectsOfType<TQ::SC_Interior>().size(), 1u);
}

TEST_F(BuildingsTest, Two_openings_while_loading_make_one_load_and_one_interior)
{
    building->CreateInterior();
    building->CreateInterior();
    EXPECT_EQ(engine::Addressables::PendingCount(), 1);
    Frames(1);
    // The third opening comes once the interior is there, so both cases are covered: a load under
    // way and a load already finished.
    building->CreateInterior();
    Frames(1);
    EXPECT_EQ(engine::Object::FindObjectsOfType<TQ::SC_Interior>().size(), 1u);
}

TEST_F(BuildingsTest, A_failed_load_logs_the_building_and_its_spawn_does_not_wait_for_it)
{
    auto* spawn = building->GetObject().AddComponent<TQ::SC_Spawn>();
    spawn->build_index = kSlot;
    // Nothing has been opened yet, and the spawn waits all the same: a building that could still
    // show an interior counts as not ready.
    EXPECT_FALSE(spawn->CanSpawn()) << "an interior worth waiting for";
    struct Case
    {
        const char* key;
        const char* why;
    };
    for (const Case& c : {Case{"Prefabs/Interiors/Missing", "no such asset"},
                          Case{kNoInteriorOnRoot, "an asset without an interior on its root"}}) {
        // A new capture for each case, so that exactly one error is counted per failed load and
        // not a running total.
        engine::LogCapture log;
        building->interior_reference.key = c.key;
        building->CreateInterior();
        Frames(1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(SC_Build::kLogNotLoaded) + "Saloon"), 1) << c.why;
        EXPECT_FALSE(building->interior_handle.IsValid()) << c.why;
        EXPECT_EQ(building->interior.Get(), nullptr) << c.why;
        EXPECT_TRUE(outside->ActiveSelf()) << c.why;
        // The second asset does load, so its root object could be left behind in the scene once it
        // is rejected.
        EXPECT_EQ(engine::Object::Find("Crate"), nullptr) << c.why;
        EXPECT_TRUE(spawn->CanSpawn()) << c.why << ": the player is not frozen for ever";
    }
    // a good interior again: the spawn waits for it, then proceeds
    building->interior_reference.key = kInterior;
    // A new opening has to clear the earlier failure, otherwise the spawn would let the player in
    // before the good interior has arrived.
    building->CreateInterior();
    EXPECT_FALSE(spawn->CanSpawn());
    Frames(1);
    EXPECT_TRUE(spawn->CanSpawn());
}

TEST_F(BuildingsTest, Closed_buildings_do_nothing_at_all_and_a_building_without_an_interior_hides_its_outside)
{
    struct Case
    {
        bool closed;
        bool closed_in_online;
        bool online;
        bool opens;
    };
    // closed shuts the building in either mode, while closed_in_online counts only when online.
    // The last case sets just closed_in_online and stays offline, so it is the one that opens.
    for (const Case& c : {Case{true, false, false, false}, Case{false, true, true, false},
                          Case{true, true, true, false}, Case{false, true, false, true}}) {
        // Clears the current building left by an earlier pass, so that GetBuild shows what this
        // case did.
        TQ::Game::SetBuild(nullptr);
        TQ::Network::Activate = c.online;
        building->closed = c.closed;
        building->closed_in_online = c.closed_in_online;
        building->CreateInterior();
        Frames(1);
        EXPECT_EQ(building->interior.Get() != nullptr, c.opens) << c.closed << c.closed_in_online << c.online;
        EXPECT_EQ(TQ::Game::GetBuild() == building, c.opens) << c.closed << c.closed_in_online << c.online;
        EXPECT_EQ(engine::Addressables::PendingCount(), 0);
        // Shuts the building again, so the next case cannot pass or fail on this one's interior.
        building->DestroyInterior();
        Frames(1);
    }
    TQ::Network::Activate = false;
    building->closed = building->closed_in_online = false;

    building->interior_reference.key.clear();
    building->CreateInterior();
    // With no key there is nothing to load or wait for, so the outside goes within the call and no
    // frame is needed.
    EXPECT_FALSE(outside->ActiveSelf());
    EXPECT_EQ(TQ::Game::GetBuild(), building);
    EXPECT_EQ(engine::Addressables::PendingCount(), 0);
}

TEST_F(BuildingsTest, A_building_without_a_slot_opens_and_drops_without_touching_the_hubs_slots)
{
    // Index 0 stands for no slot. The hub's entry 0 must stay empty even though the shed opens an
    // interior like any other building.
    SC_Build* shed = Building("Shed", 0, kInterior);
    Frames(1);
    shed->CreateInterior();
    Frames(1);
    ASSERT_NE(shed->interior.Get(), nullptr);
    // The saloon is never opened in this test, so an interior in any slot could only have come
    // from the shed.
    for (const auto& slot : hub->builds_info) {
        EXPECT_EQ(slot.interior.Get(), nullptr);
    }
    EXPECT_EQ(hub->builds_info[0].build.Get(), nullptr);
    MoveCamera(Vector3(500, 0, 0));
    Frames(1);
    EXPECT_EQ(shed->interior.Get(), nullptr);
}

TEST_F(BuildingsTest, The_interiors_sync_objects_take_the_buildings_indexes_in_order)
{
    // Added before the opening, because the indexes are handed out as the interior arrives. They
    // pair by position with the group's objects: 301 goes to the drawer and 302 to the piano.
    building->GetObject().AddComponent<TQ::SC_Object_Sync_Indexes>()->indexes = {301, 302};
    building->CreateInterior();
    Frames(1);
    engine::Object* drawer = engine::Object::Find("Drawer");
    engine::Object* piano = engine::Object::Find("Piano");
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(drawer->GetComponent<TQ::SC_Object_Sync>()->index, 301);
    EXPECT_EQ(piano->GetComponent<TQ::SC_Object_Sync>()->index, 302);
}

TEST_F(BuildingsTest, A_destroyed_building_takes_its_interior_and_the_work_switch_finds_its_site)
{
    building->CreateInterior();
    Frames(1);
    ASSERT_NE(engine::Object::Find("Room"), nullptr);
    // The building is destroyed while its interior is open and the rig has not moved, so the
    // distance check has no part in removing the room. The released asset is checked too.
    engine::Destroy(&building->GetObject());
    Frames(1);
    EXPECT_EQ(engine::Object::Find("Room"), nullptr);
    EXPECT_EQ(engine::Addressables::LoadedCount(), 0);

    auto* registry = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
    auto* site = engine::Object::Create("Quarry")->AddComponent<TQ::SC_Build_Controller>();
    site->work = site->GetObject().AddComponent<TQ::SC_Work>();
    // Entry 0 is empty as in the real world, so site number 1 is the only one that leads to work.
    registry->build_controllers = {nullptr, site};
    SC_Build* quarry = Building("Quarry Office", 0, kInterior);
    struct Case
    {
        int controller;
        bool found;
    };
    // With two entries, 1 finds the site, 0 meets the empty entry, and -1 and 2 fall outside the
    // list on either side.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{-1, false}, Case{2, false}}) {
        quarry->controller = c.controller;
        EXPECT_EQ(quarry->GetWork() == site->work.Get(), c.found) << c.controller;
        // Called for the numbers without a site too: it has no result to check, but it must get
        // through each of them.
        quarry->ActivateWork(true);
    }
}

} // namespace

namespace {

// A store's counter streams in with its building: its shop and stock start in the interior (the shop finds its
// trigger), a visit makes it the current establishment, and the interior dropped beyond 50 m after the visit ended,
// or in the middle of it, leaves no current establishment behind.
TEST_F(BuildingsTest, A_store_in_an_interior_starts_with_it_and_goes_with_it)
{
    // The store's JSON names its components by type, so the shop's types are registered before it
    // is loaded.
    TQ::RegisterShopComponents();
    const char* const store = "Prefabs/Interiors/Test_Store";
    Write(store, R"({"objects": [
        {"id": 1, "name": "Store_Room", "components": [{"type": "SC_Interior", "id": 2, "fields": {}}]},
        {"id": 3, "name": "Store", "parent": 1, "components": [
            {"type": "SC_Inventory", "id": 4, "fields": {"inventory": {"items": [{"collection": 2, "index": 0}]}}},
            {"type": "SC_Shop", "id": 5, "fields": {}}]},
        {"id": 6, "name": "Trigger", "parent": 3, "components": [
            {"type": "SC_Trigger", "id": 8, "fields": {"on_trigger_enter_collider_event": [{"target": 3,
                "component": "SC_Shop", "method": "PlayerEnter", "dynamic": true, "arguments": []}]}}]}]})");
    building->interior_reference.key = store;
    // The first pass ends the visit before the interior goes; the second leaves it running, so
    // dropping the interior has to clear the current establishment by itself.
    for (const bool visiting : {false, true}) {
        // Needed on each pass, since the one before leaves the rig 51 m away, where a new load
        // would be abandoned.
        MoveCamera(Vector3(10, 0, 25));
        building->CreateInterior();
        // One frame completes the load, and the second gives the new components time to start,
        // which is when the shop finds its trigger.
        Frames(2);
        TQ::SC_Interior* inside = building->interior.Get();
        ASSERT_NE(inside, nullptr) << visiting;
        engine::Transform* counter = inside->GetTransform().Find("Store");
        ASSERT_NE(counter, nullptr);
        auto* shop = counter->GetObject().GetComponent<TQ::SC_Shop>();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(shop->trigger.Get(), nullptr) << "the shop started in the streamed interior";
        ASSERT_NE(shop->GetInventory(), nullptr);
        EXPECT_EQ(shop->GetInventory()->items->size(), 1u);
        shop->Load();
        EXPECT_EQ(TQ::Game::GetEstablishment(), shop);
        if (!visiting) {
            shop->UnLoad();
        }
        // z 71 is 51 m from the building at z 20, just past the limit.
        MoveCamera(Vector3(10, 0, 71));
        Frames(2);
        EXPECT_EQ(building->interior.Get(), nullptr) << visiting;
        EXPECT_EQ(engine::Object::Find("Store"), nullptr) << visiting;
        EXPECT_EQ(TQ::Game::GetEstablishment(), nullptr) << visiting;
    }
}

} // namespace
