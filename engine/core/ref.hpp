#pragma once
// Weak references to engine objects and components. Every object and component is a Trackable with a slot
// in one handle table; a Ref holds the slot and its generation and reads null once the target is torn down.

#include <compare>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Trackable
{
public:
    Trackable();
    virtual ~Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    std::uint32_t HandleIndex() const { return handle_index_; }
    std::uint32_t HandleGeneration() const { return handle_generation_; }

private:
    std::uint32_t handle_index_ = 0;
    std::uint32_t handle_generation_ = 0;
};

namespace handles {
// The live target of a slot, or null when the slot was released or reused since.
Trackable* Lookup(std::uint32_t index, std::uint32_t generation);
// Number of live trackables (for leak checks in tests).
std::size_t LiveCount();
} // namespace handles

template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
    {
        Assign(other.Get());
    }

    Ref& operator=(T* target)
    {
        Assign(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    T* Get() const
    {
        if (index_ == 0) {
            return nullptr;
        }
        Trackable* t = handles::Lookup(index_, generation_);
        if (t == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Trackable, T>) {
            return static_cast<T*>(t);
        } else {
            return dynamic_cast<T*>(t);
        }
    }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // Ordering by slot, for use as a map key; not a liveness test.
    auto operator<=>(const Ref& other) const
    {
        return std::pair(index_, generation_) <=> std::pair(other.index_, other.generation_);
    }

    void Reset()
    {
        index_ = 0;
        generation_ = 0;
    }

    // True when the reference was never set (as opposed to set and since destroyed).
    bool IsUnset() const { return index_ == 0; }

private:
    void Assign(T* target)
    {
        if (target == nullptr) {
            Reset();
            return;
        }
        const Trackable* t;
        if constexpr (std::is_base_of_v<Trackable, T>) {
            t = target;
        } else {
            t = dynamic_cast<const Trackable*>(target);
        }
        if (t == nullptr) {
            Reset();
            return;
        }
        index_ = t->HandleIndex();
        generation_ = t->HandleGeneration();
    }

    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
