#pragma once
// ClassInventory: an item list with an optional slot limit and weight limit, and its item reference
// ClassInventory::ClassItem (collection and index into the catalogue). The item reference and the list keeping
// (load, add, remove, contains, limits, weight text) are complete; the warnings and HUD notifications of Add
// come with the item lists.

#include <memory>
#include <string>
#include <vector>

#include "core/library_collection.hpp"
#include "core/loc_text.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Sprite;
} // namespace engine

namespace TQ {

class SO_Object_Info;

class ClassInventory
{
public:
    enum class EnumCheck : int
    {
        Null = -1,
        Successfull = 0,
        Full = 1,
        MaxSize = 2,
        MaxWeight = 3,
    };

    // an item: an entry of the catalogue by collection and index; collection None means no item
    class ClassItem
    {
    public:
        ClassItem() = default;
        ClassItem(LibraryCollection collection_value, int index_value)
            : collection(collection_value), index(index_value)
        {
        }

        LibraryCollection collection = LibraryCollection::None;
        int index = 0;

        KV_FIELDS(ClassItem, collection, index)

        // the catalogue entry; null for an empty item or one that is not in the catalogue
        SO_Object_Info* Info() const;
        std::string Name() const;
        std::shared_ptr<engine::Sprite> Icon() const;
        // the entry's price (0 without an entry); with a factor, price * factor truncated
        int Price() const;
        int Price(float factor) const;
        // offline always; online only when the entry is offered online
        bool IsVisible() const;
        bool IsEmpty() const;
        // Functions::IntPack(collection, index): how an item travels in messages (0 is none)
        int GetPackIndex() const;
        static ClassItem GetItemByPackIndex(int packed);

        bool SameAs(const ClassItem& other) const { return collection == other.collection && index == other.index; }
    };
    // an item list; shared by a runtime inventory and the record it was loaded from
    using Items = std::vector<ClassItem>;

    ClassInventory();

    // items added with a notification asked for are announced in the HUD
    bool player = false;
    // a slot limit applies
    bool limited = false;
    // a weight limit applies
    bool weight_limited = false;
    // the list's cells show prices
    bool show_price = false;
    LocText header;
    // the slot limit
    int lenght = 9;
    // the weight limit
    int max_weight = 10;
    // the items in display order; never null; shared with the player record after Load, so both change together
    std::shared_ptr<Items> items = std::make_shared<Items>();
    // the carried weight
    float weight = 0.0f;

    KV_FIELDS(ClassInventory, player, limited, weight_limited, show_price, header, lenght, max_weight)

    // takes the list itself (not a copy) as the items and recomputes the weight; a null list is taken as empty
    void Load(std::shared_ptr<Items> list);
    // Null for an empty item; the refusal (Full, MaxSize, MaxWeight) when the list cannot take it; else appends it
    EnumCheck Add(const ClassItem& item, bool warning, bool info);
    void Add(const Items& added, bool warning, bool info);
    // removes the first item of the same collection and index, when there is one
    void Remove(const ClassItem& item);
    void Clear();
    // an item of the same collection and index is in the list
    bool Contains(const ClassItem& item) const;
    void ImproveCapacity(int value);
    void ImproveWeight(int value);
    // the weight with one decimal, "/", the weight limit
    std::string GetWeightText() const;
    // the refusal the list would give the item, Successfull when it fits
    EnumCheck Check(const ClassItem& item) const;

private:
    void RecomputeWeight();
};

} // namespace TQ

namespace engine {

// A shared item list is stored as a plain array of items ({"collection", "index"}); null is written as [].
template <> struct JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>
{
    static void Write(Json& json, const std::shared_ptr<TQ::ClassInventory::Items>& value);
    static void Read(const Json& json, std::shared_ptr<TQ::ClassInventory::Items>& value, JsonReader& reader);
};

} // namespace engine
