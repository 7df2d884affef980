/*
 * Runs delayed calls, coroutines, calls by name and events on small components and checks what has
 * happened after a known number of frames. Frames(n) advances time by 0.02 s a frame unless told
 * otherwise, and the expected counts follow from that step. Ticker records what reached it in
 * counters and a list of steps. Its methods can be called by name because they stand in its
 * KV_METHODS list.
 */
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class Ticker : public Component
{
    KV_COMPONENT(Ticker, Component)
    KV_METHODS(KV_METHOD(Ping), KV_METHOD(Add), KV_METHOD(Scale), KV_METHOD(Say), KV_METHOD(Flag))
public:
    int pings = 0;
    int total = 0;
    float scale = 1.0f;
    std::string said;
    bool flag = false;
    std::vector<std::string> steps;

    // Static, so it can still be read after the component is destroyed; a test that relies on it
    // must zero it first.
    static inline int global_runs = 0;
    void Ping()
    {
        ++pings;
        ++global_runs;
    }
    Routine Later()
    {
        co_await WaitForSeconds{0.1f};
        ++global_runs;
    }
    void Add(int amount) { total += amount; }
    void Scale(float factor) { scale *= factor; }
    void Say(const std::string& text) { said = text; }
    void Flag(bool value) { flag = value; }

    Routine Walk()
    {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await WaitForSeconds{0.09f};
        steps.push_back("after 0.09 s");
        co_await Inner();
        steps.push_back("after inner");
    }
    Routine Inner()
    {
        steps.push_back("inner");
        co_await NextFrame{};
        steps.push_back("inner done");
    }
};

using SchedulingTest = kvtest::EngineTest;

TEST_F(SchedulingTest, Invoke_calls_a_listed_method_after_scaled_seconds_and_repeats)
{
    auto* t = Object::Create("t")->AddComponent<Ticker>();
    // Due at 0.05 s: two frames reach 0.04 s, the third 0.06 s.
    t->Invoke("Ping", 0.05f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Frames(2);
    EXPECT_EQ(t->pings, 0);
    Frames(1);
    EXPECT_EQ(t->pings, 1);
    EXPECT_FALSE(t->IsInvoking("Ping"));

    t->InvokeRepeating("Ping", 0.01f, 0.04f);
    // Five frames cover 0.10 s, in which the three due times fall; with the earlier ping that
    // makes 4.
    Frames(5); // due at +0.01, +0.05, +0.09
    EXPECT_EQ(t->pings, 4);
    t->CancelInvoke("Ping");
    Frames(5);
    EXPECT_EQ(t->pings, 4);
}

TEST_F(SchedulingTest, Invoke_of_an_unlisted_method_warns_and_does_nothing)
{
    LogCapture log;
    auto* t = Object::Create("t")->AddComponent<Ticker>();
    t->Invoke("Missing", 0.0f);
    EXPECT_FALSE(t->IsInvoking());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Missing"), 1);
}

TEST_F(SchedulingTest, Invocations_and_routines_of_a_destroyed_component_never_run)
{
    Ticker::global_runs = 0;
    Object* o = Object::Create("t");
    auto* t = o->AddComponent<Ticker>();
    Ref<Ticker> ref(t);
    t->Invoke("Ping", 0.1f);
    t->StartCoroutine(t->Later());
    // The invocation and the routine are both still pending, due at 0.1 s. The 20 frames reach 0.4
    // s, well past that, and neither may run.
    Destroy(o);
    Frames(20);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ticker::global_runs, 0);
}

TEST_F(SchedulingTest, A_routine_resumes_after_each_wait_and_runs_nested_routines)
{
    auto* t = Object::Create("t")->AddComponent<Ticker>();
    t->StartCoroutine(t->Walk());
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"})) << "the first part runs at once";
    Frames(1);
    EXPECT_EQ(t->steps.back(), "next frame");
    // The wait began at 0.02 s and so ends at 0.11 s: four more frames reach 0.10 s and the fifth
    // 0.12 s.
    Frames(4);
    EXPECT_EQ(t->steps.back(), "next frame") << "0.08 s of 0.09 s";
    Frames(1);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "next frame", "after 0.09 s", "inner"}));
    Frames(2);
    EXPECT_EQ(t->steps.back(), "after inner");
}

TEST_F(SchedulingTest, Disabling_the_component_stops_its_routines_but_not_its_invocations)
{
    auto* t = Object::Create("t")->AddComponent<Ticker>();
    t->StartCoroutine(t->Walk());
    t->Invoke("Ping", 0.02f);
    // Walk has run up to its first wait and is dropped there, while the pending Ping still fires
    // once although the component is disabled.
    t->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(t->pings, 1);
}

TEST_F(SchedulingTest, A_routine_waits_on_a_condition_and_real_time_whatever_the_time_scale)
{
    class Waiter : public Component
    {
    public:
        bool go = false;
        int stage = 0;
        Routine Run()
        {
            co_await WaitUntil{[this] { return go; }};
            stage = 1;
            co_await WaitForSecondsRealtime{0.09f};
            stage = 2;
        }
    };
    auto* w = Object::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    Frames(3);
    EXPECT_EQ(w->stage, 0);
    w->go = true;
    // Scaled time stands still from here on, so the 0.09 s can pass only in real time, which five
    // frames of 0.02 s cover.
    Time::time_scale = 0.0f;
    Frames(1);
    EXPECT_EQ(w->stage, 1);
    Frames(5);
    EXPECT_EQ(w->stage, 2);
}

TEST_F(SchedulingTest, Calls_by_name_take_the_argument_of_their_parameter_kind)
{
    Object* o = Object::Create("o");
    auto* t = o->AddComponent<Ticker>();
    // The four kinds are filled in together, and a method gets the one that matches its parameter:
    // Add takes i, Scale f, Say s and Flag b.
    MethodArg arg;
    arg.i = 3;
    arg.f = 0.5f;
    arg.s = "hola";
    arg.b = true;
    for (const char* method : {"Add", "Scale", "Say", "Flag"}) {
        EXPECT_TRUE(o->SendMessage(method, arg)) << method;
    }
    EXPECT_EQ(t->total, 3);
    EXPECT_FLOAT_EQ(t->scale, 0.5f);
    EXPECT_EQ(t->said, "hola");
    EXPECT_TRUE(t->flag);
    EXPECT_FALSE(o->SendMessage("Nothing"));
}

TEST_F(SchedulingTest, An_editor_bound_event_runs_persistent_calls_then_listeners)
{
    Object* o = Object::Create("o");
    auto* t = o->AddComponent<Ticker>();
    Event<int> event;
    PersistentCall fixed;
    fixed.target = o;
    fixed.method = "Add";
    fixed.arguments = {FixedArgument::Int(10)};
    PersistentCall passing = fixed;
    // A dynamic call passes on the value given to Invoke instead of stored arguments.
    passing.dynamic = true;
    passing.arguments.clear();
    PersistentCall to_gone = fixed;
    to_gone.target = Object::Create("gone");
    event.persistent_calls = {fixed, passing, to_gone};
    // The call stored in the event now points at a destroyed object and is skipped: 10 from the
    // fixed call plus 5 passed on gives 15.
    DestroyImmediate(to_gone.target.Get());

    std::vector<int> heard;
    const int id = event.AddListener([&](int v) { heard.push_back(v); });
    event.AddListener([&](int v) { heard.push_back(v * 2); });
    EXPECT_EQ(event.ListenerCount(), 2);
    event.Invoke(5);
    EXPECT_EQ(t->total, 15);
    EXPECT_EQ(heard, (std::vector<int>{5, 10}));
    event.RemoveListener(id);
    event.Invoke(1);
    EXPECT_EQ(heard.back(), 2);
    event.RemoveAllListeners();
    EXPECT_EQ(event.ListenerCount(), 0);
    EXPECT_EQ(event.PersistentCount(), 3);
}

struct TimeCase
{
    const char* name;
    float time_scale;
    double frame_seconds;
    int frames;
    int expected_fixed_steps;
    float expected_time;
};

TEST_F(SchedulingTest, Fixed_steps_follow_scaled_time_within_the_caps)
{
    class Counter : public Component
    {
    public:
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    // The fixed step is 0.02 s. At half scale ten frames give 0.1 s and 5 steps. The 2 s frame is
    // cut to 1/3 s, which would hold 16 steps, so the limit of 8 applies.
    const std::vector<TimeCase> cases = {
        {"one step per fixed-length frame", 1.0f, 0.02, 10, 10, 0.2f},
        {"half time scale halves the steps", 0.5f, 0.02, 10, 5, 0.1f},
        {"a long frame counts as the maximum delta and at most 8 steps run", 1.0f, 2.0, 1, 8, 1.0f / 3.0f},
        {"time scale 0 runs no step", 0.0f, 0.02, 10, 0, 0.0f},
    };
    for (const auto& c : cases) {
        // Time and the frame count must start at 0 for each case, or the totals checked below
        // would add up over the cases.
        Loop::Reset();
        auto* counter = Object::Create("c")->AddComponent<Counter>();
        Time::time_scale = c.time_scale;
        Frames(c.frames, c.frame_seconds);
        EXPECT_EQ(counter->steps, c.expected_fixed_steps) << c.name;
        EXPECT_NEAR(Time::time, c.expected_time, 1e-4) << c.name;
        EXPECT_EQ(Time::frame_count, c.frames) << c.name;
    }
}

} // namespace
