/*
 * Keeps a list of catalogue references under optional slot and weight limits, and reads and writes
 * that list as JSON. An item stores only its collection and index; name, price, size and weight
 * are looked up in Library on each call. Every addition passes CheckAdd, and a running weight
 * total is adjusted by Add and Remove, zeroed by Clear and rebuilt by Load. Load must supply a
 * list before the others work on it if none is set, and code that changes the list directly has to
 * call CalculateWeight afterwards.
 */
#include "missions_economy/class_inventory.hpp"

#include <algorithm>
#include <cstdio>

#include "core/functions.hpp"
#include "core/library.hpp"
#include "missions_economy/economy_warnings.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_info_events.hpp"

namespace TQ {

// item reference

SO_Object_Info* ClassInventory::ClassItem::Info() const
{
    // Null when the library has no such entry; the getters below then fall back to an empty name,
    // no icon, 0, or kMissingWeight for the weight.
    return Library::Get(this);
}

std::string ClassInventory::ClassItem::Name() const
{
    const SO_Object_Info* info = Info();
    return info == nullptr ? std::string() : info->Name();
}

std::shared_ptr<engine::Sprite> ClassInventory::ClassItem::Icon() const
{
    SO_Object_Info* info = Info();
    return info == nullptr ? nullptr : info->Icon();
}

int ClassInventory::ClassItem::Price() const
{
    const SO_Object_Info* info = Info();
    return info == nullptr ? 0 : info->Price();
}

int ClassInventory::ClassItem::Price(float factor) const
{
    const SO_Object_Info* info = Info();
    return info == nullptr ? 0 : info->Price(factor);
}

int ClassInventory::ClassItem::Size() const
{
    const SO_Object_Info* info = Info();
    return info == nullptr ? 0 : info->size;
}

float ClassInventory::ClassItem::Weight() const
{
    const SO_Object_Info* info = Info();
    return info == nullptr ? kMissingWeight : info->weight;
}

bool ClassInventory::ClassItem::IsVisible() const
{
    if (!Network::Activate) {
        return true;
    }
    const SO_Object_Info* info = Info();
    // In online play an item without a catalogue entry is hidden, while offline it is shown like
    // the rest.
    return info != nullptr && info->network;
}

bool ClassInventory::ClassItem::IsEmpty() const
{
    return Library::IsItemEmpty(this);
}

int ClassInventory::ClassItem::GetPackIndex() const
{
    // The collection goes in first and the index second; GetItemByPackIndex relies on that order.
    return Functions::IntPack(static_cast<int>(collection), index);
}

ClassInventory::ClassItem ClassInventory::ClassItem::GetItemByPackIndex(int packed)
{
    return ClassItem(static_cast<LibraryCollection>(Functions::IntUnpackA(packed)), Functions::IntUnpackB(packed));
}

// list

ClassInventory::ClassInventory() = default;

void ClassInventory::Load(std::shared_ptr<Items> list)
{
    // The list is shared, not copied: whoever passed it in sees later additions and removals. A
    // null list becomes a new empty one.
    items = list ? std::move(list) : std::make_shared<Items>();
    // a list read from a save never holds null entries (the codec reads them as empty items); a list built in code
    // may, and an entry that is not there must not stay in the list
    std::erase(*items, nullptr);
    CalculateWeight();
}

ClassInventory::EnumCheck ClassInventory::CheckAdd(const ClassItem* item) const
{
    if (item == nullptr || item->collection == LibraryCollection::None) {
        return EnumCheck::Null;
    }
    // Slots are tested before weight, so an item that breaks both limits reports Full. With lenght
    // 4, a Size() of 3 still accepts and 4 refuses.
    if (limited && Size() >= lenght) {
        return EnumCheck::Full;
    }
    // Reaching the limit exactly is allowed: at weight 9.5 of 10 an item of 0.5 fits and one of
    // 1.0 is refused.
    if (weight_limited && weight + item->Weight() > static_cast<float>(max_weight)) {
        return EnumCheck::MaxWeight;
    }
    return EnumCheck::Successfull;
}

ClassInventory::EnumCheck ClassInventory::Add(const Item& item, bool warning, bool info)
{
    if (!item) {
        return EnumCheck::Null;
    }
    const EnumCheck check = CheckAdd(item);
    if (check != EnumCheck::Successfull) {
        if (warning) {
            AddWarning(check);
        }
        return check;
    }
    // The same object is stored, not a copy, and Remove later finds it by that identity.
    items->push_back(item);
    weight += item->Weight();
    if (info && player) {
        if (SC_Input* input = SC_Input::Instance.Get()) {
            if (SC_Input_Info_Events* events = input->info_events.Get()) {
                events->Add(item.get());
            }
        }
    }
    return EnumCheck::Successfull;
}

ClassInventory::Items ClassInventory::Add(const Items& added, bool warning, bool info)
{
    Items refused;
    EnumCheck last = EnumCheck::Successfull;
    for (const Item& item : added) {
        // One refusal does not stop the rest: at weight 8 of 10, adding items of 3 and 2 refuses
        // the first and takes the second. Single warnings are turned off so that at most one is
        // shown, for the last refusal. Null entries are returned among the refused too.
        const EnumCheck check = Add(item, false, info);
        if (check != EnumCheck::Successfull) {
            refused.push_back(item);
            last = check;
        }
    }
    if (warning && !refused.empty()) {
        AddWarning(last);
    }
    return refused;
}

bool ClassInventory::Remove(const Item& item)
{
    if (!item) {
        return false;
    }
    // This compares pointers, not contents: an equal item held as another object is not removed,
    // although Contains would report it.
    const auto found = std::find(items->begin(), items->end(), item);
    if (found == items->end()) {
        return false;
    }
    // the caller may pass the list's own entry: keep the object while the entry goes
    const Item removed = *found;
    items->erase(found);
    weight -= removed->Weight();
    return true;
}

void ClassInventory::Clear()
{
    // The list is emptied in place, so others sharing it see it empty as well.
    items->clear();
    weight = 0.0f;
}

bool ClassInventory::Contains(const ClassItem& item) const
{
    return std::any_of(items->begin(), items->end(),
                       [&item](const Item& held) { return held != nullptr && held->Compare(item); });
}

bool ClassInventory::Contains(const Items& list) const
{
    // Quantities are not counted: a list naming the same item twice is satisfied by one held item.
    // An empty list gives true, and a null entry gives false.
    return std::all_of(list.begin(), list.end(),
                       [this](const Item& item) { return item != nullptr && Contains(*item); });
}

void ClassInventory::AddWarning(EnumCheck check)
{
    int line = -1;
    if (check == EnumCheck::MaxWeight) {
        line = EconomyWarnings::kMaxWeight;
    } else if (check == EnumCheck::Full) {
        line = EconomyWarnings::kFull;
    }
    // Null and Successfull have no warning line, so they show nothing.
    if (line < 0) {
        return;
    }
    EconomyWarnings::Show(line);
}

void ClassInventory::ImproveCapacity(int value)
{
    // Only the limit moves. A negative value lowers it without dropping items already held;
    // CheckAdd then refuses new ones if the slots are limited.
    lenght += value;
}

void ClassInventory::ImproveWeight(int value)
{
    max_weight += value;
}

std::string ClassInventory::GetWeightText() const
{
    char text[64];
    // A weight of 12.34 with a limit of 30 reads "12.3/30".
    std::snprintf(text, sizeof(text), "%.1f/%d", static_cast<double>(weight), max_weight);
    return text;
}

void ClassInventory::CalculateWeight()
{
    weight = 0.0f;
    for (const Item& item : *items) {
        // Entries are used without a null test, which is why Load erases null ones before calling
        // this.
        weight += item->Weight();
    }
}

} // namespace TQ

namespace engine {

void JsonCodec<std::shared_ptr<TQ::ClassInventory::ClassItem>>::Write(
    Json& json, const std::shared_ptr<TQ::ClassInventory::ClassItem>& value)
{
    // A null entry is written as a default item, so the saved list keeps its length and order.
    JsonCodec<TQ::ClassInventory::ClassItem>::Write(json, value ? *value : TQ::ClassInventory::ClassItem());
}

void JsonCodec<std::shared_ptr<TQ::ClassInventory::ClassItem>>::Read(
    const Json& json, std::shared_ptr<TQ::ClassInventory::ClassItem>& value, JsonReader& reader)
{
    auto item = std::make_shared<TQ::ClassInventory::ClassItem>();
    if (!json.is_null()) {
        JsonCodec<TQ::ClassInventory::ClassItem>::Read(json, *item, reader);
    }
    value = std::move(item);
}

void JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>::Write(
    Json& json, const std::shared_ptr<TQ::ClassInventory::Items>& value)
{
    if (!value) {
        // A missing list is saved as an empty array and so comes back as an empty list, not as
        // null.
        json = Json::array();
        return;
    }
    JsonCodec<TQ::ClassInventory::Items>::Write(json, *value);
}

void JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>::Read(const Json& json,
                                                                 std::shared_ptr<TQ::ClassInventory::Items>& value,
                                                                 JsonReader& reader)
{
    // Reading fills a new list and then swaps the pointer, so anyone still sharing the previous
    // list keeps it unchanged.
    auto list = std::make_shared<TQ::ClassInventory::Items>();
    if (!json.is_null()) {
        JsonCodec<TQ::ClassInventory::Items>::Read(json, *list, reader);
    }
    value = std::move(list);
}

} // namespace engine
