// The town's establishments as their buildings' interiors hold them and the preview stages as the world scene holds
// them (gen_shop.py, gen_buildings.py): what a player walks into and what the character window shows. A failure
// names the object.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/resources.hpp"
#include "engine/data/json.hpp"

namespace {

const engine::Json& Components(const engine::Json& object)
{
    // A static empty array, so that the returned reference stays valid and callers can loop over
    // an object without components as over any other.
    static const engine::Json none = engine::Json::array();
    return object.contains("components") ? object.at("components") : none;
}

engine::Json ReadJson(const std::filesystem::path& path, const std::string& name)
{
    // A file that cannot be opened leaves the text empty, which then shows up as a parse error
    // under the given name. The failure does not stop the test: the caller gets an empty object
    // and goes on.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto json = engine::ParseJson(text.str(), &error, name);
    EXPECT_TRUE(json.has_value()) << error;
    return json.value_or(engine::Json::object());
}

// Holds one parsed document at a time with lookups into it. SetUp loads the world scene; a test
// about an interior calls Index again with that file, after which the world's objects can no
// longer be found.
class ShopContent : public ::testing::Test
{
protected:
    void SetUp() override { Index(ReadJson(ScenePath(), "SC_World_Map_01")); }

    static std::filesystem::path ScenePath()
    {
        return engine::Resources::ContentRoot() / "Scenes" / "SC_World_Map_01.json";
    }
    // the objects of a scene or template, by name and by object and component id
    void Index(engine::Json json)
    {
        // The document is moved into the member before any pointer is taken, because both maps
        // point into it. Changing scene afterwards without a new Index would leave them dangling.
        scene = std::move(json);
        objects.clear();
        by_id.clear();
        for (const engine::Json& object : scene.at("objects")) {
            // A list for each name, since names such as Trigger may occur more than once.
            objects[object["name"].get<std::string>()].push_back(&object);
            by_id[object["id"].get<int>()] = &object;
            for (const engine::Json& component : Components(object)) {
                // A component's id leads to the object that owns it. References in the files can
                // name a component, and the tests can then still reach its object.
                by_id[component["id"].get<int>()] = &object;
            }
        }
    }

    // Expects the name exactly once. A missing name gives a failure and null, so callers assert on
    // the result; with duplicates the test fails but goes on with the first.
    const engine::Json* One(const std::string& name)
    {
        EXPECT_EQ(objects[name].size(), 1u) << name;
        return objects[name].empty() ? nullptr : objects[name].front();
    }
    // Returns the first component of that type, or null. The pointer leads into the object passed
    // in and lives as long as that document.
    static const engine::Json* Component(const engine::Json& object, const std::string& type)
    {
        for (const engine::Json& component : Components(object)) {
            if (component["type"] == type) {
                return &component;
            }
        }
        return nullptr;
    }
    // the child "Trigger" of the establishment: a trigger box whose entry and exit with the crossing collider reach
    // PlayerEnter and PlayerExit on it
    void ExpectTrigger(const engine::Json& establishment, const std::string& kind)
    {
        const int id = establishment["id"].get<int>();
        const engine::Json* trigger = nullptr;
        // Several objects may be called Trigger, so the right one is found by its parent id. An
        // object without a parent reads as 0.
        for (const engine::Json* candidate : objects["Trigger"]) {
            if (candidate->value("parent", 0) == id) {
                trigger = candidate;
            }
        }
        ASSERT_NE(trigger, nullptr) << kind << ": no child Trigger";
        const engine::Json* box = Component(*trigger, "BoxCollider");
        ASSERT_NE(box, nullptr) << kind;
        // A collider without the field counts as solid, so the content has to set it explicitly.
        EXPECT_TRUE((*box)["fields"].value("is_trigger", false)) << kind;
        const engine::Json* events = Component(*trigger, "SC_Trigger");
        ASSERT_NE(events, nullptr) << kind;
        for (const auto& [event, method] :
             {std::pair<const char*, const char*>{"on_trigger_enter_collider_event", "PlayerEnter"},
              {"on_trigger_exit_collider_event", "PlayerExit"}}) {
            // Each event must hold exactly one call: none would leave the establishment dead, two
            // would run its handler twice for one crossing.
            const engine::Json& calls = (*events)["fields"][event];
            ASSERT_EQ(calls.size(), 1u) << kind << " " << event;
            // The target is the id of the establishment object; kind then names the component on
            // it that receives the call.
            EXPECT_EQ(calls[0]["target"], id) << kind << " " << event;
            EXPECT_EQ(calls[0]["component"], kind) << kind << " " << event;
            EXPECT_EQ(calls[0]["method"], method) << kind << " " << event;
            EXPECT_TRUE(calls[0]["dynamic"].get<bool>()) << kind << " " << event << ": the crossing collider is passed";
        }
    }

    engine::Json scene;
    std::map<std::string, std::vector<const engine::Json*>> objects;
    std::map<int, const engine::Json*> by_id;
};

TEST_F(ShopContent, The_establishments_stand_in_their_buildings_not_in_the_street)
{
    // Asked of the world scene that SetUp loaded. A name that does not occur gives an empty list,
    // which is what is wanted here.
    EXPECT_TRUE(objects["Store"].empty());
    EXPECT_TRUE(objects["Buyer"].empty());
}

TEST_F(ShopContent, The_store_sells_every_kind_of_good_and_opens_when_walked_into)
{
    // Replaces the world scene by the interior, so One and ExpectTrigger below look only inside
    // this building.
    Index(ReadJson(engine::Resources::ResourceFolder() / "Prefabs/Interiors/General_Store.json", "General_Store"));
    const engine::Json* store = One("Store");
    ASSERT_NE(store, nullptr);
    ASSERT_NE(Component(*store, "SC_Shop"), nullptr);
    const engine::Json* stock = Component(*store, "SC_Inventory");
    ASSERT_NE(stock, nullptr) << "a shop sells the list of its own SC_Inventory";
    // A set, so several goods of one kind count once. It is compared as a whole: a missing kind
    // fails and so does an extra one.
    std::set<int> collections;
    for (const engine::Json& item : (*stock)["fields"]["inventory"]["items"]) {
        collections.insert(item["collection"].get<int>());
    }
    // weapons 0, food 2, ammunition 5, clothes 7, medicine 13, a kit 15
    EXPECT_EQ(collections, (std::set<int>{0, 2, 5, 7, 13, 15}));
    ExpectTrigger(*store, "SC_Shop");
}

TEST_F(ShopContent, The_buyer_pays_half_for_the_goods_of_its_filter)
{
    Index(ReadJson(engine::Resources::ResourceFolder() / "Prefabs/Interiors/House_East_1.json", "House_East_1"));
    const engine::Json* buyer = One("Buyer");
    ASSERT_NE(buyer, nullptr);
    const engine::Json* own = Component(*buyer, "SC_Buyer");
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ((*own)["fields"]["price_factor"].get<float>(), 0.5f);
    // A filter collection of -1 would let every good through, so any other value shows that the
    // buyer is choosy.
    EXPECT_NE((*own)["fields"]["filter"]["collection"].get<int>(), -1) << "the buyer does not take everything";
    ExpectTrigger(*buyer, "SC_Buyer");
}

TEST_F(ShopContent, The_preview_camera_draws_only_layer_23_and_stage_0_is_the_character_stage)
{
    const engine::Json* root = One("Viewports");
    ASSERT_NE(root, nullptr);
    const engine::Json* manager = Component(*root, "Viewports");
    ASSERT_NE(manager, nullptr);
    const engine::Json& fields = (*manager)["fields"];
    // The reference is a path inside the resource folder without its extension; the file itself is
    // opened further down.
    const std::string stage = fields["viewport_settings"]["viewports"][0]["viewport_reference"].get<std::string>();
    // The field may hold the id of the camera component, and by_id turns that into its object. An
    // unknown id yields null, which the assertion catches.
    const engine::Json* camera_object = by_id[fields["camera"].get<int>()];
    ASSERT_NE(camera_object, nullptr);
    const engine::Json* camera = Component(*camera_object, "Camera");
    ASSERT_NE(camera, nullptr);
    // The whole mask is compared, so one more layer in it would fail as well.
    EXPECT_EQ((*camera)["fields"]["culling_mask"].get<int>(), 1 << 23);
    const engine::Json* rig = by_id[fields["controller"].get<int>()];
    ASSERT_NE(rig, nullptr);
    // An object without the field counts as active, so the rig must say false explicitly.
    EXPECT_FALSE(rig->value("active", true)) << "the preview rig rests until a stage is requested";

    std::ifstream in(engine::Resources::ResourceFolder() / (stage + ".json"));
    ASSERT_TRUE(in.good()) << stage;
    std::stringstream text;
    text << in.rdbuf();
    const auto stage_json = engine::ParseJson(text.str(), nullptr, stage);
    ASSERT_TRUE(stage_json.has_value()) << stage;
    // The viewport component is expected on the first object listed in the stage file; the order
    // of objects there matters.
    const engine::Json& first = (*stage_json)["objects"][0];
    const engine::Json* viewport = Component(first, "SC_Viewport_Character");
    ASSERT_NE(viewport, nullptr) << stage;
    EXPECT_EQ((*viewport)["fields"]["objects"].size(), 2u) << "a character slot and a vehicle slot";
    EXPECT_NE((*viewport)["fields"]["camera_point"].get<int>(), 0);
}

TEST_F(ShopContent, The_map_legend_has_a_picture_for_every_place_and_for_the_player)
{
    std::ifstream in(engine::Resources::ResourceFolder() / "SO_Library.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto library = engine::ParseJson(text.str(), nullptr, "SO_Library.json");
    ASSERT_TRUE(library.has_value());
    const engine::Json& icons = library->at("map_icons");
    // More than 100 entries guarantee that index 100, the last one looked up below, exists.
    ASSERT_GT(icons.size(), 100u);
    std::vector<int> wanted;
    // These 21 numbers and the player's 100 make 22 pictures to check.
    for (int number = 17; number <= 37; ++number) {
        wanted.push_back(number);
    }
    wanted.push_back(100);
    for (const int number : wanted) {
        const std::string path = icons[static_cast<std::size_t>(number)].get<std::string>();
        // Checked apart from the file's existence: an empty path joined to the folder gives the
        // folder itself, which exists, so the next check alone would pass.
        EXPECT_FALSE(path.empty()) << "map icon " << number;
        EXPECT_TRUE(std::filesystem::exists(engine::Resources::ResourceFolder() / path)) << path;
    }
}

} // namespace
