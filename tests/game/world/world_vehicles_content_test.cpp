// The sample world's railway and harnessed wagon as the game loads them: the train is ready on a closed track with
// its sounds, animator and stations and stops at one station and then at the other, and the wagon's horses stand
// harnessed on their joints with the reins on the wagon's rein points; the catalogue's vehicle templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/register_characters.hpp"
#include "core/functions.hpp"
#include "core/library.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_train_controller.hpp"
#include "world/sc_train_station.hpp"
#include "world/sc_wagon.hpp"
#include "world/vehicle_template.hpp"

namespace {

// Loads the world map afresh for each test and checks what the loaded components hold, then what
// they do as frames are stepped. SetUp must register the component types before it loads the
// scene, and the tests then find their subjects by type, by object name or through the vehicle
// library. Time passes only through Frames, so loop bounds are written as seconds times 50, at
// 0.02 seconds a frame. Checks that later lines depend on are ASSERTs, which end the test before a
// null pointer is used; the others are EXPECTs, so one run can report several failures.
class WorldVehiclesContentTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::App::InstallEngine(true);
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        TQ::RegisterTrafficComponents();
        TQ::RegisterUseComponents();
        TQ::RegisterShopComponents();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // world that did not load.
        ASSERT_TRUE(engine::SceneManager::LoadScene("SC_World_Map_01"));
        Frames(2);
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. With no match
    // it returns null, so callers must check for that; with several it records a failure and still
    // returns the first.
    template <class T> static T* Only()
    {
        const auto found = engine::Object::FindObjectsOfType<T>(true);
        EXPECT_EQ(found.size(), 1u) << "one " << T::kTypeName << " in the world";
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(WorldVehiclesContentTest, The_train_runs_on_a_closed_track_and_stops_at_both_stations_with_the_bell)
{
    TQ::SC_Train_Controller* train = Only<TQ::SC_Train_Controller>();
    ASSERT_NE(train, nullptr);
    ASSERT_TRUE(train->IsReady());
    EXPECT_TRUE(train->loop);
    EXPECT_GT(train->SplineLength(), 500.0f);
    ASSERT_EQ(train->wagons.size(), 3u) << "a locomotive and two wagons";
    ASSERT_EQ(train->stations.size(), 2u);
    for (const auto& station : train->stations) {
        ASSERT_NE(station.Get(), nullptr);
    }
    ASSERT_NE(train->horn_sound.Get(), nullptr);
    ASSERT_NE(train->bell_sound.Get(), nullptr);
    EXPECT_NE(train->horn_sound->Clip(), nullptr);
    EXPECT_NE(train->bell_sound->Clip(), nullptr);
    ASSERT_EQ(train->move_sounds.size(), 3u);
    for (const auto& sound : train->move_sounds) {
        ASSERT_NE(sound.audio_source.Get(), nullptr);
        EXPECT_NE(sound.audio_source->Clip(), nullptr);
    }
    ASSERT_NE(train->animator.Get(), nullptr);
    EXPECT_NE(train->ps_smoke.Get(), nullptr);

    // the first station lies ahead of the locomotive's start: within a minute the train stands there
    const TQ::SC_Train_Station* held = nullptr;
    bool bell = false;
    float wheels = 0.0f;
    // Created after the scene has loaded, so the count taken below concerns the run to the first
    // station.
    engine::LogCapture log;
    // At most 3000 frames, which is 60 seconds, ending early once a station reports itself active.
    // The station may be either of the two, so the rest of the test works from held and not from a
    // fixed index.
    for (int i = 0; i < 60 * 50 && held == nullptr; ++i) {
        Frames(1);
        // Keeps the peak, since the speed parameter may already have dropped again by the time the
        // station becomes active.
        wheels = std::max(wheels, train->animator->GetFloat(TQ::SC_Train_Controller::kSpeedParameter));
        for (const auto& station : train->stations) {
            if (station->activate) {
                held = station.Get();
            }
        }
    }
    ASSERT_NE(held, nullptr) << "the train reaches a station";
    EXPECT_GT(wheels, 0.5f) << "the wheels turned on the way";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    // Runs the full 500 frames, ten seconds, with no early exit: the train needs the time to come
    // to rest before the standing checks below. The bell is latched because it may ring at any
    // moment within them and be silent at the end.
    for (int i = 0; i < 10 * 50; ++i) {
        Frames(1);
        bell = bell || train->bell_sound->IsPlaying();
    }
    EXPECT_TRUE(bell) << "the bell rings on the stop";
    EXPECT_LT(train->GetLocomotiveRB()->Velocity().Magnitude(), 0.3f) << "standing";
    // The gap is measured between the locomotive and the station object, with one unit of slack: a
    // stop_distance of 5 would allow anything under 6.
    EXPECT_LT((train->GetLocomotive()->transform.Position() - held->GetTransform().Position()).Magnitude(),
              held->stop_distance + 1.0f);
    for (const auto& wagon : train->wagons) {
        EXPECT_LT(wagon.rb->Velocity().Magnitude(), 0.3f) << wagon.transform->Name();
    }

    // it leaves with the bell and the horn and, most of a lap on, stops at the other station
    const TQ::SC_Train_Station* next = nullptr;
    bool departure_bell = false;
    bool horn = false;
    float fastest = 0.0f;
    for (int i = 0; i < 180 * 50 && next == nullptr; ++i) {
        Frames(1);
        // Tells the departure bell from the arrival bell: a ring while the train stands or creeps
        // at a speed of 1 or less doesn't count.
        const bool moving = train->CurrentMagnitude() > 1.0f;
        departure_bell = departure_bell || (moving && train->bell_sound->IsPlaying());
        horn = horn || train->horn_sound->IsPlaying();
        fastest = std::max(fastest, train->CurrentMagnitude());
        for (const auto& station : train->stations) {
            // The station just left is excluded because it may still be active when this loop
            // starts, which would end the search on the first frame.
            if (station.Get() != held && station->activate) {
                next = station.Get();
            }
        }
    }
    ASSERT_NE(next, nullptr) << "the train reaches the other station";
    EXPECT_TRUE(departure_bell) << "the bell rings on leaving";
    EXPECT_TRUE(horn) << "the horn sounds on the way";
    // the bodies trail their places a little and swing out on the curves
    EXPECT_GT(fastest, train->targetSpeed * 0.8f) << "cruising between the stations";
    EXPECT_LT(fastest, train->targetSpeed * 1.25f) << "never much faster than the track";
}

TEST_F(WorldVehiclesContentTest, The_wagon_stands_harnessed_to_two_horses_with_its_reins_on_the_rein_points)
{
    TQ::SC_Wagon* wagon = Only<TQ::SC_Wagon>();
    ASSERT_NE(wagon, nullptr);
    ASSERT_EQ(wagon->horses.size(), 2u);
    EXPECT_TRUE(wagon->CanMove());
    EXPECT_EQ(wagon->GetHealth(), 200);
    EXPECT_NE(wagon->current_horse.Get(), nullptr);
    EXPECT_NE(wagon->sounds.sound_move.audio_source.Get(), nullptr);
    EXPECT_EQ(wagon->wheels.size(), 4u);
    // One second of stepping gives the joints a chance to break under load before the harness is
    // examined.
    Frames(50);
    for (const auto& slot : wagon->horses) {
        ASSERT_NE(slot.horse.Get(), nullptr) << "still harnessed after a second at rest";
        ASSERT_FALSE(slot.JointGone());
        const TQ::SC_Harness* harness = TQ::SC_Wagon::HarnessOf(*slot.horse);
        ASSERT_NE(harness, nullptr);
        // The reins are checked by parentage: the parent of each rein's transform must be the very
        // object the wagon names as its rein point, so the addresses are compared.
        EXPECT_EQ(&harness->rein_l->transform.Parent()->GetObject(), wagon->rein_point_l.Get());
        EXPECT_EQ(&harness->rein_r->transform.Parent()->GetObject(), wagon->rein_point_r.Get());
        EXPECT_EQ(&harness->points[0].point->transform.Parent()->GetObject(), slot.harness_points[0].point.Get());
        // Horse and wagon must share one input, so that what is written to the wagon's input also
        // reaches its horses. The next test relies on this when it writes to the vehicle alone.
        EXPECT_EQ(slot.horse->move.input, wagon->move.input);
    }
    for (const auto& wheel : wagon->wheels) {
        EXPECT_EQ(wheel.condition, TQ::SC_Wagon::ClassWheel::EnumCondition::Normal);
    }
    EXPECT_FALSE(wagon->fall) << "standing on its wheels";
}

TEST_F(WorldVehiclesContentTest, The_wagon_is_pulled_by_its_horses_and_the_saddled_horse_walks_under_its_rider)
{
    // the driver's or rider's input held forward: the horses walk and what they carry or pull goes with them
    for (const char* name : {"Wagon_Team", "Horse_Saddled"}) {
        engine::Object* object = engine::Object::Find(name);
        ASSERT_NE(object, nullptr) << name;
        // Both the wagon and the saddled horse are fetched as SC_Vehicle, so one loop can drive
        // either through move.input.
        auto* vehicle = object->GetComponent<TQ::SC_Vehicle>();
        ASSERT_NE(vehicle, nullptr) << name;
        const engine::Vector3 start = object->transform.Position();
        // Taken before any movement, so progress is measured along the initial heading even if the
        // vehicle turns on the way.
        const engine::Vector3 forward = object->transform.Forward();
        // the horses' legs swing as they walk
        std::vector<const engine::Object*> legs;
        std::vector<const TQ::SC_Horse*> horses;
        if (const auto* wagon = object->GetComponent<TQ::SC_Wagon>()) {
            for (const auto& slot : wagon->horses) {
                horses.push_back(slot.horse.Get());
            }
        } else {
            horses.push_back(object->GetComponent<TQ::SC_Horse>());
        }
        for (const auto* horse : horses) {
            ASSERT_NE(horse, nullptr) << name;
            for (const auto& leg : horse->legs) {
                // The swinging part is two levels above the foot, so that ancestor's local
                // rotation is what gets measured.
                legs.push_back(&leg.scr_foot->GetTransform().Parent()->Parent()->GetObject());
            }
        }
        // With no legs the swing would stay at 0 and the later check would fail without showing
        // why.
        EXPECT_FALSE(legs.empty()) << name;
        float swing = 0.0f;
        for (int frame = 0; frame < 200; ++frame) {
            // Written again before each of the 200 frames, four seconds in all, so the push lasts
            // even if something clears the axis during a step.
            vehicle->move.input->axis = engine::Vector3(0, 0, 1);
            Frames(1);
            for (const engine::Object* leg : legs) {
                // The angle is folded to a signed value first: a leg tilted slightly back may read
                // 350 degrees, which should count as a swing of 10.
                swing = std::max(swing, std::fabs(TQ::Functions::AngleSingle180(leg->transform.LocalEulerAngles().x)));
            }
        }
        EXPECT_GT(swing, 5.0f) << name << "'s legs walk";
        const engine::Vector3 moved = object->transform.Position() - start;
        // The dot product keeps just the part of the move along the starting heading: with forward
        // (0, 0, 1), a move of (2, 0, 3) counts as 3, while sliding sideways counts as 0 and
        // backing up is negative.
        EXPECT_GT(engine::Vector3::Dot(moved, forward), 1.0f) << name << " goes ahead";
        EXPECT_LT(std::fabs(moved.y), 1.0f) << name << " stays on the ground";
        // Both vehicles live in the same world, so the first must stop being driven before the
        // second has its turn.
        vehicle->move.input->Reset();
    }
}

TEST_F(WorldVehiclesContentTest, The_catalogues_horses_are_ridden_with_reins_and_its_wagons_are_drawn_by_two_horses)
{
    TQ::Library* library = TQ::Library::Instance();
    ASSERT_NE(library, nullptr);
    engine::LogCapture log;
    // Indices 0 to 2 are the ridden horses and 3 to 6 the wagons; the branch below depends on that
    // order in the catalogue.
    for (int index = 0; index <= 6; ++index) {
        EXPECT_TRUE(TQ::VehicleTemplate::Read(index).has_vehicle) << index;
        const auto prefab = library->GetPrefabOfItem(TQ::Library::EnumCollection::Vehicle, index);
        ASSERT_NE(prefab, nullptr) << index;
        // Spawned 20 units apart along x, from 300 for index 0 to 420 for index 6, because all
        // seven stay in the world together until the end of the test.
        engine::Object* object =
            engine::Instantiate(*prefab, engine::Vector3(300.0f + 20.0f * index, 0, 300), engine::Quaternion::identity);
        ASSERT_NE(object, nullptr) << index;
        // every horse has the four-legged body: legs with feet, both ground rays, a height and a speed
        const auto has_legs = [index](const TQ::SC_Horse& horse) {
            // An ASSERT here leaves just the lambda, not the test, so the checks after the call
            // still run for this index.
            ASSERT_EQ(horse.legs.size(), 4u) << index;
            for (const auto& leg : horse.legs) {
                EXPECT_NE(leg.scr_foot.Get(), nullptr) << index;
            }
            EXPECT_NE(horse.ray_forward_point.Get(), nullptr) << index;
            EXPECT_NE(horse.ray_back_point.Get(), nullptr) << index;
            EXPECT_GT(horse.height, 0.0f) << index;
            EXPECT_GT(horse.move.speed, 0.0f) << index;
            EXPECT_NE(horse.animator.Get(), nullptr) << index << ": the legs are animated";
        };
        if (index <= 2) {
            EXPECT_NE(object->GetComponent<TQ::SC_Rider>(), nullptr) << index;
            const auto* horse = object->GetComponent<TQ::SC_Horse>();
            ASSERT_NE(horse, nullptr) << index;
            has_legs(*horse);
            const TQ::SC_Harness* harness = TQ::SC_Wagon::HarnessOf(*horse);
            ASSERT_NE(harness, nullptr) << index;
            EXPECT_NE(harness->rein_l.Get(), nullptr) << index;
            EXPECT_NE(harness->rein_r.Get(), nullptr) << index;
        } else {
            const auto* wagon = object->GetComponent<TQ::SC_Wagon>();
            ASSERT_NE(wagon, nullptr) << index;
            EXPECT_EQ(wagon->horses.size(), 2u) << index;
            EXPECT_EQ(wagon->wheels.size(), 4u) << index;
            for (const auto& slot : wagon->horses) {
                ASSERT_NE(slot.joint.Get(), nullptr) << index;
                // A finite break force is what lets a horse come loose; an infinite one would make
                // the joint unbreakable.
                EXPECT_LT(slot.joint->BreakForce(), engine::kInfiniteForce) << "breakable";
                ASSERT_NE(slot.horse.Get(), nullptr) << index;
                has_legs(*slot.horse);
            }
            EXPECT_NE(wagon->sounds.sound_move.audio_source.Get(), nullptr) << index;
            EXPECT_NE(wagon->rein_point_l.Get(), nullptr) << index;
        }
    }
    // Steps all seven vehicles together before the log is counted, so warnings from their first
    // frames are caught as well as those from creating them.
    Frames(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

} // namespace
