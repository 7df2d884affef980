// The man's arsenal: the fire request's first-shot latch and its 3 s timeout, the best weapon, cycling, selection by
// kind, the replicated weapon, a template's weapon set, the online set and ammunition pickups.
#include <gtest/gtest.h>

#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_ranged_weapon.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/character_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Man;

// Each test arms a man through Armed, calls one of his weapon methods and reads the state back
// from man->weapon. Two numberings run side by side: the position in the man's own list, which
// SelectWeapon and GetCurrentWeaponIndex use, and the catalogue index, which preload_weapons,
// AddWeapon and SelectWeapon_NET use. Bare hands take position 0 with catalogue index 0, so a man
// given {1, 10} holds {0, 1, 10} and his weapon 10 is at position 2.
class ArsenalTest : public kvtest::CharacterTest
{
protected:
    // a non-player man carrying bare hands and the catalogue weapons given
    SC_Man* Armed(std::vector<int> weapons)
    {
        // Men of one test stand 5 m apart along x, so they don't push each other or get in the way
        // of a swing.
        SC_Man* man = SpawnMan({x_, 0, 0});
        x_ += 5.0f;
        // Must be set before the frames run, because the list is built from it during them.
        man->weapon.preload_weapons = std::move(weapons);
        Frames(5);
        return man;
    }

    // Gives the catalogue indices in list order, with -1 for an empty slot, so one comparison
    // checks both the content and the order.
    static std::vector<int> Indices(const SC_Man& man)
    {
        std::vector<int> indices;
        for (const auto& held : man.weapon.weapons) {
            indices.push_back(held.Get() != nullptr ? held.Get()->index : -1);
        }
        return indices;
    }

    // Where the next man of this test is placed; it grows with every call of Armed.
    float x_ = 0.0f;
};

TEST_F(ArsenalTest, A_press_before_the_pose_is_up_fires_once_it_is_and_a_dropped_pose_drops_it)
{
    SC_Man* man = Armed({});
    man->ActivateWeapon(true);
    struct Case
    {
        bool fire;
        bool pose;
        bool first_shot;
        bool requested;
    };
    // rows in order on one man: the press latches while the pose comes up, survives its release, and the pose
    // let go drops it; a press with the pose up asks at once
    const Case cases[] = {{true, true, true, true},    {false, true, true, true}, {false, false, false, false},
                          {false, true, false, false}, {true, true, false, true}, {false, true, false, false}};
    // No frame passes between the rows, so the weapon itself never gets to use up the request and
    // only the logic of FirePose is seen. In row two the key is already released, yet the latch
    // keeps the request alive; in row six there is no latch, so the release ends it at once.
    for (const Case& c : cases) {
        man->FirePose(c.fire, c.pose, Vector3(0, 1, 10), false);
        EXPECT_EQ(man->weapon.first_shot, c.first_shot) << c.fire << c.pose;
        EXPECT_EQ(man->weapon.fire, c.requested) << c.fire << c.pose;
        EXPECT_EQ(man->weapon.fire_pose, c.pose);
    }
    // a holstered weapon asks for nothing
    man->ActivateWeapon(false);
    man->FirePose(true, true, Vector3(0, 1, 10), false);
    EXPECT_FALSE(man->weapon.fire);
    EXPECT_FALSE(man->weapon.fire_pose);
}

TEST_F(ArsenalTest, The_aim_pose_drops_3_s_after_the_last_request)
{
    SC_Man* man = Armed({});
    // This overload takes no key or pose flag: the call itself raises the pose and starts the time
    // after which it drops.
    man->FirePose(Vector3(0, 1, 10), false);
    EXPECT_TRUE(man->weapon.fire_pose);
    // frames of 0.02 s: 2.8 s, then 3.1 s
    Frames(140);
    EXPECT_TRUE(man->weapon.fire_pose);
    Frames(15);
    EXPECT_FALSE(man->weapon.fire_pose);
    EXPECT_FALSE(man->weapon.fire);
}

// The list is {0, 1, 10} with ratings 0, 5 and 5. Positions 1 and 2 tie, and the earlier one is
// kept.
TEST_F(ArsenalTest, The_best_weapon_keeps_the_earlier_of_a_tie_and_cycling_wraps)
{
    SC_Man* man = Armed({1, 10});
    ASSERT_EQ(Indices(*man), (std::vector<int>{0, 1, 10}));
    const float best[] = {0.0f, 5.0f, 5.0f};
    for (int i = 0; i < 3; ++i) {
        man->weapon.weapons[static_cast<std::size_t>(i)].Get()->best_index = best[i];
    }
    man->SelectBestWeapon();
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 1);

    struct Case
    {
        int from;
        bool next;
        int to;
    };
    // Three positions wrap at both ends: next from 2 gives 0 and previous from 0 gives 2. The rows
    // from position 1 show the plain step.
    const Case cases[] = {{2, true, 0}, {0, false, 2}, {1, true, 2}, {1, false, 0}};
    for (const Case& c : cases) {
        man->SelectWeapon(c.from);
        ASSERT_EQ(man->GetCurrentWeaponIndex(), c.from);
        c.next ? man->NextWeapon() : man->PreviousWeapon();
        EXPECT_EQ(man->GetCurrentWeaponIndex(), c.to) << c.from << c.next;
    }
}

// Bare hands are a fallback, not a match of equal rank: the cutter gets his weapon at position 1
// although position 0 can strike too, while the gunman has no other melee weapon and falls back to
// 0.
TEST_F(ArsenalTest, Selection_by_kind_takes_the_first_of_the_kind_or_bare_hands)
{
    SC_Man* gunman = Armed({1});
    gunman->SelectWeapon(1);
    gunman->SelectMeleeWeapon();
    EXPECT_EQ(gunman->GetCurrentWeaponIndex(), 0);
    gunman->SelectRangedWeapon();
    EXPECT_EQ(gunman->GetCurrentWeaponIndex(), 1);
    EXPECT_TRUE(gunman->IsRangedWeapon());

    SC_Man* cutter = Armed({10});
    cutter->SelectWeapon(1);
    cutter->SelectMeleeWeapon();
    EXPECT_EQ(cutter->GetCurrentWeaponIndex(), 1);
    EXPECT_TRUE(cutter->IsMeleeWeapon());
    EXPECT_FALSE(cutter->IsRangedWeapon());
}

TEST_F(ArsenalTest, The_replicated_weapon_is_found_or_added_and_an_unknown_one_changes_nothing)
{
    SC_Man* man = Armed({1});
    man->SelectWeapon_NET(1);
    EXPECT_EQ(man->GetCurrentWeaponGlobalIndex(), 1);
    // An index that the catalogue does not know must neither grow the list nor change the weapon
    // in hand.
    man->SelectWeapon_NET(999);
    EXPECT_EQ(man->GetCurrentWeaponGlobalIndex(), 1);
    EXPECT_EQ(man->weapon.weapons.size(), 2u);
    man->SelectWeapon_NET(4);
    EXPECT_EQ(man->GetCurrentWeaponGlobalIndex(), 4);
    // Weapon 4 was not carried, so it was added behind bare hands and weapon 1, at position 2, and
    // selected.
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 2);
}

// SetWeapons replaces what the man had instead of adding to it. When the roll fails, his old
// weapons and rounds are lost and nothing from the set takes their place.
TEST_F(ArsenalTest, A_weapon_set_at_probability_0_leaves_bare_hands_and_an_empty_reserve)
{
    SC_Man* man = Armed({1, 10});
    man->weapon.ammo = {12, 5, 3};
    TQ::Game::ClassCharacter::ClassWeapon set;
    set.probability = 0;
    set.weapon = {1, 4};
    set.ammo = {30, 30, 30};
    man->SetWeapons(&set);
    Frames(2);
    EXPECT_EQ(Indices(*man), (std::vector<int>{0}));
    EXPECT_EQ(man->weapon.ammo, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(man->GetCurrentWeaponIndex(), 0);

    // At 100 the roll cannot fail, so the set's weapons follow bare hands in their order and its
    // ammunition becomes the reserve.
    set.probability = 100;
    man->SetWeapons(&set);
    EXPECT_EQ(Indices(*man), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(man->weapon.ammo, (std::vector<int>{30, 30, 30}));
}

TEST_F(ArsenalTest, Online_only_the_allowed_weapons_can_be_added)
{
    SC_Man* man = Armed({});
    // The switch is static and shared by the whole program, so it is turned off again before the
    // check; otherwise later tests would run online.
    TQ::Network::Activate = true;
    // Weapon 7 comes before 5 and 6 in the calls, and the list keeps the order of the calls; 5, 6,
    // 8, 9, 10 and 13 are refused.
    for (const int index : {1, 2, 3, 4, 7, 5, 6, 8, 9, 10, 13}) {
        man->AddWeapon(index, 0);
    }
    TQ::Network::Activate = false;
    EXPECT_EQ(Indices(*man), (std::vector<int>{0, 1, 2, 3, 4, 7}));
}

TEST_F(ArsenalTest, An_ammunition_item_adds_its_rounds_and_an_unknown_kind_adds_nothing)
{
    SC_Man* man = Armed({});
    man->AddAmmo(TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Ammo, 1));
    // Item 1 of the ammunition collection fills reserve 1 with 10 rounds and leaves the reserves
    // on both sides alone.
    EXPECT_EQ(man->weapon.ammo, (std::vector<int>{0, 10, 0}));
    man->AddAmmo(TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Ammo, 7));
    // Item 0 would be a valid ammunition kind, but the collection is a different one, so the
    // number alone must not count.
    man->AddAmmo(TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Food, 0));
    EXPECT_EQ(man->weapon.ammo, (std::vector<int>{0, 10, 0}));
}

// Without a current weapon the request must not raise the pose either, unlike in the timeout test,
// where bare hands are enough.
TEST_F(ArsenalTest, A_brains_request_without_a_weapon_asks_for_nothing)
{
    SC_Man* man = Armed({});
    man->weapon.current_weapon = nullptr;
    man->FirePose(Vector3(0, 1, 10), false);
    EXPECT_FALSE(man->weapon.fire);
    EXPECT_FALSE(man->weapon.fire_pose);
}

TEST_F(ArsenalTest, A_man_of_accuracy_50_halves_his_weapons_accuracy)
{
    SC_Man* man = Armed({});
    struct Case
    {
        int accuracy;
        float factor;
    };
    // The factor is accuracy divided by 100 and is not capped at 1, so 150 gives 1.5.
    const Case cases[] = {{100, 1.0f}, {50, 0.5f}, {150, 1.5f}};
    for (const Case& c : cases) {
        man->accuracy = c.accuracy;
        EXPECT_FLOAT_EQ(man->GetAccuracyMultiplier(), c.factor);
    }
}

TEST_F(ArsenalTest, After_a_swing_of_any_variant_the_next_one_may_start_whatever_the_frame_length)
{
    // the swing's end reaches the weapon through the body's relay, which drops a latched event within its latch
    // time of the kick's end; a dropped end would leave the weapon swinging for ever
    struct Case
    {
        int weapon; // the catalogue weapon carried; -1: bare hands
        int variant;
    };
    const Case cases[] = {{-1, 0}, {-1, 1}, {10, 0}, {10, 1}};
    // The frame length decides how close together the end events fall, so several lengths are
    // tried for every weapon and variant.
    const double frame_lengths[] = {1.0 / 60.0, 0.02, 0.025, 1.0 / 30.0};
    for (const Case& c : cases) {
        SC_Man* man = Armed(c.weapon < 0 ? std::vector<int>{} : std::vector<int>{c.weapon});
        man->SelectWeapon(c.weapon < 0 ? 0 : 1);
        // the drawing animation readies the weapon
        Frames(60);
        auto* melee = dynamic_cast<TQ::SC_Melee_Weapon*>(man->CurrentWeapon());
        ASSERT_NE(melee, nullptr) << c.weapon;
        for (const double frame : frame_lengths) {
            // With a single entry in the list the swing has no other variant to pick, which makes
            // the row repeatable.
            melee->fire_index = {c.variant};
            ASSERT_TRUE(melee->CanFire());
            melee->StartFire();
            EXPECT_FALSE(melee->CanFire());
            // Runs about two seconds whatever the frame length: 100 frames of 0.02 s or 80 of
            // 0.025 s.
            Frames(static_cast<int>(2.0 / frame), frame);
            EXPECT_TRUE(melee->CanFire())
                << "weapon " << c.weapon << ", variant " << c.variant << ", frames of " << frame << " s";
            melee->fire = false; // a stuck swing does not fail the next rows
        }
    }
}

} // namespace
