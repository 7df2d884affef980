// The world's buildings as the content makes them: the town's spawn lies in the saloon and keeps the player frozen
// behind the black screen until its interior has streamed in, the interior stands where the saloon does with the outside still in place,
// walking away drops it, every building's door trigger opens its own interior, and a drawer's first opening may
// leave loot in it, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "player_ui/player.hpp"
#include "tests/game/world/world_content_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_build.hpp"
#include "world/sc_furniture.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_loot_creator.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_piano.hpp"
#include "world/sc_tree_usable.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_use_object.hpp"

namespace {

using engine::Vector3;

// Runs against the loaded game world instead of hand-made objects, so it checks the content's
// wiring as well as the code. SetUp leaves a live player and hub once the New Game windows have
// passed. The tests then move the man by writing his transform, or fire a door's enter event by
// hand, and step Frames so that the camera rig, the triggers and the interior loads catch up.
// Results are read back from the building, its slot in the hub and the hub's current building.
class BuildingsContentTest : public kvtest::WorldContentTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper returns from that helper alone. Without this wrapper
        // SetUp would carry on and use a world that never loaded.
        ASSERT_NO_FATAL_FAILURE(LoadWorld());
        ASSERT_NO_FATAL_FAILURE(PassNewGameWindows());
        player = TQ::Player::Instance.Get();
        game = TQ::Game::Instance.Get();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(game, nullptr);
    }

    // Looks the building up by name on each call and gives null when the object or its component
    // is absent. Callers that use the result unchecked rely on an earlier assertion.
    static TQ::SC_Build* Saloon()
    {
        engine::Object* building = engine::Object::Find("Build_Saloon");
        return building != nullptr ? building->GetComponent<TQ::SC_Build>() : nullptr;
    }

    // the man far from the saloon, long enough for the rig to follow him and the interior to go
    void LeaveTheSaloon(TQ::SC_Man& man)
    {
        // 70 m is 20 m past the drop distance. That distance is measured from the camera rig and
        // not from the man, so moving him does nothing until frames have run. Saloon() must not be
        // null here.
        man.GetTransform().SetPosition(Saloon()->GetTransform().Position() + Vector3(70, 0, 0));
        Frames(60);
    }

    TQ::Player* player = nullptr;
    TQ::Game* game = nullptr;
};

TEST_F(BuildingsContentTest, The_saloon_spawn_waits_for_its_interior_and_walking_away_drops_it)
{
    // Opened before anything streams, so the check at the end covers both the spawn's load and the
    // final drop.
    engine::LogCapture log;
    const auto& spawns = TQ::GameManager::Instance->spawns;
    ASSERT_FALSE(spawns.empty());
    ASSERT_NE(spawns[0].Get(), nullptr);
    ASSERT_NE(Saloon(), nullptr);
    engine::Object* outside = Saloon()->exterior.Get();
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(spawns[0]->build_index, Saloon()->index) << "the town's spawn, a New Game's, lies in the saloon";
    ASSERT_NE(player->GetPlayer(), nullptr);
    // New Game has already put him in the saloon. Leaving first clears the interior, so the spawn
    // below really has to wait for a load; with the interior still there, the freeze would not be
    // exercised.
    LeaveTheSaloon(*player->GetPlayer());
    ASSERT_EQ(Saloon()->interior.Get(), nullptr);
    player->player_data.SetSpawnIndex(0);
    game->SpawnPlayer();
    // Fetched again after the spawn, so the test does not depend on the earlier man being kept.
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    // No frame has run since SpawnPlayer, so the freeze has to be set within that call and not by
    // a later update.
    EXPECT_TRUE(player->freeze_player) << "frozen behind the black screen while the interior loads";
    Frames(3);
    EXPECT_FALSE(player->freeze_player);
    const TQ::SC_Build* saloon = TQ::Game::GetBuild();
    ASSERT_NE(saloon, nullptr);
    ASSERT_NE(saloon->interior.Get(), nullptr);
    // The interior is referenced twice, by the building and by the hub's slot at the building's
    // index, and the two must agree.
    EXPECT_EQ(game->builds_info[static_cast<std::size_t>(saloon->index)].interior.Get(), saloon->interior.Get());
    EXPECT_FALSE(outside->ActiveSelf());
    EXPECT_LT(Vector3::Distance(man->GetTransform().Position(), outside->transform.Position()), 6.0f)
        << "he stands inside";
    Frames(50);
    // Fifty more frames give him time to fall. If the interior came without a floor to stand on,
    // his height would drop well below this bound.
    EXPECT_GT(man->GetTransform().Position().y, -0.5f) << "the room's floor holds him";

    man->GetTransform().SetPosition(outside->transform.Position() + Vector3(70, 0, 0));
    Frames(60);
    // The building's pointer stays usable here, because only the interior is destroyed and the
    // building itself remains.
    EXPECT_EQ(saloon->interior.Get(), nullptr) << "dropped beyond 50 m";
    EXPECT_TRUE(outside->ActiveSelf());
    EXPECT_FALSE(log.Contains(TQ::SC_Build::kLogNotLoaded));
}

TEST_F(BuildingsContentTest, A_man_stepping_onto_the_saloons_porch_streams_its_interior_in)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr) << "New Game spawns him in the saloon";
    TQ::SC_Build* saloon = Saloon();
    ASSERT_NE(saloon, nullptr);
    const auto* door = saloon->GetComponentInChildren<TQ::SC_Trigger>();
    ASSERT_NE(door, nullptr);
    // on the porch, short of the doors, the rig beside him, and the saloon shut again (a townsman walking the porch
    // into its doors would open it)
    man->GetTransform().SetPosition(door->GetTransform().Position() + Vector3(2.0f, -1.0f, 0));
    Frames(40);
    // Done after the wait and not before it, since the interior could be opened again during those
    // 40 frames. No frame runs between this and the man's next move.
    saloon->DestroyInterior();
    ASSERT_EQ(saloon->interior.Get(), nullptr);
    // From 2 m to the side he goes to straight under the trigger's origin, so the overlap begins
    // during the next frames and raises a real enter event. The other tests invoke that event by
    // hand.
    man->GetTransform().SetPosition(door->GetTransform().Position() + Vector3(0, -1.0f, 0));
    Frames(10);
    EXPECT_NE(saloon->interior.Get(), nullptr);
    EXPECT_EQ(TQ::Game::GetBuild(), saloon);
}

TEST_F(BuildingsContentTest, Every_buildings_door_trigger_opens_its_own_interior)
{
    engine::LogCapture log;
    int buildings = 0;
    for (TQ::SC_Build* build : engine::Object::FindObjectsOfType<TQ::SC_Build>()) {
        ++buildings;
        const TQ::SC_Trigger* door = build->GetComponentInChildren<TQ::SC_Trigger>();
        ASSERT_NE(door, nullptr) << build->GetObject().Name();
        // Firing the event directly tests what the content has bound to it. A door bound to
        // another building would leave that other one as the current building, and the next check
        // would name the culprit.
        door->on_trigger_enter_event.Invoke();
        EXPECT_EQ(TQ::Game::GetBuild(), build) << build->GetObject().Name();
    }
    // A lower bound, so the test cannot pass by finding no buildings and skipping both loops.
    EXPECT_GE(buildings, 10);
    // Loads complete on a later frame, so nothing can be said about the interiors before this.
    Frames(2);
    for (const TQ::SC_Build* build : engine::Object::FindObjectsOfType<TQ::SC_Build>()) {
        // the camera rig rests in town: the far buildings drop theirs at once
        const TQ::SC_Interior* inside = build->interior.Get();
        // No interior is a valid result here, so only those that stayed are checked for belonging
        // to their building and hiding its outside.
        if (inside != nullptr) {
            EXPECT_EQ(inside->build.Get(), build);
            EXPECT_FALSE(build->exterior->ActiveSelf()) << build->GetObject().Name();
        }
    }
    EXPECT_FALSE(log.Contains(TQ::SC_Build::kLogNotLoaded));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BuildingsContentTest, Five_work_sites_from_index_1_with_vehicle_points_the_quarrys_stones_and_a_tree_of_logs)
{
    const auto& sites = TQ::GameManager::Instance->build_controllers;
    // Six entries for five sites: the list is indexed by site number and entry 0 stays empty,
    // which is why the loop below starts at 1.
    ASSERT_EQ(sites.size(), 6u);
    EXPECT_EQ(sites[0].Get(), nullptr) << "entry 0 is never addressed";
    for (std::size_t i = 1; i < sites.size(); ++i) {
        ASSERT_NE(sites[i].Get(), nullptr) << i;
        EXPECT_EQ(sites[i]->vehicle_points.size(), 2u) << i;
        for (const auto& point : sites[i]->vehicle_points) {
            EXPECT_NE(point.Get(), nullptr) << i;
        }
    }
    const engine::Object* stable = engine::Object::Find("Build_Stable");
    ASSERT_NE(stable, nullptr);
    // The building's controller number indexes build_controllers directly, with no offset: 4 leads
    // to sites[4], which is Work_Stable. Reordering the list would send the building to another
    // site.
    EXPECT_EQ(stable->GetComponent<TQ::SC_Build>()->controller, 4);
    EXPECT_EQ(sites[4]->GetObject().Name(), "Work_Stable");
    EXPECT_EQ(engine::Object::FindWithTag("Work_Resource").size(), 3u);
    const engine::Object* tree = engine::Object::Find("Work_Tree");
    ASSERT_NE(tree, nullptr);
    const auto* logs = tree->GetComponent<TQ::SC_Tree_Usable>();
    ASSERT_NE(logs, nullptr);
    ASSERT_EQ(logs->logs.size(), 3u);
    for (const auto& log : logs->logs) {
        ASSERT_NE(log.Get(), nullptr);
        // Asserted and not just expected, because the next line takes child 0.
        ASSERT_EQ(log->transform.ChildCount(), 1);
        EXPECT_EQ(log->transform.GetChild(0)->GetObject().Name(), "Cut_Point");
    }
}

TEST_F(BuildingsContentTest, A_drawers_first_opening_may_leave_loot_in_it_and_opening_it_again_leaves_no_more)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    // the loot lying in a drawer: created under the loot points that move out with it
    const auto loot_in = [](const TQ::SC_Furniture& cabinet, std::size_t drawer) {
        const engine::Object* front = cabinet.elements[drawer].element.Get();
        int count = 0;
        for (const TQ::SC_Object_Pickup* pickup : front->GetComponentsInChildren<TQ::SC_Object_Pickup>()) {
            EXPECT_TRUE(pickup->pickup_crime) << "taking it is theft";
            ++count;
        }
        return count;
    };
    int cabinets = 0;
    int looted = 0;
    for (TQ::SC_Build* build : engine::Object::FindObjectsOfType<TQ::SC_Build>()) {
        const TQ::SC_Trigger* door = build->GetComponentInChildren<TQ::SC_Trigger>();
        ASSERT_NE(door, nullptr) << build->GetObject().Name();
        // the camera rig follows him to the porch, so the interior his entering opens stays
        man->GetTransform().SetPosition(door->GetTransform().Position() + Vector3(0, -1.0f, 0));
        Frames(40);
        // Standing at the door may already have opened the building. Invoking the event as well
        // makes sure of it, and a second opening makes no second interior.
        door->on_trigger_enter_event.Invoke();
        Frames(2);
        const TQ::SC_Interior* inside = build->interior.Get();
        ASSERT_NE(inside, nullptr) << build->GetObject().Name();
        for (TQ::SC_Furniture* cabinet : inside->GetComponentsInChildren<TQ::SC_Furniture>()) {
            const std::string name = build->GetObject().Name() + "/" + cabinet->GetObject().Name();
            ++cabinets;
            ASSERT_NE(cabinet->GetComponent<TQ::SC_Loot_Creator>(), nullptr) << name;
            auto* usable = cabinet->GetComponent<TQ::SC_Use_Object>();
            ASSERT_NE(usable, nullptr) << name;
            const std::size_t drawers = cabinet->elements.size();
            ASSERT_EQ(drawers, 2u) << name;
            std::vector<int> first(drawers, 0);
            // open every drawer, close them all and open them again
            for (std::size_t round = 0; round < 3 * drawers; ++round) {
                const std::size_t drawer = round % drawers;
                usable->use.Use(0, man, TQ::ClassUse::EnumState::Start);
                Frames(1);
                if (round < drawers) {
                    first[drawer] = loot_in(*cabinet, drawer);
                    EXPECT_LE(first[drawer], 1) << name << " drawer " << drawer;
                    looted += first[drawer];
                } else {
                    // Equality catches loot added by a later opening as well as loot lost when the
                    // drawer closes.
                    EXPECT_EQ(loot_in(*cabinet, drawer), first[drawer]) << name << " drawer " << drawer;
                }
            }
        }
    }
    EXPECT_GE(cabinets, 7);
    // Only the total has to be above zero, since a single drawer may rightly turn out empty.
    EXPECT_GT(looted, 0) << "each drawer's point draws loot at the drawer's first opening";
}

// The saloon's piano as the player plays it: his use seats him on its bench facing the keys and a piece starts
// once he sits; using it again stands him up, and the music stops as he rises.
TEST_F(BuildingsContentTest, The_saloons_piano_seats_the_player_plays_while_he_sits_and_stops_when_he_rises)
{
    TQ::SC_Man* man = player->GetPlayer();
    ASSERT_NE(man, nullptr);
    const engine::Object* spawn = engine::Object::Find("Build_Saloon");
    ASSERT_NE(spawn, nullptr);
    auto* saloon = spawn->GetComponent<TQ::SC_Build>();
    const TQ::SC_Trigger* door = saloon->GetComponentInChildren<TQ::SC_Trigger>();
    ASSERT_NE(door, nullptr);
    man->GetTransform().SetPosition(door->GetTransform().Position() + Vector3(0, -1.0f, 0));
    Frames(40);
    door->on_trigger_enter_event.Invoke();
    Frames(2);
    ASSERT_NE(saloon->interior.Get(), nullptr);
    TQ::SC_Piano* piano = saloon->interior->GetComponentInChildren<TQ::SC_Piano>();
    ASSERT_NE(piano, nullptr);
    auto* usable = piano->GetComponent<TQ::SC_Use_Object>();
    ASSERT_NE(usable, nullptr);
    const engine::Object* seat = engine::Object::Find("Piano_Seat");
    ASSERT_NE(seat, nullptr);
    // He starts about 1.13 m from the bench, measured flat. The 0.2 m check further down can
    // therefore pass only if using the piano has moved him.
    man->GetTransform().SetPosition(seat->transform.Position() + Vector3(0.8f, 0.1f, 0.8f));
    Frames(5);

    // Started through the man, unlike the drawers, because the end of the test waits for his own
    // GetUse to clear.
    man->UseObject(&usable->use, 0, 0);
    // Ends at the first frame with music, or gives up after 180 frames and lets the assertion
    // below report it. This way the test does not fix how long sitting down takes.
    for (int frame = 0; frame < 180 && !piano->isPlaying; ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(piano->isPlaying) << "a piece starts once he sits";
    EXPECT_EQ(piano->user.Get(), man);
    const Vector3 offset = man->GetTransform().Position() - seat->transform.Position();
    // Height is left out, because a seated man's origin need not be level with the bench's.
    EXPECT_LT(Vector3(offset.x, 0.0f, offset.z).Magnitude(), 0.2f) << "he sits on the bench";
    // A dot product above 0.9 allows him to be turned about 25 degrees from the seat's direction.
    EXPECT_GT(Vector3::Dot(man->GetTransform().Forward(), seat->transform.Forward()), 0.9f) << "facing the keys";
    Frames(60);
    EXPECT_TRUE(piano->isPlaying) << "he plays on while he sits";
    ASSERT_TRUE(usable->use.can_use) << "seated, he may use the piano again";

    man->UseObject(&usable->use, 0, 0);
    // A single frame, so the music has to stop as he begins to rise and not when the use ends,
    // which the loop below waits for.
    Frames(1);
    EXPECT_FALSE(piano->isPlaying) << "the music stops as he rises";
    EXPECT_EQ(piano->user.Get(), nullptr);
    for (int frame = 0; frame < 180 && man->GetUse() != nullptr; ++frame) {
        Frames(1);
    }
    EXPECT_EQ(man->GetUse(), nullptr) << "the use ends once he stands";
}

} // namespace
