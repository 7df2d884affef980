/*
 * Checks how animator controllers get from JSON to something an animator can use. The tests go
 * from the name hash, through lookups in a parsed controller, to the error texts of bad files and
 * loading by resource path. They share the fixture's reset engine and its sample controller; those
 * that need files write them to a temporary directory. The last test also replaces the global
 * content root, which has to be put back for the tests that follow.
 */
#include <gmock/gmock.h>

#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/animation/animation_test_support.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Adds nothing to the shared fixture but gives these tests their own suite name.
class ControllerTest : public kvtest::AnimationTest
{
};

TEST_F(ControllerTest, StringToHash_is_32_bit_FNV_1a)
{
    // the published FNV-1a test vectors
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(0x811c9dc5u));
    // The expected values exceed the largest signed 32-bit number, so they are written as unsigned
    // and cast to the int that the function returns.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
    // The comparison holds trivially; what counts is that it compiles, which requires the hash to
    // be a constant expression.
    static_assert(Animator::StringToHash("TorsoAlways.Empty") == Animator::StringToHash("TorsoAlways.Empty"));
}

TEST_F(ControllerTest, A_controller_loads_its_parameters_layers_and_states_by_full_path)
{
    const auto controller = Controller(kvtest::kManController);
    // An ASSERT, because the lines below dereference the controller.
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Name(), "Man");

    ASSERT_EQ(controller->Parameters().size(), 6u);
    // FindParameter takes a hash and gives an index into Parameters().
    const auto& anim = controller->Parameters()[controller->FindParameter(Hash("anim"))];
    EXPECT_EQ(anim.type, AnimatorControllerParameterType::Int);
    EXPECT_EQ(anim.default_int, -1);
    // The Walk clip has a curve on sr_weight, and that alone marks the parameter as driven; the
    // JSON has no such flag.
    EXPECT_TRUE(controller->Parameters()[controller->FindParameter(Hash("sr_weight"))].driven_by_curve);

    // Layer indices follow the order in the JSON, with Base at 0.
    EXPECT_EQ(controller->FindLayer("FullBody"), 1);
    EXPECT_EQ(controller->FindLayer("Torso"), 2);
    EXPECT_EQ(controller->FindLayer("TorsoAlways"), 3);
    EXPECT_EQ(controller->Layers()[2].blending_mode, AnimatorLayerBlendingMode::Additive);

    // One state to look up: the path includes the layer and any nested machine, the name is its
    // last part.
    struct Case
    {
        int layer;
        const char* full_path;
        const char* name;
    };
    // The first two states sit in the machine "Actions" inside Base, so its name is part of their
    // path; the third lies directly in its layer.
    for (const Case& c : std::vector<Case>{{0, "Base.Actions.GetUpFromFace", "GetUpFromFace"},
                                           {0, "Base.Actions.GetUpFromBack", "GetUpFromBack"},
                                           {3, "TorsoAlways.Empty", "Empty"}}) {
        const int index = controller->FindState(c.layer, Hash(c.full_path));
        // Stops before a negative index could be used on States().
        ASSERT_GE(index, 0) << c.full_path;
        const AnimatorState& state = controller->States()[index];
        EXPECT_EQ(state.full_path, c.full_path);
        EXPECT_EQ(state.full_path_hash, Hash(c.full_path));
        EXPECT_EQ(state.name_hash, Hash(c.name));
    }
    // The path is valid in layer 0, so the negative result shows that the search is limited to the
    // given layer.
    EXPECT_LT(controller->FindState(1, Hash("Base.Actions.GetUpFromFace")), 0) << "states belong to their layer";

    Object* man = Object::Create("Man");
    auto* animator = man->AddComponent<Animator>();
    animator->runtime_animator_controller = controller;
    EXPECT_TRUE(animator->HasState(0, Hash("Base.Actions.GetUpFromBack")));
    EXPECT_FALSE(animator->HasState(0, Hash("Base.Actions.Fly")));
    // No update has run, yet the layer already reports a state. TorsoAlways names no
    // default_state, so the first one listed, "Empty", is current.
    const AnimatorStateInfo torso = animator->GetCurrentAnimatorStateInfo(3);
    // IsName accepts the full path as well as the short name, while full_path_hash matches just
    // the former.
    EXPECT_TRUE(torso.IsName("TorsoAlways.Empty"));
    EXPECT_TRUE(torso.IsName("Empty"));
    EXPECT_EQ(torso.full_path_hash, Hash("TorsoAlways.Empty"));
}

// Runs each bad text through LoadFile and expects null, the file's path and the place of the
// mistake in the message.
TEST_F(ControllerTest, A_bad_controller_file_is_an_error_naming_the_file_and_the_place)
{
    // The place is a part of the expected message, so it may leave out the start of the path or
    // the end of the text.
    struct Case
    {
        const char* json;
        const char* place;
    };
    // Each text has one mistake, so the place is unambiguous. In the first, the transition to
    // "Run" is the first of the first state of the first layer, hence
    // layers[0].states[0].transitions[0].to. The event case puts time 1.5 in a clip of length 1,
    // and the last text breaks off, so it fails in the JSON parser before any layer is read.
    const std::vector<Case> cases = {
        {R"({"parameters": [{"name": "go", "type": "bool"}], "layers": [{"name": "Base", "states": [{"name": "Idle",
            "transitions": [{"to": "Run", "conditions": [{"parameter": "go", "mode": "if"}]}]}]}]})",
         "layers[0].states[0].transitions[0].to: no state 'Run' in layer 'Base'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "Idle",
            "transitions": [{"to": "Idle", "conditions": [{"parameter": "gone", "mode": "if"}]}]}]}]})",
         "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter 'gone'"},
        {R"({"parameters": [{"name": "go", "type": "bool"}], "layers": [{"name": "Base", "states": [{"name": "Idle",
            "transitions": [{"to": "Idle", "conditions": [{"parameter": "go", "mode": "greater"}]}]}]}]})",
         "conditions[0].mode: mode 'greater' does not fit parameter 'go'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]}]})",
         "layers[0].states[0].transitions[0]: a transition without \"exit_time\" needs at least one condition"},
        {R"({"clips": [{"name": "Run", "length": 1, "events": [{"time": 1.5, "function": "A"}]}],
            "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Run"}]}]})",
         "clips[0].events[0].time: the time"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Run"}]}]})",
         "layers[0].states[0].clip: no clip 'Run'"},
        {R"({"clips": [{"name": "Run", "length": "long"}], "layers": [{"name": "Base"}]})",
         "clips[0].length: expected a number"},
        {R"({"clips": [{"name": "Run", "curves": [{"target": "Spine", "channel": "rotation.w", "keys": [[0, 1]]}]}],
            "layers": [{"name": "Base"}]})",
         "clips[0].curves[0].channel: unknown channel 'rotation.w'"},
        {R"({"layers": []})", "a controller needs at least one layer"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "Idle"},)", "parse error"},
    };
    const kvtest::TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index gives each case its own file name, such as bad0.json, so the path in the
        // message belongs to this case.
        const auto file = dir.Write("bad" + std::to_string(i) + ".json", cases[i].json);
        std::string error;
        // EXPECT lets the remaining cases run after a failure, and the place in the message tells
        // which one failed.
        EXPECT_EQ(AnimatorController::LoadFile(file, &error), nullptr) << cases[i].place;
        EXPECT_THAT(error, HasSubstr(file.string())) << cases[i].place;
        EXPECT_THAT(error, HasSubstr(cases[i].place));
    }
}

TEST_F(ControllerTest, An_animator_made_from_data_loads_its_controller_by_resource_path)
{
    const kvtest::TempDir dir;
    // The resource path "Animators/Man" stands for this file: the loader adds the Resources folder
    // and the extension.
    dir.Write("Resources/Animators/Man.json", kvtest::kManController);
    dir.Write("Resources/Animators/Broken.json", R"({"layers": []})");
    // Remembers the content root when constructed and restores it when destroyed, which also
    // happens if an ASSERT leaves the test early. It must therefore be created before
    // SetContentRoot. Being declared after dir, it is destroyed first, so the root no longer
    // points to the temporary directory when dir goes.
    struct RootGuard
    {
        std::filesystem::path old = Resources::ContentRoot();
        ~RootGuard() { Resources::SetContentRoot(old); }
    } const guard;
    Resources::SetContentRoot(dir.Path());

    const auto man = AnimatorController::Load("Animators/Man");
    ASSERT_NE(man, nullptr);
    // Compares the pointers, so a second parse with equal content would fail.
    EXPECT_EQ(AnimatorController::Load("Animators/Man"), man) << "cached";
    EXPECT_EQ(man->Key(), "Animators/Man");

    Object* object = Object::Create("Man");
    // The component is added by its registered type name, as data does it, and not through the
    // template method.
    Component* component = ComponentTypes::AddTo(*object, "Animator");
    ASSERT_NE(component, nullptr) << "Install registers the component type";
    JsonReader reader("man.template");
    ComponentTypes::Find("Animator")
        ->read(*component, Json::parse(R"({"runtime_animator_controller": "Animators/Man", "speed": 2})"), reader);
    EXPECT_FALSE(reader.HasErrors()) << reader.ErrorText();
    auto* animator = object->GetComponent<Animator>();
    // The layer index can come just from the loaded controller, so it proves that the path in the
    // data was resolved.
    EXPECT_EQ(animator->GetLayerIndex("TorsoAlways"), 3);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    Json written;
    ComponentTypes::Find("Animator")->write(*component, written);
    // Writing gives back the resource path and not the controller's content, so the data survives
    // a round trip.
    EXPECT_EQ(written["runtime_animator_controller"], "Animators/Man");

    {
        // The capture starts after the successful loads, so the counts cover the two failures. The
        // missing file is reported by its resource path, the broken one by its file name, once
        // each.
        const LogCapture log;
        EXPECT_EQ(AnimatorController::Load("Animators/Nobody"), nullptr);
        EXPECT_EQ(AnimatorController::Load("Animators/Broken"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, "Animators/Nobody"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json"), 1);
    }
}

} // namespace
