#pragma once
// ClassCargo: the fixed slots of anything that carries loose objects (a wagon's load bed, a crate rack, a worn
// basket). Each slot holds at most one pickup, placed on a point chosen by the pickup's size class and the slot;
// loading is last in, first out. Owned by an SC_Cargo. Main thread only.

#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Cargo;
class SC_Object_Pickup;

class TransformArray
{
public:
    std::vector<engine::Ref<engine::Object>> transforms;

    KV_FIELDS(TransformArray, transforms)
};

class ClassCargo
{
public:
    enum class EnumSize : int
    {
        Small = 0,
        Middle = 1,
        Big = 2,
    };

    // one slot; free when its object is none or was destroyed elsewhere
    class ClassItem
    {
    public:
        engine::Ref<SC_Object_Pickup> obj;

        bool Occupied() const { return obj.Get() != nullptr; }

        KV_FIELDS(ClassItem, obj)
    };

    static constexpr int kNone = -1;
    static constexpr float kFallMass = 20.0f;

    // the owning component; set by it at creation
    engine::Ref<SC_Cargo> Instance;
    // the slots in order: a slot's index is its position here
    std::vector<ClassItem> items;
    // per size class, the slot points indexed by slot
    std::vector<TransformArray> points;
    // loaded objects without a point are parked hidden under it
    engine::Ref<engine::Object> root;
    // CheckDynamicItems releases objects farther than this from root; 0 or less: off
    int detach_distance = 0;

    KV_FIELDS(ClassCargo, items, points, root, detach_distance)

    // every slot occupied (true without slots)
    bool IsFull() const;
    // at least `count` of the first `count` slots occupied; false past the slot count, true for 0 or less
    bool IsFull(int count) const;
    bool IsEmpty() const;
    bool HaveItem() const;
    int GetFullCount() const;
    bool CanAdd() const;
    // the first free slot, or kNone
    int GetFreeItem() const;
    // loads into the first free slot; false with nothing changed when full
    bool Add(SC_Object_Pickup* object);
    // loads into that slot; an index outside the slots does nothing (one warning)
    void SetItem(int slot, SC_Object_Pickup* object);
    // the first slot holding that object, or kNone
    int GetItem(const SC_Object_Pickup* object) const;
    // the first occupied slot, or kNone
    int GetItem() const;
    SC_Object_Pickup* GetItemObject() const;
    SC_Object_Pickup* GetLastItemObject() const;
    bool Remove(SC_Object_Pickup* object);
    // releases that slot's object; an index outside the slots does nothing (one warning)
    void RemoveItem(int slot);
    SC_Object_Pickup* TakeItemObject();
    // releases what is loaded, then makes `length` empty slots
    void SetLength(int length);
    // destroys every loaded object and frees every slot
    void Reset();
    // the carrier tipped over: objects without a body of their own get one and are released
    void Fall();
    // releases objects farther than detach_distance from root
    void CheckDynamicItems();

private:
    bool ValidSlot(int slot, const char* operation) const;
    engine::Object* Point(int slot, const SC_Object_Pickup& object) const;
};

} // namespace TQ
