/*
 * Checks that a pool of reusable vectors hands out separate, emptied vectors and takes them back
 * with their storage, and that an in-place sort is stable.
 */
#include "engine/core/scratch.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace engine;

TEST(ScratchVectors, Nested_leases_hold_vectors_of_their_own_and_a_returned_one_keeps_its_capacity)
{
    ScratchVectors<int> pool;
    const int* first_storage = nullptr;
    {
        auto outer = pool.Lease();
        outer->assign(100, 7);
        // The address is kept to recognise the storage later; it is compared and not read through.
        first_storage = outer->data();
        auto inner = pool.Lease();
        EXPECT_TRUE(inner->empty());
        inner->push_back(1);
        EXPECT_EQ(outer->size(), 100u);
    }
    auto again = pool.Lease();
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 1u);
    // the outer vector went back last, so it comes out first, with its storage
    EXPECT_EQ(again->data(), first_storage);
}

TEST(StableSortInPlace, Sorts_and_keeps_equal_items_in_their_order)
{
    // The second number is the item's starting position and the comparison ignores it, so the
    // three 3s must come out as 0, 2, 5.
    std::vector<std::pair<int, int>> items{{3, 0}, {1, 1}, {3, 2}, {0, 3}, {1, 4}, {3, 5}};
    StableSortInPlace(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<int, int>> expected{{0, 3}, {1, 1}, {1, 4}, {3, 0}, {3, 2}, {3, 5}};
    EXPECT_EQ(items, expected);
}
