// The player's horse and the harnessed wagon in the sample world: his own horse stands by the spawn with its follower,
// comes when called from afar and stops within 10 m of him, and shows its baggage, his saved vehicle record's list;
// the wagon's driver holds the reins, and the horses pull it through their joints.

#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/player.hpp"
#include "player_ui/windows.hpp"
#include "tests/game/world/world_content_fixture.hpp"
#include "world/sc_harness.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_wagon.hpp"

namespace {

using engine::Vector3;

// Fixture that starts a new game in the sample world and keeps its player. The tests then act as
// he would, by calling the horse, holding a key or using the baggage, and measure the outcome in
// the running world over many frames.
class PlayersHorseContentTest : public kvtest::WorldContentTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper returns from that helper only. The wrapper also stops
        // the set-up here, before the player is read.
        ASSERT_NO_FATAL_FAILURE(LoadWorld());
        ASSERT_NO_FATAL_FAILURE(PassNewGameWindows());
        player = TQ::Player::Instance.Get();
        ASSERT_NE(player, nullptr);
    }

    // Distance on the ground plane. Height is left out so that a slope or differing pivot heights
    // do not count.
    static float Flat(const Vector3& a, const Vector3& b)
    {
        return Vector3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z));
    }

    TQ::Player* player = nullptr;
};

TEST_F(PlayersHorseContentTest, The_called_horse_comes_over_the_mesh_and_stops_within_10_m_of_the_man)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    TQ::SC_Horse_Player* follower = player->horse_player.Get();
    ASSERT_NE(follower, nullptr) << "the new player's own horse stands by the spawn";
    auto* horse = follower->GetComponent<TQ::SC_Horse>();
    ASSERT_NE(horse, nullptr);
    // Lets the horse settle before its place is taken as the start.
    Frames(50);
    // the man walks down the street, 35 m from his horse, and calls it
    const Vector3 start = horse->GetTransform().Position();
    // The man's place has x 0, so the step along z must make up the rest of the 35 m by
    // Pythagoras. A horse at x 21 would give the root of 1225 - 441, which is 28. The horse must
    // stand within 35 m of the street's middle for the root to exist.
    engine::RaycastHit ground;
    // down the main street, on its middle (x 0): northward the church stands across the road
    const Vector3 far(0.0f, 50.0f, start.z - std::sqrt(35.0f * 35.0f - start.x * start.x));
    // The ray starts 50 m up and takes the first surface below. The height check that follows
    // rules out a roof.
    ASSERT_TRUE(engine::Physics::Raycast(far, Vector3::down, ground, 100.0f));
    ASSERT_LT(ground.point.y, 1.0f) << "the man stands on the street";
    // Set slightly above the ground so that he does not start inside it.
    man->GetTransform().SetPosition(ground.point + Vector3(0, 0.1f, 0));
    Frames(10);
    player->IN_CallHorse();
    // The call gives the follower a target and arrival clears it, so the target tells whether the
    // horse is still on its way.
    ASSERT_NE(follower->target.Get(), nullptr);
    float closest = Flat(start, man->GetTransform().Position());
    // Ends on arrival or after 1500 frames, whichever comes first. The check after the loop tells
    // the two apart.
    for (int frame = 0; frame < 1500 && follower->target.Get() != nullptr; ++frame) {
        Frames(1);
        closest = std::min(closest, Flat(horse->GetTransform().Position(), man->GetTransform().Position()));
    }
    EXPECT_EQ(follower->target.Get(), nullptr) << "it arrived";
    // Time for the horse to come to rest, or to drift too near if it did not really stop.
    Frames(150);
    const float apart = Flat(horse->GetTransform().Position(), man->GetTransform().Position());
    EXPECT_LT(apart, 10.5f);
    EXPECT_GT(apart, 6.0f) << "it stops short of the man";
    // Looks at the whole approach. A horse that ran up to the man and then backed away would pass
    // the check on the final distance but fail this one.
    EXPECT_GT(closest, 6.0f);
    EXPECT_LT(horse->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.3f) << "and stands";
}

TEST_F(PlayersHorseContentTest, The_driven_wagon_is_pulled_by_its_stepping_horses_with_the_reins_in_the_drivers_hands)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    engine::Object* object = engine::Object::Find("Wagon_Team");
    ASSERT_NE(object, nullptr);
    auto* wagon = object->GetComponent<TQ::SC_Wagon>();
    ASSERT_NE(wagon, nullptr);
    // Seat 0 is the driver's. The reins are checked after this because they move to whoever sits
    // there.
    ASSERT_TRUE(wagon->SetMan(0, man, true)) << "the man takes the driver's seat";
    ASSERT_NE(man->Reins_L(), nullptr);
    // Each horse has its own harness, and the rein ends of all of them hang on the same two hands.
    for (const auto& slot : wagon->horses) {
        const TQ::SC_Harness* harness = TQ::SC_Wagon::HarnessOf(*slot.horse);
        ASSERT_NE(harness, nullptr);
        EXPECT_EQ(harness->rein_l->transform.Parent(), man->Reins_L()) << "the left rein in his left hand";
        EXPECT_EQ(harness->rein_r->transform.Parent(), man->Reins_R()) << "the right rein in his right hand";
    }
    // the player holds W
    const Vector3 start = object->transform.Position();
    // Replaces the real keyboard, so the drive goes through the same input path as a player's key
    // press.
    engine::ScriptedInputSource& keys = engine::Input::UseScriptedSource();
    keys.KeyDown(engine::KeyCode::W);
    Frames(250);
    keys.KeyUp(engine::KeyCode::W);
    // Takes the part of the movement that lies along the wagon's forward direction, so being
    // pushed sideways or backwards does not count as being pulled.
    EXPECT_GT(Vector3::Dot(object->transform.Position() - start, object->transform.Forward()), 2.0f) << "pulled ahead";
    for (const auto& slot : wagon->horses) {
        // Both the joint and its state are looked at, since the wagon could have moved while one
        // horse came loose.
        ASSERT_NE(slot.joint.Get(), nullptr) << "still harnessed";
        EXPECT_FALSE(slot.joint->IsBroken());
        // Read with no frame since the key was released, so the horses are still at their driven
        // pace.
        EXPECT_GT(slot.horse->magnitude, 0.5f) << "the horses walk";
    }
}

TEST_F(PlayersHorseContentTest, The_own_horse_shows_its_baggage_which_opens_beside_his_inventory_and_is_the_saved_list)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    TQ::SC_Vehicle* own = player->vehicle.Get();
    ASSERT_NE(own, nullptr);
    TQ::SC_Inventory* bag = own->baggage.Get();
    ASSERT_NE(bag, nullptr) << "the catalogue's horse carries a baggage";
    EXPECT_TRUE(bag->GetObject().ActiveInHierarchy()) << "shown on the player's own vehicle";
    // Compares the pointers of the two lists, so what is put in the baggage is in the saved record
    // without being copied.
    EXPECT_EQ(bag->inventory.items, player->player_data.GetCurrentVehicle()->inventory);
    auto* usable = bag->GetComponent<TQ::SC_Use_Object>();
    ASSERT_NE(usable, nullptr);
    usable->use.Use(0, man, TQ::ClassUse::EnumState::Start);
    TQ::Windows* windows = TQ::Windows::Instance.Get();
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->current_window, TQ::Windows::EnumWindow::Inventory);
    // Compares addresses and order: the player's own inventory comes first and the baggage second.
    EXPECT_EQ(windows->inventories,
              (std::vector<TQ::ClassInventory*>{&player->player_data.inventory, &bag->inventory}));
    // every other vehicle of the catalogue keeps its baggage hidden
    for (int index = 0; index < TQ::Library::CollectionLength(TQ::LibraryCollection::Vehicle); ++index) {
        TQ::SO_Object_Info* entry = TQ::Library::Get(TQ::LibraryCollection::Vehicle, index);
        ASSERT_NE(entry, nullptr) << index;
        const TQ::PrefabTemplate prefab = entry->GetPrefab(0);
        ASSERT_NE(prefab, nullptr) << index;
        // A bare copy of the prefab belongs to no player, which is the case in which the baggage
        // must stay hidden.
        engine::Object* copy = engine::Instantiate(*prefab);
        ASSERT_NE(copy, nullptr) << index;
        auto* vehicle = copy->GetComponent<TQ::SC_Vehicle>();
        ASSERT_NE(vehicle, nullptr) << index;
        ASSERT_NE(vehicle->baggage.Get(), nullptr) << index;
        // Reads the baggage's own switch, so a hidden parent could not make this pass.
        EXPECT_FALSE(vehicle->baggage->GetObject().ActiveSelf()) << index;
        engine::Destroy(copy);
    }
}

} // namespace
