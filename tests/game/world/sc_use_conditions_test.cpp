// Use conditions: options of a usable object shown only while the player's man carries the object asked for, or
// while the object's cargo holds something.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.hpp"
#include "tests/game/player_ui/player_fixture.hpp"
#include "world/register_use.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_conditions.hpp"
#include "world/sc_use_object.hpp"

namespace kvtest {
namespace {

using Guarded = TQ::SC_Use_Conditions::EnumCondition;
using Compare = TQ::SC_Use_Conditions::EnumConditionCompare;

// Builds a bench with two options and a condition component, lets a frame run and reads back
// whether each option is hidden. SetUp spawns the man and keeps him, the bench's use and its
// conditions in fields that the tests share. Carry fills the man's hands and Guard sets the one
// condition on option 0. Changes take effect by way of a frame, so a test arranges these first,
// then runs Frames, then asks Shown.
class UseConditionsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        TQ::RegisterUseComponents();
        man = Spawn();
        // a bench with option 0 guarded and option 1 free
        engine::Object* bench = engine::Object::Create("Bench");
        bench->transform.SetPosition({0, 0, 9});
        usable = bench->AddComponent<TQ::SC_Use_Object>();
        usable->use.options.resize(2);
        usable->use.options[0].name = "Sit";
        usable->use.options[1].name = "Look";
        conditions = bench->AddComponent<TQ::SC_Use_Conditions>();
    }

    // Puts the object one unit along world z from the man, slightly raised, and asks him to take
    // it. The component comes back whether or not he took it, so a caller that depends on the
    // pickup has to check GetPickUp as well.
    TQ::SC_Object_Pickup* Carry(const std::string& name)
    {
        engine::Object* object = engine::Object::Create(name);
        object->transform.SetPosition(man->GetTransform().Position() + engine::Vector3(0, 0.25f, 1));
        object->AddComponent<engine::Rigidbody>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->name = name;
        pickup->pickup = true;
        man->PickupObject(pickup);
        return pickup;
    }

    // Replaces the whole list with one entry holding one condition, so nothing from an earlier
    // case lingers. Option 1 gets no entry and therefore stays free.
    void Guard(Guarded condition, Compare compare, const std::string& value)
    {
        TQ::SC_Use_Conditions::ClassCondition entry;
        entry.condition = condition;
        entry.compare = compare;
        entry.value_string = value;
        conditions->options = {{0, {entry}}};
    }

    // Reads the flag as the last frame left it; the index is not checked and must be 0 or 1 for
    // this bench.
    bool Shown(int option) const { return !usable->use.options[static_cast<std::size_t>(option)].hide; }

    TQ::SC_Man* man = nullptr;
    TQ::SC_Use_Object* usable = nullptr;
    TQ::SC_Use_Conditions* conditions = nullptr;
};

TEST_F(UseConditionsTest, A_guarded_option_shows_by_what_the_player_carries_and_its_comparison)
{
    ASSERT_NE(man, nullptr);
    struct Case
    {
        Guarded condition;
        Compare compare;
        const char* value;
        const char* carried;
        bool shown;
    };
    // An empty value with Pickup_Object accepts whatever is carried: "Log" shows the option, empty
    // hands hide it. Less and Greater behave like NotEqualsFalse here: asking for "Log" shows it
    // with "Crate" in hand and hides it with "Log". Equip_Object gives an empty value no such
    // meaning and hides the option. The cargo row is hidden because this bench has no cargo
    // component.
    const Case cases[] = {
        {Guarded::Pickup_Object, Compare::EqualsTrue, "", "Log", true},
        {Guarded::Pickup_Object, Compare::EqualsTrue, "", nullptr, false},
        {Guarded::Pickup_Object, Compare::NotEqualsFalse, "Log", "Log", false},
        {Guarded::Pickup_Object, Compare::NotEqualsFalse, "Log", "Crate", true},
        {Guarded::Pickup_Object, Compare::NotEqualsFalse, "Log", nullptr, true},
        {Guarded::Pickup_Object, Compare::Less, "Log", "Crate", true},
        {Guarded::Pickup_Object, Compare::Greater, "Log", "Log", false},
        {Guarded::Equip_Object, Compare::EqualsTrue, "Log", "Log", true},
        {Guarded::Equip_Object, Compare::EqualsTrue, "", "Log", false},
        {Guarded::None, Compare::EqualsTrue, "", "Log", false},
        {Guarded::Have_Cargo_Item, Compare::NotEqualsFalse, "", nullptr, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.condition)) + "/" +
                                 std::to_string(static_cast<int>(c.compare)) + " '" + c.value + "' carrying " +
                                 (c.carried != nullptr ? c.carried : "nothing");
        // The same man serves all rows, so the object of the previous row must go first, or the
        // rows that carry nothing would still find it in his hands.
        if (man->IsPickUp()) {
            man->DropObject();
        }
        if (c.carried != nullptr) {
            ASSERT_NE(Carry(c.carried), nullptr);
            ASSERT_NE(man->GetPickUp(), nullptr) << what;
        }
        Guard(c.condition, c.compare, c.value);
        Frames(1);
        EXPECT_EQ(Shown(0), c.shown) << what;
        EXPECT_TRUE(Shown(1)) << what;
    }
}

TEST_F(UseConditionsTest, A_dead_player_sees_no_option_guarded_by_what_he_carries_whatever_the_comparison)
{
    ASSERT_NE(man, nullptr);
    // His hands are empty, which for a living man would show Pickup_Object with NotEqualsFalse
    // "Log"; the hidden option thus comes from his death and not from the comparison.
    man->dead = true;
    for (const Guarded condition : {Guarded::Pickup_Object, Guarded::Equip_Object}) {
        for (const Compare compare : {Compare::EqualsTrue, Compare::NotEqualsFalse}) {
            Guard(condition, compare, "Log");
            Frames(1);
            EXPECT_FALSE(Shown(0)) << static_cast<int>(condition) << "/" << static_cast<int>(compare);
        }
    }
}

TEST_F(UseConditionsTest, Have_Cargo_Item_shows_while_the_objects_cargo_holds_something_and_bad_entries_are_skipped)
{
    auto* holder = usable->GetObject().AddComponent<TQ::SC_Cargo>();
    // One slot, still empty: having a cargo component is not enough to show the option.
    holder->cargo.SetLength(1);
    Guard(Guarded::Have_Cargo_Item, Compare::EqualsTrue, "");
    // an entry whose option is outside the use's list changes nothing
    conditions->options.push_back({7, {}});
    Frames(1);
    EXPECT_FALSE(Shown(0));
    engine::Object* sack = engine::Object::Create("Sack");
    sack->AddComponent<engine::Rigidbody>();
    ASSERT_TRUE(holder->cargo.Add(sack->AddComponent<TQ::SC_Object_Pickup>()));
    Frames(1);
    EXPECT_TRUE(Shown(0));
    // an entry without conditions always shows its option
    usable->use.options[1].hide = true;
    // The new list also drops the guard on option 0 and the entry for option 7. The flag was set
    // to hidden beforehand, so seeing the option again proves that the empty entry actively clears
    // it.
    conditions->options = {{1, {}}};
    Frames(1);
    EXPECT_TRUE(Shown(1));
}

} // namespace
} // namespace kvtest
