/*
 * Covers templates, the JSON form of an object tree: writing a live tree, parsing with exact error
 * places, and building copies whose references and events point inside the copy. Parsing refuses a
 * broken structure as a whole, while an unknown component type or a bad field is logged and the
 * rest is still built. Component types have to be registered by name first, and the fixture clears
 * the template registry, which tests would otherwise share.
 */
#include <gmock/gmock.h>

#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// Has one field of each kind that needs its own handling: numbers, text, a reference to an object
// and one to a component.
class Door : public Component
{
    KV_COMPONENT(Door, Component)
public:
    int code = 0;
    float angle = 0.0f;
    std::string label;
    Ref<Object> hinge;
    Ref<Door> twin;
    bool awake_saw_fields = false;
    // Notes whether code was already set when Awake ran. This tells something only if the template
    // gives code a value other than 0.
    void Awake() override { awake_saw_fields = code != 0; }
    KV_FIELDS(Door, code, angle, label, hinge, twin)
};

class TemplateTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        ComponentTypes::Register<Door>();
        TemplateRegistry::Clear();
    }
};

TEST_F(TemplateTest, A_live_tree_round_trips_through_its_json_with_fields_and_references)
{
    Object* root = Object::Create("House");
    root->SetLayer(4);
    Object* hinge = Object::Create("Hinge", root->transform);
    hinge->transform.SetLocalPosition({1, 2, 3});
    hinge->transform.SetLocalEulerAngles({0, 90, 0});
    hinge->SetActive(false);
    auto* front = root->AddComponent<Door>();
    front->code = 7;
    front->angle = 0.1f;
    // Text outside ASCII, to show that UTF-8 survives the trip through JSON.
    front->label = "Салун";
    // References run both ways across the tree: the root's door points down to an object, and the
    // child's door points back up to a component.
    front->hinge = hinge;
    auto* back = hinge->AddComponent<Door>();
    back->code = 8;
    back->twin = front;
    back->SetEnabled(false);

    const Json json = Template::FromObject(*root)->ToJson();
    std::string error;
    const auto parsed = Template::Parse(json, "memory", &error);
    ASSERT_TRUE(parsed) << error;
    // Writing the parsed template again must give equal JSON, so nothing is lost or altered on the
    // way, 0.1f included.
    EXPECT_EQ(parsed->ToJson(), json);

    Object* copy = Instantiate(*parsed, Vector3(10, 0, 0), Quaternion::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Layer(), 4);
    EXPECT_EQ(copy->transform.Position(), Vector3(10, 0, 0));
    auto* copy_front = copy->GetComponent<Door>();
    ASSERT_NE(copy_front, nullptr);
    EXPECT_TRUE(copy_front->awake_saw_fields) << "fields are restored before Awake";
    EXPECT_EQ(copy_front->label, "Салун");
    EXPECT_FLOAT_EQ(copy_front->angle, 0.1f);
    Object* copy_hinge = copy_front->hinge.Get();
    // The switched-off child is still part of the template, and the copy must keep it switched
    // off.
    ASSERT_NE(copy_hinge, nullptr);
    EXPECT_NE(copy_hinge, hinge) << "references point into the copy";
    EXPECT_EQ(copy_hinge->transform.Parent(), &copy->transform);
    EXPECT_EQ(copy_hinge->transform.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(copy_hinge->ActiveSelf());
    auto* copy_back = copy_hinge->GetComponent<Door>();
    EXPECT_EQ(copy_back->twin.Get(), copy_front);
    EXPECT_FALSE(copy_back->Enabled());
}

// The message is matched as a part of the error; the name only labels a failing case.
struct BadTemplate
{
    const char* name;
    const char* json;
    const char* message;
};

TEST_F(TemplateTest, A_malformed_template_is_an_error_naming_the_file_and_the_place)
{
    // Places count from 0, and the entry that breaks the rule is blamed: of two objects with id 1
    // it is objects[1]. A parent must be listed before its child. Objects and components share one
    // set of ids, so in the last case parent 2 is a known id, but it belongs to a component.
    const std::vector<BadTemplate> cases = {
        {"no objects list", R"({"things": []})", "file.json: no \"objects\" list"},
        {"parent after child", R"({"objects": [{"id": 1, "parent": 2}, {"id": 2}]})", "file.json: objects[0].parent"},
        {"duplicate id", R"({"objects": [{"id": 1}, {"id": 1}]})", "file.json: objects[1].id"},
        {"wrong type", R"({"objects": [{"id": 1, "name": 5}]})", "file.json: objects[0].name: expected"},
        {"layer out of range", R"({"objects": [{"id": 1, "layer": 40}]})", "objects[0].layer"},
        {"component without type", R"({"objects": [{"id": 1, "components": [{"id": 2}]}]})",
         "objects[0].components[0]"},
        {"parent is a component", R"({"objects": [{"id": 1, "components": [{"type": "Door", "id": 2}]},
            {"id": 3, "parent": 2}]})",
         "file.json: objects[1].parent"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The texts are valid JSON, so it is the template rules that refuse them.
        const auto parsed = Template::Parse(Json::parse(c.json), "file.json", &error);
        EXPECT_EQ(parsed, nullptr) << c.name;
        EXPECT_THAT(error, ::testing::HasSubstr(c.message)) << c.name;
    }
}

TEST_F(TemplateTest, An_unknown_component_type_or_a_bad_field_is_reported_and_the_rest_is_built)
{
    // Capturing starts before parsing, so problems count whether they are logged while parsing or
    // while building.
    LogCapture log;
    const auto parsed = Template::Parse(Json::parse(R"({"objects": [{"id": 1, "name": "A", "components": [
        {"type": "Nope", "id": 2},
        {"type": "Door", "id": 3, "fields": {"code": "seven", "angle": 2.5, "twin": 99}}]}]})"),
                                        "file.json", nullptr);
    ASSERT_TRUE(parsed);
    Object* a = Instantiate(*parsed);
    auto* door = a->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->code, 0) << "a bad field keeps its default";
    EXPECT_FLOAT_EQ(door->angle, 2.5f);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Nope'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "code"), 1);
    // No object or component has id 99, so the reference is reported while its neighbour, angle,
    // is still set.
    EXPECT_EQ(log.Count(LogLevel::Error, "id 99"), 1);
}

TEST_F(TemplateTest, Templates_load_by_resource_path_and_instantiate_by_name_under_a_parent)
{
    kvtest::TempDir dir;
    dir.Write("Resources/Prefabs/Door.json", R"({"objects": [{"id": 1, "name": "Door",
        "position": {"x": 5, "y": 0, "z": 0}, "components": [{"type": "Door", "id": 2, "fields": {"code": 3}}]}]})");
    Resources::SetContentRoot(dir.Path());
    Object* parent = Object::Create("parent");
    // Lifts the parent, so that world and local positions differ in the checks below.
    parent->transform.SetPosition({0, 10, 0});

    Object* by_path = InstantiateByPath("Prefabs/Door", Vector3(1, 1, 1), Quaternion::identity, &parent->transform);
    ASSERT_NE(by_path, nullptr);
    // The position given is in world space: under a parent at height 10, the copy's local height
    // has to be -9.
    EXPECT_EQ(by_path->transform.Position(), Vector3(1, 1, 1));
    EXPECT_EQ(by_path->transform.Parent(), &parent->transform);

    // The registry was emptied in SetUp, so the name "Door" is known through the load by path
    // above.
    Object* by_name = TemplateRegistry::Instantiate("Door");
    ASSERT_NE(by_name, nullptr);
    EXPECT_EQ(by_name->GetComponent<Door>()->code, 3);
    // Equal pointers mean that the template is cached and not parsed again.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Door"), Resources::LoadTemplate("Prefabs/Door"));

    // The false keeps the template's own position relative to the parent: (5, 0, 0) below (0, 10,
    // 0) ends at (5, 10, 0).
    Object* local = Instantiate(*Resources::LoadTemplate("Prefabs/Door"), &parent->transform, false);
    EXPECT_EQ(local->transform.Position(), Vector3(5, 10, 0)) << "the template's pose taken local to the parent";
}

// The event is a template field but rings is not, so a built bell starts at 0 and its count shows
// just the calls that reached it.
class Bell : public Component
{
    KV_COMPONENT(Bell, Component)
    KV_METHODS(KV_METHOD(Ring))
public:
    int rings = 0;
    Event<> on_pull;
    void Ring(int times) { rings += times; }
    KV_FIELDS(Bell, on_pull)
};

TEST_F(TemplateTest, Editor_bound_events_are_restored_with_their_targets_in_the_copy)
{
    ComponentTypes::Register<Bell>();
    // Here the single argument stands directly in the call as "int", without an "arguments" list.
    // The second call names a method that Bell does not have; it must not keep the first one from
    // working.
    const auto parsed = Template::Parse(Json::parse(R"({"objects": [
        {"id": 1, "name": "Rope", "components": [{"type": "Bell", "id": 2, "fields": {"on_pull": [
            {"target": 3, "component": "Bell", "method": "Ring", "int": 2},
            {"target": 3, "method": "Missing"}]}}]},
        {"id": 3, "name": "Tower", "parent": 1, "components": [{"type": "Bell", "id": 4}]}]})"),
                                        "bell.json", nullptr);
    ASSERT_TRUE(parsed);
    Object* rope = Instantiate(*parsed);
    // Find gives null when there is no such child, so the result is tested before its object is
    // taken.
    Object* tower = rope->transform.Find("Tower") ? &rope->transform.Find("Tower")->GetObject() : nullptr;
    ASSERT_NE(tower, nullptr);
    rope->GetComponent<Bell>()->on_pull.Invoke();
    EXPECT_EQ(tower->GetComponent<Bell>()->rings, 2);
    // The rope carries a Bell as well, so a call bound to the sender instead of its target would
    // show up here.
    EXPECT_EQ(rope->GetComponent<Bell>()->rings, 0);

    // Writing the copy back out must still find the bound call first in the list, with its method
    // name.
    const Json written = Template::FromObject(*rope)->ToJson();
    EXPECT_EQ(written["objects"][0]["components"][0]["fields"]["on_pull"][0]["method"], "Ring");
}

} // namespace
