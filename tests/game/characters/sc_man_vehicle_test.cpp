// Vehicle seats and getting in and out: the seat table of SetMan, the driver seat, indices outside the lists, getting
// in over an occupant and getting out from the exit steps, driven by the men's animation events.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/hinge_joint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/game_manager.hpp"
#include "world/sc_area.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace kvtest {
namespace {

// Seats are changed here in two ways: directly through SetMan, and through a man's UseObject,
// whose steps move on when the test calls AnimFinished. In the second way the entry's events reach
// the vehicle through the calls stored by BindVehicle, which carry the entry's index. The results
// are read from the vehicle (places, GetDriver, owner) and from the man (InVehicle,
// IsGettingVehicle), because both sides must agree after each change. What a component does at its
// start or defers shows only after Frames.
class VehicleTest : public UseTest
{
protected:
    // a wagon: seat 0 the driver's, seat 1 a passenger's; entry e leads to seat e. Its option 0 gets in (step 0,
    // seated at its end), waits seated (step 1, the use key works again) and gets out (step 2, out at its start).
    TQ::SC_Vehicle* Wagon(int seats = 2)
    {
        engine::Object* object = engine::Object::Create("Wagon");
        object->transform.SetPosition({0, 0, 6});
        auto* wagon = object->AddComponent<TQ::SC_Vehicle>();
        for (int i = 0; i < seats; ++i) {
            TQ::SC_Vehicle::ClassPlace place;
            // Only seat 0 may drive, so GetDriver answers for seat 0 unless a test changes the
            // flags and calls OnAwakeVehicle again.
            place.driveable = i == 0;
            engine::Object* point = engine::Object::Create("Seat", object->transform);
            point->transform.SetLocalPosition({0, 1.2f, static_cast<float>(i)});
            place.point = point;
            place.anim = Anim::sitting_wagon_01;
            wagon->places.push_back(place);

            engine::Object* entry = engine::Object::Create("Entry", object->transform);
            auto* trigger = entry->AddComponent<TQ::SC_Use_Trigger>();
            // The trigger, the door and both events carry the same number as the seat, so entry 1
            // seats a man in seat 1.
            trigger->index = i;
            auto* usable = entry->AddComponent<TQ::SC_Use_Object>();
            trigger->SetUse(usable);
            // The event of this step waits for the animation's end, so a man counts as getting in,
            // not as seated, until AnimFinished is called.
            Action get = Step(Anim::get_wagon_01_left, Condition::animation_end);
            Action wait = Step(Anim::sitting_wagon_01);
            wait.can_use_condition = Condition::animation_start;
            // The start comes first here: the seat is given up as soon as the step begins, while
            // the use itself lasts until the animation has ended.
            Action leave = Step(Anim::leave_wagon_01_left, Condition::animation_start, Condition::animation_end);
            usable->use.options = {Option("Get", {get, wait, leave})};
            // Two events are bound: the start of the use calls StartUse, and the steps of option 0
            // call Use. Both pass the seat index i.
            BindVehicle(usable->use.EventStart, *wagon, "StartUse", i);
            BindVehicle(usable->use.options[0].Event, *wagon, "Use", i);
            TQ::SC_Vehicle::ClassDoorPlace door;
            door.place = i;
            door.force_exit_direction = engine::Vector3(-1, 0, 0);
            door.trigger = trigger;
            wagon->door_places.push_back(door);
        }
        // Must come after the loop, since the driver seat is chosen from the finished seat table.
        // A test that edits the driveable flags later calls it again.
        wagon->OnAwakeVehicle();
        return wagon;
    }

    // Fills in an event the way stored scene data would: the target object, then the component and
    // method by name. The names are plain strings, so a renamed method shows up only when the
    // event fires, not when the test is built.
    static void BindVehicle(Use::ClassEvent& event, TQ::SC_Vehicle& wagon, const std::string& method, int index)
    {
        engine::PersistentCall call;
        call.target = &wagon.GetObject();
        call.component = "SC_Vehicle";
        call.method = method;
        // A dynamic call passes on the arguments of the event itself, which is how the vehicle
        // learns the man, the index and the state.
        call.dynamic = true;
        event.Event.persistent_calls.push_back(call);
        event.index = index;
    }
};

// The rows run in order on one wagon, each starting from the seat the row before left behind, so
// they can't be reordered on their own.
TEST_F(VehicleTest, SetMan_seats_refuses_forces_and_empties_and_the_last_driveable_seat_drives)
{
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* a = SpawnMan({0, 0, 0});
    TQ::SC_Man* b = SpawnMan({2, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case
    {
        TQ::SC_Man* man;
        bool force;
        bool answer;
        TQ::SC_Man* seated;
    };
    // Traced: a takes the free seat; b is refused without force and then replaces a with it; b set
    // again on his own seat leaves it, which still answers true; a sits down again; a null man
    // empties the seat.
    const Case cases[] = {
        {a, false, true, a},       {b, false, false, a}, {b, true, true, b},
        {b, false, true, nullptr}, {a, false, true, a},  {nullptr, false, true, nullptr},
    };
    for (const Case& c : cases) {
        // The axis is pushed forward before every row, so the zero read after the loop can only
        // come from the last row emptying the driver's seat.
        wagon->move.input->axis = engine::Vector3(0, 0, 1);
        EXPECT_EQ(wagon->SetMan(0, c.man, c.force), c.answer);
        EXPECT_EQ(wagon->places[0].man.Get(), c.seated);
        EXPECT_EQ(wagon->GetDriver(), c.seated);
        // Owner is compared only for rows that leave someone seated, since emptying a seat does
        // not clear it.
        if (c.seated != nullptr) {
            EXPECT_TRUE(c.seated->InVehicle(wagon));
            EXPECT_EQ(wagon->owner.Get(), c.seated);
        }
    }
    // Both men must be free by now: b was thrown out by his own second call and a by the null man,
    // and neither may keep a stale link to the wagon.
    EXPECT_FALSE(a->InVehicle());
    EXPECT_FALSE(b->InVehicle());
    EXPECT_EQ(wagon->move.input->axis.z, 0.0f);

    // GetPlace clamps instead of failing: with two seats, -3 gives seat 0 and 99 gives seat 1.
    EXPECT_EQ(wagon->GetPlace(-3), &wagon->places[0]);
    EXPECT_EQ(wagon->GetPlace(99), &wagon->places[1]);
    // With no driveable seat left, two seated men still make no driver.
    wagon->places[0].driveable = false;
    wagon->OnAwakeVehicle();
    wagon->SetMan(0, a, false);
    wagon->SetMan(1, b, false);
    EXPECT_FALSE(wagon->HaveDriver());
    // Both seats now drive and both are occupied; the later one wins, so the driver is b in seat
    // 1, not a in seat 0.
    wagon->places[0].driveable = true;
    wagon->places[1].driveable = true;
    wagon->OnAwakeVehicle();
    EXPECT_EQ(wagon->GetDriver(), b);
}

// Each row passes an index that the two-seat wagon does not have, through a different method. The
// man must come out of it neither seated nor on his way in.
TEST_F(VehicleTest, Seat_and_entry_indices_outside_the_lists_warn_once_naming_the_vehicle_and_change_nothing)
{
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string index;
    };
    // The indices cover both sides of the range 0 to 1: -1 lies below it, 2 is the first one past
    // its end, and 5 and 9 are far outside.
    const Case cases[] = {
        {"SetMan", [&] { wagon->SetMan(5, man, false); }, "5"},
        {"Use", [&] { wagon->Use(nullptr, -1, man, Use::EnumState::Start); }, "-1"},
        {"StartUse", [&] { wagon->StartUse(nullptr, 9, man, Use::EnumState::Start); }, "9"},
        {"Get", [&] { wagon->Get(man, 2); }, "2"},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the counts apart, so one warning means one from this
        // call.
        engine::LogCapture log;
        c.call();
        // The three counts belong together: there is a single warning, and that same warning holds
        // both the vehicle's name and the bad index.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Wagon'"), 1) << c.what;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.index), 1) << c.what;
        EXPECT_FALSE(man->InVehicle()) << c.what;
        EXPECT_FALSE(man->IsGettingVehicle()) << c.what;
    }
}

// Follows one use through its three steps: step 0 pulls the driver out and seats the player at its
// end, step 1 holds him seated, and step 2 empties the seat at its start and closes the use at its
// end.
TEST_F(VehicleTest, Getting_in_over_an_occupant_throws_him_out_and_seats_the_player_who_gets_out_from_step_2)
{
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* driver = SpawnMan({3, 0, 6});
    TQ::SC_Man* man = SpawnMan({-2, 0, 6});
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(man, nullptr);
    man->player = true;
    Frames(3);
    ASSERT_TRUE(wagon->SetMan(0, driver, false));
    // The reference points at the use held by the entry itself, so user and can_use can be read
    // from it after each step.
    Use& entry = *wagon->DoorUse(0);

    engine::LogCapture log;
    man->UseObject(&entry, 0, 0);
    EXPECT_TRUE(man->IsGettingVehicle());
    // Condition 1 stands for an occupied seat, where somebody has to be pulled out first; the next
    // test gets 0 for a free one.
    EXPECT_EQ(man->GetAnimCondition(), 1);
    // Takes the place of the event in the middle of the animation. The driver must be out before
    // AnimFinished, because an occupied seat refuses the man at the end of the step.
    man->ThrowVehicleMan();
    EXPECT_TRUE(driver->IsRagdoll());
    EXPECT_FALSE(driver->InVehicle());
    // The end of step 0 fires the entry's Use event, which seats the man, and the use moves on to
    // the waiting step with its sitting animation.
    man->AnimFinished();
    EXPECT_TRUE(man->InVehicle(wagon));
    EXPECT_EQ(wagon->GetDriver(), man);
    EXPECT_FALSE(man->IsGettingVehicle());
    EXPECT_EQ(man->action, TQ::SC_Man::EnumAction::use_vehicle);
    EXPECT_EQ(man->animation, Anim::sitting_wagon_01);
    EXPECT_TRUE(entry.can_use);
    EXPECT_TRUE(log.Contains("SC_Vehicle: player in Wagon seat 0"));

    // Jumps from the waiting step to step 2. Its event fires at the start, so the man is out of
    // the seat at once while the leaving animation still plays.
    man->ExitVehicle();
    EXPECT_FALSE(man->InVehicle());
    EXPECT_FALSE(man->IsGettingVehicle());
    EXPECT_EQ(man->animation, Anim::leave_wagon_01_left);
    EXPECT_TRUE(log.Contains("SC_Vehicle: player out Wagon seat 0"));
    // Only the end of the leaving animation closes the use, which releases the entry for the next
    // man and sets the action back to none.
    man->AnimFinished();
    EXPECT_FALSE(man->IsUse());
    EXPECT_EQ(entry.user.Get(), nullptr);
    EXPECT_TRUE(entry.can_use);
    EXPECT_EQ(man->action, TQ::SC_Man::EnumAction::none);
}

// The seat is free when the man starts and taken by the time his animation ends. The refusal
// therefore comes at the end of step 0 and must also end his use, or he would hold the entry
// without a seat.
TEST_F(VehicleTest, Entering_ones_own_seat_sets_no_pull_out_and_a_seat_taken_meanwhile_refuses_and_ends_the_use)
{
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* man = SpawnMan({-2, 0, 6});
    TQ::SC_Man* other = SpawnMan({3, 0, 6});
    ASSERT_NE(man, nullptr);
    ASSERT_NE(other, nullptr);
    Use& entry = *wagon->DoorUse(1);
    man->UseObject(&entry, 0, 0);
    EXPECT_EQ(man->GetAnimCondition(), 0);
    // Seats the other man directly while the first is still playing step 0, without passing
    // through the entry.
    wagon->SetMan(1, other, false);
    man->AnimFinished();
    EXPECT_FALSE(man->InVehicle());
    EXPECT_FALSE(man->IsGettingVehicle());
    EXPECT_FALSE(man->IsUse());
    EXPECT_EQ(entry.user.Get(), nullptr);
    EXPECT_EQ(wagon->places[1].man.Get(), other);
}

// Both seats are checked at the end because the entry and the seat differ here: going by the index
// of entry 0 alone would empty seat 0 and leave the passenger in seat 1.
TEST_F(VehicleTest, A_passenger_gets_out_through_entry_0_from_his_own_seat)
{
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* man = SpawnMan({-2, 0, 6});
    ASSERT_NE(man, nullptr);
    Use& entry = *wagon->DoorUse(1);
    man->UseObject(&entry, 0, 0);
    man->AnimFinished();
    ASSERT_TRUE(man->InVehicle(wagon));
    man->ExitVehicle();
    EXPECT_FALSE(man->InVehicle());
    EXPECT_EQ(wagon->places[0].man.Get(), nullptr);
    EXPECT_EQ(wagon->places[1].man.Get(), nullptr);
    // the entry he came in by is free again for another man
    EXPECT_EQ(entry.user.Get(), nullptr);
}

// Every row sets the owner, seats a driver and reads the crime list. Only the row with the player
// in a seat owned by another man adds a crime, yet in all four rows the new driver ends up as
// owner.
TEST_F(VehicleTest, Only_the_player_taking_another_mans_driver_seat_commits_the_theft_and_becomes_owner)
{
    // in a town every crime counts, seen or not
    auto* registry = engine::Object::Create("GameManager")->AddComponent<TQ::GameManager>();
    // A radius of 100 around the origin takes in both men and the wagon, so each row plays inside
    // the town.
    auto* town = engine::Object::Create("Town")->AddComponent<TQ::SC_Area_Circle>();
    town->radius = 100;
    registry->town_areas.emplace_back(town);
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* player = SpawnMan({0, 0, 0});
    TQ::SC_Man* other = SpawnMan({2, 0, 0});
    ASSERT_NE(other, nullptr);
    player->player = true;
    Frames(1);
    struct Case
    {
        const char* what;
        TQ::SC_Man* owner;
        TQ::SC_Man* driver;
        bool theft;
    };
    const Case cases[] = {
        {"a vehicle without owner", nullptr, player, false},
        {"the player's own vehicle", player, player, false},
        {"another man's vehicle", other, player, true},
        {"the player's vehicle taken by another man", player, other, false},
    };
    for (const Case& c : cases) {
        // The crimes and the enemy target outlive a row, so both are reset; otherwise the theft of
        // row three would still be there in row four.
        hub->wanted.crimes.clear();
        other->enemy_target = nullptr;
        wagon->owner = c.owner;
        // Seated without force, so this relies on the seat having been emptied at the end of the
        // row before.
        ASSERT_TRUE(wagon->SetMan(0, c.driver, false)) << c.what;
        EXPECT_EQ(wagon->owner.Get(), c.driver) << c.what;
        ASSERT_EQ(hub->wanted.crimes.size(), c.theft ? 1u : 0u) << c.what;
        if (c.theft) {
            EXPECT_EQ(hub->wanted.crimes[0]->type, TQ::ClassWanted::EnumCrimeType::Vehicle_Theft);
            EXPECT_EQ(hub->wanted.crimes[0]->victim.Get(), other);
            EXPECT_EQ(hub->wanted.crimes[0]->criminal.Get(), player);
            // The robbed owner also turns on the thief, in addition to the crime being recorded.
            EXPECT_EQ(other->enemy_target.Get(), player);
        } else {
            EXPECT_EQ(other->enemy_target.Get(), nullptr) << c.what;
        }
        // getting out keeps the owner
        wagon->SetMan(0, nullptr, false);
        EXPECT_EQ(wagon->owner.Get(), c.driver) << c.what;
    }
}

TEST_F(VehicleTest, A_vehicle_falls_once_its_driver_irritated_its_entries_closed_and_getting_in_refused)
{
    using Kind = TQ::SC_Man::EnumInteraction;
    // The table is indexed by the kind's number, so it has to be long enough before the entry for
    // Irritated is written.
    hub->unit.interactions.resize(16);
    // At probability 0 the roll fails and nothing is spoken, but the attempt still blocks the
    // kind. The blocked flag thus shows that Fall irritated the driver.
    hub->unit.interactions[static_cast<std::size_t>(Kind::Irritated)].probability = 0;
    TQ::SC_Vehicle* wagon = Wagon();
    TQ::SC_Man* driver = SpawnMan({0, 0, 0});
    TQ::SC_Man* man = SpawnMan({2, 0, 0});
    ASSERT_NE(man, nullptr);
    // The driver needs a slot for the kind; without one the reaction would leave no trace to read.
    driver->LoadInteractions({Kind::Irritated});
    wagon->SetMan(0, driver, false);

    wagon->Fall();
    EXPECT_TRUE(wagon->IsFall());
    EXPECT_TRUE(driver->interactions[Kind::Irritated].blocked);
    for (const auto& door : wagon->door_places) {
        EXPECT_FALSE(door.trigger->GetObject().ActiveSelf());
    }
    // a second fall changes nothing
    driver->interactions[Kind::Irritated].blocked = false;
    // Undoes what the first fall did, so that a second one taking effect would show as closed
    // entries and a blocked kind.
    wagon->ActivateTriggers(true);
    wagon->Fall();
    EXPECT_FALSE(driver->interactions[Kind::Irritated].blocked);
    EXPECT_TRUE(wagon->door_places[0].trigger->GetObject().ActiveSelf());
    // a fallen vehicle takes no one in
    man->UseObject(wagon->DoorUse(1), 0, 0);
    EXPECT_FALSE(man->IsGettingVehicle());
    // The animation's end is sent as well, to show that no late event seats the man after the
    // refusal.
    man->AnimFinished();
    EXPECT_FALSE(man->InVehicle());
}

// UseVehicleInvoke only schedules the seating: the seat is unchanged right after the call and is
// read again two frames later.
TEST_F(VehicleTest, A_driver_seated_at_start_takes_his_seat_unless_it_is_taken_then_stays_on_foot)
{
    TQ::SC_Vehicle* wagon = Wagon();
    struct Case
    {
        const char* what;
        bool taken;
    };
    for (const Case& c : {Case{"a free seat", false}, Case{"a taken seat", true}}) {
        // Empties the seat that the driver of the first round still holds, so that both rounds
        // begin with a free seat.
        wagon->SetMan(0, nullptr, false);
        TQ::SC_Man* occupant = c.taken ? SpawnMan({3, 0, 0}) : nullptr;
        if (occupant != nullptr) {
            Frames(1);
            wagon->SetMan(0, occupant, false);
        }
        TQ::SC_Man* driver = SpawnMan({-3, 0, 0});
        ASSERT_NE(driver, nullptr);
        driver->UseVehicleInvoke(wagon, 0);
        EXPECT_EQ(wagon->places[0].man.Get(), occupant) << c.what;
        Frames(2);
        EXPECT_EQ(driver->InVehicle(wagon), !c.taken) << c.what;
        EXPECT_EQ(wagon->places[0].man.Get(), c.taken ? occupant : driver) << c.what;
        // The vehicle is remembered even for the man left on foot, so current_vehicle alone does
        // not tell whether he is seated; InVehicle does.
        EXPECT_EQ(driver->vehicle.current_vehicle.Get(), wagon) << c.what;
    }
}

// The flag, the kinematic bodies and the layer are checked right after Viewport, the removed
// components only after further frames, because the removal takes effect later.
TEST_F(VehicleTest, The_preview_copy_is_kinematic_on_the_preview_layer_and_loses_its_vehicle_component)
{
    TQ::SC_Vehicle* wagon = Wagon();
    engine::Object& object = wagon->GetObject();
    object.AddComponent<engine::BoxCollider>();
    auto* body = object.AddComponent<engine::Rigidbody>();
    // The child has its own body and joint, to show that the change reaches below the vehicle's
    // root object.
    engine::Object* wheel = engine::Object::Create("Wheel", object.transform);
    wheel->AddComponent<engine::Rigidbody>();
    wheel->AddComponent<engine::HingeJoint>();
    Frames(1);
    wagon->Viewport();
    EXPECT_TRUE(wagon->viewport);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(object.Layer(), TQ::SC_Vehicle::kPreviewLayer);
    EXPECT_EQ(wheel->Layer(), TQ::SC_Vehicle::kPreviewLayer);
    Frames(2);
    EXPECT_EQ(object.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(wheel->GetComponent<engine::HingeJoint>(), nullptr);
    EXPECT_TRUE(wheel->GetComponent<engine::Rigidbody>()->IsKinematic());
    // The component behind wagon is gone by now, so from here on only the object may be used.
    EXPECT_EQ(object.GetComponent<TQ::SC_Vehicle>(), nullptr);
}

// The pairs are formed between the two lists: bed against shaft is ignored, while the wheel stands
// in neither list and still collides with the bed.
TEST_F(VehicleTest, A_started_vehicle_ignores_its_collider_pairs_and_is_registered_with_the_hub_until_it_goes)
{
    TQ::SC_Vehicle* wagon = Wagon();
    auto* bed = engine::Object::Create("Bed", wagon->GetTransform())->AddComponent<engine::BoxCollider>();
    auto* shaft = engine::Object::Create("Shaft", wagon->GetTransform())->AddComponent<engine::BoxCollider>();
    auto* wheel = engine::Object::Create("Wheel", wagon->GetTransform())->AddComponent<engine::BoxCollider>();
    wagon->physics.ignore_colliders_from = {bed};
    // The null entry stands for an unfilled slot in the list, which must be skipped.
    wagon->physics.ignore_colliders_to = {shaft, nullptr};
    Frames(1);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(bed, shaft));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(bed, wheel));
    // Counts instead of searching, so a vehicle registered twice would fail as well.
    const auto held = [&] {
        return std::count_if(hub->vehicles.begin(), hub->vehicles.end(),
                             [&](const engine::Ref<TQ::SC_Vehicle>& v) { return v.Get() == wagon; });
    };
    EXPECT_EQ(held(), 1);
    // After the destruction the test compares sizes only, since wagon no longer points to a live
    // component.
    const std::size_t before = hub->vehicles.size();
    engine::Destroy(&wagon->GetObject());
    Frames(1);
    EXPECT_EQ(hub->vehicles.size(), before - 1);
}

} // namespace
} // namespace kvtest
