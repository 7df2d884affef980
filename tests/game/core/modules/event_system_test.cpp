/*
 * Exercises a static event bus that maps names to callbacks, with or without one typed argument.
 * Subscriptions outlive a test, so the fixture clears them before installing the bus. The tests
 * subscribe lambdas that record their calls, raise events by name and compare the record and the
 * subscriber count.
 */
#include <gtest/gtest.h>

#include "core/modules/event_system.hpp"
#include "engine/core/scene.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using M_EventSystem::EventSystem;

class EventBus : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        EventSystem::ClearAll();
        EventSystem::Install();
    }
};

TEST_F(EventBus, Callbacks_run_in_subscription_order_and_twice_when_subscribed_twice)
{
    std::vector<int> calls;
    // Held in a variable so that the same callback can be subscribed twice; duplicates are kept,
    // which gives 1, 2, 1.
    const std::function<void()> first = [&calls] { calls.push_back(1); };
    EventSystem::Subscribe("PLAYER_DEAD", first);
    EventSystem::Subscribe("PLAYER_DEAD", [&calls] { calls.push_back(2); });
    EventSystem::Subscribe("PLAYER_DEAD", first);
    EventSystem::Invoke("PLAYER_DEAD");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST_F(EventBus, Raising_an_unknown_name_does_nothing)
{
    EXPECT_NO_THROW(EventSystem::Invoke("NOBODY"));
    EXPECT_NO_THROW(EventSystem::Invoke<int>("NOBODY", 3));
    EXPECT_EQ(EventSystem::SubscriberCount("NOBODY"), 0);
}

TEST_F(EventBus, Typed_and_untyped_callbacks_do_not_mix_under_one_name)
{
    std::vector<int> received;
    EventSystem::Subscribe<int>("SCORE", [&received](int value) { received.push_back(value); });
    EventSystem::Subscribe("SCORE", [&received] { received.push_back(-1); });
    EventSystem::Subscribe<float>("SCORE", [&received](float) { received.push_back(-2); });
    // The first subscription ties the name to int, so the untyped and the float callback are not
    // added. A -1 or -2 in the result would mean that one of them ran.
    EXPECT_EQ(EventSystem::SubscriberCount("SCORE"), 1);
    EventSystem::Invoke<int>("SCORE", 7);
    EventSystem::Invoke("SCORE");
    EventSystem::Invoke<float>("SCORE", 1.0f);
    EXPECT_EQ(received, (std::vector<int>{7}));
}

TEST_F(EventBus, Every_subscription_is_dropped_when_the_active_scene_changes)
{
    int calls = 0;
    EventSystem::Subscribe("PLAYER_DEAD", [&calls] { ++calls; });
    engine::SceneManager::RegisterBuilder("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Other");
    // Raised straight after the load with no frame in between, so the subscriptions must be gone
    // by then.
    EventSystem::Invoke("PLAYER_DEAD");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(EventSystem::SubscriberCount("PLAYER_DEAD"), 0);
}

TEST_F(EventBus, A_callback_may_subscribe_while_the_event_is_raised)
{
    int calls = 0;
    EventSystem::Subscribe("TICK", [&calls] {
        ++calls;
        // The list grows while the event is being raised. The new callback is counted at once but
        // does not run in this raise, hence one call and two subscribers.
        EventSystem::Subscribe("TICK", [&calls] { ++calls; });
    });
    EventSystem::Invoke("TICK");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(EventSystem::SubscriberCount("TICK"), 2);
}

} // namespace
