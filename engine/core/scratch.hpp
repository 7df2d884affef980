#pragma once
// Reusable vectors for work done every frame. A lease hands out an empty vector that keeps the capacity of its
// earlier uses and gives it back when it goes, so a steady frame allocates nothing. Leases nest (a walk that
// recurses, a callback that re-enters the same code): each takes a vector of its own from the pool.
//
//     static ScratchVectors<Object*> pool;
//     auto objects = pool.Lease();
//     objects->push_back(...);

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T> class ScratchVectors
{
public:
    class Leased
    {
    public:
        explicit Leased(ScratchVectors& pool) : pool_(pool), items_(pool.TakeVector()) {}
        ~Leased() { pool_.GiveBack(std::move(items_)); }
        Leased(const Leased&) = delete;
        Leased& operator=(const Leased&) = delete;

        std::vector<T>& operator*() { return items_; }
        std::vector<T>* operator->() { return &items_; }
        const std::vector<T>& operator*() const { return items_; }
        const std::vector<T>* operator->() const { return &items_; }

    private:
        ScratchVectors& pool_;
        std::vector<T> items_;
    };

    Leased Lease() { return Leased(*this); }

private:
    std::vector<T> TakeVector()
    {
        if (free_.empty()) {
            return {};
        }
        std::vector<T> items = std::move(free_.back());
        free_.pop_back();
        items.clear();
        return items;
    }
    void GiveBack(std::vector<T>&& items) { free_.push_back(std::move(items)); }

    std::vector<std::vector<T>> free_;
};

// A stable sort that allocates nothing (std::stable_sort takes a buffer): an insertion sort, for the short and
// nearly sorted lists of a frame (canvases by order, pointer targets by canvas).
template <class T, class Less> void StableSortInPlace(std::vector<T>& items, Less less)
{
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) {
            items[j] = std::move(items[j - 1]);
        }
        items[j] = std::move(item);
    }
}

} // namespace engine
