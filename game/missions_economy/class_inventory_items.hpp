#pragma once
// ClassInventoryItems: a plain list of owned items (the objects bought with buy type Data), without limits, stored
// as an object with one key "items". Saved with the player record.

#include <vector>

#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class ClassInventoryItems
{
public:
    enum class EnumCheckAdd : int
    {
        Null = -1,
        Successfull = 0,
        Has = 1,
    };

    // the item objects, in the order they were added
    ClassInventory::Items items;

    KV_FIELDS(ClassInventoryItems, items)

    // Has when unique is set and an item of the same collection and index is held; otherwise appends the item
    // object itself; Null (nothing added) for no item
    EnumCheckAdd Add(const ClassInventory::Item& item, bool unique);
    bool Contains(const ClassInventory::ClassItem& item) const;
};

} // namespace TQ
