// The chat box: what it shows of sent and received lines, its limits, and lines leaving one by one.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/component_types.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/net/net.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input_chat.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::SC_Input_Chat;
using TQ::SC_Input_Chat_Element;

// Calls the chat box directly and checks the lines it shows, without a network. SetUp builds a
// small HUD by hand: a hidden list, an inactive line template with a name and a text, and a hidden
// input window. The chat copies the template for each accepted line and keeps the copies in
// elements, oldest first, which Name and Text read by index. The timed test counts on frames of
// 0.02 s, so 50 frames make a second.
class ChatTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // lines are copied from their template by their registered types
        TQ::RegisterHudExtrasComponents();
        engine::ComponentTypes::Register<engine::Text>();
        engine::ComponentTypes::Register<engine::RectTransform>();
        engine::Object* hud = engine::Object::Create("Chat");
        // The HUD stays inactive while it is put together, so the chat does not wake before its
        // list, template, input window and colours are set.
        hud->SetActive(false);
        chat = hud->AddComponent<SC_Input_Chat>();
        engine::Object* list = engine::Object::Create("List", hud->transform);
        list->AddComponent<engine::RectTransform>();
        list->SetActive(false);
        // the line template: a name and a message text, kept inactive
        engine::Object* line = engine::Object::Create("Line", hud->transform);
        auto* element = line->AddComponent<SC_Input_Chat_Element>();
        element->player_name = engine::Object::Create("Name", line->transform)->AddComponent<engine::Text>();
        element->text = engine::Object::Create("Text", line->transform)->AddComponent<engine::Text>();
        line->SetActive(false);
        engine::Object* window = engine::Object::Create("Input", hud->transform);
        chat->input_field = window->AddComponent<engine::InputField>();
        window->SetActive(false);
        chat->list = list;
        chat->list_element = line;
        chat->input_window = window;
        // The tests rely on this order and length: 0 is white, and 3 is the first index past the
        // end.
        chat->colors = {engine::Color::white, engine::Color::green, engine::Color::red};
        hud->SetActive(true);
    }

    // The index is checked by at(), so asking for a line that is not there throws instead of
    // reading past the list.
    std::string Name(std::size_t i) const { return chat->elements.at(i).Get()->player_name.Get()->text; }
    std::string Text(std::size_t i) const { return chat->elements.at(i).Get()->text.Get()->text; }

    SC_Input_Chat* chat = nullptr;
};

TEST_F(ChatTest, Lines_are_cut_to_their_limits_shown_in_their_colour_and_blank_or_unknown_colour_lines_are_not_shown)
{
    // The fixture never sets this limit; the chat itself puts it on the input field.
    EXPECT_EQ(chat->input_field.Get()->character_limit, 120);
    engine::LogCapture log;
    chat->AddMessage("Rider", "   ", 0);
    chat->AddMessage("Rider", "hello", 3);
    chat->AddMessage("Rider", "hello", -1);
    // All three lines are refused, and the list stays hidden because nothing is in it.
    EXPECT_TRUE(chat->elements.empty());
    EXPECT_FALSE(chat->list.Get()->ActiveSelf());
    // Only the colour indices 3 and -1 are warned about; the blank line is dropped silently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);

    // Both strings are over their limits: the name is cut from 30 to 20 characters and the message
    // from 200 to 120.
    chat->AddMessage(std::string(30, 'n'), std::string(200, 't'), static_cast<int>(SC_Input_Chat::EnumColor::Red));
    ASSERT_EQ(chat->elements.size(), 1u);
    EXPECT_TRUE(chat->list.Get()->ActiveSelf());
    EXPECT_EQ(Name(0), std::string(20, 'n'));
    EXPECT_EQ(Text(0), std::string(120, 't'));
    EXPECT_EQ(chat->elements[0].Get()->text.Get()->color, engine::Color::red);
}

TEST_F(ChatTest, Markup_in_a_name_or_a_message_is_shown_as_typed)
{
    chat->AddMessage("<b>Sheriff</b>", "<color=red>pay</color> me", 0);
    ASSERT_EQ(chat->elements.size(), 1u);
    // what the player reads is the typed text, tags and all, in one plain style
    for (const std::string& shown : {Name(0), Text(0)}) {
        const auto runs = engine::RichText::Parse(shown, engine::TextStyle());
        // A tag that still worked would split the text into several runs or change its style; one
        // run means the parser found plain text only.
        ASSERT_EQ(runs.size(), 1u) << shown;
        EXPECT_FALSE(runs[0].style.bold) << shown;
        EXPECT_EQ(runs[0].style.color, engine::Color::white) << shown;
        EXPECT_NE(runs[0].text.find(">"), std::string::npos) << shown;
    }
    // The search starts after the opening bracket, so the test does not fix what may stand between
    // the bracket and the tag's name.
    EXPECT_NE(Name(0).find("b>Sheriff"), std::string::npos);
    EXPECT_NE(Text(0).find("color=red>pay"), std::string::npos);
}

TEST_F(ChatTest, An_eleventh_line_removes_the_oldest_at_once_and_lines_then_leave_one_every_three_seconds)
{
    for (int i = 1; i <= 11; ++i) {
        chat->AddMessage("Rider", "line " + std::to_string(i), 0);
    }
    ASSERT_EQ(chat->elements.size(), 10u);
    EXPECT_EQ(Text(0), "line 2");
    // Two seconds are too short for the first line to leave.
    Frames(2 * 50);
    EXPECT_EQ(chat->elements.size(), 10u);
    // Now four seconds have passed, so exactly one line, the one due at three seconds, is gone.
    Frames(2 * 50);
    EXPECT_EQ(chat->elements.size(), 9u);
    EXPECT_EQ(Text(0), "line 3");
    // all gone after ten times three seconds more; the list hides
    Frames(9 * 3 * 50 + 50);
    EXPECT_TRUE(chat->elements.empty());
    EXPECT_FALSE(chat->list.Get()->ActiveSelf());
}

TEST_F(ChatTest, Sending_blanks_sends_and_shows_nothing_but_still_clears_and_closes_the_input)
{
    chat->OpenChat();
    EXPECT_TRUE(chat->input_window.Get()->ActiveSelf());
    // Spaces make the field non-empty, yet they count as a blank message.
    chat->input_field.Get()->SetText("   ");
    chat->SendMessage();
    EXPECT_EQ(chat->input_field.Get()->GetText(), "");
    EXPECT_FALSE(chat->input_window.Get()->ActiveSelf());
    EXPECT_TRUE(chat->elements.empty());
}

TEST_F(ChatTest, A_line_from_a_sender_the_room_does_not_know_is_dropped_with_one_warning)
{
    engine::LogCapture log;
    engine::NetMessageInfo info;
    // The message is handed over as if member 7 had sent it, and the name shown would have to come
    // from the room.
    info.sender = 7;
    chat->ReceiveMessage("I am the sheriff", info);
    EXPECT_TRUE(chat->elements.empty());
    // The count is taken on the member's number, so the warning has to say who the unknown sender
    // was.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "member 7"), 1);
}

} // namespace
