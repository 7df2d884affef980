#pragma once
// SO_Object_Info: one entry of the item catalogue (Library): its localised title, price, kind numbers, weight,
// icon, swatch colour, online visibility, object-template variants, attributes and shop rules. Editor data, read
// with the catalogue record "SO_Library"; the caches (icon, templates) fill at run time and live as long as the
// record.

#include <memory>
#include <string>
#include <vector>

#include "core/loc_text.hpp"
#include "core/sc_resources_prefab.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Sprite;
class Template;
} // namespace engine

namespace TQ {

// An object template as the catalogue hands it out (null for none).
using PrefabTemplate = std::shared_ptr<const engine::Template>;

namespace detail {
// The template at index of a list pair: by asset reference through the cached loader, held in the cache slot while
// it lives (the cache is re-made when its length differs from the references'); else by resource path; else none.
PrefabTemplate ResolvePrefab(const std::vector<engine::AssetReference>& references,
                             const std::vector<SC_Resources_Prefab>& resources,
                             std::vector<std::weak_ptr<const engine::Template>>& cache, int index);
bool HasReferenceAt(const std::vector<engine::AssetReference>& references, int index);
bool HasResourceAt(const std::vector<SC_Resources_Prefab>& resources, int index);
} // namespace detail

class SO_Object_Info
{
public:
    enum class EnumBuyType : int
    {
        None = -1,
        // into the player's inventory
        Inventory = 0,
        // into the player's owned-objects list
        Data = 1,
    };
    enum class EnumInventoryButton : int
    {
        // takes the item into the hands
        Take = 0,
        Use = 1,
        Drop = 2,
    };

    class ClassAttribute
    {
    public:
        // how the details window shows it
        enum class EnumType : int
        {
            Bar = 0,
            Value = 1,
            Title = 2,
        };

        EnumType type = EnumType::Bar;
        LocText title;
        int value = 0;

        KV_FIELDS(ClassAttribute, type, title, value)
    };

    SO_Object_Info();
    virtual ~SO_Object_Info();
    SO_Object_Info(const SO_Object_Info&);
    SO_Object_Info& operator=(const SO_Object_Info&);

    LocText title;
    // shop price in money units
    int price = 0;
    // sub-kind within the collection: in Body the body-part slot, in Hairs_Beards 0 hair and 1 beard
    int type = 0;
    // size class of the item
    int size = 0;
    // weight counted by inventories with a weight limit
    float weight = 1.0f;
    // a named special function; the only one is "INVENTORY_BOOST" (attribute 0 slots, attribute 1 weight)
    std::string function;
    engine::AssetReference icon_reference;
    // swatch shown on the item's slot in inventory lists; white shows none
    engine::Color color = engine::Color(1, 1, 1, 1);
    // offered in online play
    bool network = true;
    // template variants by variant index (the Body collection uses the character's gender)
    std::vector<engine::AssetReference> prefab_references;
    // template variants by resource path, by variant index
    std::vector<SC_Resources_Prefab> prefab_resources;
    std::vector<ClassAttribute> attributes;
    // kind-specific numbers: for Ammo, parameters[0] is the rounds one item gives
    std::vector<int> parameters;
    EnumBuyType buy_type = EnumBuyType::Inventory;
    EnumInventoryButton inventory_button = EnumInventoryButton::Take;

    // caches (run time, not authored)
    std::weak_ptr<engine::Sprite> icon_loaded;
    std::vector<std::weak_ptr<const engine::Template>> prefabs_loaded;

    KV_FIELDS(SO_Object_Info, title, price, type, size, weight, function, icon_reference, color, network,
              prefab_references, prefab_resources, attributes, parameters, buy_type, inventory_button)

    // the title in the current language
    std::string Name() const;
    // none without a valid icon reference; otherwise the icon, loaded through the cached loader when not held
    std::shared_ptr<engine::Sprite> Icon();
    int Price() const { return price; }
    // price * factor, truncated toward zero
    int Price(float factor) const;

    bool HasPrefabReference(int index) const;
    bool HasPrefabResources(int index) const;
    bool ExistsPrefab(int index) const;
    int PrefabsLength() const;
    // the variant's template: by asset reference (cached), else by resource path, else none
    PrefabTemplate GetPrefab(int index);

    // value of the attribute at index, 0 when there is none
    int GetAttributeValue(int index) const;

    // true for clothing entries (SO_Clothes_Info)
    virtual bool IsClothes() const { return false; }
};

} // namespace TQ
