// Pickups through their use options: a crate taken into the hand and dropped in front of the man, a bottle put
// into the inventory, and an item the full inventory refuses left where it lies.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_object_pickup.hpp"

namespace kvtest {
namespace {

class PickupTest : public UseTest
{
protected:
    // a pickup whose options are handled by its own use handler
    static TQ::SC_Object_Pickup* Pickup(const std::string& name, const std::vector<std::string>& options, bool hand,
                                        const engine::Vector3& position)
    {
        engine::Object* object = engine::Object::Create(name);
        object->transform.SetPosition(position);
        object->AddComponent<engine::Rigidbody>();
        object->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* usable = object->AddComponent<TQ::SC_Use_Object>();
        auto* pickup = object->AddComponent<TQ::SC_Object_Pickup>();
        pickup->use = usable;
        pickup->pickup = hand;
        pickup->inventory_item = TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Food, 1);
        for (const std::string& option : options) {
            usable->use.options.push_back(Option(option));
        }
        engine::PersistentCall call;
        call.target = object;
        call.component = "SC_Object_Pickup";
        call.method = "Use";
        call.dynamic = true;
        usable->use.Event.Event.persistent_calls.push_back(call);
        pickup->HideButtons(&usable->use, nullptr);
        return pickup;
    }
};

TEST_F(PickupTest, A_crate_is_carried_in_the_hand_and_dropped_on_the_ground_in_front_of_the_man)
{
    hub->physics.layer_mask.drop_objects = kGroundMask;
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    Frames(5);
    TQ::SC_Object_Pickup* crate = Pickup("Crate", {"PickUp", "Drop"}, true, {0, 0.25f, 1.5f});
    TQ::ClassUse& use = crate->use.Get()->use;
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
    engine::Object* bottle_object = &bottle->GetObject();
    man->UseObject(&bottle->use.Get()->use, 0, 0);
    Frames(1);
    EXPECT_EQ(man->inventory.items->size(), before + 1);
    EXPECT_EQ(engine::Ref<engine::Object>(bottle_object).Get(), nullptr);

    man->inventory.limited = true;
    man->inventory.lenght = static_cast<int>(man->inventory.items->size());
    TQ::SC_Object_Pickup* second = Pickup("Bottle_2", {"ToInventory"}, false, {0, 0.25f, 1});
    engine::Object* second_object = &second->GetObject();
    man->UseObject(&second->use.Get()->use, 0, 0);
    Frames(1);
    EXPECT_EQ(man->inventory.items->size(), before + 1);
    EXPECT_EQ(engine::Ref<engine::Object>(second_object).Get(), second_object);
}

} // namespace
} // namespace kvtest
