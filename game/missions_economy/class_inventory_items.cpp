/*
 * Appends shared item objects to a list without limits, looking for an equal entry first only when
 * the caller asks for uniqueness.
 */
#include "missions_economy/class_inventory_items.hpp"

#include <algorithm>

namespace TQ {

ClassInventoryItems::EnumCheckAdd ClassInventoryItems::Add(const ClassInventory::Item& item, bool unique)
{
    if (!item) {
        return EnumCheckAdd::Null;
    }
    if (unique && Contains(*item)) {
        return EnumCheckAdd::Has;
    }
    items.push_back(item);
    return EnumCheckAdd::Successfull;
}

bool ClassInventoryItems::Contains(const ClassInventory::ClassItem& item) const
{
    // Null entries are stepped over, as Compare would otherwise be called through a null pointer.
    return std::any_of(items.begin(), items.end(),
                       [&item](const ClassInventory::Item& held) { return held != nullptr && held->Compare(item); });
}

} // namespace TQ
