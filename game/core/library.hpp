#pragma once
// Library: the item catalogue, the table of everything that can be owned, bought, worn, carried or created. One
// asset record, "SO_Library" in the resource folder, loaded on first use and held until the scene clean-up drops it
// when the loading scene opens. Every item is named by its collection and its index in that collection.
//
// In the file, collections are listed at the position of their EnumCollection value; an entry of a collection may be
// null (a position without an entry); clothing entries carry "$type": "SO_Clothes_Info".

#include <memory>
#include <string>
#include <vector>

#include "core/library_collection.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace engine {
class Sprite;
} // namespace engine

namespace TQ {

class Library
{
public:
    // the value is the position of the collection in collections
    using EnumCollection = LibraryCollection;
    static constexpr int kCollectionCount = 20;

    class ClassCollection
    {
    public:
        class ClassGroup
        {
        public:
            std::string name;
            // entry indices
            std::vector<int> objects;

            KV_FIELDS(ClassGroup, name, objects)
        };

        ClassCollection();
        ~ClassCollection();
        ClassCollection(const ClassCollection&);
        ClassCollection& operator=(const ClassCollection&);

        // the collection's own value, for the editor; lookups go by position only
        EnumCollection type = EnumCollection::None;
        // the entries; an item's index is its position here; a position may hold none
        std::vector<std::shared_ptr<SO_Object_Info>> objects;
        // collection-level templates by item index
        std::vector<engine::AssetReference> prefab_references;
        std::vector<SC_Resources_Prefab> prefab_resources;
        // in Body: group 0 the default entry of each body part, group 1 the entry of each torso type
        std::vector<ClassGroup> groups;
        // cache of loaded collection-level templates, one slot per asset reference (run time)
        std::vector<std::weak_ptr<const engine::Template>> prefabs_loaded;

        KV_FIELDS(ClassCollection, type, objects, prefab_references, prefab_resources, groups)

        int Count() const { return static_cast<int>(objects.size()); }
        // the entry at index, none outside the list or at an empty position
        SO_Object_Info* Get(int index) const;
        bool HasPrefabReference(int index) const;
        bool HasPrefabResources(int index) const;
        bool ExistsPrefab(int index) const;
        int PrefabsLength() const;
        // the template at index: by asset reference (cached), else by resource path, else none
        PrefabTemplate GetPrefab(int index);
    };

    Library();
    ~Library();

    std::vector<ClassCollection> collections;
    // general icons by index (1 is the money icon of the HUD's notifications)
    std::vector<engine::AssetReference> icons;
    // world map and minimap icons by index
    std::vector<engine::AssetReference> map_icons;

    KV_FIELDS(Library, collections, icons, map_icons)

    // the held catalogue, loading "SO_Library" when none is held; never null (an empty catalogue, with an error in
    // the log, when the record cannot be read)
    static Library* Instance();
    // forgets the held catalogue; the next use loads it again (the scene clean-up, when the loading scene opens)
    static void ResetInstance();
    // holds the given catalogue in place of the record (tests and tools)
    static void SetInstance(std::shared_ptr<Library> library);

    // the entry, or none when index is not below the collection's entry count
    static SO_Object_Info* Get(EnumCollection collection, int index);
    // the entry whose index is element index of the group's objects
    static SO_Object_Info* Get(EnumCollection collection, int group, int index);
    // the collection record; none for None or a value outside the catalogue
    static ClassCollection* GetCollection(EnumCollection collection);
    // the largest of the entry, asset-reference and resource-path counts
    static int CollectionLength(EnumCollection collection);
    static bool ExistsPrefab(EnumCollection collection, int index);
    // the collection-level template at index
    static PrefabTemplate GetPrefab(EnumCollection collection, int index);
    // the entry's variant 0 when an entry exists at the index (even when it has none), else the collection-level
    // template, else none; none for collection None or a negative index
    static PrefabTemplate GetPrefabOfItem(EnumCollection collection, int index);
    static std::shared_ptr<engine::Sprite> GetIcon(int index);
    static std::shared_ptr<engine::Sprite> GetMapIcon(int index);
    static int MapIconLength();

    // item references (null, collection None or a negative index count as empty)
    static bool IsItemEmpty(const ClassInventory::ClassItem* item);
    // the entry of the item, none for an empty item or an index not below the entry count
    static SO_Object_Info* Get(const ClassInventory::ClassItem* item);
    // not empty, the index below the entry count and an entry there
    static bool ExistsInfo(const ClassInventory::ClassItem* item);
    static bool ExistsPrefab(const ClassInventory::ClassItem* item);
    static PrefabTemplate GetPrefab(const ClassInventory::ClassItem* item);

    // checks the record after it is read: one collection per value, each at the position of its value
    void Validate(std::string_view source);

private:
    static std::shared_ptr<Library>& Held();
};

} // namespace TQ

namespace engine {

// Catalogue entries: null for an empty position, clothing by its "$type", else a plain entry.
template <> struct JsonCodec<std::shared_ptr<TQ::SO_Object_Info>>
{
    static void Write(Json& json, const std::shared_ptr<TQ::SO_Object_Info>& value);
    static void Read(const Json& json, std::shared_ptr<TQ::SO_Object_Info>& value, JsonReader& reader);
};

} // namespace engine
