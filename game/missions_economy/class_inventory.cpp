#include "missions_economy/class_inventory.hpp"

#include <algorithm>
#include <cstdio>

#include "core/functions.hpp"
#include "core/library.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

// item reference

SO_Object_Info* ClassInventory::ClassItem::Info() const
{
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

bool ClassInventory::ClassItem::IsVisible() const
{
    if (!Network::Activate) {
        return true;
    }
    const SO_Object_Info* info = Info();
    return info != nullptr && info->network;
}

bool ClassInventory::ClassItem::IsEmpty() const
{
    return Library::IsItemEmpty(this);
}

int ClassInventory::ClassItem::GetPackIndex() const
{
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
    items = list ? std::move(list) : std::make_shared<Items>();
    RecomputeWeight();
}

ClassInventory::EnumCheck ClassInventory::Check(const ClassItem& item) const
{
    if (item.IsEmpty()) {
        return EnumCheck::Null;
    }
    if (limited && static_cast<int>(items->size()) >= lenght) {
        return EnumCheck::Full;
    }
    if (weight_limited) {
        const SO_Object_Info* info = item.Info();
        const float added = info == nullptr ? 0.0f : info->weight;
        if (weight + added > static_cast<float>(max_weight)) {
            return EnumCheck::MaxWeight;
        }
    }
    return EnumCheck::Successfull;
}

ClassInventory::EnumCheck ClassInventory::Add(const ClassItem& item, bool warning, bool info)
{
    // the warning strip and the HUD notification come with the item lists and the interface
    (void)warning;
    (void)info;
    const EnumCheck check = Check(item);
    if (check != EnumCheck::Successfull) {
        return check;
    }
    items->push_back(item);
    const SO_Object_Info* entry = item.Info();
    weight += entry == nullptr ? 0.0f : entry->weight;
    return EnumCheck::Successfull;
}

void ClassInventory::Add(const Items& added, bool warning, bool info)
{
    for (const ClassItem& item : added) {
        Add(item, warning, info);
    }
}

void ClassInventory::Remove(const ClassItem& item)
{
    const auto found =
        std::find_if(items->begin(), items->end(), [&item](const ClassItem& held) { return held.SameAs(item); });
    if (found == items->end()) {
        return;
    }
    items->erase(found);
    RecomputeWeight();
}

void ClassInventory::Clear()
{
    items->clear();
    weight = 0.0f;
}

bool ClassInventory::Contains(const ClassItem& item) const
{
    return std::any_of(items->begin(), items->end(), [&item](const ClassItem& held) { return held.SameAs(item); });
}

void ClassInventory::ImproveCapacity(int value)
{
    lenght += value;
}

void ClassInventory::ImproveWeight(int value)
{
    max_weight += value;
}

std::string ClassInventory::GetWeightText() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f/%d", static_cast<double>(weight), max_weight);
    return text;
}

void ClassInventory::RecomputeWeight()
{
    weight = 0.0f;
    for (const ClassItem& item : *items) {
        const SO_Object_Info* info = item.Info();
        weight += info == nullptr ? 0.0f : info->weight;
    }
}

} // namespace TQ

namespace engine {

void JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>::Write(
    Json& json, const std::shared_ptr<TQ::ClassInventory::Items>& value)
{
    if (!value) {
        json = Json::array();
        return;
    }
    JsonCodec<TQ::ClassInventory::Items>::Write(json, *value);
}

void JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>::Read(const Json& json,
                                                                 std::shared_ptr<TQ::ClassInventory::Items>& value,
                                                                 JsonReader& reader)
{
    auto list = std::make_shared<TQ::ClassInventory::Items>();
    if (!json.is_null()) {
        JsonCodec<TQ::ClassInventory::Items>::Read(json, *list, reader);
    }
    value = std::move(list);
}

} // namespace engine
