#pragma once
// SO_Loot_Variation: a loot table: the chance of a loot point getting anything, and the items it may get with
// their weights. Editor data of the loot creators.

#include <vector>

#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class SO_Loot_Variation
{
public:
    class Loot
    {
    public:
        ClassInventory::ClassItem item;
        // the item's weight among the table's entries; 0 or less: never drawn
        int probability = 1;

        KV_FIELDS(Loot, item, probability)
    };

    // the chance in percent of a loot point getting an object
    int probability = 50;
    std::vector<Loot> loot;

    KV_FIELDS(SO_Loot_Variation, probability, loot)

    // an entry drawn by weight; null when no entry has a positive weight
    const ClassInventory::ClassItem* GetProbabilityLoot() const;
};

} // namespace TQ
