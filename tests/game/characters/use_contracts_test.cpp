// The services of the core, the men and the player that the use of objects, the vehicles and the player's
// neighbours rely on: one table per service group, each line what the caller counts on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/loc_text.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "player_ui/class_dialog.hpp"
#include "player_ui/player.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_use_trigger.hpp"
#include "world/sc_vehicle.hpp"

namespace kvtest {
namespace {

// One row of a check table: the text printed on failure and the check itself. The checks act on
// the objects they capture, so a row may depend on what earlier rows did.
struct Line
{
    const char* what;
    std::function<bool()> holds;
};

void ExpectAll(const std::vector<Line>& lines)
{
    // The rows run strictly in order. EXPECT_TRUE rather than ASSERT_TRUE lets the rows after a
    // failed one still run, and the row's text says which promise broke.
    for (const Line& line : lines) {
        EXPECT_TRUE(line.holds()) << line.what;
    }
}

class UseContractsTest : public UseTest
{
protected:
    // a cart with one driver seat and its entry
    TQ::SC_Vehicle* Cart()
    {
        engine::Object* object = engine::Object::Create("Cart");
        object->transform.SetPosition({0, 0, 6});
        auto* cart = object->AddComponent<TQ::SC_Vehicle>();
        TQ::SC_Vehicle::ClassPlace seat;
        // The seat and the door are filled in as local values and copied into the cart's lists, so
        // each must be complete before its push_back.
        seat.driveable = true;
        seat.point = engine::Object::Create("Seat", object->transform);
        seat.anim = Anim::sitting_wagon_01;
        cart->places.push_back(seat);
        engine::Object* entry = engine::Object::Create("Entry", object->transform);
        auto* trigger = entry->AddComponent<TQ::SC_Use_Trigger>();
        // The use object sits on the same Entry object as its trigger, and the trigger has to be
        // pointed at it explicitly.
        trigger->SetUse(entry->AddComponent<TQ::SC_Use_Object>());
        TQ::SC_Vehicle::ClassDoorPlace door;
        door.force_exit_direction = engine::Vector3(-1, 0, 0);
        door.trigger = trigger;
        cart->door_places.push_back(door);
        // Called last, once the lists hold their seat and door, so that the vehicle's set-up sees
        // the finished cart.
        cart->OnAwakeVehicle();
        return cart;
    }
};

TEST_F(UseContractsTest, Core_services_behave_as_their_callers_count_on)
{
    TQ::SC_Vehicle* cart = Cart();
    engine::Object* point = engine::Object::Create("Point");
    point->transform.SetPosition({3, 1, 2});
    engine::Object* child = engine::Object::Create("Load");
    // Placed away from Point, so a SetParent that kept the world position would leave the load at
    // (9, 9, 9) and fail; the check wants it at (3, 1, 2).
    child->transform.SetPosition({9, 9, 9});
    auto* a = engine::Object::Create("A")->AddComponent<engine::BoxCollider>();
    auto* b = engine::Object::Create("B")->AddComponent<engine::BoxCollider>();
    TQ::ClassInput input;
    ExpectAll({
        {"AddVehicle keeps no duplicates, RemoveVehicle removes",
         [&] {
             // Starting from an empty list means the size of 1 can come only from the two
             // AddVehicle calls, whatever the hub held before.
             hub->vehicles.clear();
             hub->AddVehicle(cart);
             hub->AddVehicle(cart);
             const bool once = hub->vehicles.size() == 1;
             hub->RemoveVehicle(cart);
             return once && hub->vehicles.empty();
         }},
        {"GetPrefab of Props gives none beyond the collection",
         [] { return TQ::Library::GetPrefab(TQ::LibraryCollection::Props, 100000) == nullptr; }},
        {"SetParent gives a zero local pose under the parent",
         [&] {
             TQ::Functions::SetParent(child->transform, &point->transform);
             return child->transform.Parent() == &point->transform &&
                    child->transform.LocalPosition() == engine::Vector3::zero &&
                    child->transform.Position() == point->transform.Position();
         }},
        {"IgnoreColliders ignores every pair",
         [&] {
             TQ::Functions::IgnoreColliders({a}, {b});
             return engine::Physics::GetIgnoreCollision(a, b);
         }},
        {"ClassInput::Reset zeroes the axes and accelerate",
         [&] {
             // Both fields get values other than their cleared ones first; otherwise a Reset that
             // did nothing would pass.
             input.axis = engine::Vector3(1, 0, 1);
             input.accelerate = true;
             input.Reset();
             return input.axis == engine::Vector3::zero && !input.accelerate;
         }},
        {"an empty LocText is empty and reads as the empty text",
         [] { return TQ::LocText().IsEmpty() && TQ::LocText().Text().empty(); }},
    });
}

TEST_F(UseContractsTest, The_mens_services_behave_as_the_vehicles_count_on)
{
    using Kind = TQ::SC_Man::EnumInteraction;
    // The next line indexes this list by the enum's value, so the list must be long enough before
    // that.
    hub->unit.interactions.resize(16);
    hub->unit.interactions[static_cast<std::size_t>(Kind::Irritated)].probability = 0;
    TQ::SC_Vehicle* cart = Cart();
    TQ::SC_Man* driver = SpawnMan({0, 0, 0});
    TQ::SC_Man* taker = SpawnMan({2, 0, 0});
    TQ::SC_Man* newcomer = SpawnMan({-2, 0, 0});
    ASSERT_NE(newcomer, nullptr);
    Frames(1);
    // The driver needs an Irritated entry of his own, because the throwing check below reads its
    // blocked flag.
    driver->LoadInteractions({Kind::Irritated});
    // These rows form one story and cannot be reordered freely: the driver is seated, the taker
    // starts to enter, cancels, enters again and throws him out, and the emptied seat then goes to
    // the newcomer before the cart dies.
    ExpectAll({
        {"UseVehicleInvoke records the vehicle and seat without seating",
         [&] {
             newcomer->UseVehicleInvoke(cart, 0);
             // The man already counts as in the vehicle while the seat still names nobody; both
             // halves must hold at once.
             const bool recorded = newcomer->InVehicle(cart) && cart->places[0].man.Get() == nullptr;
             // Clears the record again, so that the newcomer is free when the last row seats him.
             newcomer->vehicle.ResetVehicle();
             return recorded;
         }},
        {"GettingVehicle over another man's seat asks for the pull-out variant",
         [&] {
             // Seats the driver directly, so that seat 0 is taken when the taker asks for it; he
             // stays there until the throwing row.
             cart->SetMan(0, driver, false);
             taker->GettingVehicle(cart, 0, 0);
             return taker->GetAnimCondition() == 1 && taker->IsGettingVehicle();
         }},
        {"CancelGettingVehicle forgets what was being entered",
         [&] {
             // The entry being cancelled is the one the previous row left under way.
             taker->CancelGettingVehicle();
             return !taker->IsGettingVehicle();
         }},
        {"ThrowVehicleMan puts the occupant into ragdoll, out of his seat, irritated",
         [&] {
             // The cancel above ended the entry, and ThrowVehicleMan takes no argument, so the
             // taker has to be entering seat 0 again before he can throw its occupant.
             taker->GettingVehicle(cart, 0, 0);
             taker->ThrowVehicleMan();
             return driver->IsRagdoll() && !driver->InVehicle() && cart->places[0].man.Get() == nullptr &&
                    driver->interactions[Kind::Irritated].blocked;
         }},
        {"SetEnemyTarget of the former owner names the thief",
         [&] {
             taker->SetEnemyTarget(newcomer);
             return taker->enemy_target.Get() == newcomer;
         }},
        {"Death of the vehicle puts its seated men into ragdoll",
         [&] {
             // Seat 0 is free again because the driver was thrown out of it.
             cart->SetMan(0, newcomer, false);
             cart->Death();
             return newcomer->IsRagdoll() && !newcomer->InVehicle() && !cart->IsAlive();
         }},
    });
}

TEST_F(UseContractsTest, The_players_services_behave_as_the_use_of_objects_counts_on)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    auto* controller = engine::Object::Create("Player")->AddComponent<TQ::Player>();
    // The component is switched off, and the rows below call its methods directly.
    controller->SetEnabled(false);
    controller->player = man;
    TQ::SC_Use_Object* crate = Usable("Crate");
    crate->use.options = {Option("PickUp")};
    TQ::SC_Use_Object* other = Usable("Other");
    TQ::ClassDialogSpeech speech;
    speech.button.text_loc = TQ::LocText("buttons", 3);
    int clicks = 0;
    // The listener counts into a local variable, so a click made through the dialog built from
    // this speech shows that the dialog carries the same action.
    speech.button.action.AddListener([&clicks] { ++clicks; });
    ExpectAll({
        {"UseTriggerEnter is refused while the man's movement collider is off",
         [&] {
             // The same call is made twice with only the collider changed, so the collider alone
             // explains the refusal. The accepted second call leaves the crate in the trigger
             // slot, which the CurrentUse row needs.
             man->collider_move.Get()->SetEnabled(false);
             controller->UseTriggerEnter(crate, 0);
             const bool refused = controller->use_trigger.use_script.Get() == nullptr;
             man->collider_move.Get()->SetEnabled(true);
             controller->UseTriggerEnter(crate, 0);
             return refused && controller->use_trigger.use_script.Get() == crate;
         }},
        {"UsePickupNull empties the pickup slot only for its own object",
         [&] {
             controller->UsePickup(crate, -1);
             // Another object's request must leave the crate in the slot; only the crate's own
             // request clears it.
             controller->UsePickupNull(other);
             const bool kept = controller->use_pickup.use_script.Get() == crate;
             controller->UsePickupNull(crate);
             return kept && controller->use_pickup.use_script.Get() == nullptr;
         }},
        {"CurrentUse names the usable object's record",
         [&] {
             // The pickup slot was emptied by the row before, so the crate can be chosen only
             // through the trigger slot. Comparing addresses shows that the crate's own record is
             // returned, not a copy.
             controller->ChooseUse();
             return controller->CurrentUse() == &crate->use;
         }},
        {"ClassDialog takes the caption in the current language and the speech's action",
         [&] {
             const TQ::ClassDialog dialog(speech, man);
             dialog.button.action.Invoke();
             // The expected caption is looked up afresh rather than written out, so the check
             // holds whichever language is current.
             return dialog.button.text == TQ::LocText("buttons", 3).Text() && clicks == 1 &&
                    dialog.character.Get() == man && !dialog.hide;
         }},
        {"IViewport::Viewport turns a vehicle into a preview copy",
         [&] {
             TQ::SC_Vehicle* cart = Cart();
             // Called through the interface, as a caller that knows nothing of vehicles would do
             // it.
             TQ::IViewport* preview = cart;
             preview->Viewport();
             return cart->viewport && cart->GetObject().Layer() == TQ::SC_Vehicle::kPreviewLayer;
         }},
    });
}

} // namespace
} // namespace kvtest
