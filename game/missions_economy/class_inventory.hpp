#pragma once
// ClassInventory: an item list with an optional slot limit and weight limit, and its item reference
// ClassInventory::ClassItem (collection and index into the catalogue). A list holds its items as shared objects:
// Add keeps the very object it is given and Remove takes out that object (not an equal one), so a window or a
// sale that hands back an item taken from a list removes exactly that entry. Lives as long as its owner.

#include <memory>
#include <string>
#include <vector>

#include "core/library_collection.hpp"
#include "core/loc_text.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Object;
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
        // the entry's size (0 without an entry)
        int Size() const;
        // the entry's weight; kMissingWeight for an item that names no entry, so no weight limit admits it
        float Weight() const;
        static constexpr float kMissingWeight = 9999.0f;
        // offline always; online only when the entry is offered online
        bool IsVisible() const;
        bool IsEmpty() const;
        // Functions::IntPack(collection, index): how an item travels in messages (0 is none)
        int GetPackIndex() const;
        static ClassItem GetItemByPackIndex(int packed);

        // both fields equal
        bool Compare(const ClassItem& other) const { return collection == other.collection && index == other.index; }
        bool SameAs(const ClassItem& other) const { return Compare(other); }
    };
    // one held item: lists keep item objects, and identity (not equal fields) says which entry is meant
    using Item = std::shared_ptr<ClassItem>;
    // an item list; shared by a runtime inventory and the record it was loaded from
    using Items = std::vector<Item>;
    // a display place of a list's items (read by the scenes, not by the lists)
    class ClassPlace
    {
    public:
        engine::Ref<engine::Object> point;

        KV_FIELDS(ClassPlace, point)
    };

    // a new item object
    static Item MakeItem(LibraryCollection collection, int index)
    {
        return std::make_shared<ClassItem>(collection, index);
    }

    ClassInventory();

    // items added with a notification asked for are announced in the HUD
    bool player = false;
    // a slot limit applies
    bool limited = false;
    // carried; no operation enforces a size limit
    bool size_limited = false;
    // a weight limit applies
    bool weight_limited = false;
    // the list's cells show prices
    bool show_price = true;
    LocText header;
    // the slot limit
    int lenght = 9;
    // carried with size_limited
    int max_size = 10;
    // the weight limit
    int max_weight = 10;
    // the items in display order; never null; shared with the player record after Load, so both change together
    std::shared_ptr<Items> items = std::make_shared<Items>();
    // display places of the items
    std::vector<ClassPlace> places;
    // the carried weight
    float weight = 0.0f;

    KV_FIELDS(ClassInventory, player, limited, size_limited, weight_limited, show_price, header, lenght, max_size,
              max_weight, items, places, weight)

    // takes the list itself (not a copy) as the items and recomputes the weight; a null list is taken as empty
    void Load(std::shared_ptr<Items> list);
    // Null for no item or an empty one; the refusal (Full, MaxWeight) when the list cannot take it, shown as a
    // warning when asked; else keeps the item object itself and, with info on a player's list, announces it
    EnumCheck Add(const Item& item, bool warning, bool info);
    // adds each item in order; returns the refused ones in order and warns once, for the last refusal
    Items Add(const Items& added, bool warning, bool info);
    // removes that very item object (an equal item held as another object stays); true when it was held
    bool Remove(const Item& item);
    void Clear();
    // an item of the same collection and index is in the list
    bool Contains(const ClassItem& item) const;
    // every item of the list is contained (true for an empty list)
    bool Contains(const Items& list) const;
    void ImproveCapacity(int value);
    void ImproveWeight(int value);
    // the weight with one decimal, "/", the weight limit
    std::string GetWeightText() const;
    // the admission test: Null, Full (slots first), MaxWeight (reaching the limit exactly is allowed), Successfull
    EnumCheck CheckAdd(const ClassItem* item) const;
    EnumCheck CheckAdd(const Item& item) const { return CheckAdd(item.get()); }
    // the warning of a refusal: Full and MaxWeight show their "warnings" line on strip 1, others nothing
    static void AddWarning(EnumCheck check);
    // weight = the sum of the items' weights
    void CalculateWeight();
    int Size() const { return static_cast<int>(items->size()); }
};

} // namespace TQ

namespace engine {

// An item object is stored as {"collection", "index"}; null reads back as an empty item, never as null.
template <> struct JsonCodec<std::shared_ptr<TQ::ClassInventory::ClassItem>>
{
    static void Write(Json& json, const std::shared_ptr<TQ::ClassInventory::ClassItem>& value);
    static void Read(const Json& json, std::shared_ptr<TQ::ClassInventory::ClassItem>& value, JsonReader& reader);
};

// A shared item list is stored as a plain array of items ({"collection", "index"}); null is written as [].
template <> struct JsonCodec<std::shared_ptr<TQ::ClassInventory::Items>>
{
    static void Write(Json& json, const std::shared_ptr<TQ::ClassInventory::Items>& value);
    static void Read(const Json& json, std::shared_ptr<TQ::ClassInventory::Items>& value, JsonReader& reader);
};

} // namespace engine
