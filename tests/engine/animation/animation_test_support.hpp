/*
 * Gives animation tests a ready engine and ways to observe what an animator does. The fixture
 * resets the animation system before each test, parses controllers from JSON text and builds
 * objects whose event log sits beside the animator. Event calls are recorded per object, while
 * state callbacks from all behaviours go to one static log, which keeps their relative order and
 * has to be cleared between tests. The rig builder is independent of the fixture and fills a given
 * root with named bones.
 */
#pragma once
// What the animation tests share: the installed module, controllers from JSON text, a component that records the
// animation events it receives, a behaviour that records its callbacks, and a humanoid rig built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {

// Receives animation events by name and writes what it got.
class EventLog : public engine::Component
{
    // The macros register the type and the methods that can be called by name; a new event method
    // belongs in that list as well.
    KV_COMPONENT(EventLog, engine::Component)
    KV_METHODS(KV_METHOD(A), KV_METHOD(B), KV_METHOD(C), KV_METHOD(PlaySound), KV_METHOD(Weight), KV_METHOD(Say))
public:
    // Entries stand in the order of arrival, with the argument after the method's name.
    std::vector<std::string> calls;
    void A() { calls.push_back("A"); }
    void B() { calls.push_back("B"); }
    void C() { calls.push_back("C"); }
    void PlaySound(int sound) { calls.push_back("PlaySound " + std::to_string(sound)); }
    // std::to_string writes a float with six decimals, so 0.5 is logged as "Weight 0.500000" and
    // expectations must use that form.
    void Weight(float weight) { calls.push_back("Weight " + std::to_string(weight)); }
    void Say(std::string text) { calls.push_back("Say " + text); }
};

// Writes "<label>.enter", ".update", ".exit" to one log shared by all its instances.
class LogBehaviour : public engine::StateMachineBehaviour
{
    KV_STATE_BEHAVIOUR(LogBehaviour)
public:
    // Should equal the name of the state the behaviour is attached to, because OnStateEnter checks
    // it against the state info.
    std::string label;
    // The function-local static is created on first use and outlives a single test, which is why
    // SetUp clears it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& info, int) override
    {
        // A mismatch is written into the log instead of failing here: label "Idle" entered with
        // the info of another state gives "Idle.enter (wrong state)", so a comparison of the log
        // shows it.
        Log().push_back(label + ".enter" + (info.IsName(label) ? "" : " (wrong state)"));
    }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override
    {
        Log().push_back(label + ".update");
    }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override
    {
        Log().push_back(label + ".exit");
    }
    // Lists label as a data field of the behaviour.
    KV_FIELDS(LogBehaviour, label)
};

// A character controller with the layers and states the game addresses by name.
inline constexpr std::string_view kManController = R"({
  "name": "Man",
  "parameters": [
    {"name": "direction_x", "type": "float"},
    {"name": "direction_y", "type": "float"},
    {"name": "grounded", "type": "bool", "default": true},
    {"name": "anim", "type": "int", "default": -1},
    {"name": "jump", "type": "trigger"},
    {"name": "sr_weight", "type": "float", "default": 0.25}
  ],
  "clips": [
    {"name": "Idle", "length": 2, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "curves": [{"parameter": "sr_weight", "keys": [[0, 1], [1, 1]]}]},
    {"name": "GetUp", "length": 1.5}
  ],
  "layers": [
    {"name": "Base", "default_state": "Locomotion",
     "states": [{"name": "Locomotion", "blend_tree": {"type": "2d", "parameters": ["direction_x", "direction_y"],
                 "children": [{"clip": "Idle", "position": [0, 0]}, {"clip": "Walk", "position": [0, 1]}]}}],
     "machines": [{"name": "Actions", "states": [{"name": "GetUpFromFace", "clip": "GetUp"},
                                                 {"name": "GetUpFromBack", "clip": "GetUp"}]}]},
    {"name": "FullBody", "weight": 0, "states": [{"name": "Empty"}]},
    {"name": "Torso", "weight": 0.5, "blending": "additive", "mask": ["Spine", "Chest"], "states": [{"name": "Empty"}]},
    {"name": "TorsoAlways", "ik_pass": true, "states": [{"name": "Empty"}, {"name": "Drink", "clip": "Walk"}]}
  ]
})";

// Derived fixtures that override SetUp must call this one, or the animation system is not prepared
// and the shared log keeps old entries.
class AnimationTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the animation system is installed on top of the
        // engine.
        EngineTest::SetUp();
        engine::AnimationSystem::Install();
        engine::AnimationSystem::Reset();
        // Registered by type so that controllers parsed in a test can use the behaviour.
        engine::StateMachineBehaviours::Register<LogBehaviour>();
        LogBehaviour::Log().clear();
    }

    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A parse
    // error is reported with its text, but the test goes on with null, so callers that dereference
    // the result need their own ASSERT.
    static std::shared_ptr<const engine::AnimatorController> Controller(std::string_view json)
    {
        std::string error;
        auto controller = engine::AnimatorController::ParseText(json, "test.json", &error);
        EXPECT_NE(controller, nullptr) << error;
        return controller;
    }

    // An object with an animator playing the controller and an event log.
    static engine::Animator* MakeAnimator(std::string_view json, engine::Object** object = nullptr)
    {
        // The animator is returned and the object is handed out just on request. If the JSON does
        // not parse, the animator is still returned, with a null controller and a recorded
        // failure.
        engine::Object* o = engine::Object::Create("Man");
        auto* animator = o->AddComponent<engine::Animator>();
        animator->runtime_animator_controller = Controller(json);
        o->AddComponent<EventLog>();
        if (object) {
            *object = o;
        }
        return animator;
    }

    static int Hash(std::string_view name) { return engine::Animator::StringToHash(name); }
};

// A humanoid skeleton under root, standing at the origin facing +Z, arms straight out to the sides.
inline void BuildHumanoid(engine::Object& root)
{
    using engine::Vector3;
    // Positions are relative to the parent, so offsets add up along the chain, and each parent
    // must exist before its children.
    const auto bone = [](const char* name, engine::Object& parent, const Vector3& local) {
        engine::Object* o = engine::Object::Create(name, parent.transform);
        o->transform.SetLocalPosition(local);
        return o;
    };
    // With the root at the origin and unscaled, the trunk rises from hips at 1.0 to the upper
    // chest at 1.4 and the head at 1.6.
    engine::Object* hips = bone("Hips", root, {0, 1.0f, 0});
    engine::Object* spine = bone("Spine", *hips, {0, 0.1f, 0});
    engine::Object* chest = bone("Chest", *spine, {0, 0.15f, 0});
    engine::Object* upper_chest = bone("UpperChest", *chest, {0, 0.15f, 0});
    engine::Object* neck = bone("Neck", *upper_chest, {0, 0.1f, 0});
    bone("Head", *neck, {0, 0.1f, 0});
    // The side is the sign of x: -1 builds the left limbs and +1 mirrors them. The shoulder, arm
    // and hand offsets 0.1, 0.1, 0.3 and 0.3 put the hands 0.8 from the middle at height 1.4.
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "Left" : "Right";
        engine::Object* shoulder = bone((s + "Shoulder").c_str(), *upper_chest, {side * 0.1f, 0, 0});
        engine::Object* upper_arm = bone((s + "UpperArm").c_str(), *shoulder, {side * 0.1f, 0, 0});
        engine::Object* lower_arm = bone((s + "LowerArm").c_str(), *upper_arm, {side * 0.3f, 0, 0});
        bone((s + "Hand").c_str(), *lower_arm, {side * 0.3f, 0, 0});
        // The legs hang from the hips, so turning the spine leaves them in place. From 1.0, the
        // steps 0.05, 0.45 and 0.45 down put the feet at 0.05.
        engine::Object* upper_leg = bone((s + "UpperLeg").c_str(), *hips, {side * 0.1f, -0.05f, 0});
        engine::Object* lower_leg = bone((s + "LowerLeg").c_str(), *upper_leg, {0, -0.45f, 0});
        bone((s + "Foot").c_str(), *lower_leg, {0, -0.45f, 0});
    }
}

} // namespace kvtest
