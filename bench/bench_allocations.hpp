#pragma once
// Counts the program's heap allocations: it replaces the global operator new (with malloc) and delete (with free).
// Include it in exactly one source file of a benchmark program; read the count with kvbench::Allocations().

#include <atomic>
#include <cstdlib>
#include <new>

namespace kvbench {

inline std::atomic<long>& AllocationCounter()
{
    static std::atomic<long> count{0};
    return count;
}

// the allocations made so far
inline long Allocations()
{
    return AllocationCounter().load(std::memory_order_relaxed);
}

} // namespace kvbench

void* operator new(std::size_t size)
{
    kvbench::AllocationCounter().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// the replaced operator new allocates with malloc, so free is the matching release; the compiler, which sees both
// inlined into the library's containers, would take them for a mismatch
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
