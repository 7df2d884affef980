// The notification queue as a player sees it: one message at a time, each cut short while others wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::SC_Input_Info_Events;

// Queues notifications and follows them through the two widgets that show them. Add puts a message
// in the waiting list; a later frame makes it the current element, shows it in the add widget and
// fires add_event. When its time is up it moves to the remove widget, which fades out and hides,
// and the next message can enter. Times are counted in frames of 0.02 s, and the full showing time
// is three seconds.
class InfoEventsTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Object* hud = engine::Object::Create("Notifications");
        events = hud->AddComponent<SC_Input_Info_Events>();
        events->add_element = Widget("Add", hud->transform);
        events->remove_element = Widget("Remove", hud->transform);
    }

    // a widget as the HUD has it: a canvas group, a text and an icon, hidden until used
    static engine::Object* Widget(const std::string& name, engine::Transform& parent)
    {
        engine::Object* widget = engine::Object::Create(name, parent);
        widget->AddComponent<engine::CanvasGroup>();
        engine::Object::Create("Text", widget->transform)->AddComponent<engine::Text>();
        engine::Object::Create("Icon", widget->transform)->AddComponent<engine::Image>();
        widget->SetActive(false);
        return widget;
    }

    // The reference points into the widget's text component, so it follows later changes and is
    // valid only while the widget lives.
    const std::string& Shown() const
    {
        return events->add_element.Get()->GetComponentInChildren<engine::Text>(true)->text;
    }

    SC_Input_Info_Events* events = nullptr;
};

TEST_F(InfoEventsTest, Three_at_once_show_for_30_percent_of_the_time_while_others_wait_and_the_last_for_all_of_it)
{
    events->Add("First", nullptr, 0);
    events->Add("Second", nullptr, 0);
    events->Add("Third", nullptr, 0);
    std::vector<std::string> entered;
    std::vector<float> entered_at;
    events->add_event.AddListener([&] {
        // The listener reads the current element, so the queue must have set it before it fires
        // add_event.
        entered.push_back(events->current_element->name);
        entered_at.push_back(engine::Time::time);
    });
    float last_left = -1.0f;
    // 300 frames are 6 s, enough for 0.9 + 0.9 + 3.0 = 4.8 s of messages and the frames between
    // them.
    for (int frame = 0; frame < 300; ++frame) {
        // Sampled before the frame runs, so that the very frame in which the current message ends
        // can be told from those after it.
        const bool showing = events->current_element.has_value();
        Frames(1);
        // The gap between two messages also has no current element; an empty waiting list and
        // three entries single out the end of the last one.
        if (showing && !events->current_element.has_value() && events->elements.empty() && entered.size() == 3) {
            last_left = engine::Time::time;
        }
    }
    ASSERT_EQ(entered, (std::vector<std::string>{"First", "Second", "Third"}));
    // each leaves, and the next enters a frame later
    EXPECT_NEAR(entered_at[1] - entered_at[0], 0.9f, 0.05f);
    EXPECT_NEAR(entered_at[2] - entered_at[1], 0.9f, 0.05f);
    // Nothing waits behind the third message, so it keeps its full three seconds.
    EXPECT_NEAR(last_left - entered_at[2], 3.0f, 0.05f);
}

TEST_F(InfoEventsTest, The_entering_widget_shows_the_text_and_eases_in_and_the_leaving_one_fades_out_and_hides)
{
    events->Add("Bought a rifle", nullptr, 0);
    // Add only queues the message; one frame is needed before the widget shows it.
    Frames(1);
    engine::Object* add = events->add_element.Get();
    engine::Object* remove = events->remove_element.Get();
    ASSERT_TRUE(add->ActiveSelf());
    EXPECT_EQ(Shown(), "Bought a rifle");
    // no icon given: the image is off
    EXPECT_FALSE(add->GetComponentInChildren<engine::Image>(true)->Enabled());
    // One second lets the easing settle close to its final position, scale and opacity, hence the
    // tolerances below.
    Frames(50);
    EXPECT_NEAR(add->transform.LocalPosition().x, events->normal_position.x, 0.1f);
    EXPECT_NEAR(add->transform.LocalScale().x, events->scale_max, 0.01f);
    EXPECT_NEAR(add->GetComponent<engine::CanvasGroup>()->alpha, 1.0f, 0.01f);

    // after its three seconds it leaves through the remove widget, which then hides
    Frames(110);
    EXPECT_FALSE(add->ActiveSelf());
    EXPECT_TRUE(remove->ActiveSelf());
    EXPECT_EQ(remove->GetComponentInChildren<engine::Text>(true)->text, "Bought a rifle");
    // Another 0.4 s is enough for the fade to finish and the widget to hide.
    Frames(20);
    EXPECT_FALSE(remove->ActiveSelf());
    EXPECT_FALSE(events->current_element.has_value());
}

} // namespace
