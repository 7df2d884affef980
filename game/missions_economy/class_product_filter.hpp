#pragma once
// ClassProductFilter: which goods a shop or buyer deals in: exactly its item entries when it has any, else one
// collection (None: every collection). Editor data of the establishment that holds it.

#include <vector>

#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace TQ {

class ClassProductFilter
{
public:
    LibraryCollection collection = LibraryCollection::None;
    std::vector<ClassInventory::ClassItem> items;

    KV_FIELDS(ClassProductFilter, collection, items)

    bool Check(const ClassInventory::ClassItem& item) const;
};

} // namespace TQ
