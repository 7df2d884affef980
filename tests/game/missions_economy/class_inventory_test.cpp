#include <gtest/gtest.h>

#include "core/library.hpp"
#include "engine/data/json.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_inventory_items.hpp"

namespace {

using Collection = TQ::Library::EnumCollection;
using TQ::ClassInventory;
using Item = ClassInventory::ClassItem;

class Inventory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto library = std::make_shared<TQ::Library>();
        library->collections.resize(TQ::Library::kCollectionCount);
        for (const float weight : {1.5f, 4.0f}) {
            auto food = std::make_shared<TQ::SO_Object_Info>();
            food->weight = weight;
            library->collections[static_cast<int>(Collection::Food)].objects.push_back(food);
        }
        TQ::Library::SetInstance(library);
    }
    void TearDown() override { TQ::Library::ResetInstance(); }
};

TEST_F(Inventory, Load_shares_the_list_and_counts_its_weight)
{
    auto list = std::make_shared<ClassInventory::Items>(
        ClassInventory::Items{Item(Collection::Food, 0), Item(Collection::Food, 1)});
    ClassInventory inventory;
    inventory.Load(list);
    EXPECT_FLOAT_EQ(inventory.weight, 5.5f);
    inventory.Add(Item(Collection::Food, 0), false, false);
    EXPECT_EQ(list->size(), 3u) << "the record's list changes with the inventory";
    inventory.Remove(Item(Collection::Food, 1));
    EXPECT_FLOAT_EQ(inventory.weight, 3.0f);
    EXPECT_EQ(inventory.GetWeightText(), "3.0/10");
}

TEST_F(Inventory, Add_refuses_empty_items_and_what_exceeds_the_limits)
{
    ClassInventory inventory;
    inventory.limited = true;
    inventory.lenght = 1;
    EXPECT_EQ(inventory.Add(Item(), false, false), ClassInventory::EnumCheck::Null);
    EXPECT_EQ(inventory.Add(Item(Collection::Food, 0), false, false), ClassInventory::EnumCheck::Successfull);
    EXPECT_EQ(inventory.Add(Item(Collection::Food, 0), false, false), ClassInventory::EnumCheck::Full);

    ClassInventory heavy;
    heavy.weight_limited = true;
    heavy.max_weight = 5;
    EXPECT_EQ(heavy.Add(Item(Collection::Food, 1), false, false), ClassInventory::EnumCheck::Successfull);
    EXPECT_EQ(heavy.Add(Item(Collection::Food, 1), false, false), ClassInventory::EnumCheck::MaxWeight);
    EXPECT_TRUE(heavy.Contains(Item(Collection::Food, 1)));
    EXPECT_FALSE(heavy.Contains(Item(Collection::Weapon, 1)));
}

TEST_F(Inventory, Owned_objects_refuse_duplicates_only_when_unique)
{
    TQ::ClassInventoryItems owned;
    EXPECT_EQ(owned.Add(Item(Collection::Kits, 2), true), TQ::ClassInventoryItems::EnumCheckAdd::Successfull);
    EXPECT_EQ(owned.Add(Item(Collection::Kits, 2), true), TQ::ClassInventoryItems::EnumCheckAdd::Has);
    EXPECT_EQ(owned.Add(Item(Collection::Kits, 2), false), TQ::ClassInventoryItems::EnumCheckAdd::Successfull);
    EXPECT_EQ(engine::WriteJson(owned), R"({"items":[{"collection":15,"index":2},{"collection":15,"index":2}]})");
}

TEST_F(Inventory, A_shared_list_is_stored_as_a_plain_array)
{
    auto list = std::make_shared<ClassInventory::Items>(ClassInventory::Items{Item(Collection::Food, 1)});
    EXPECT_EQ(engine::DumpJson(engine::ToJson(list)), R"([{"collection":2,"index":1}])");
    std::shared_ptr<ClassInventory::Items> back;
    engine::JsonReader reader;
    ASSERT_TRUE(engine::FromJson(engine::Json::parse(R"([{"collection":7,"index":3}])"), back, reader));
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front().collection, Collection::Clothes);
}

} // namespace
