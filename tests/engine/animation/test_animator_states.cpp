/*
 * Checks the state machine of an Animator: transitions, clip events, direct state changes,
 * behaviours and culling. Each test writes a small controller as JSON, sets parameters or requests
 * a state, then runs frames and reads the state info or the recorded calls. Requests take effect
 * during a pass, not at the call, so a frame has to run before the result can be seen. Frames last
 * 0.02 s except where a test gives its own step lengths, and the expected times are derived from
 * that.
 */
#include <gmock/gmock.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/animation/animation_test_support.hpp"

using namespace engine;
using ::testing::ElementsAreArray;

namespace {

class StatesTest : public kvtest::AnimationTest
{
protected:
    // Returns a reference to the live list, so later frames go on adding to it. The animator's
    // object must carry an EventLog, since the component is dereferenced unchecked.
    static std::vector<std::string>& Calls(Animator* animator)
    {
        return animator->GetObject().GetComponent<kvtest::EventLog>()->calls;
    }
};

// Idle goes to Run on each kind of condition; Run has no way back.
constexpr std::string_view kConditions = R"({
  "parameters": [{"name": "speed", "type": "float"}, {"name": "anim", "type": "int"},
                 {"name": "armed", "type": "bool"}, {"name": "jump", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "transitions": [
      {"to": "Run", "duration": 0, "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 0.5}]},
      {"to": "Run", "duration": 0, "conditions": [{"parameter": "anim", "mode": "equals", "threshold": 3}]},
      {"to": "Run", "duration": 0, "conditions": [{"parameter": "armed", "mode": "if"},
                                                  {"parameter": "anim", "mode": "not_equals", "threshold": 7}]},
      {"to": "Run", "duration": 0, "conditions": [{"parameter": "jump", "mode": "if"}]}]},
    {"name": "Run"}]}]
})";

TEST_F(StatesTest, Transitions_fire_when_their_conditions_hold)
{
    struct Case
    {
        const char* name;
        std::function<void(Animator&)> set;
        bool runs;
    };
    // The two float rows pin down that greater is strict: 0.6 fires against the threshold 0.5, and
    // 0.5 itself does not.
    const std::vector<Case> cases = {
        {"nothing set", [](Animator&) {}, false},
        {"float above the threshold", [](Animator& a) { a.SetFloat("speed", 0.6f); }, true},
        {"float at the threshold", [](Animator& a) { a.SetFloat("speed", 0.5f); }, false},
        {"int equal", [](Animator& a) { a.SetInteger("anim", 3); }, true},
        {"bool with the second condition holding", [](Animator& a) { a.SetBool("armed", true); }, true},
        {"bool with the second condition failing",
         [](Animator& a) {
             a.SetBool("armed", true);
             a.SetInteger("anim", 7);
         },
         false},
        {"trigger", [](Animator& a) { a.SetTrigger("jump"); }, true},
    };
    for (const Case& c : cases) {
        Loop::Reset();
        Animator* animator = MakeAnimator(kConditions);
        // Lets the animator spend a frame in Idle with the defaults first, so the switch seen
        // later is due to the parameters set next.
        Frames(1);
        c.set(*animator);
        Frames(1);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Run"), c.runs) << c.name;
        EXPECT_FALSE(animator->GetBool("jump")) << c.name << ": a trigger is used up by its transition";
    }
}

TEST_F(StatesTest, An_exit_time_transition_waits_for_its_point_of_the_clip_and_blends_for_its_duration)
{
    // The exit time is a fraction of the clip: 0.75 of 1 s is 0.75 s. The transition has no
    // conditions, so time alone starts it.
    Animator* animator = MakeAnimator(R"({
      "clips": [{"name": "Wave", "length": 1}, {"name": "Walk", "length": 2, "loop": true}],
      "layers": [{"name": "Base", "states": [
        {"name": "Wave", "clip": "Wave", "transitions": [{"to": "Walk", "exit_time": 0.75, "duration": 0.2}]},
        {"name": "Walk", "clip": "Walk"}]}]
    })");
    Frames(35); // 0.7 s
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // Outside a transition there is no next state, and its path hash reads 0.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).full_path_hash, 0);

    Frames(5); // 0.8 s: the exit time has passed
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(next.IsName("Base.Walk"));
    EXPECT_FLOAT_EQ(next.length, 2.0f);
    EXPECT_TRUE(next.loop);
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).duration, 0.2f, 1e-6f);

    // Frame 51 is at 1.02 s. The blend began at 0.76 s and lasts 0.2 s, so it has ended by then.
    Frames(11);
    EXPECT_FALSE(animator->IsInTransition(0));
    const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(current.IsName("Walk"));
    // the walk has played since the transition began (frame 38, at 0.76 s): 0.26 s of its 2 s
    EXPECT_NEAR(current.normalized_time, 0.13f, 0.011f);
}

// One looping second with events A at 0.1 s, B at 0.5 s and C at 0.9 s.
constexpr std::string_view kEvents = R"({
  "clips": [{"name": "Walk", "length": 1, "loop": LOOP, "events": [
    {"time": 0.9, "function": "C"}, {"time": 0.1, "function": "A"}, {"time": 0.5, "function": "B"}]}],
  "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]
})";

TEST_F(StatesTest, Every_event_a_pass_crosses_fires_exactly_once)
{
    struct Case
    {
        const char* name;
        bool loop;
        std::vector<double> frames;
        std::vector<std::string> calls;
    };
    // Sixty frames of 0.03 s reach 1.8 s, past A at 1.1 and B at 1.5 but short of C at 1.9. The
    // wrapping case goes from 0.85 to 1.15 and so crosses C at 0.9, then A at 1.1. A single step
    // to 2.6 crosses B at 2.5 but not C at 2.9.
    const std::vector<Case> cases = {
        {"short frames over almost two loops", true, std::vector<double>(60, 0.03), {"A", "B", "C", "A", "B"}},
        {"a frame that wraps the loop", true, {0.85, 0.3}, {"A", "B", "C", "A"}},
        {"one long frame passing every event", true, {0.95}, {"A", "B", "C"}},
        {"one frame of over two and a half loops", true, {2.6}, {"A", "B", "C", "A", "B", "C", "A", "B"}},
        {"a clip that does not loop plays its events once", false, {0.5, 0.5, 0.5, 0.5}, {"A", "B", "C"}},
        {"no time, no events", true, {0.0, 0.0}, {}},
    };
    for (const Case& c : cases) {
        Loop::Reset();
        // Raised above the longest step used here, so the 2.6 s frame is not cut short by the
        // limit on delta time.
        Time::maximum_delta_time = 10.0f;
        std::string json(kEvents);
        json.replace(json.find("LOOP"), 4, c.loop ? "true" : "false");
        Animator* animator = MakeAnimator(json);
        for (const double seconds : c.frames) {
            Loop::Step(seconds);
        }
        // Compares the complete list in order, so a repeated, skipped or misordered event fails,
        // and the row without time also proves that the event list stays empty.
        EXPECT_THAT(Calls(animator), ElementsAreArray(c.calls)) << c.name;
    }
}

TEST_F(StatesTest, Events_carry_their_argument_to_every_component_that_lists_the_method)
{
    Object* object = nullptr;
    Animator* animator = MakeAnimator(R"({
      "clips": [{"name": "Shoot", "length": 1, "events": [{"time": 0, "function": "PlaySound", "int": 7},
                                                          {"time": 0.02, "function": "Weight", "float": 0.25},
                                                          {"time": 0.04, "function": "Say", "string": "hands up"},
                                                          {"time": 0.06, "function": "Nobody"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Shoot", "clip": "Shoot"}]}]
    })",
                                      &object);
    // Added before the first frame, so that it also hears the event at time 0.
    auto* second = object->AddComponent<kvtest::EventLog>();
    const LogCapture log;
    Frames(10);
    // The float is expected with six decimals. Nobody is missing from both lists because no
    // component handles it; it appears only as a warning.
    const std::vector<std::string> expected = {"PlaySound 7", "Weight 0.250000", "Say hands up"};
    EXPECT_THAT(Calls(animator), ElementsAreArray(expected));
    EXPECT_THAT(second->calls, ElementsAreArray(expected));
    EXPECT_EQ(log.Count(LogLevel::Warning, "animation event 'Nobody' has no receiver"), 1);

    // what a test or tool raises directly goes the same way
    AnimationEvent direct;
    direct.function_name = "PlaySound";
    direct.int_parameter = 3;
    animator->FireEvent(direct);
    // No frame runs in between, so FireEvent must deliver within the call and not queue the event
    // for the next pass.
    EXPECT_EQ(second->calls.back(), "PlaySound 3");
}

TEST_F(StatesTest, Play_starts_a_state_at_a_normalised_time_at_the_next_pass)
{
    Animator* animator = MakeAnimator(R"({
      "clips": [{"name": "Idle", "length": 1, "loop": true},
                {"name": "GetUp", "length": 2, "events": [{"time": 0.8, "function": "A"},
                                                          {"time": 1.0, "function": "B"},
                                                          {"time": 1.2, "function": "C"}]}],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}],
                  "machines": [{"name": "Actions", "states": [{"name": "GetUpFromFace", "clip": "GetUp"}]}]}]
    })");
    Frames(3);
    // The start is given as a fraction: 0.5 of the 2 s clip is 1.0 s, exactly where event B sits.
    animator->Play(Hash("Base.Actions.GetUpFromFace"), 0, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "until the next pass";

    Frames(1);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Base.Actions.GetUpFromFace"));
    // The pass that starts the state also advances it: 0.02 s of 2 s is 0.01, giving 0.51.
    EXPECT_NEAR(info.normalized_time, 0.5f + 0.02f / 2.0f, 1e-5f);
    // This pass covers 1.0 to 1.02 s with the start included. A at 0.8 was jumped over, and C at
    // 1.2 is still ahead.
    EXPECT_THAT(Calls(animator), ElementsAreArray({"B"})) << "the event at the start time fires, earlier ones do not";

    // by name, as the state's own name; and an unknown one is a warning that changes nothing
    const LogCapture log;
    // Both requests are made before one pass. The failed second one must not cancel the first, so
    // Idle is still reached.
    animator->Play("Idle");
    animator->Play("Base.Actions.Fly", 0);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base.Idle"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no state 'Base.Actions.Fly' on layer 0"), 1);
}

TEST_F(StatesTest, CrossFade_blends_into_a_state_over_the_given_time)
{
    Animator* animator = MakeAnimator(R"({
      "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Drink", "length": 2}],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]},
                 {"name": "TorsoAlways", "states": [{"name": "Empty"}, {"name": "Drink", "clip": "Drink"}]}]
    })");
    Frames(1);
    // Here the fade and the start offset are both in seconds, unlike Play, which takes a fraction.
    // The offset of 0.5 becomes (0.5 + 0.02) / 2 = 0.26 after one frame.
    animator->CrossFadeInFixedTime("TorsoAlways.Drink", 0.1f, animator->GetLayerIndex("TorsoAlways"), 0.5f);
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("TorsoAlways.Empty"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).IsName("TorsoAlways.Drink"));
    // started 0.5 s into its 2 s, and played for this frame's 0.02 s
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(1).normalized_time, 0.26f, 1e-5f);
    // Seven frames since the request make 0.14 s, longer than the 0.1 s fade, so Drink has become
    // the current state.
    Frames(6);
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Drink"));
}

TEST_F(StatesTest, State_behaviours_hear_enter_update_and_exit_in_order)
{
    // Both behaviours write to one shared log, and the label field tells them apart. That shared
    // log is what makes the order between the two states visible.
    Animator* animator = MakeAnimator(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "behaviours": [{"type": "LogBehaviour", "fields": {"label": "A"}}],
         "transitions": [{"to": "B", "duration": 0.1, "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "B", "behaviours": [{"type": "LogBehaviour", "fields": {"label": "B"}}]}]}]
    })");
    ASSERT_EQ(animator->GetBehaviours<kvtest::LogBehaviour>().size(), 2u) << "one instance per state";
    Frames(2);
    animator->SetTrigger("go");
    // Ten frames are 0.2 s, twice the transition's length, so the log also covers B on its own.
    Frames(10);

    // the frame of the trigger: A updates, then the transition starts and B enters; both update while it lasts;
    // A leaves when it ends, and B goes on alone
    std::vector<std::string> log = kvtest::LogBehaviour::Log();
    // Collapses only neighbouring repeats. The frames with A alone shrink to one A.update, while
    // the alternating A.update and B.update of the transition remain, so the order can be checked
    // without counting frames.
    log.erase(std::unique(log.begin(), log.end()), log.end());
    // Fatal, because the slice of five entries below would run past the end of a shorter log.
    ASSERT_GE(log.size(), 8u);
    const std::vector<std::string> opening = {"A.enter", "A.update", "B.enter", "A.update", "B.update"};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), opening);
    const auto exit = std::find(log.begin(), log.end(), "A.exit");
    ASSERT_NE(exit, log.end());
    EXPECT_EQ(*(exit - 1), "B.update");
    EXPECT_EQ(*(exit - 2), "A.update");
    // Once A has left, the remaining updates of B collapse to a single entry. Anything else from A
    // after its exit would break this.
    EXPECT_EQ(std::vector<std::string>(exit + 1, log.end()), std::vector<std::string>{"B.update"});
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.enter"), 1);
}

TEST_F(StatesTest, An_unseen_animator_culled_completely_stands_still)
{
    std::string json(kEvents);
    json.replace(json.find("LOOP"), 4, "true");
    Animator* always = MakeAnimator(json);
    Animator* culled = MakeAnimator(json);
    culled->culling_mode = AnimatorCullingMode::CullCompletely;
    // The query is shared by all animators, so both count as unseen. Only the culling mode
    // separates them, and the first one keeps playing.
    Animator::SetVisibilityQuery([](const Animator&) { return false; });
    Frames(10);
    EXPECT_NEAR(always->GetCurrentAnimatorStateInfo(0).normalized_time, 0.2f, 1e-4f);
    EXPECT_THAT(Calls(always), ElementsAreArray({"A"}));
    // The culled one neither advances nor fires events: the A at 0.1 s reached by the other is
    // absent from its list.
    EXPECT_FLOAT_EQ(culled->GetCurrentAnimatorStateInfo(0).normalized_time, 0.0f);
    EXPECT_TRUE(Calls(culled).empty());

    // Without a query animators count as visible again. Clearing it also keeps this answer from
    // reaching animators made later.
    Animator::SetVisibilityQuery(nullptr);
    Frames(10);
    // It resumes from where it stood: ten more frames give 0.2, not the 0.4 it would show if the
    // culled time were caught up.
    EXPECT_NEAR(culled->GetCurrentAnimatorStateInfo(0).normalized_time, 0.2f, 1e-4f) << "seen again, it plays on";
}

} // namespace
