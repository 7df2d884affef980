// Loot tables and the loot creator: items drawn by weight, the loot points a table fills at its first frame with
// pickups whose taking is theft, and the hub's cooldown that leaves a spot looted a moment ago empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/functions.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_loot_creator.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/so_loot_variation.hpp"

namespace kvtest {
namespace {

using Item = TQ::ClassInventory::ClassItem;
using Collection = TQ::LibraryCollection;

// a catalogue object whose template is a pickup, and one without a template
const Item kNugget(Collection::Object, 1);
const Item kNoTemplate(Collection::Vehicle, 0);

// Builds a loot table in memory. The chance, in per cent, decides whether a loot point gets
// anything at all; the weights only share out the draws among the entries, whose order is kept.
TQ::SO_Loot_Variation Table(int chance, const std::vector<std::pair<Item, int>>& weights)
{
    TQ::SO_Loot_Variation variation;
    variation.probability = chance;
    for (const auto& [item, weight] : weights) {
        TQ::SO_Loot_Variation::Loot entry;
        entry.item = item;
        entry.probability = weight;
        variation.loot.push_back(entry);
    }
    return variation;
}

TEST(LootVariationTest, Items_are_drawn_by_their_weights)
{
    // A fixed seed makes the counts the same on every run.
    engine::Random::InitState(11);
    const Item a(Collection::Object, 1), b(Collection::Object, 2), c(Collection::Object, 3);
    struct Case
    {
        const char* name;
        TQ::SO_Loot_Variation variation;
        // the expected share of each entry, in per cent; empty: never anything
        std::vector<int> shares;
    };
    // The chance of 50 plays no part in GetProbabilityLoot: with a positive weight in the table
    // every draw must return an item. Nothing comes back only when no weight is above 0.
    const std::vector<Case> cases = {
        {"three to one", Table(50, {{a, 3}, {b, 1}}), {75, 25}},
        {"zero weights", Table(50, {{a, 0}, {b, 0}}), {}},
        {"no entries", Table(50, {}), {}},
        {"a negative weight never draws", Table(50, {{a, -2}, {b, 0}, {c, 5}}), {0, 0, 100}},
    };
    // With 4000 draws a share of 75 per cent scatters by about 0.7 points, so the tolerance of 3
    // below is wide enough for chance and still narrow enough to notice wrong weights.
    constexpr int kDraws = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> counts(c.variation.loot.size(), 0);
        int none = 0;
        for (int i = 0; i < kDraws; ++i) {
            const Item* drawn = c.variation.GetProbabilityLoot();
            if (drawn == nullptr) {
                ++none;
                continue;
            }
            for (std::size_t e = 0; e < counts.size(); ++e) {
                // Compares addresses, not contents: the returned pointer points into the table's
                // own list. This counts the right entry even if two entries held the same item,
                // but the list must not change during the draws.
                counts[e] += &c.variation.loot[e].item == drawn ? 1 : 0;
            }
        }
        if (c.shares.empty()) {
            EXPECT_EQ(none, kDraws);
            continue;
        }
        EXPECT_EQ(none, 0);
        for (std::size_t e = 0; e < counts.size(); ++e) {
            // For weights 3 and 1 about 3000 of the 4000 draws should hit the first entry, which
            // is 75 per cent.
            EXPECT_NEAR(counts[e] * 100.0 / kDraws, c.shares[e], 3.0) << "entry " << e;
        }
    }
}

class LootCreatorTest : public UseTest
{
protected:
    void SetUp() override
    {
        UseTest::SetUp();
        // The time a spot stays marked as looted. The last test expects a restarted cooldown to
        // hold this same 600.
        hub->game_data.time_loot_reset = 600;
    }

    // a table at the position with `points` loot points and one loot entry per flag (create_on_loaded)
    static TQ::SC_Loot_Creator* Creator(const engine::Vector3& position, const TQ::SO_Loot_Variation& variation,
                                        int points, std::vector<bool> on_loaded = {true})
    {
        // Nothing is filled here; that happens in the next frame. A test can still change the
        // creator's fields until then.
        engine::Object* table = engine::Object::Create("Table");
        table->transform.SetPosition(position);
        auto* creator = table->AddComponent<TQ::SC_Loot_Creator>();
        creator->loot_variation = variation;
        for (const bool loaded : on_loaded) {
            engine::Object* holder = engine::Object::Create("Points");
            // Passing false keeps the local position, so the holder sits at the table and moves
            // with it. The points below are attached the same way, 0.4 apart at a height of 0.8.
            holder->transform.SetParent(&table->transform, false);
            for (int i = 0; i < points; ++i) {
                engine::Object* point = engine::Object::Create("Point_" + std::to_string(i));
                point->transform.SetParent(&holder->transform, false);
                point->transform.SetLocalPosition({0.4f * static_cast<float>(i), 0.8f, 0});
            }
            TQ::SC_Loot_Creator::ClassLoot loot;
            loot.create_on_loaded = loaded;
            // The entry refers to the holder, and the holder's children are the points that get
            // filled.
            loot.points = holder;
            creator->loots.push_back(loot);
        }
        return creator;
    }

    // the pickups lying on the entry's points
    static std::vector<TQ::SC_Object_Pickup*> Loot(const TQ::SC_Loot_Creator* creator, int entry = 0)
    {
        // Walks two levels down, from the holder to its points and from each point to what lies on
        // it. Children that are not pickups are skipped. The entry must be a valid index.
        std::vector<TQ::SC_Object_Pickup*> found;
        engine::Object* holder = creator->loots[static_cast<std::size_t>(entry)].points.Get();
        for (engine::Transform* point : TQ::Functions::GetChilds(holder->transform)) {
            for (engine::Transform* child : TQ::Functions::GetChilds(*point)) {
                if (auto* pickup = child->GetObject().GetComponent<TQ::SC_Object_Pickup>()) {
                    found.push_back(pickup);
                }
            }
        }
        return found;
    }
};

TEST_F(LootCreatorTest, A_table_fills_its_points_at_its_first_frame_with_loot_whose_taking_is_theft)
{
    // A chance of 100 fills every point, so three points must give exactly three pickups.
    TQ::SC_Loot_Creator* creator = Creator({3, 0, 3}, Table(100, {{kNugget, 1}}), 3);
    Frames(1);
    const std::vector<TQ::SC_Object_Pickup*> loot = Loot(creator);
    ASSERT_EQ(loot.size(), 3u);
    for (const TQ::SC_Object_Pickup* pickup : loot) {
        EXPECT_TRUE(pickup->pickup_crime);
        EXPECT_TRUE(pickup->inventory_item.Compare(kNugget));
        // Each pickup is a child of its point and lies exactly on it.
        EXPECT_NEAR(
            engine::Vector3::Distance(pickup->GetTransform().Position(), pickup->GetTransform().Parent()->Position()),
            0.0f, 1e-4f);
    }
}

TEST_F(LootCreatorTest, What_a_table_creates_follows_its_chance_its_items_and_its_entries)
{
    struct Case
    {
        const char* name;
        TQ::SO_Loot_Variation variation;
        std::vector<bool> on_loaded;
        // Create(index) called after the first frame; -1 none
        int create_index;
        std::vector<std::size_t> created;
    };
    const std::vector<Case> cases = {
        {"no chance", Table(0, {{kNugget, 1}}), {true}, -1, {0}},
        {"an item without a template", Table(100, {{kNoTemplate, 1}}), {true}, -1, {0}},
        {"an entry waits for its event", Table(100, {{kNugget, 1}}), {true, false}, -1, {2, 0}},
        {"the event runs it", Table(100, {{kNugget, 1}}), {true, false}, 1, {2, 2}},
        {"an index outside the entries", Table(100, {{kNugget, 1}}), {false}, 3, {0}},
    };
    // The tables are moved apart because the hub remembers filled spots. At one shared position
    // the second table would find a running cooldown and stay empty.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a spot of its own for each table
        x += 5.0f;
        TQ::SC_Loot_Creator* creator = Creator({x, 0, -5}, c.variation, 2, c.on_loaded);
        Frames(1);
        // Create runs an entry by its index even though the table has already filled another one,
        // so the waiting entry goes from 0 to 2 pickups. Index 3 on a table with a single entry
        // must be ignored without harm.
        if (c.create_index >= 0) {
            creator->Create(c.create_index);
        }
        for (std::size_t e = 0; e < c.created.size(); ++e) {
            EXPECT_EQ(Loot(creator, static_cast<int>(e)).size(), c.created[e]) << "entry " << e;
        }
    }
}

TEST_F(LootCreatorTest, A_spot_looted_a_moment_ago_stays_empty_and_its_cooldown_starts_again)
{
    Creator({3, 0, 3}, Table(100, {{kNugget, 1}}), 1);
    Frames(1);
    ASSERT_EQ(hub->loot_ponts.size(), 1u);
    // Still running, but clearly different from 600, so a restart of the cooldown can be told from
    // a value left alone.
    hub->loot_ponts[0].time = 10.0f;

    // 0.1 away from the first table still counts as the same spot, so the hub keeps one record and
    // does not add a second.
    TQ::SC_Loot_Creator* again = Creator({3.1f, 0, 3}, Table(100, {{kNugget, 1}}), 1);
    Frames(1);
    EXPECT_FALSE(again->create);
    EXPECT_TRUE(Loot(again).empty());
    EXPECT_EQ(hub->loot_ponts.size(), 1u);
    EXPECT_FLOAT_EQ(hub->loot_ponts[0].time, 600.0f);
    // told to create, it does not wait for the cooldown
    TQ::SC_Loot_Creator* told = Creator({3.1f, 0, 3}, Table(100, {{kNugget, 1}}), 1);
    // Has to be set before the first frame, which is when the creator decides whether to fill its
    // points. The cooldown of this spot has just started again, so only this flag explains the
    // pickup found below.
    told->create = true;
    Frames(1);
    EXPECT_EQ(Loot(told).size(), 1u);
}

} // namespace
} // namespace kvtest
