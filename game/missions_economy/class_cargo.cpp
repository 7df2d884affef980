/*
 * Moves pickups in and out of a fixed row of slots and keeps both sides of the link in step: the
 * slot refers to the object, and the object is told its cargo through ToCargo. Loading ends in
 * SetItem and releasing in RemoveItem; Add, Remove, TakeItemObject, SetLength, Fall and
 * CheckDynamicItems build on these two. Reset is the exception, as it destroys the objects instead
 * of releasing them. Occupancy is read from the references each time, so there is no counter to
 * maintain.
 */
#include "missions_economy/class_cargo.hpp"

#include <string>

#include "core/functions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/rigidbody.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"

namespace TQ {

bool ClassCargo::IsFull() const
{
    return GetFullCount() == static_cast<int>(items.size());
}

bool ClassCargo::IsFull(int count) const
{
    if (count <= 0) {
        return true;
    }
    if (count > static_cast<int>(items.size())) {
        return false;
    }
    int occupied = 0;
    for (int i = 0; i < count; ++i) {
        occupied += items[static_cast<std::size_t>(i)].Occupied() ? 1 : 0;
    }
    // Only the leading slots count: with slots 0 and 2 occupied, IsFull(2) sees one object and
    // returns false although two are loaded.
    return occupied >= count;
}

bool ClassCargo::IsEmpty() const
{
    return GetFullCount() == 0;
}

bool ClassCargo::HaveItem() const
{
    return GetFullCount() > 0;
}

int ClassCargo::GetFullCount() const
{
    int count = 0;
    for (const ClassItem& item : items) {
        count += item.Occupied() ? 1 : 0;
    }
    return count;
}

bool ClassCargo::CanAdd() const
{
    return GetFreeItem() != kNone;
}

int ClassCargo::GetFreeItem() const
{
    // Gaps are filled first: after slot 0 of three is released, the next Add goes to slot 0, not
    // behind the others.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Occupied()) {
            return static_cast<int>(i);
        }
    }
    return kNone;
}

bool ClassCargo::Add(SC_Object_Pickup* object)
{
    const int slot = GetFreeItem();
    if (object == nullptr || slot == kNone) {
        return false;
    }
    SetItem(slot, object);
    return true;
}

bool ClassCargo::ValidSlot(int slot, const char* operation) const
{
    if (slot >= 0 && slot < static_cast<int>(items.size())) {
        return true;
    }
    engine::Log::Warning(std::string("ClassCargo: ") + operation + " slot " + std::to_string(slot) +
                         " is outside the " + std::to_string(items.size()) + " slots");
    return false;
}

engine::Object* ClassCargo::Point(int slot, const SC_Object_Pickup& object) const
{
    // The size class picks the list and the slot picks the point in it: size 1 in slot 3 reads
    // points[1].transforms[3]. A missing list or point gives null, which makes SetItem park the
    // object hidden.
    const int size = static_cast<int>(object.cargo_size);
    if (size < 0 || size >= static_cast<int>(points.size())) {
        return nullptr;
    }
    const auto& transforms = points[static_cast<std::size_t>(size)].transforms;
    if (slot < 0 || slot >= static_cast<int>(transforms.size())) {
        return nullptr;
    }
    return transforms[static_cast<std::size_t>(slot)].Get();
}

void ClassCargo::SetItem(int slot, SC_Object_Pickup* object)
{
    if (object == nullptr || !ValidSlot(slot, "SetItem")) {
        return;
    }
    SC_Object_Pickup* previous = items[static_cast<std::size_t>(slot)].obj.Get();
    // Setting an object into the slot it already holds must stop here, or the code below would
    // release it and load it again.
    if (previous == object) {
        return;
    }
    // an object lies in one slot only, and a slot holds one object: what was there is released, not lost
    if (previous != nullptr) {
        RemoveItem(slot);
    }
    // The old place is given up before the new slot is written. When an object moves from slot 2
    // to slot 0 of the same cargo, a later Remove would find slot 0 first and clear the new place.
    if (SC_Cargo* other = object->cargo.Get()) {
        other->cargo.Remove(object);
    }
    items[static_cast<std::size_t>(slot)].obj = object;
    engine::Transform& moved = object->MovedTransform();
    if (engine::Object* point = Point(slot, *object)) {
        // The Set method only attaches the object to the point; the other load methods go through
        // the object's own PickUp.
        if (object->load_method == SC_Object_Pickup::EnumLoadMethod::Set) {
            Functions::SetParent(moved, &point->transform);
        } else {
            object->PickUp(true, &point->transform);
        }
    } else {
        engine::Object* parent = root.Get();
        Functions::SetParent(moved, parent != nullptr ? &parent->transform : nullptr);
        moved.GetObject().SetActive(false);
        object->PlayLoadSound();
    }
    // This comes last because leaving the former cargo ends in ToCargo(nullptr), which would
    // otherwise overwrite the new owner.
    object->ToCargo(Instance.Get());
}

int ClassCargo::GetItem(const SC_Object_Pickup* object) const
{
    // Without this test a null object would match the first free slot, whose reference also yields
    // null.
    if (object == nullptr) {
        return kNone;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].obj.Get() == object) {
            return static_cast<int>(i);
        }
    }
    return kNone;
}

int ClassCargo::GetItem() const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Occupied()) {
            return static_cast<int>(i);
        }
    }
    return kNone;
}

SC_Object_Pickup* ClassCargo::GetItemObject() const
{
    const int slot = GetItem();
    return slot == kNone ? nullptr : items[static_cast<std::size_t>(slot)].obj.Get();
}

SC_Object_Pickup* ClassCargo::GetLastItemObject() const
{
    // The test runs before the decrement, so three slots are visited as 2, 1, 0 and an empty list
    // not at all. "Last" means the highest occupied slot, which need not be the most recently
    // loaded one.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (SC_Object_Pickup* object = items[i].obj.Get()) {
            return object;
        }
    }
    return nullptr;
}

bool ClassCargo::Remove(SC_Object_Pickup* object)
{
    const int slot = GetItem(object);
    if (slot == kNone) {
        return false;
    }
    RemoveItem(slot);
    return true;
}

void ClassCargo::RemoveItem(int slot)
{
    if (!ValidSlot(slot, "RemoveItem")) {
        return;
    }
    ClassItem& item = items[static_cast<std::size_t>(slot)];
    SC_Object_Pickup* object = item.obj.Get();
    // The slot is freed before the object is touched, and also when its object has already been
    // destroyed.
    item.obj = nullptr;
    if (object == nullptr) {
        return;
    }
    engine::Transform& moved = object->MovedTransform();
    moved.SetParent(nullptr, true);
    // Undoes the hiding done by SetItem for objects that had no point.
    moved.GetObject().SetActive(true);
    object->PickUp(false, nullptr);
    object->ToCargo(nullptr);
}

SC_Object_Pickup* ClassCargo::TakeItemObject()
{
    SC_Object_Pickup* object = GetLastItemObject();
    if (object != nullptr) {
        Remove(object);
    }
    return object;
}

void ClassCargo::SetLength(int length)
{
    // dropping slots that still hold objects would leave them parked hidden for good
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Occupied()) {
            RemoveItem(static_cast<int>(i));
        }
    }
    // A negative length gives no slots, like 0.
    items.assign(static_cast<std::size_t>(length > 0 ? length : 0), ClassItem{});
}

void ClassCargo::Reset()
{
    for (ClassItem& item : items) {
        if (SC_Object_Pickup* object = item.obj.Get()) {
            engine::Destroy(&object->MovedTransform().GetObject());
        }
        // The reference is cleared here and now, so the slot counts as free without depending on
        // when the destruction takes effect.
        item.obj = nullptr;
    }
}

void ClassCargo::Fall()
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        SC_Object_Pickup* object = items[i].obj.Get();
        if (object == nullptr) {
            continue;
        }
        engine::Object& moved = object->MovedTransform().GetObject();
        // An object that already has a body is skipped and stays loaded in its slot.
        if (moved.GetComponent<engine::Rigidbody>() != nullptr) {
            continue;
        }
        // The body is added before the release, so the object already has it when RemoveItem calls
        // PickUp and ToCargo.
        moved.AddComponent<engine::Rigidbody>()->SetMass(kFallMass);
        RemoveItem(static_cast<int>(i));
    }
}

void ClassCargo::CheckDynamicItems()
{
    engine::Object* carrier = root.Get();
    if (carrier == nullptr || detach_distance <= 0) {
        return;
    }
    const engine::Vector3 origin = carrier->transform.Position();
    for (ClassItem& item : items) {
        SC_Object_Pickup* object = item.obj.Get();
        // The comparison is strict: with detach_distance 5 an object at exactly 5 stays and one at
        // 5.1 is released. Remove only clears a slot and does not resize the list, so the loop may
        // go on.
        if (object != nullptr && engine::Vector3::Distance(origin, object->MovedTransform().Position()) >
                                     static_cast<float>(detach_distance)) {
            Remove(object);
        }
    }
}

} // namespace TQ
