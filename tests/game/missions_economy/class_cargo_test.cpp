/*
 * Checks the slot list of a cargo holder: which slot is filled or emptied, where a loaded object
 * is placed, and what state it is in once released. The fixture makes one holder per test, Rack
 * sizes its list and Crate makes the pickups to load. A loaded pickup refers back to its holder; a
 * released one loses that link and its parent and is active again. Tests that destroy an object
 * run a frame before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "missions_economy/class_cargo.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"

namespace {

using TQ::ClassCargo;
using TQ::SC_Object_Pickup;

// a rack (an SC_Cargo on its own object) and loose pickups made on demand
class Cargo : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        holder = engine::Object::Create("Rack")->AddComponent<TQ::SC_Cargo>();
    }

    // Returns the holder's own list, not a copy. SetLength releases whatever was loaded, so
    // calling this again within a test hands back an empty list of the new length.
    ClassCargo& Rack(int slots)
    {
        holder->cargo.SetLength(slots);
        return holder->cargo;
    }

    // The pickup comes without a Rigidbody, which decides whether Fall lets it go. The object
    // belongs to the engine, so the pointer must not be used after the object is destroyed.
    static SC_Object_Pickup* Crate(const std::string& name = "Crate")
    {
        return engine::Object::Create(name)->AddComponent<SC_Object_Pickup>();
    }

    // which slots are occupied, as a row of 0 and 1
    static std::string Occupied(const ClassCargo& cargo)
    {
        // The leftmost character is slot 0, so "10" means the first of two slots is taken.
        std::string row;
        for (const ClassCargo::ClassItem& item : cargo.items) {
            row += item.Occupied() ? '1' : '0';
        }
        return row;
    }

    TQ::SC_Cargo* holder = nullptr;
};

TEST_F(Cargo, Add_fills_the_first_free_slot_and_TakeItemObject_the_last_occupied)
{
    ClassCargo& cargo = Rack(3);
    SC_Object_Pickup* first = Crate("First");
    SC_Object_Pickup* third = Crate("Third");
    SC_Object_Pickup* second = Crate("Second");
    // Filling slots 0 and 2 leaves a gap at 1, which shows that Add looks for a free slot and does
    // not append. The crates are named after the slot they end up in.
    cargo.SetItem(0, first);
    cargo.SetItem(2, third);

    ASSERT_TRUE(cargo.Add(second));
    EXPECT_EQ(cargo.GetItem(second), 1);
    EXPECT_FALSE(cargo.Add(Crate("Spare")));
    EXPECT_EQ(Occupied(cargo), "111");

    // Taking runs from the highest slot down and ignores the order of loading: slot 1 was filled
    // last but is emptied second.
    EXPECT_EQ(cargo.TakeItemObject(), third);
    EXPECT_EQ(cargo.TakeItemObject(), second);
    EXPECT_EQ(cargo.TakeItemObject(), first);
    EXPECT_EQ(cargo.TakeItemObject(), nullptr);
    EXPECT_EQ(first->cargo.Get(), nullptr);
    EXPECT_TRUE(first->GetObject().ActiveSelf());
}

TEST_F(Cargo, Full_empty_and_count_queries_follow_the_occupied_slots)
{
    struct Case
    {
        std::string occupied;
        // The argument of IsFull, which asks whether the first count slots are all occupied.
        // "0011" with 2 is therefore false although two slots are taken, 5 of 4 slots is false,
        // and 0 or less is true because nothing is asked for.
        int count;
        bool full_count, full, empty, can_add;
    };
    // A list without slots is full and empty at once, and nothing can be added to it.
    const std::vector<Case> cases = {
        {"", 1, false, true, true, false},      {"", 0, true, true, true, false},
        {"1100", 2, true, false, false, true},  {"0011", 2, false, false, false, true},
        {"1111", 5, false, true, false, false}, {"1111", 4, true, true, false, false},
        {"0000", -1, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occupied + " count " + std::to_string(c.count));
        // The same holder serves every case; resizing it releases the crates of the case before.
        ClassCargo& cargo = Rack(static_cast<int>(c.occupied.size()));
        for (std::size_t i = 0; i < c.occupied.size(); ++i) {
            if (c.occupied[i] == '1') {
                cargo.SetItem(static_cast<int>(i), Crate());
            }
        }
        EXPECT_EQ(cargo.IsFull(c.count), c.full_count);
        EXPECT_EQ(cargo.IsFull(), c.full);
        EXPECT_EQ(cargo.IsEmpty(), c.empty);
        EXPECT_EQ(cargo.HaveItem(), !c.empty);
        EXPECT_EQ(cargo.CanAdd(), c.can_add);
        EXPECT_EQ(cargo.GetFullCount(), static_cast<int>(std::count(c.occupied.begin(), c.occupied.end(), '1')));
    }
}

TEST_F(Cargo, An_object_sits_on_its_point_or_is_parked_hidden_under_the_holder)
{
    ClassCargo& cargo = Rack(4);
    // Points are grouped by size and indexed by slot within the group. Three groups are needed to
    // reach Big, and its three points leave slot 3 of the four without one.
    cargo.points.resize(3);
    for (int i = 0; i < 3; ++i) {
        engine::Object* point = engine::Object::Create("Big_" + std::to_string(i), holder->GetTransform());
        point->transform.SetLocalPosition({static_cast<float>(i), 1.0f, 0.0f});
        cargo.points[static_cast<int>(ClassCargo::EnumSize::Big)].transforms.emplace_back(point);
    }
    // Moving the holder after its points were placed carries them along, so the point of slot 2
    // ends at x = 10 + 2 = 12.
    holder->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    SC_Object_Pickup* set = Crate("Set");
    set->cargo_size = ClassCargo::EnumSize::Big;
    set->load_method = SC_Object_Pickup::EnumLoadMethod::Set;
    SC_Object_Pickup* beyond = Crate("Beyond");
    beyond->cargo_size = ClassCargo::EnumSize::Big;
    SC_Object_Pickup* small = Crate("Small");

    cargo.SetItem(2, set);
    cargo.SetItem(3, beyond);
    // Slot 0 does have a Big point, but none was added for this crate's size, so it is parked like
    // the one in slot 3.
    cargo.SetItem(0, small);

    EXPECT_EQ(set->GetTransform().Parent(), &cargo.points[2].transforms[2].Get()->transform);
    EXPECT_FLOAT_EQ(set->GetTransform().Position().x, 12.0f);
    EXPECT_TRUE(set->GetObject().ActiveSelf());
    for (SC_Object_Pickup* parked : {beyond, small}) {
        SCOPED_TRACE(parked->GetObject().Name());
        EXPECT_EQ(parked->GetTransform().Parent(), &holder->GetTransform());
        EXPECT_FALSE(parked->GetObject().ActiveSelf());
        EXPECT_EQ(parked->cargo.Get(), holder);
    }
}

TEST_F(Cargo, An_object_destroyed_while_loaded_frees_its_slot)
{
    ClassCargo& cargo = Rack(1);
    SC_Object_Pickup* crate = Crate();
    ASSERT_TRUE(cargo.Add(crate));
    // The slot is not emptied by hand. Once the frame has run and the object is gone, it must
    // count as free by itself.
    engine::Destroy(&crate->GetObject());
    Frames(1);
    EXPECT_TRUE(cargo.CanAdd());
    EXPECT_TRUE(cargo.Add(Crate("Next")));
}

TEST_F(Cargo, Fall_releases_only_objects_without_a_body_giving_them_mass_20)
{
    ClassCargo& cargo = Rack(2);
    SC_Object_Pickup* heavy = Crate("Heavy");
    heavy->GetObject().AddComponent<engine::Rigidbody>();
    SC_Object_Pickup* loose = Crate("Loose");
    // The crate with its own body goes into slot 0 and has to stay there after Fall, hence "10".
    cargo.Add(heavy);
    cargo.Add(loose);

    cargo.Fall();

    EXPECT_EQ(Occupied(cargo), "10");
    auto* body = loose->GetObject().GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 20.0f);
    EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(loose->GetObject().ActiveSelf());
}

TEST_F(Cargo, Reset_destroys_the_load_and_SetLength_releases_it_first)
{
    ClassCargo& cargo = Rack(2);
    // Held through a Ref because it reads as null once the object is destroyed, where a plain
    // pointer would dangle. The slots are empty right after Reset, the object is gone only after a
    // frame.
    engine::Ref<SC_Object_Pickup> destroyed = Crate();
    cargo.Add(destroyed.Get());
    cargo.Reset();
    EXPECT_EQ(Occupied(cargo), "00");
    Frames(1);
    EXPECT_EQ(destroyed.Get(), nullptr);

    SC_Object_Pickup* kept = Crate("Kept");
    cargo.Add(kept);
    cargo.SetLength(3);
    EXPECT_EQ(Occupied(cargo), "000");
    EXPECT_EQ(kept->cargo.Get(), nullptr);
    EXPECT_EQ(kept->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(kept->GetObject().ActiveSelf());
    // A negative length is treated as 0.
    cargo.SetLength(-2);
    EXPECT_TRUE(cargo.items.empty());
}

TEST_F(Cargo, A_slot_outside_the_list_does_nothing_with_one_warning)
{
    ClassCargo& cargo = Rack(2);
    SC_Object_Pickup* crate = Crate();
    cargo.Add(crate);
    // One below the list, the first index past its end, and one far beyond.
    for (const int slot : {-1, 2, 99}) {
        SCOPED_TRACE(slot);
        engine::LogCapture log;
        cargo.SetItem(slot, Crate("Stray"));
        cargo.RemoveItem(slot);
        // One warning from SetItem and one from RemoveItem, each naming the slot. The capture is
        // made anew per slot, so counts do not add up.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "slot " + std::to_string(slot)), 2);
        EXPECT_EQ(Occupied(cargo), "10");
        EXPECT_EQ(cargo.GetItemObject(), crate);
    }
}

TEST_F(Cargo, CheckDynamicItems_releases_objects_beyond_the_detach_distance_only_when_on)
{
    ClassCargo& cargo = Rack(2);
    cargo.points.resize(1);
    for (int i = 0; i < 2; ++i) {
        cargo.points[0].transforms.emplace_back(engine::Object::Create("Point", holder->GetTransform()));
    }
    SC_Object_Pickup* near = Crate("Near");
    SC_Object_Pickup* far = Crate("Far");
    cargo.Add(near);
    cargo.Add(far);
    // The crate is moved away while its slot still holds it. At 6 units it is beyond the distance
    // of 5 set below, while the other one still sits on its point.
    far->GetTransform().SetParent(nullptr);
    far->GetTransform().SetPosition({0.0f, 0.0f, 6.0f});

    // With the default detach_distance the check is off and even the distant crate stays loaded.
    cargo.CheckDynamicItems();
    EXPECT_EQ(Occupied(cargo), "11");
    cargo.detach_distance = 5;
    cargo.CheckDynamicItems();
    EXPECT_EQ(Occupied(cargo), "10");
}

} // namespace
