// The world scene's usable objects against the use window's template: every option of every SC_Use_Object names a
// slot of the radial menu, and no two options of one object share a slot, so the use window lists all of them (the
// carried crate's among them). A failure names the object and the option.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/resources.hpp"
#include "engine/data/json.hpp"

namespace {

// Checks shipped content without running the game: it parses the use window's template and the
// world scene as JSON and compares them. The number of slots comes from counting the menu's
// elements in the template, and each option's button in the scene must fall within it. Read
// records a test failure for text that does not parse and returns an empty object in its place.
engine::Json Read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto json = engine::ParseJson(text.str(), &error, path.string());
    EXPECT_TRUE(json.has_value()) << error;
    return json.value_or(engine::Json::object());
}

// Goes through the flat object list and counts components of the given type; objects without
// components are passed over.
int CountComponents(const engine::Json& document, const std::string& type)
{
    int count = 0;
    for (const engine::Json& object : document.at("objects")) {
        if (!object.contains("components")) {
            continue;
        }
        for (const engine::Json& component : object.at("components")) {
            count += component["type"] == type ? 1 : 0;
        }
    }
    return count;
}

TEST(UseWindowContent, Every_option_of_the_worlds_usable_objects_has_its_own_slot_of_the_radial_menu)
{
    const auto root = engine::Resources::ContentRoot();
    // The count sets the upper bound: with eight elements, buttons 0 to 7 are valid and 8 is not.
    const int slots =
        CountComponents(Read(root / "Resources" / "Prefabs" / "Windows" / "Use.json"), "SC_UI_Round_Element");
    ASSERT_GT(slots, 0);
    const engine::Json scene = Read(root / "Scenes" / "SC_World_Map_01.json");
    int options = 0;
    std::set<std::string> crate;
    for (const engine::Json& object : scene.at("objects")) {
        if (!object.contains("components")) {
            continue;
        }
        const std::string name = object["name"].get<std::string>();
        for (const engine::Json& component : object.at("components")) {
            // The checks run from the outside in, so each key is known to exist before the next
            // one is looked up inside it.
            if (component["type"] != "SC_Use_Object" || !component.contains("fields") ||
                !component["fields"].contains("use") || !component["fields"]["use"].contains("options")) {
                continue;
            }
            // A new set for each usable component: different objects may use the same slot, but
            // options of one may not.
            std::set<int> taken;
            for (const engine::Json& option : component["fields"]["use"]["options"]) {
                const std::string option_name = option.contains("name") ? option["name"].get<std::string>() : "";
                SCOPED_TRACE(name + " option " + option_name);
                ++options;
                // A missing button ends the test here, because the next line reads it.
                ASSERT_TRUE(option.contains("visual") && option["visual"].contains("button"));
                const int button = option["visual"]["button"].get<int>();
                EXPECT_GE(button, 0);
                EXPECT_LT(button, slots);
                // The insertion reports false for a number already present, so buttons 0, 2, 2
                // fail at the third option.
                EXPECT_TRUE(taken.insert(button).second);
                if (name == "Crate_Use") {
                    crate.insert(option_name);
                }
            }
        }
    }
    // Guards against a pass in which the scene held no options and nothing was compared.
    EXPECT_GT(options, 0);
    // The comparison is exact, so a missing, renamed or additional crate option fails it too.
    EXPECT_EQ(crate, (std::set<std::string>{"PickUp", "Drop"}));
}

} // namespace
