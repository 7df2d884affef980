#pragma once
// ClassInventoryItems: a plain list of owned items (the objects bought with buy type Data), stored as an object
// with one key "items".

#include <vector>

#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class ClassInventoryItems
{
public:
    enum class EnumCheckAdd : int
    {
        Successfull = 0,
        Has = 1,
    };

    std::vector<ClassInventory::ClassItem> items;

    KV_FIELDS(ClassInventoryItems, items)

    // Has when unique is set and an item of the same collection and index is held; otherwise appends it
    EnumCheckAdd Add(const ClassInventory::ClassItem& item, bool unique);
    bool Contains(const ClassInventory::ClassItem& item) const;
};

} // namespace TQ
