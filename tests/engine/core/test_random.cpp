/*
 * Checks the bounds, coverage and repeatability of random draws. Each source gets a fixed seed, so
 * a run gives the same draws every time and the statistical checks do not fail by chance from one
 * run to the next. Range limits are asserted on every draw, while coverage is judged after many
 * draws. The last test also replays the static Random through InitState.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace engine;

TEST(RandomSource, Integer_range_never_draws_its_upper_end)
{
    RandomSource random(1234);
    struct Case
    {
        int a, b;
    };
    // The widest range has 9 values, so 5000 draws leave practically no chance of missing one. {7,
    // 8} can only give 7.
    for (const Case& c : std::vector<Case>{{0, 3}, {-5, 4}, {7, 8}, {-2, 0}}) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.Range(c.a, c.b);
            ASSERT_GE(value, c.a);
            ASSERT_LT(value, c.b);
            seen.insert(value);
        }
        EXPECT_EQ(static_cast<std::size_t>(c.b - c.a), seen.size()) << "every value is drawn";
    }
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so it must be computed in a
        // wider or unsigned type.
        const int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
}

TEST(RandomSource, Integer_range_gives_a_when_b_is_not_above_it)
{
    RandomSource random(5);
    EXPECT_EQ(5, random.Range(5, 5));
    EXPECT_EQ(5, random.Range(5, 2));
}

TEST(RandomSource, Real_range_stays_within_both_ends_and_comes_close_to_each)
{
    RandomSource random(99);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Range(-2.0f, 3.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 3.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    // The outer 0.01 is 0.2 % of the width of 5, so about 40 of the 20000 draws should land there.
    EXPECT_LT(lowest, -1.99f);
    EXPECT_GT(highest, 2.99f);
    EXPECT_EQ(4.0f, random.Range(4.0f, 4.0f));
    // Float ends may come in either order; the integer version returns its first argument instead.
    const float reversed = random.Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(RandomSource, Index_draws_an_element_of_the_list_or_minus_one_for_an_empty_list)
{
    RandomSource random(7);
    EXPECT_EQ(-1, random.Index(0));
    EXPECT_EQ(-1, random.Index(-3));
    EXPECT_EQ(0, random.Index(1));
    for (int i = 0; i < 1000; ++i) {
        const int index = random.Index(4);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
    }
}

TEST(RandomSource, Points_and_rotations_lie_where_they_should)
{
    RandomSource random(42);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(random.InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(random.InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(1.0f, random.OnUnitSphere().Magnitude(), 1e-5f);
        const Quaternion q = random.RotationUniform();
        // The dot product of q with itself is its squared length, so 1 means a valid rotation.
        ASSERT_NEAR(1.0f, Quaternion::Dot(q, q), 1e-5f);
    }
}

TEST(RandomSource, The_same_seed_gives_the_same_draws)
{
    RandomSource first(2024);
    RandomSource second(2024);
    // Mixing three kinds of draws shows that each uses up the same amount of the sequence in both
    // sources.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(first.Range(0, 1000), second.Range(0, 1000));
        ASSERT_EQ(first.Range(0.0f, 1.0f), second.Range(0.0f, 1.0f));
        ASSERT_EQ(first.OnUnitSphere(), second.OnUnitSphere());
    }
    first.Seed(1);
    second.Seed(1);
    EXPECT_EQ(first.Value(), second.Value());

    Random::InitState(77);
    std::vector<int> draws;
    for (int i = 0; i < 20; ++i) {
        draws.push_back(Random::Range(0, 100));
    }
    Random::InitState(77);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(draws[i], Random::Range(0, 100));
    }
}
