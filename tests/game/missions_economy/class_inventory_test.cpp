/*
 * Checks the inventory list, its items, the product filter and the list of owned objects against a
 * small catalogue. An item holds only a collection and an index; its weight and price are looked
 * up in the global Library, so the fixture installs one before each test and removes it
 * afterwards. The fixture also records the warnings that adding items raises. Adding goes through
 * a check for no item, then slots, then weight, and the running weight changes only when an item
 * really goes in or out.
 */
#include <gtest/gtest.h>

#include "core/library.hpp"
#include "engine/data/json.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_inventory_items.hpp"
#include "missions_economy/class_product_filter.hpp"
#include "missions_economy/economy_warnings.hpp"

namespace {

using Collection = TQ::Library::EnumCollection;
using TQ::ClassInventory;
using Check = ClassInventory::EnumCheck;
using Item = ClassInventory::ClassItem;

// Each call makes a separate object, which matters to Remove because it goes by identity.
// ClassInventory::Item is the shared pointer to an item, while the short name Item in these tests
// is the plain value ClassItem.
ClassInventory::Item New(Collection collection, int index)
{
    return ClassInventory::MakeItem(collection, index);
}

// a catalogue of food weighing 1.5, 4, 0.5, 0.6 and 9.5, and two ammunition entries priced 5 and 99
class Inventory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto library = std::make_shared<TQ::Library>();
        // Sized up front because a collection's number is used directly as its position in this
        // vector.
        library->collections.resize(TQ::Library::kCollectionCount);
        for (const float weight : {1.5f, 4.0f, 0.5f, 0.6f, 9.5f}) {
            auto food = std::make_shared<TQ::SO_Object_Info>();
            food->weight = weight;
            // The order of adding gives the index: food 0 weighs 1.5, food 1 weighs 4, food 2
            // weighs 0.5, food 3 weighs 0.6 and food 4 weighs 9.5.
            library->collections[static_cast<int>(Collection::Food)].objects.push_back(food);
        }
        for (const int price : {5, 99}) {
            auto ammo = std::make_shared<TQ::SO_Object_Info>();
            ammo->price = price;
            library->collections[static_cast<int>(Collection::Ammo)].objects.push_back(ammo);
        }
        TQ::Library::SetInstance(library);
        // The callback captures this fixture, so TearDown has to unsubscribe it; otherwise a later
        // warning would call into a destroyed object.
        warning_id = TQ::EconomyWarnings::shown.Subscribe([this](int line) { warnings.push_back(line); });
    }
    void TearDown() override
    {
        TQ::EconomyWarnings::shown.Unsubscribe(warning_id);
        TQ::Library::ResetInstance();
    }

    // Numbers of the warnings shown since the last clear, in order: 1 goes with a full list, 3
    // with too much weight.
    std::vector<int> warnings;
    int warning_id = 0;
};

TEST_F(Inventory, Load_shares_the_list_and_counts_its_weight)
{
    auto list = std::make_shared<ClassInventory::Items>(
        ClassInventory::Items{New(Collection::Food, 0), New(Collection::Food, 1)});
    ClassInventory inventory;
    inventory.Load(list);
    EXPECT_FLOAT_EQ(inventory.weight, 5.5f);
    // The weight rises to 5.5 + 1.5 = 7, and removing the 4 at position 1 leaves 3. The text shows
    // one decimal, then the limit as a whole number.
    inventory.Add(New(Collection::Food, 0), false, false);
    EXPECT_EQ(list->size(), 3u) << "the record's list changes with the inventory";
    EXPECT_TRUE(inventory.Remove(list->at(1)));
    EXPECT_FLOAT_EQ(inventory.weight, 3.0f);
    EXPECT_EQ(inventory.GetWeightText(), "3.0/10");
    inventory.Clear();
    EXPECT_EQ(list->size(), 0u);
    EXPECT_FLOAT_EQ(inventory.weight, 0.0f);
}

TEST_F(Inventory, A_new_list_shows_prices_and_carries_the_size_limit)
{
    const ClassInventory inventory;
    EXPECT_TRUE(inventory.show_price);
    EXPECT_FALSE(inventory.size_limited);
    EXPECT_EQ(inventory.max_size, 10);
    // A limited list with these defaults takes nine items and refuses the tenth, as the next test
    // shows.
    EXPECT_EQ(inventory.lenght, 9);
    EXPECT_EQ(inventory.max_weight, 10);
}

TEST_F(Inventory, CheckAdd_tests_emptiness_then_slots_then_weight_and_only_slots_and_weight_warn)
{
    struct Case
    {
        const char* name;
        bool limited;
        bool weight_limited;
        int held;     // items of food 2 (0.5 each) already held
        float weight; // the running weight set before the test
        Item item;
        Check expected;
        std::vector<int> warnings;
    };
    // The weight limit is inclusive: 9.5 + 0.5 = 10 fits, 9.5 + 0.6 = 10.1 does not. Where several
    // reasons apply, the first in order wins, so a full list reports Full even if the item is also
    // too heavy.
    const std::vector<Case> cases = {
        {"the tenth item of a full list", true, false, 9, 0.0f, Item(Collection::Food, 2), Check::Full, {1}},
        {"exactly the weight limit", false, true, 0, 9.5f, Item(Collection::Food, 2), Check::Successfull, {}},
        {"beyond the weight limit", false, true, 0, 9.5f, Item(Collection::Food, 3), Check::MaxWeight, {3}},
        {"full and too heavy", true, true, 9, 9.5f, Item(Collection::Food, 3), Check::Full, {1}},
        {"no item, whatever the limits", true, true, 9, 9.5f, Item(), Check::Null, {}},
        {"an item without entry weighs 9999", false, true, 0, 0.0f, Item(Collection::Food, 50), Check::MaxWeight, {3}},
        {"an item without entry in a list without weight limit",
         false,
         false,
         0,
         0.0f,
         Item(Collection::Food, 50),
         Check::Successfull,
         {}},
    };
    for (const Case& c : cases) {
        ClassInventory inventory;
        inventory.limited = c.limited;
        inventory.weight_limited = c.weight_limited;
        for (int i = 0; i < c.held; ++i) {
            // Pushed straight into the list, past Add, so the weight is not counted. That lets
            // each case set the number of items and the weight independently.
            inventory.items->push_back(New(Collection::Food, 2));
        }
        inventory.weight = c.weight;
        EXPECT_EQ(inventory.CheckAdd(&c.item), c.expected) << c.name;
        // Cleared after CheckAdd so that only warnings raised by Add are compared.
        warnings.clear();
        const auto item = std::make_shared<Item>(c.item);
        EXPECT_EQ(inventory.Add(item, true, false), c.expected) << c.name;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        // A refused item must leave both the size and the weight untouched.
        const bool added = c.expected == Check::Successfull;
        EXPECT_EQ(inventory.Size(), c.held + (added ? 1 : 0)) << c.name;
        EXPECT_FLOAT_EQ(inventory.weight, c.weight + (added ? item->Weight() : 0.0f)) << c.name;
    }
    ClassInventory inventory;
    EXPECT_EQ(inventory.Add(nullptr, true, false), Check::Null);
    EXPECT_EQ(Item(Collection::Food, 50).Weight(), 9999.0f);
}

TEST_F(Inventory, Add_of_an_array_returns_the_refused_items_in_order_and_warns_once_for_the_last)
{
    ClassInventory inventory;
    inventory.weight_limited = true;
    inventory.max_weight = 10;
    // 4 (fits, 4.0), 9.5 (too heavy), 0.5 (fits, 4.5), none (refused without a warning of its own), 1.5 (fits)
    const ClassInventory::Items added = {New(Collection::Food, 1), New(Collection::Food, 4), New(Collection::Food, 2),
                                         New(Collection::None, 0), New(Collection::Food, 0)};
    // A refusal does not end the run: the later items are still tried against the weight reached
    // so far, giving 4 + 0.5 + 1.5 = 6.
    const ClassInventory::Items refused = inventory.Add(added, true, false);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0], added[1]);
    EXPECT_EQ(refused[1], added[3]);
    EXPECT_EQ(warnings, std::vector<int>{}) << "the last refusal is Null, which shows nothing";
    EXPECT_EQ(inventory.Size(), 3);
    EXPECT_FLOAT_EQ(inventory.weight, 6.0f);

    warnings.clear();
    // Both would bring 6 to 15.5, so both are refused, yet the warning is raised once, after the
    // whole array.
    const ClassInventory::Items heavy = {New(Collection::Food, 4), New(Collection::Food, 4)};
    EXPECT_EQ(inventory.Add(heavy, true, false).size(), 2u);
    EXPECT_EQ(warnings, std::vector<int>{3}) << "one warning for the whole array";
    EXPECT_TRUE(inventory.Add(ClassInventory::Items{}, true, false).empty());
}

TEST_F(Inventory, Remove_takes_out_that_very_object_and_not_an_equal_one)
{
    ClassInventory inventory;
    const auto first = New(Collection::Food, 0);
    const auto second = New(Collection::Food, 0);
    inventory.Add(first, false, false);
    inventory.Add(second, false, false);

    // Same collection and index but a new object, so nothing is removed and the weight stays at
    // 1.5 + 1.5 = 3.
    EXPECT_FALSE(inventory.Remove(New(Collection::Food, 0)));
    EXPECT_EQ(inventory.Size(), 2);
    EXPECT_FLOAT_EQ(inventory.weight, 3.0f);
    EXPECT_FALSE(inventory.Remove(nullptr));

    EXPECT_TRUE(inventory.Remove(second));
    ASSERT_EQ(inventory.Size(), 1);
    EXPECT_EQ(inventory.items->front(), first);
    EXPECT_FLOAT_EQ(inventory.weight, 1.5f);
    EXPECT_FALSE(inventory.Remove(second)) << "removed once";
}

TEST_F(Inventory, Contains_compares_fields_and_a_list_needs_every_element)
{
    ClassInventory inventory;
    inventory.Add(New(Collection::Food, 1), false, false);
    inventory.Add(New(Collection::Ammo, 0), false, false);
    EXPECT_TRUE(inventory.Contains(Item(Collection::Food, 1)));
    EXPECT_FALSE(inventory.Contains(Item(Collection::Weapon, 1)));
    // An empty list asks for nothing and so is contained in every inventory.
    EXPECT_TRUE(inventory.Contains(ClassInventory::Items{}));
    // The order of the wanted items does not matter, but one missing element is enough to fail the
    // whole list, as food 0 does below.
    EXPECT_TRUE(inventory.Contains(ClassInventory::Items{New(Collection::Ammo, 0), New(Collection::Food, 1)}));
    EXPECT_FALSE(inventory.Contains(ClassInventory::Items{New(Collection::Ammo, 0), New(Collection::Food, 0)}));
}

TEST_F(Inventory, Items_pack_into_one_integer_and_price_with_a_factor_truncates)
{
    struct Case
    {
        int collection;
        int index;
        int collection_back;
        int index_back;
    };
    // The index keeps only its low 16 bits: 65535 survives, 65536 comes back as 0 without spilling
    // into the collection. A collection of -1 must keep its sign on the way back.
    const std::vector<Case> cases = {
        {5, 65535, 5, 65535}, {5, 65536, 5, 0}, {0, 0, 0, 0}, {-1, 7, -1, 7}, {15, 2, 15, 2},
    };
    for (const Case& c : cases) {
        const Item item(static_cast<Collection>(c.collection), c.index);
        const Item back = Item::GetItemByPackIndex(item.GetPackIndex());
        EXPECT_EQ(static_cast<int>(back.collection), c.collection_back) << c.collection << "/" << c.index;
        EXPECT_EQ(back.index, c.index_back) << c.collection << "/" << c.index;
    }
    // 5 * 0.5 = 2.5 becomes 2 and 99 * 0.5 = 49.5 becomes 49: the fraction is dropped, not
    // rounded.
    EXPECT_EQ(Item(Collection::Ammo, 0).Price(0.5f), 2);
    EXPECT_EQ(Item(Collection::Ammo, 1).Price(0.5f), 49);
    EXPECT_TRUE(Item(Collection::Ammo, 1).IsVisible()) << "offline every item is visible";
    EXPECT_TRUE(Item(Collection::Food, 1).Compare(Item(Collection::Food, 1)));
    EXPECT_FALSE(Item(Collection::Food, 1).Compare(Item(Collection::Ammo, 1)));
}

TEST_F(Inventory, A_filter_takes_its_items_or_else_its_collection)
{
    // With neither a collection nor items set, the filter accepts everything.
    TQ::ClassProductFilter every;
    EXPECT_TRUE(every.Check(Item(Collection::Food, 3)));
    EXPECT_TRUE(every.Check(Item(Collection::Weapon, 0)));

    TQ::ClassProductFilter food;
    food.collection = Collection::Food;
    EXPECT_TRUE(food.Check(Item(Collection::Food, 3)));
    EXPECT_FALSE(food.Check(Item(Collection::Ammo, 3)));

    TQ::ClassProductFilter listed;
    listed.collection = Collection::Food;
    // As soon as items are listed, the collection is ignored: ammunition 1 passes although the
    // filter names Food, and food 3 fails.
    listed.items = {Item(Collection::Ammo, 1)};
    EXPECT_TRUE(listed.Check(Item(Collection::Ammo, 1)));
    EXPECT_FALSE(listed.Check(Item(Collection::Food, 3))) << "the item entries win over the collection";
}

TEST_F(Inventory, Owned_objects_refuse_duplicates_only_when_unique)
{
    TQ::ClassInventoryItems owned;
    EXPECT_EQ(owned.Add(New(Collection::Kits, 2), true), TQ::ClassInventoryItems::EnumCheckAdd::Successfull);
    // Has refuses the item without storing it, which is why the JSON below holds two entries after
    // three tries with the same item.
    EXPECT_EQ(owned.Add(New(Collection::Kits, 2), true), TQ::ClassInventoryItems::EnumCheckAdd::Has);
    EXPECT_EQ(owned.Add(New(Collection::Kits, 2), false), TQ::ClassInventoryItems::EnumCheckAdd::Successfull);
    EXPECT_EQ(owned.Add(nullptr, false), TQ::ClassInventoryItems::EnumCheckAdd::Null);
    EXPECT_EQ(engine::WriteJson(owned), R"({"items":[{"collection":15,"index":2},{"collection":15,"index":2}]})");
}

TEST_F(Inventory, A_shared_list_is_stored_as_a_plain_array_and_null_entries_read_as_empty_items)
{
    // The shared pointer leaves no trace in the JSON; only the array of items is written.
    auto list = std::make_shared<ClassInventory::Items>(ClassInventory::Items{New(Collection::Food, 1)});
    EXPECT_EQ(engine::DumpJson(engine::ToJson(list)), R"([{"collection":2,"index":1}])");
    std::shared_ptr<ClassInventory::Items> back;
    engine::JsonReader reader;
    // A null entry becomes a real item of collection None, so code that walks a loaded list finds
    // an object at each position.
    ASSERT_TRUE(engine::FromJson(engine::Json::parse(R"([{"collection":7,"index":3}, null])"), back, reader));
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->front()->collection, Collection::Clothes);
    ASSERT_NE(back->back(), nullptr);
    EXPECT_EQ(back->back()->collection, Collection::None);
}

} // namespace
