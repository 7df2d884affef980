/*
 * Matches an item by collection and index against explicit entries; while there are any, the
 * collection field is ignored, even for its own items.
 */
#include "missions_economy/class_product_filter.hpp"

#include <algorithm>

namespace TQ {

bool ClassProductFilter::Check(const ClassInventory::ClassItem& item) const
{
    if (!items.empty()) {
        return std::any_of(items.begin(), items.end(),
                           [&item](const ClassInventory::ClassItem& entry) { return entry.Compare(item); });
    }
    return collection == LibraryCollection::None || collection == item.collection;
}

} // namespace TQ
