#include "engine/core/ref.hpp"

#include <vector>

namespace engine {

namespace {

struct Slot
{
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 stays unused so that a zero index means "no reference".
struct Table
{
    std::vector<Slot> slots{1};
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

// Never destroyed: objects in static storage (the loaded scenes of a program that ends without a reset) are torn
// down at exit, after a table of function-local static storage would already be gone.
Table& GetTable()
{
    static Table* const table = new Table();
    return *table;
}

} // namespace

Trackable::Trackable()
{
    Table& table = GetTable();
    if (!table.free.empty()) {
        handle_index_ = table.free.back();
        table.free.pop_back();
    } else {
        handle_index_ = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[handle_index_];
    slot.target = this;
    handle_generation_ = slot.generation;
    ++table.live;
}

Trackable::~Trackable()
{
    Table& table = GetTable();
    Slot& slot = table.slots[handle_index_];
    slot.target = nullptr;
    ++slot.generation;
    table.free.push_back(handle_index_);
    --table.live;
}

namespace handles {

Trackable* Lookup(std::uint32_t index, std::uint32_t generation)
{
    const Table& table = GetTable();
    if (index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[index];
    return slot.generation == generation ? slot.target : nullptr;
}

std::size_t LiveCount() { return GetTable().live; }

} // namespace handles

} // namespace engine
