/*
 * Checks the catalogue from its JSON form to the lookups the game makes in it. The fixture parses
 * a small catalogue, installs it as the shared Library instance and points the content root at a
 * temporary folder with two templates. Static lookups then resolve a collection and index, or an
 * item carrying both, to an entry, and from there to a template that the addressables loader
 * caches. The instance, the cache and the content root are global, so each test sets them up and
 * puts them back. The last two tests do without the fixture and work on the JSON form directly.
 */
#include <gtest/gtest.h>

#include "core/library.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/so_clothes_info.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "missions_economy/class_inventory.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::Library;
using Collection = Library::EnumCollection;
using Item = TQ::ClassInventory::ClassItem;

// A catalogue with Weapon entries 0..2 (entry 1 without a template, over a collection-level template), a Body
// group, Ammo 0 with rounds, and a clothing entry.
constexpr const char* kCatalogue = R"({
  "collections": [
    {"type": 0,
     "objects": [
       {"title": {"block": "items", "line": 0}, "price": 25, "weight": 1.5,
        "prefab_references": ["Prefabs/Revolver"], "attributes": [{"type": 1, "value": 6}, {"type": 0, "value": 40}]},
       {"price": 10},
       null
     ],
     "prefab_references": ["", "Prefabs/Collection_1", "", "", ""]},
    {"type": 1}, {"type": 2}, {"type": 3}, {"type": 4},
    {"type": 5, "objects": [{"price": 5, "parameters": [12]}]},
    {"type": 6, "objects": [{}, {}, {}], "groups": [{"name": "parts", "objects": [2, 0]}]},
    {"type": 7, "objects": [{"$type": "SO_Clothes_Info", "price": 40, "clothes_type": 3, "deactivate_parts": [4]}]},
    {"type": 8}, {"type": 9}, {"type": 10}, {"type": 11}, {"type": 12}, {"type": 13}, {"type": 14},
    {"type": 15}, {"type": 16}, {"type": 17}, {"type": 18}, {"type": 19}
  ],
  "icons": ["", "Icons/Money"],
  "map_icons": ["Icons/Map_0", "Icons/Map_1"]
})";

class Catalogue : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        // The content root is global, so it is kept here for TearDown to restore; otherwise later
        // tests would look in a folder that is gone.
        previous_root_ = engine::Resources::ContentRoot();
        // A reference such as Prefabs/Revolver resolves to Resources/Prefabs/Revolver.json under
        // the content root. The object name inside tells the tests which file was loaded.
        folder_.Write("Resources/Prefabs/Revolver.json", R"({"objects": [{"id": 1, "name": "Revolver"}]})");
        folder_.Write("Resources/Prefabs/Collection_1.json", R"({"objects": [{"id": 1, "name": "Collection_1"}]})");
        engine::Resources::SetContentRoot(folder_.Path());
        // Every test uses the same reference names with a new folder, so templates cached earlier
        // must not answer for them.
        M_Addressables::AddressablesLoader::ResetCache();
        auto library = std::make_shared<Library>();
        std::string error;
        ASSERT_TRUE(engine::ReadJson(kCatalogue, *library, &error, "catalogue")) << error;
        Library::SetInstance(library);
    }
    void TearDown() override
    {
        Library::ResetInstance();
        M_Addressables::AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
};

TEST_F(Catalogue, Lookups_answer_none_outside_the_entries)
{
    struct Case
    {
        Collection collection;
        int index;
        bool found;
    };
    // Weapon 2 is a null entry and Weapon 3 lies past the three entries, though the collection's
    // template list is five long. Food has no entries, and 40 is past the twenty collections. All
    // of them answer null.
    const std::vector<Case> cases = {
        {Collection::Weapon, 0, true},  {Collection::Weapon, 1, true},   {Collection::Weapon, 2, false},
        {Collection::Weapon, 3, false}, {Collection::Weapon, -1, false}, {Collection::None, 0, false},
        {Collection::Ammo, 0, true},    {Collection::Food, 0, false},    {static_cast<Collection>(40), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Library::Get(c.collection, c.index) != nullptr, c.found)
            << static_cast<int>(c.collection) << "/" << c.index;
        const Item item(c.collection, c.index);
        EXPECT_EQ(Library::ExistsInfo(&item), c.found);
    }
    // The cast picks the overload that takes an item.
    EXPECT_EQ(Library::Get(static_cast<const Item*>(nullptr)), nullptr);
    EXPECT_TRUE(Library::IsItemEmpty(nullptr));
}

TEST_F(Catalogue, Collection_length_is_the_largest_of_its_lists)
{
    // Weapon has three entries but five template references, so its length is 5. A loop up to this
    // length must expect Get to return null.
    EXPECT_EQ(Library::CollectionLength(Collection::Weapon), 5);
    EXPECT_EQ(Library::CollectionLength(Collection::Body), 3);
    EXPECT_EQ(Library::CollectionLength(Collection::Food), 0);
    EXPECT_EQ(Library::CollectionLength(Collection::None), 0);
}

TEST_F(Catalogue, Groups_index_entries_through_their_lists)
{
    // The first number is the group, the second the place in its list. Group 0 holds 2 and 0, so
    // place 0 leads to entry 2 and place 1 to entry 0.
    EXPECT_EQ(Library::Get(Collection::Body, 0, 0), Library::Get(Collection::Body, 2));
    EXPECT_EQ(Library::Get(Collection::Body, 0, 1), Library::Get(Collection::Body, 0));
    EXPECT_EQ(Library::Get(Collection::Body, 0, 2), nullptr);
    EXPECT_EQ(Library::Get(Collection::Body, 1, 0), nullptr);
}

TEST_F(Catalogue, Entries_read_their_fields_and_clothing_its_own)
{
    const TQ::SO_Object_Info* revolver = Library::Get(Collection::Weapon, 0);
    ASSERT_NE(revolver, nullptr);
    // The factor is applied and the fraction dropped: 25 * 0.5 = 12.5 gives 12, and 25 * 1.5 =
    // 37.5 gives 37, not 38.
    EXPECT_EQ(revolver->Price(0.5f), 12);
    EXPECT_EQ(revolver->Price(1.5f), 37);
    // The argument is the place in the attribute list, not the attribute's type: place 1 holds
    // type 0 with value 40. A place past the end gives 0.
    EXPECT_EQ(revolver->GetAttributeValue(1), 40);
    EXPECT_EQ(revolver->GetAttributeValue(2), 0);
    EXPECT_FLOAT_EQ(revolver->weight, 1.5f);
    // The JSON does not mention this field, so true is its default.
    EXPECT_TRUE(revolver->network);
    EXPECT_FALSE(revolver->IsClothes());
    EXPECT_EQ(Library::Get(Collection::Ammo, 0)->parameters, (std::vector<int>{12}));

    // The $type key made the reader create the clothing class, so the cast succeeds and the
    // inherited price is filled in as well.
    const auto* hat = dynamic_cast<const TQ::SO_Clothes_Info*>(Library::Get(Collection::Clothes, 0));
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->clothes_type, 3);
    EXPECT_EQ(hat->deactivate_parts, (std::vector<int>{4}));
    EXPECT_EQ(hat->price, 40);
}

TEST_F(Catalogue, Item_templates_come_from_the_entry_first)
{
    const Item revolver(Collection::Weapon, 0);
    const auto revolver_template = Library::GetPrefab(&revolver);
    ASSERT_TRUE(revolver_template);
    EXPECT_EQ(revolver_template->Objects().front().name, "Revolver");
    EXPECT_EQ(Library::GetPrefab(&revolver).get(), revolver_template.get()) << "cached while it lives";

    // an entry without a template gives none even over a collection-level template
    const Item plain(Collection::Weapon, 1);
    EXPECT_FALSE(Library::GetPrefab(&plain));
    // True for the very item that GetPrefab has nothing for, so this answer does not promise a
    // template.
    EXPECT_TRUE(Library::ExistsPrefab(&plain));
    // Called with a collection and index instead of an item, GetPrefab reads the collection's own
    // template list, where place 1 names Collection_1.
    ASSERT_TRUE(Library::GetPrefab(Collection::Weapon, 1));
    EXPECT_EQ(Library::GetPrefab(Collection::Weapon, 1)->Objects().front().name, "Collection_1");

    const Item none(Collection::None, 0);
    EXPECT_FALSE(Library::GetPrefab(&none));
}

TEST_F(Catalogue, A_released_template_is_loaded_again_on_the_next_use)
{
    const Item revolver(Collection::Weapon, 0);
    ASSERT_TRUE(Library::GetPrefab(&revolver));
    // Moves the frame count on, so the template's last use lies before the frame passed to
    // ReleaseUnused. The check above kept no pointer, so the test does not hold the template
    // either.
    Frames(1);
    // what the scene clean-up does between scenes
    M_Addressables::AddressablesLoader::ReleaseUnused(engine::Time::frame_count);
    engine::TemplateRegistry::Clear();
    engine::Resources::UnloadUnusedAssets();
    EXPECT_FALSE(M_Addressables::AddressablesLoader::IsCached("Prefabs/Revolver"));
    EXPECT_TRUE(Library::GetPrefab(&revolver));
    EXPECT_TRUE(M_Addressables::AddressablesLoader::IsCached("Prefabs/Revolver"));
}

TEST_F(Catalogue, Item_references_pack_into_one_integer_and_back)
{
    // Packing is plain arithmetic with no lookup, so an index the catalogue does not have works
    // too.
    const Item shotgun(Collection::Weapon, 7);
    EXPECT_EQ(shotgun.GetPackIndex(), 7);
    const Item hat(Collection::Clothes, 12);
    // The collection sits above the low 16 bits and the index in them: 7 * 65536 + 12 = 458764.
    EXPECT_EQ(hat.GetPackIndex(), 458764);
    const Item back = Item::GetItemByPackIndex(hat.GetPackIndex());
    EXPECT_EQ(back.collection, Collection::Clothes);
    EXPECT_EQ(back.index, 12);
    // An empty reference has to survive the round trip as well, or a stored blank would come back
    // as a real item.
    const Item none = Item::GetItemByPackIndex(Item(Collection::None, 0).GetPackIndex());
    EXPECT_EQ(none.collection, Collection::None);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(Catalogue, Item_prices_and_visibility_follow_the_entry)
{
    EXPECT_EQ(Item(Collection::Weapon, 0).Price(), 25);
    EXPECT_EQ(Item(Collection::Weapon, 0).Price(0.5f), 12);
    // No such entry, so the price is 0 and the caller needs no check of its own.
    EXPECT_EQ(Item(Collection::Weapon, 9).Price(), 0);
    EXPECT_TRUE(Item(Collection::Weapon, 0).IsVisible());
}

TEST(CatalogueFile, A_short_catalogue_is_padded_with_empty_collections_and_logged)
{
    // The capture has to exist before the catalogue is read and installed, or the error would be
    // missed.
    engine::LogCapture log;
    auto library = std::make_shared<Library>();
    std::string error;
    ASSERT_TRUE(engine::ReadJson(R"({"collections": [{"type": 0, "objects": [{"price": 1}]}]})", *library, &error));
    Library::SetInstance(library);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Library: SO_Library has fewer collections"), 1);
    EXPECT_EQ(Library::Get(Collection::Weapon, 0)->price, 1);
    // This collection was not in the JSON. Padding gives it an empty one, so the lookup finds no
    // entry instead of reading past the list.
    EXPECT_EQ(Library::Get(Collection::Alcohol, 0), nullptr);
    Library::ResetInstance();
}

TEST(CatalogueFile, Entries_write_back_with_their_kind)
{
    auto hat = std::make_shared<TQ::SO_Clothes_Info>();
    hat->clothes_type = 3;
    // The pointer is to the base class, so the writer must take the kind from the object itself;
    // otherwise clothes_type would be lost.
    const engine::Json json = engine::ToJson(std::shared_ptr<TQ::SO_Object_Info>(hat));
    EXPECT_EQ(json.begin().key(), "$type");
    EXPECT_EQ(json["clothes_type"], 3);
    std::shared_ptr<TQ::SO_Object_Info> back;
    engine::JsonReader reader;
    ASSERT_TRUE(engine::FromJson(json, back, reader));
    EXPECT_TRUE(back->IsClothes());
    // An empty pointer is written as null, the form an empty slot has in the catalogue's entry
    // lists.
    EXPECT_TRUE(engine::ToJson(std::shared_ptr<TQ::SO_Object_Info>()).is_null());
}

} // namespace
