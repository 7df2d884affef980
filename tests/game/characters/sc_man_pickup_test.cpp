// Pickups through their use options: a crate taken into the hand and dropped in front of the man, a bottle put
// into the inventory, and an item the full inventory refuses left where it lies; the options offered by carry
// state; wearing, taking back and the work basket's cargo; a box of cartridges; theft of loot.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/so_clothes_info.hpp"
#include "engine/animation/animator.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"

namespace kvtest {
namespace {

// Builds pickups from plain engine objects and takes them through their states: lying free,
// carried, worn, stored in a cargo or turned into an inventory item. Choose finds an option by
// name and passes its index to the man's UseObject; the persistent call set up in Pickup leads to
// SC_Object_Pickup::Use, and the tests read the result from the man, the object and the hub. The
// hide flags of the options follow the state, which Offered makes visible. Tests that expect an
// object to be gone step a frame first and then look it up through an engine::Ref.
class PickupTest : public UseTest
{
protected:
    // a pickup whose options are handled by its own use handler
    static TQ::SC_Object_Pickup* Pickup(const std::string& name, const std::vector<std::string>& options, bool hand,
                                        const engine::Vector3& position)
    {
        engine::Object* object = engine::Object::Create(name);
        object->transform.SetPosition(position);
        // The tests read the body and the collider back: the body turns kinematic while the object
        // is carried or worn, and the collider is off while it is worn.
        object->AddComponent<engine::Rigidbody>();
        object->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* usable = object->AddComponent<TQ::SC_Use_Object>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->use = usable;
        // False for the bottles and the box of cartridges, which no test carries, and true for the
        // rest.
        pickup->pickup = hand;
        // Food item 1 unless a test assigns another; the pack index check of the crate relies on
        // this pair.
        pickup->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Food, 1);
        for (const std::string& option : options) {
            usable->use.options.push_back(Option(option));
        }
        // The event reaches its handler by name. Component and method are plain strings, so
        // renaming SC_Object_Pickup::Use without changing them here would break the link with no
        // compile error.
        engine::PersistentCall call;
        call.target = object;
        call.component = "SC_Object_Pickup";
        call.method = "Use";
        call.dynamic = true;
        usable->use.Event.Event.persistent_calls.push_back(call);
        // Sets the hide flags for an object nobody holds, so "Drop" is already hidden before the
        // first use.
        pickup->HideButtons(&usable->use, nullptr);
        return pickup;
    }

    // the names of the options offered now, in order
    static std::vector<std::string> Offered(const TQ::SC_Object_Pickup* pickup)
    {
        std::vector<std::string> names;
        for (const TQ::ClassUse::ClassOption& option : pickup->use.Get()->use.options) {
            if (!option.hide) {
                names.push_back(option.name);
            }
        }
        return names;
    }

    // The assertion returns from Choose alone: after an unknown option name the calling test
    // records the failure and goes on.
    static void Choose(TQ::SC_Man* man, TQ::SC_Object_Pickup* pickup, const std::string& option)
    {
        TQ::ClassUse& use = pickup->use.Get()->use;
        ASSERT_NE(use.GetOption(option), nullptr) << option;
        man->UseObject(&use, use.GetOptionIndex(option), 0);
    }

    // a worn basket named Basket_Work with a cargo of `slots` slots
    static TQ::SC_Object_Pickup* Basket(int slots)
    {
        // The basket comes back lying at x = 2; a test has to call EquipObject before the man
        // wears it.
        TQ::SC_Object_Pickup* basket = Pickup("Basket_Work", {"PickUp", "Equip", "Take"}, true, {2, 0.25f, 0});
        // Look-ups by name and the cargo_target of a stone use this same constant, so the basket's
        // name must equal it.
        basket->name = TQ::SC_Object_Pickup::kBasketWork;
        // With 0 slots the basket is full from the start, which gives the tests one that refuses
        // everything.
        basket->GetObject().AddComponent<TQ::SC_Cargo>()->cargo.SetLength(slots);
        return basket;
    }

    // a use of another object with one step that ends on the step's animation end
    static TQ::SC_Use_Object* Bench()
    {
        TQ::SC_Use_Object* bench = Usable("Bench");
        // The step waits for the end of an animation, so the man stays in the use until the test
        // calls AnimFinished.
        bench->use.options.push_back(Option("Sit", {Step(Anim::none, Condition::none, Condition::animation_end)}));
        return bench;
    }
};

TEST_F(PickupTest, The_options_offered_follow_the_carry_state)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Object_Pickup* sack =
        Pickup("Sack", {"PickUp", "Drop", "Equip", "Take", "ToInventory", "Open", "Look"}, true, {0, 0.25f, 1});
    // "Open" shows only while carried, "Look" only while not
    sack->hide_buttons = {{"Open", false}, {"Look", true}};
    // The call inside Pickup ran before hide_buttons was filled, so the flags are worked out again
    // for the lying sack.
    sack->HideButtons(&sack->use.Get()->use, man);
    using Names = std::vector<std::string>;
    // Of the seven options each state shows its own part: "PickUp" while the sack lies free,
    // "Drop", "Equip" and "ToInventory" in the hand, "Take" when worn. "Open" and "Look" follow
    // hide_buttons.
    EXPECT_EQ(Offered(sack), (Names{"PickUp", "Look"}));

    Choose(man, sack, "PickUp");
    EXPECT_EQ(Offered(sack), (Names{"Drop", "Equip", "ToInventory", "Open"}));

    Choose(man, sack, "Equip");
    // Worn doesn't count as carried, so "Look" is back and "Open" is hidden.
    EXPECT_EQ(Offered(sack), (Names{"Take", "Look"}));
    // worn counts only for the man who wears it
    sack->HideButtons(&sack->use.Get()->use, nullptr);
    EXPECT_EQ(Offered(sack), (Names{"PickUp", "Look"}));
}

TEST_F(PickupTest, A_worn_object_sits_on_its_bone_out_of_physics_and_Take_brings_it_back_to_the_hand)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    Frames(2);
    TQ::SC_Object_Pickup* sack = Pickup("Sack", {"PickUp", "Drop", "Equip", "Take"}, true, {0, 0.25f, 1});
    sack->equip_bone = engine::HumanBodyBones::Chest;
    auto* collider = sack->GetComponent<engine::BoxCollider>();

    Choose(man, sack, "PickUp");
    Choose(man, sack, "Equip");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_TRUE(man->IsEquipment(sack, false));
    EXPECT_EQ(man->GetEquipment(), sack);
    // The owner is the man who carries the object, not the one who wears it. A worn sack has none,
    // and the man's own equipment look-ups are what find it.
    EXPECT_EQ(sack->owner.Get(), nullptr);
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::none);
    // Kinematic and without a collider, the sack can follow the bone without falling or pushing
    // against its wearer.
    EXPECT_TRUE(sack->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(collider->Enabled());
    const engine::Transform* chest = man->animator.Get()->GetBoneTransform(engine::HumanBodyBones::Chest);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(sack->GetTransform().Parent(), chest);
    Frames(5);
    // it stays on the bone
    EXPECT_EQ(sack->GetTransform().Parent(), chest);
    EXPECT_TRUE(sack->GetComponent<engine::Rigidbody>()->IsKinematic());

    Choose(man, sack, "Take");
    EXPECT_EQ(man->GetPickUp(), sack);
    EXPECT_FALSE(man->IsEquipment(sack, false));
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::carry_object);
    EXPECT_EQ(sack->GetTransform().Parent(), man->animator.Get()->GetBoneTransform(engine::HumanBodyBones::LeftHand));

    Choose(man, sack, "Drop");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    // Both switches must be turned back by the drop. With the collider still off the sack would
    // fall through the ground, and with the body still kinematic it would hang in the air.
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(sack->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(man->IsEquipment(true));
}

TEST_F(PickupTest, Picking_up_a_second_object_drops_the_first_and_an_object_that_must_not_be_dropped_is_worn)
{
    // Puts the ground's layer into the mask for drops, since the first object is expected to end
    // up on the ground.
    hub->physics.layer_mask.drop_objects = kGroundMask;
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Object_Pickup* first = Pickup("First", {"PickUp", "Drop"}, true, {0, 0.25f, 1});
    TQ::SC_Object_Pickup* second = Pickup("Second", {"PickUp", "Drop"}, true, {0, 0.25f, 1.5f});
    second->dont_drop = true;

    Choose(man, first, "PickUp");
    Choose(man, second, "PickUp");
    EXPECT_EQ(man->GetPickUp(), second);
    EXPECT_EQ(first->owner.Get(), nullptr);
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);
    // No frame has been stepped in this test, so the object didn't fall here: the drop itself put
    // it at ground height.
    EXPECT_NEAR(first->GetTransform().Position().y, 0.0f, 0.05f);

    // With dont_drop set, the same option still empties the hand but ends with the object worn
    // instead of lying on the ground.
    Choose(man, second, "Drop");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_TRUE(man->IsEquipment(second, false));
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::none);
    // A worn object would offer "Take", but this one was made with "PickUp" and "Drop" alone and
    // both are hidden now.
    EXPECT_EQ(Offered(second), (std::vector<std::string>{}));
}

TEST_F(PickupTest, The_look_ups_of_carried_and_worn_objects)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->GetPickUp(""), nullptr);
    // 0 means that nothing is carried.
    EXPECT_EQ(man->GetPickupPackIndex(), 0);
    TQ::SC_Object_Pickup* crate = Pickup("Crate", {"PickUp", "Drop"}, true, {0, 0.25f, 1});
    crate->name = "Crate";
    TQ::SC_Object_Pickup* basket = Basket(1);
    // Keeps the basket out of GetEquipmentSyncPackIndex while GetEquipmentPackIndex still reports
    // it; the two checks at the end of the look-ups show the difference.
    basket->sync_equip = false;
    basket->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Equipments, 2);
    // The basket is worn and the crate carried, one object in each place, so the look-ups can be
    // seen to tell them apart.
    man->EquipObject(basket);
    Choose(man, crate, "PickUp");

    EXPECT_EQ(man->GetPickUp(""), crate);
    EXPECT_EQ(man->GetPickUp("Crate"), crate);
    EXPECT_EQ(man->GetPickUp("Sack"), nullptr);
    EXPECT_EQ(man->GetPickUp(&crate->GetTransform()), crate);
    EXPECT_EQ(man->GetEquipment("", true), nullptr);
    EXPECT_EQ(man->GetEquipment("Crate", true), crate);
    // The second argument decides whether the carried object is searched as well: the crate is in
    // the hand, so it is found with true and missed with false.
    EXPECT_EQ(man->GetEquipment("Crate", false), nullptr);
    EXPECT_EQ(man->GetEquipment(TQ::SC_Object_Pickup::kBasketWork, true), basket);
    // The collection goes into the bits from 16 up and the item index into the low ones, here 1
    // for the crate and 2 for the basket.
    EXPECT_EQ(man->GetPickupPackIndex(), (static_cast<int>(TQ::LibraryCollection::Food) << 16) | 1);
    EXPECT_EQ(man->GetEquipmentPackIndex(), (static_cast<int>(TQ::LibraryCollection::Equipments) << 16) | 2);
    // the only worn object is not one the other members see
    EXPECT_EQ(man->GetEquipmentSyncPackIndex(), 0);

    man->DestroyEquipObjects();
    Frames(1);
    EXPECT_FALSE(man->IsEquipment(false));
    EXPECT_EQ(engine::Ref<TQ::SC_Object_Pickup>(basket).Get(), nullptr);
}

TEST_F(PickupTest, A_carried_object_goes_into_the_worn_basket_it_names_when_a_use_ends_unless_the_basket_is_full)
{
    // One slot takes the stone, no slot makes the basket full. The steps are the same in both
    // passes, so only the room in the basket can change the outcome.
    for (const int slots : {1, 0}) {
        SCOPED_TRACE(slots);
        TQ::SC_Man* man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        TQ::SC_Object_Pickup* basket = Basket(slots);
        man->EquipObject(basket);
        TQ::SC_Object_Pickup* stone = Pickup("Stone", {"PickUp", "Drop"}, true, {0, 0.25f, 1});
        stone->cargo_target = TQ::SC_Object_Pickup::kBasketWork;
        Choose(man, stone, "PickUp");
        // Even with a free slot the stone is still in the hand after the pick-up; it isn't stored
        // until the later use ends.
        ASSERT_EQ(man->GetPickUp(), stone);

        TQ::SC_Use_Object* bench = Bench();
        man->UseObject(&bench->use, 0, 0);
        ASSERT_TRUE(man->IsUse());
        // Ends the bench's only step and with it the use, and the end of the use is what moves the
        // stone.
        man->AnimFinished();
        EXPECT_FALSE(man->IsUse());

        auto* cargo = &basket->GetComponent<TQ::SC_Cargo>()->cargo;
        // With one slot the hand is empty and the cargo holds the stone. With none the man goes on
        // carrying it, so a full basket neither swallows the stone nor makes him drop it.
        EXPECT_EQ(man->GetPickUp(), slots > 0 ? nullptr : stone);
        EXPECT_EQ(cargo->GetItemObject(), slots > 0 ? stone : nullptr);
        EXPECT_EQ(man->action_local,
                  slots > 0 ? TQ::SC_Man::EnumActionLocal::none : TQ::SC_Man::EnumActionLocal::carry_object);
    }
}

TEST_F(PickupTest, ToCargo_fills_the_worn_work_basket_and_does_nothing_without_one)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Object_Pickup* log = Pickup("Log", {"PickUp", "ToCargo"}, true, {0, 0.25f, 1});
    // No basket is worn and the log isn't in the hand yet, so the option must leave the log
    // without a cargo.
    Choose(man, log, "ToCargo");
    EXPECT_EQ(log->cargo.Get(), nullptr);

    TQ::SC_Object_Pickup* basket = Basket(2);
    man->EquipObject(basket);
    Choose(man, log, "PickUp");
    Choose(man, log, "ToCargo");
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_EQ(log->cargo.Get(), basket->GetComponent<TQ::SC_Cargo>());
    // Once the log is in the cargo its owner is null again, so a stored object no longer counts as
    // carried.
    EXPECT_EQ(log->owner.Get(), nullptr);
}

TEST_F(PickupTest, PickUp_puts_an_item_into_the_inventory_when_it_has_room_and_carries_it_otherwise)
{
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room);
        TQ::SC_Man* man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        man->inventory.limited = !room;
        // The limit equals the number of items already there, so a limited inventory is full at
        // once. With limited off the same number doesn't stop the bag from going in.
        man->inventory.lenght = static_cast<int>(man->inventory.items->size());
        const std::size_t before = man->inventory.items->size();
        TQ::SC_Object_Pickup* bag = Pickup("Bag", {"PickUp", "Drop", "ToInventory"}, true, {0, 0.25f, 1});
        // Makes "PickUp" try the inventory first; the bag gets into the hand only when the
        // inventory refuses it.
        bag->add_to_inventory = true;
        engine::Object* bag_object = &bag->GetObject();
        Choose(man, bag, "PickUp");
        Frames(1);
        EXPECT_EQ(man->inventory.items->size(), before + (room ? 1 : 0));
        // With room the object is gone and an item has taken its place; without room the object
        // lives on in the man's hand. It must never be in both places or in neither.
        EXPECT_EQ(engine::Ref<engine::Object>(bag_object).Get() == nullptr, room);
        EXPECT_EQ(man->GetPickUp() != nullptr, !room);
    }
}

TEST_F(PickupTest, A_box_of_cartridges_gives_its_ammunition_and_is_used_up_and_other_items_give_nothing)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    // Ammunition 1 matches the index of the box's inventory item, and only the gain over this
    // count is checked.
    const int before = man->weapon.GetAmmo(1);
    TQ::SC_Object_Pickup* box = Pickup("Ammo_Box", {"Take"}, false, {0, 0.25f, 1});
    box->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Ammo, 1);
    TQ::SC_Object_Pickup* bottle = Pickup("Bottle", {"Take"}, false, {0, 0.25f, 1});
    engine::Object* box_object = &box->GetObject();
    engine::Object* bottle_object = &bottle->GetObject();

    box->UseObject(&box->use.Get()->use, 0, man, TQ::ClassUse::EnumState::Start);
    bottle->UseObject(&bottle->use.Get()->use, 0, man, TQ::ClassUse::EnumState::Start);
    // This call has no man and follows the one that used the box up, so it must add nothing. It
    // has to come before the frame step, after which the box object is gone.
    box->UseObject(&box->use.Get()->use, 0, nullptr, TQ::ClassUse::EnumState::Start);
    Frames(1);

    // The expected amount is read from the catalogue entry, so changing the contents of the box
    // there doesn't break the test.
    const auto* entry = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Ammo, 1).Info();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(man->weapon.GetAmmo(1), before + entry->parameters[0]);
    EXPECT_EQ(engine::Ref<engine::Object>(box_object).Get(), nullptr);
    // The bottle still has the Food item given by Pickup, so the same call neither adds ammunition
    // nor uses the object up.
    EXPECT_EQ(engine::Ref<engine::Object>(bottle_object).Get(), bottle_object);
}

TEST_F(PickupTest, Taking_loot_is_theft_about_every_second_time_for_the_player_and_never_for_another_man)
{
    // every theft counts: online the law needs no witness
    TQ::Network::Activate = true;
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        TQ::SC_Man* man = SpawnMan({0, 0, 0});
        ASSERT_NE(man, nullptr);
        man->player = player;
        TQ::SC_Object_Pickup* loot = Pickup("Loot", {"PickUp", "Drop"}, true, {0, 0.25f, 1});
        loot->pickup_crime = true;
        int thefts = 0;
        constexpr int kTakes = 200;
        for (int i = 0; i < kTakes; ++i) {
            // Every take starts with no crimes and a wanted level of 0, so it adds one theft at
            // most and an earlier theft can't affect it.
            hub->wanted.crimes.clear();
            man->wanted->level = 0;
            Choose(man, loot, "PickUp");
            thefts += hub->wanted.crimes.empty() ? 0 : 1;
            // Empties the hand, so the next round picks the loot up afresh.
            man->DropObject();
        }
        if (player) {
            // Chance decides each take, so the test accepts a wide band: 71 to 129 thefts out of
            // 200. At even odds about 100 are expected with a standard deviation of about 7, which
            // puts the limits some four deviations away and makes a chance failure rare.
            EXPECT_GT(thefts, kTakes * 35 / 100);
            EXPECT_LT(thefts, kTakes * 65 / 100);
        } else {
            EXPECT_EQ(thefts, 0);
        }
    }
    TQ::Network::Activate = false;
}

TEST_F(PickupTest, Using_clothes_from_the_inventory_puts_them_on_and_takes_them_off_and_keeps_the_item)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    Frames(1);
    // the first clothes entry of the catalogue and the slot it is worn in
    int index = -1;
    int slot = 0;
    // Tries the indices 1 to 19 and stops at the first hit, when index turns positive. The cast
    // gives null for an entry of another type. 0 is left out because in body.clothes it means that
    // the slot is empty.
    for (int i = 1; i < 20 && index < 0; ++i) {
        if (const auto* entry = dynamic_cast<const TQ::SO_Clothes_Info*>(
                TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Clothes, i).Info())) {
            index = i;
            slot = entry->clothes_type;
        }
    }
    ASSERT_GT(index, 0);
    auto item = std::make_shared<TQ::ClassInventory::ClassItem>(TQ::LibraryCollection::Clothes, index);
    man->inventory.items->push_back(item);
    // Empties the slot first. If the man already wore this item, the first use would take it off
    // instead of putting it on.
    man->SetClothes(static_cast<TQ::SC_Man::EnumClothes>(slot), 0);

    man->UseInventoryItem(*item);
    EXPECT_EQ(man->body.clothes[static_cast<std::size_t>(slot)], index);
    man->UseInventoryItem(*item);
    EXPECT_EQ(man->body.clothes[static_cast<std::size_t>(slot)], 0);
    // The search compares shared pointers, so this very item must still be in the list, not just
    // an equal one.
    EXPECT_NE(std::find(man->inventory.items->begin(), man->inventory.items->end(), item), man->inventory.items->end());
}

TEST_F(PickupTest, An_inventory_item_without_an_object_to_carry_stays_in_the_inventory)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    // a vehicle entry: no template, and its inventory button takes it in hand
    auto item = std::make_shared<TQ::ClassInventory::ClassItem>(TQ::LibraryCollection::Vehicle, 0);
    man->inventory.items->push_back(item);
    // Nothing can be put into the hand for this item, so removing it from the list would lose it
    // altogether.
    man->UseInventoryItem(*item);
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_NE(std::find(man->inventory.items->begin(), man->inventory.items->end(), item), man->inventory.items->end());
}

TEST_F(PickupTest, A_crate_is_carried_in_the_hand_and_dropped_on_the_ground_in_front_of_the_man)
{
    hub->physics.layer_mask.drop_objects = kGroundMask;
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    Frames(5);
    TQ::SC_Object_Pickup* crate = Pickup("Crate", {"PickUp", "Drop"}, true, {0, 0.25f, 1.5f});
    TQ::ClassUse& use = crate->use.Get()->use;
    // This test goes by the option currently available instead of a name: "PickUp" while the crate
    // lies there, "Drop" once it is carried, and "PickUp" again after the drop.
    EXPECT_EQ(use.GetCurrentAvailableIndex(), 0);

    man->UseObject(&use, use.GetCurrentAvailableIndex(), 0);
    EXPECT_EQ(man->GetPickUp(), crate);
    EXPECT_EQ(crate->owner.Get(), man);
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::carry_object);
    EXPECT_TRUE(crate->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_NE(crate->GetTransform().Parent(), nullptr);
    // carried, the crate offers "Drop" only
    EXPECT_EQ(use.GetAvailableOptionsLength(), 1);
    EXPECT_EQ(use.GetCurrentAvailableOption()->name, "Drop");

    man->UseObject(&use, use.GetCurrentAvailableIndex(), 0);
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_EQ(crate->owner.Get(), nullptr);
    EXPECT_EQ(crate->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(crate->GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::none);
    const engine::Vector3 at = crate->GetTransform().Position();
    EXPECT_NEAR(at.y, 0.0f, 0.05f);
    // The exact spot isn't fixed, so a range is allowed around a point 1 in front of the man at
    // the origin: z from -0.05 to 2.05 and x up to 1.05 to either side.
    EXPECT_NEAR(at.z, 1.0f, 1.05f);
    EXPECT_LE(std::abs(at.x), 1.05f);
    EXPECT_EQ(use.GetCurrentAvailableOption()->name, "PickUp");
}

TEST_F(PickupTest, A_bottle_goes_into_the_inventory_and_a_refused_item_stays_in_the_world)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    const std::size_t before = man->inventory.items->size();
    TQ::SC_Object_Pickup* bottle = Pickup("Bottle", {"ToInventory"}, false, {0, 0.25f, 1});
    // The object's address is taken before the use, because the bottle can't be asked for it once
    // it has been destroyed.
    engine::Object* bottle_object = &bottle->GetObject();
    man->UseObject(&bottle->use.Get()->use, 0, 0);
    Frames(1);
    EXPECT_EQ(man->inventory.items->size(), before + 1);
    EXPECT_EQ(engine::Ref<engine::Object>(bottle_object).Get(), nullptr);

    man->inventory.limited = true;
    // The first bottle is already counted, so the limit is before + 1 and the inventory is full
    // from here on.
    man->inventory.lenght = static_cast<int>(man->inventory.items->size());
    TQ::SC_Object_Pickup* second = Pickup("Bottle_2", {"ToInventory"}, false, {0, 0.25f, 1});
    engine::Object* second_object = &second->GetObject();
    man->UseObject(&second->use.Get()->use, 0, 0);
    Frames(1);
    EXPECT_EQ(man->inventory.items->size(), before + 1);
    // A refused item has to keep its object, or it would be lost from the world and the inventory
    // alike.
    EXPECT_EQ(engine::Ref<engine::Object>(second_object).Get(), second_object);
}

TEST_F(PickupTest, A_pickup_destroyed_from_its_networked_slot_leaves_its_carriers_hands_and_gives_up_the_slot)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    TQ::SC_Object_Pickup* carried = Pickup("Carried", {"PickUp", "Drop"}, true, {0, 0.25f, 1});
    TQ::SC_Object_Pickup* lying = Pickup("Lying", {"PickUp", "Drop"}, true, {1, 0.25f, 1});
    // The slots are 4 and 5 because 0 means no slot, the value that the destroyed object must go
    // back to.
    carried->SetNetworkIndex(4);
    lying->SetNetworkIndex(5);
    Choose(man, carried, "PickUp");
    ASSERT_EQ(man->GetPickUp(), carried);
    engine::Object* carried_object = &carried->GetObject();
    engine::Object* lying_object = &lying->GetObject();

    // The two objects go by different calls, DestroySyncObject for the carried one and Destroy for
    // the lying one. The hand, the man's action and the slot must be free straight after the
    // calls, so they are checked before the frame step; the objects themselves are looked up after
    // it.
    carried->DestroySyncObject();
    lying->Destroy();
    EXPECT_EQ(man->GetPickUp(), nullptr);
    EXPECT_EQ(man->action_local, TQ::SC_Man::EnumActionLocal::none);
    EXPECT_EQ(lying->network_index, 0);
    Frames(1);
    EXPECT_EQ(engine::Ref<engine::Object>(carried_object).Get(), nullptr);
    EXPECT_EQ(engine::Ref<engine::Object>(lying_object).Get(), nullptr);
}

} // namespace
} // namespace kvtest
