// The state behaviours of the animation assets: SetBool and SetInt at their boundary only, and SetEvent calling the
// first component whose method takes exactly the chosen argument.
#include <gtest/gtest.h>

#include "characters/register_characters.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class Receiver : public engine::Component
{
    KV_COMPONENT(Receiver, engine::Component)
    KV_METHODS(KV_METHOD(Hit), KV_METHOD(Scale))

public:
    int hits = 0;
    float scale = 0.0f;
    // Hit adds to its total where Scale assigns, so a second call with 3 would show as 6 instead
    // of passing unnoticed.
    void Hit(int value) { hits += value; }
    void Scale(float value) { scale = value; }
};

class StateBehavioursTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::AnimationSystem::Install();
        TQ::RegisterCharacterComponents();
    }

    // a controller whose state B carries the behaviours; "go" moves A to B, "back" moves B to A
    engine::Animator* Animated(const std::string& behaviours)
    {
        const std::string text = R"({"name": "T", "parameters": [{"name": "go", "type": "bool"},
            {"name": "back", "type": "bool"}, {"name": "flag", "type": "bool"}, {"name": "count", "type": "int"}],
            "layers": [{"name": "Base", "default_state": "A", "states": [
              {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "go", "mode": "if"}],
                                             "duration": 0}]},
              {"name": "B", "behaviours": )" +
                                 behaviours + R"(,
               "transitions": [{"to": "A", "conditions": [{"parameter": "back", "mode": "if"}], "duration": 0}]}]}]})";
        std::string error;
        controller_ = engine::AnimatorController::ParseText(text, "test", &error);
        EXPECT_TRUE(controller_) << error;
        engine::Object* object = engine::Object::Create("Animated");
        first = object->AddComponent<Receiver>();
        second = object->AddComponent<Receiver>();
        auto* animator = object->AddComponent<engine::Animator>();
        animator->runtime_animator_controller = controller_;
        Frames(1);
        return animator;
    }

    std::shared_ptr<engine::AnimatorController> controller_;
    Receiver* first = nullptr;
    Receiver* second = nullptr;
};

TEST_F(StateBehavioursTest, SetBool_and_SetInt_act_only_at_their_own_boundary)
{
    // Type 0 acts on entering the state and type 1 on leaving it. After A to B only count has
    // changed; flag follows when B is left.
    engine::Animator* animator = Animated(R"([
        {"type": "SetBool", "fields": {"type": 1, "bool_name": "flag", "bool_set": true}},
        {"type": "SetInt", "fields": {"type": 0, "int_name": "count", "int_set": 4}}])");
    animator->SetBool("go", true);
    Frames(2);
    EXPECT_EQ(animator->GetInteger("count"), 4);
    EXPECT_FALSE(animator->GetBool("flag"));
    // The parameter go has to be cleared before back is set, or A would lead straight into B
    // again.
    animator->SetBool("go", false);
    animator->SetBool("back", true);
    Frames(2);
    EXPECT_TRUE(animator->GetBool("flag"));
}

TEST_F(StateBehavioursTest, SetEvent_calls_only_the_first_component_with_a_method_of_the_argument_type)
{
    // Argument type 2 selects the int value. Both receivers have a matching Hit, so the zero in
    // the second one shows that the search stops at the first match.
    engine::Animator* animator = Animated(R"([
        {"type": "SetEvent", "fields": {"type": 0, "event_name": "Hit", "argumentType": 2, "value_int": 3}}])");
    animator->SetBool("go", true);
    Frames(2);
    EXPECT_EQ(first->hits, 3);
    EXPECT_EQ(second->hits, 0);
}

TEST_F(StateBehavioursTest, SetEvent_warns_when_no_method_takes_the_argument_type)
{
    struct Case
    {
        const char* behaviour;
        const char* argument;
    };
    // Scale exists but takes a float, so an int argument does not match it and no conversion is
    // tried. Missing is no method at all, and 7 is not a known argument type, so the warning shows
    // the bare number.
    const Case cases[] = {
        {R"([{"type": "SetEvent", "fields": {"event_name": "Scale", "argumentType": 2, "value_int": 3}}])", "'Int'"},
        {R"([{"type": "SetEvent", "fields": {"event_name": "Missing", "argumentType": 0}}])", "'None'"},
        {R"([{"type": "SetEvent", "fields": {"event_name": "Hit", "argumentType": 7}}])", "'7'"},
    };
    for (const Case& c : cases) {
        engine::Animator* animator = Animated(c.behaviour);
        // The capture opens after the animator is built, so only the messages of the transition
        // are counted.
        engine::LogCapture log;
        animator->SetBool("go", true);
        Frames(2);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.argument), 1) << c.behaviour;
        // The object's name is looked for inside the Russian message. Animators of earlier rounds
        // are still in B under the same name, so a count of 1 also shows that staying in the state
        // does not warn again.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "на объекте Animated"), 1) << c.behaviour;
        EXPECT_FLOAT_EQ(first->scale, 0.0f);
    }
}

} // namespace
