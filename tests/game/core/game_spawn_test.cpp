// The hub's creation services over a small physics world: the vehicle spawn at the first free point, drops onto the
// ground, the garbage sweep by distance from the camera and the loot cooldown points.
#include <gtest/gtest.h>

#include <memory>

#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/catalogue_entry.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace {

// SetUp puts this layer's bit, 1 << 12 = 4096, in the hub's spawn mask, and Blocker moves its
// boxes onto the layer. The two must agree, or a blocked point would look free.
constexpr int kSpawnLayer = 12;
constexpr int kCrate = 0;
// Both indices are 0 because they count within separate collections: each entry is the first one
// pushed into its own.
constexpr int kWagon = 0;

class CreationTest : public kvtest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        engine::ComponentTypes::Register<TQ::SC_Vehicle>();
        auto library = std::make_shared<TQ::Library>();
        // Entry indexes this vector without a check, so it needs its full size before the first
        // entry goes in.
        library->collections.resize(TQ::Library::kCollectionCount);
        Entry(*library, TQ::LibraryCollection::Props, "Test/Crate",
              R"({"objects": [{"id": 1, "name": "Crate", "components": []}]})");
        Entry(*library, TQ::LibraryCollection::Vehicle, "Test/Wagon",
              R"({"objects": [{"id": 1, "name": "Wagon", "components": [{"type": "SC_Vehicle", "id": 2,
                  "fields": {"traffic_unit": 1, "size": {"x": 2, "y": 2, "z": 4}}}]}]})");
        TQ::Library::SetInstance(library);
        hub->physics.layer_mask.spawn = 1 << kSpawnLayer;
        hub->physics.layer_mask.drop_objects = kGroundMask;
        // No test moves the camera from the origin, so an object's distance in the sweep is simply
        // the length of its position.
        camera = engine::Object::Create("Camera")->AddComponent<engine::Camera>();
        camera->GetObject().SetTag("MainCamera");
    }

    void TearDown() override
    {
        // The flag is static and outlives the fixture, and the drop test ends on its online case.
        // Without this reset the tests that follow would start online.
        TQ::Network::Activate = false;
        CharacterTest::TearDown();
    }

    // Appends, so an entry's index is the number of entries already in its collection. A failed
    // ASSERT leaves this helper, not SetUp, which then runs on without the entry.
    static void Entry(TQ::Library& library, TQ::LibraryCollection collection, const std::string& path,
                      const std::string& json)
    {
        auto info = kvtest::TemplateEntry(path, json);
        ASSERT_NE(info, nullptr);
        library.collections[static_cast<std::size_t>(collection)].objects.push_back(info);
    }

    static engine::Object* Point(const engine::Vector3& position, float yaw = 0.0f)
    {
        engine::Object* o = engine::Object::Create("Point");
        o->transform.SetPosition(position);
        o->transform.SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        return o;
    }

    static void Blocker(const engine::Vector3& position, const engine::Vector3& size)
    {
        engine::BoxCollider* box = Box("Blocker", position, size);
        box->GetObject().SetLayer(kSpawnLayer);
    }

    // sweeps of the hub's frame, five seconds each
    void Sweeps(int count)
    {
        for (int i = 0; i < count; ++i) {
            // A timer already at the interval makes a sweep due with no time added, so each pass
            // runs exactly one garbage sweep and one loot sweep.
            hub->timer_garbage = TQ::Game::kSweepInterval;
            hub->timer_loot = TQ::Game::kSweepInterval;
            engine::Time::delta_time = 0.0f;
            hub->UpdateGarbage();
            hub->UpdateLoot();
        }
    }

    engine::Camera* camera = nullptr;
};

TEST_F(CreationTest, A_vehicle_takes_the_first_point_whose_unrotated_box_is_free)
{
    // a blocker on the first point; a blocker 1.5 units beside the second, which a box turned by 90 degrees would
    // miss, but the unrotated 2 by 4 box (half length 2 along z) touches
    Blocker({0, 1, 0}, {1, 1, 1});
    // This blocker spans z 1.4 to 1.6. The unrotated wagon reaches z 2 and overlaps it; turned by
    // the point's 90 degrees it would reach z 1 and fit, and the spawn would wrongly end at x 20.
    Blocker({20, 1, 1.5f}, {4, 1, 0.2f});
    std::vector<engine::Ref<engine::Object>> points = {Point({0, 0, 0}), Point({20, 0, 0}, 90), Point({40, 0, 0})};
    Frames(1);
    TQ::SC_Vehicle* wagon = hub->SpawnVehicle(kWagon, points);
    ASSERT_NE(wagon, nullptr);
    EXPECT_EQ(wagon->GetTransform().Position(), engine::Vector3(40, 0, 0));
    EXPECT_EQ(wagon->library_index, kWagon);
    // every point blocked: none
    points.resize(2);
    EXPECT_EQ(hub->SpawnVehicle(kWagon, points), nullptr);
    // an index outside the catalogue creates nothing and warns
    engine::LogCapture log;
    // The point at x 80 is free, so the index has to be what fails: the collection holds one entry
    // and 7 lies past it.
    EXPECT_EQ(hub->SpawnVehicle(7, {Point({80, 0, 0})}), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(CreationTest, A_drop_lands_below_or_stays_at_the_ray_start_and_offline_it_is_garbage_at_100)
{
    struct Case
    {
        engine::Vector3 position;
        bool online;
        // The ray starts 10 above the requested position. At x 5 it meets the ground at 0; at x
        // 500 it meets nothing and the crate stays at 3 + 10 = 13.
        float height;
        std::size_t garbage;
    };
    // the ground's top lies at 0; beyond its 200 units there is nothing below
    for (const Case& c :
         {Case{{5, 3, 5}, false, 0.0f, 1u}, Case{{500, 3, 5}, false, 13.0f, 1u}, Case{{5, 3, 5}, true, 0.0f, 0u}}) {
        TQ::Network::Activate = c.online;
        hub->garbage_objects.clear();
        // Crates of the earlier cases stay in the scene, so the drop is checked as one more than
        // before, and the newest is taken from the back of the search result.
        const std::size_t before = engine::Object::FindAll("Crate").size();
        hub->DropObject(TQ::LibraryCollection::Props, kCrate, c.position, 0.0f, 0.0f);
        const auto crates = engine::Object::FindAll("Crate");
        ASSERT_EQ(crates.size(), before + 1);
        const engine::Vector3 at = crates.back()->transform.Position();
        EXPECT_NEAR(at.y, c.height, 1e-3f);
        EXPECT_NEAR(at.x, c.position.x, 1e-3f);
        ASSERT_EQ(hub->garbage_objects.size(), c.garbage);
        if (c.garbage > 0) {
            EXPECT_EQ(hub->garbage_objects[0].distance, TQ::Game::kGarbageDistance);
        }
    }
}

TEST_F(CreationTest, The_sweep_removes_far_garbage_keeps_it_at_its_distance_and_forgets_what_was_picked_up)
{
    engine::Object* near = engine::Object::Create("Near");
    near->transform.SetPosition({100, 0, 0});
    engine::Object* far = engine::Object::Create("Far");
    far->transform.SetPosition({0, 0, 100.5f});
    engine::Object* carried = engine::Object::Create("Carried");
    carried->transform.SetPosition({0, 0, 300});
    for (engine::Object* o : {near, far, carried}) {
        TQ::Game::AddGarbage(o, 100);
    }
    // The hand is at the origin, so the carried object is still 300 from the camera. Having a
    // parent is what saves it from removal, and it also takes it off the list.
    carried->transform.SetParent(&engine::Object::Create("Hand")->transform, true);
    // 4.9 + 0.05 = 4.95 stays under the five second interval, so this call must leave all three
    // entries alone, even the far one.
    hub->timer_garbage = 4.9f;
    engine::Time::delta_time = 0.05f;
    hub->UpdateGarbage();
    EXPECT_EQ(hub->garbage_objects.size(), 3u);
    Sweeps(1);
    // Destruction takes effect with the frame, so the scene is searched after one has run.
    Frames(1);
    EXPECT_TRUE(engine::Object::FindAll("Far").empty());
    EXPECT_EQ(engine::Object::FindAll("Near").size(), 1u);
    EXPECT_EQ(engine::Object::FindAll("Carried").size(), 1u);
    ASSERT_EQ(hub->garbage_objects.size(), 1u);
    EXPECT_EQ(hub->garbage_objects[0].transform.Get(), near);
}

TEST_F(CreationTest, Loot_spots_closer_than_0_2_share_a_point_that_lives_120_sweeps)
{
    hub->game_data.time_loot_reset = 600;
    EXPECT_TRUE(TQ::Game::CanCreateLoot({1, 0, 1}));
    Sweeps(10);
    // After ten sweeps the first point is down to 600 - 50 = 550. This request lies 0.19 away and
    // is refused, but it also winds the point back to 600, as the time check below shows.
    EXPECT_FALSE(TQ::Game::CanCreateLoot({1.19f, 0, 1}));
    // 0.2 away is no longer closer than 0.2, so the spot is granted and gets a point of its own.
    EXPECT_TRUE(TQ::Game::CanCreateLoot({1.2f, 0, 1}));
    ASSERT_EQ(hub->loot_ponts.size(), 2u);
    EXPECT_FLOAT_EQ(hub->loot_ponts[0].time, 600.0f);
    // 119 sweeps take 595 of the 600 seconds, leaving both points 5; one more sweep brings them to
    // 0 and removes them.
    Sweeps(119);
    EXPECT_EQ(hub->loot_ponts.size(), 2u);
    Sweeps(1);
    EXPECT_TRUE(hub->loot_ponts.empty());
}

} // namespace
