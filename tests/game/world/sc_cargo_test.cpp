// A rack holding loose objects: the man puts the crate he carries into it and takes the last one loaded back into
// his hands through the rack's use options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"

namespace kvtest {
namespace {

// Runs loading and unloading the way the game does: the man uses an option, the option's event
// calls SC_Cargo, and the cargo moves the object between rack and hands.
class CargoUseTest : public UseTest
{
protected:
    // a rack of `slots` slots whose options are handled by its SC_Cargo
    static TQ::SC_Cargo* Rack(int slots)
    {
        TQ::SC_Use_Object* usable = Usable("Rack", {0, 0, 2});
        auto* holder = usable->GetObject().AddComponent<TQ::SC_Cargo>();
        // The length is the number of slots; 0 gives a rack that can never take anything.
        holder->cargo.SetLength(slots);
        for (const char* option : {TQ::SC_Cargo::kPickupToInventory, TQ::SC_Cargo::kTakeFromInventory}) {
            usable->use.options.push_back(Option(option));
        }
        // Wires the use event to the cargo as a scene would. Component and method are named by
        // strings, so renaming SC_Cargo or its Use compiles but breaks the call.
        engine::PersistentCall call;
        call.target = &usable->GetObject();
        call.component = "SC_Cargo";
        call.method = "Use";
        call.dynamic = true;
        usable->use.Event.Event.persistent_calls.push_back(call);
        return holder;
    }

    static TQ::SC_Object_Pickup* Crate(const std::string& name, TQ::SC_Object_Pickup::EnumLoadType load_type)
    {
        engine::Object* object = engine::Object::Create(name);
        object->transform.SetPosition({0, 0.25f, 1});
        object->AddComponent<engine::Rigidbody>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->pickup = true;
        // The load type decides whether a rack accepts the object, whatever its inventory item is.
        pickup->load_type = load_type;
        pickup->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Food, 1);
        return pickup;
    }

    // Looks the option up by name, so the holder must come from Rack, which adds both options and
    // the SC_Use_Object.
    static void UseOption(TQ::SC_Man* man, TQ::SC_Cargo* holder, const char* option)
    {
        TQ::ClassUse& use = holder->GetComponent<TQ::SC_Use_Object>()->use;
        man->UseObject(&use, use.GetOptionIndex(option), 0);
    }
};

TEST_F(CargoUseTest, Only_a_cargo_object_goes_from_the_hands_into_a_rack_with_a_free_slot)
{
    struct Case
    {
        const char* name;
        TQ::SC_Object_Pickup::EnumLoadType load_type;
        int slots;
        bool loaded;
    };
    // Each refused row breaks one condition: the bottle has a free slot but the wrong load type,
    // the full rack gets the right type but has no slot.
    const std::vector<Case> cases = {
        {"Crate", TQ::SC_Object_Pickup::EnumLoadType::Cargo, 1, true},
        {"Bottle", TQ::SC_Object_Pickup::EnumLoadType::Inventory, 1, false},
        {"Full", TQ::SC_Object_Pickup::EnumLoadType::Cargo, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQ::SC_Man* man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        TQ::SC_Cargo* holder = Rack(c.slots);
        TQ::SC_Object_Pickup* crate = Crate(c.name, c.load_type);
        man->PickupObject(crate);
        // Checked before the option is used, because empty hands afterwards are the sign of
        // success and a failed pickup would look the same.
        ASSERT_EQ(man->GetPickUp(), crate);

        UseOption(man, holder, TQ::SC_Cargo::kPickupToInventory);

        // Three links have to agree: the man's hands, the rack's item and the crate's reference to
        // its rack. A refusal leaves all three as they were.
        EXPECT_EQ(man->GetPickUp(), c.loaded ? nullptr : crate);
        EXPECT_EQ(holder->cargo.GetItemObject(), c.loaded ? crate : nullptr);
        EXPECT_EQ(crate->cargo.Get(), c.loaded ? holder : nullptr);
    }
}

TEST_F(CargoUseTest, Take_hands_the_man_the_last_object_loaded)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Cargo* holder = Rack(2);
    TQ::SC_Object_Pickup* first = Crate("First", TQ::SC_Object_Pickup::EnumLoadType::Cargo);
    TQ::SC_Object_Pickup* last = Crate("Last", TQ::SC_Object_Pickup::EnumLoadType::Cargo);
    // Loaded directly, without the man, so only the taking is under test. The order of these two
    // calls makes the second crate the one to come out.
    ASSERT_TRUE(holder->cargo.Add(first));
    ASSERT_TRUE(holder->cargo.Add(last));
    // parked without points: hidden under the rack
    EXPECT_EQ(last->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_FALSE(last->GetObject().ActiveSelf());

    UseOption(man, holder, TQ::SC_Cargo::kTakeFromInventory);

    EXPECT_EQ(man->GetPickUp(), last);
    // Taking has to undo the parking: the object is shown again and its link to the rack is
    // cleared, or it would stay hidden in the man's hands.
    EXPECT_TRUE(last->GetObject().ActiveSelf());
    EXPECT_EQ(last->cargo.Get(), nullptr);
    EXPECT_EQ(holder->cargo.GetItemObject(), first);
    // Two loaded and one taken leaves one, and the crate loaded first is now the next to come out.
    EXPECT_EQ(holder->cargo.GetFullCount(), 1);
}

} // namespace
} // namespace kvtest
