/*
 * Draws one loot entry by weight: the first pass sums the weights, the second finds the entry the
 * draw falls in.
 */
#include "world/so_loot_variation.hpp"

#include <algorithm>

#include "engine/core/random.hpp"

namespace TQ {

const ClassInventory::ClassItem* SO_Loot_Variation::GetProbabilityLoot() const
{
    int total = 0;
    for (const Loot& entry : loot) {
        total += std::max(entry.probability, 0);
    }
    if (total < 1) {
        return nullptr;
    }
    // Weights 3, 0 and 2 total 5: a draw of 3 passes the first entry, becomes 0, skips the second
    // and takes the third.
    int pick = engine::Random::Range(0, total);
    for (const Loot& entry : loot) {
        const int weight = std::max(entry.probability, 0);
        if (pick < weight) {
            return &entry.item;
        }
        pick -= weight;
    }
    return nullptr;
}

} // namespace TQ
