// Chat lines from another member of a room: shown under the name the room service gives the sender, whatever the
// line claims, as plain text; a sender the room does not have is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/assets/component_types.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/net/net.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input_chat.hpp"
#include "tests/engine/net/engine_room.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::net_test::TestClient;
using TQ::SC_Input_Chat;
using TQ::SC_Input_Chat_Element;

constexpr const char* kRoom = "Saloon";

// Joins two clients in one room: the engine's own, which shows the chat, and another, whose member
// id serves as the sender.
class ChatNetworkTest : public kvtest::EngineTest, protected engine::net_test::EngineRoom
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TQ::RegisterHudExtrasComponents();
        // Registered besides the HUD extras, because the line template built below holds Text
        // children and its list a RectTransform.
        engine::ComponentTypes::Register<engine::Text>();
        engine::ComponentTypes::Register<engine::RectTransform>();
        engine::Net::Install();
        // a nickname with markup in it, longer than names are shown
        ASSERT_TRUE(OpenRoom(kRoom, "Deputy", "<b>Outlaw</b> Jack"));

        engine::Object* hud = engine::Object::Create("Chat");
        // The object stays inactive while its parts are wired up, and is switched on only when the
        // list, the line template and the colours are in place.
        hud->SetActive(false);
        chat = hud->AddComponent<SC_Input_Chat>();
        engine::Object* list = engine::Object::Create("List", hud->transform);
        list->AddComponent<engine::RectTransform>();
        engine::Object* line = engine::Object::Create("Line", hud->transform);
        auto* element = line->AddComponent<SC_Input_Chat_Element>();
        element->player_name = engine::Object::Create("Name", line->transform)->AddComponent<engine::Text>();
        element->text = engine::Object::Create("Text", line->transform)->AddComponent<engine::Text>();
        // The line is a template: the lines shown are counted in elements, and this one stays
        // hidden.
        line->SetActive(false);
        chat->list = list;
        chat->list_element = line;
        // The first colour is white, the one a received line is expected to have.
        chat->colors = {engine::Color::white, engine::Color::green, engine::Color::red};
        hud->SetActive(true);
    }

    void TearDown() override
    {
        // The loop is reset and the room closed before the base fixture takes the engine down.
        engine::Loop::Reset();
        CloseRoom();
        EngineTest::TearDown();
    }

    SC_Input_Chat* chat = nullptr;
};

TEST_F(ChatNetworkTest, A_line_shows_under_the_senders_room_name_as_plain_text_and_an_unknown_sender_is_refused)
{
    engine::NetMessageInfo info;
    info.sender = (*other)->LocalMember();
    // Called directly with a made-up message info, so nothing has to travel through the room. The
    // text pretends to come from a Sheriff and carries a colour tag; neither may affect the name
    // or the style shown.
    chat->ReceiveMessage("Sheriff: <color=red>hands up</color>", info);
    ASSERT_EQ(chat->elements.size(), 1u);
    const SC_Input_Chat_Element& line = *chat->elements[0].Get();
    // The expected name is looked up in the room by the sender's id, not taken from the message.
    const std::string name = engine::Net::Client().FindMember(info.sender)->nickname;
    // the room's name for the sender, cut to 20 characters, its markup shown as typed
    EXPECT_EQ(engine::RichText::Strip(line.player_name.Get()->text),
              engine::RichText::Strip(engine::RichText::Escape(name.substr(0, 20))));
    for (const engine::Text* shown : {line.player_name.Get(), line.text.Get()}) {
        const auto runs = engine::RichText::Parse(shown->text, engine::TextStyle());
        // Working markup would split the text into several runs or change the style of the one it
        // has. A single white run that is not bold shows that the tags were escaped in both the
        // name and the text.
        ASSERT_EQ(runs.size(), 1u) << shown->text;
        EXPECT_FALSE(runs[0].style.bold) << shown->text;
        EXPECT_EQ(runs[0].style.color, engine::Color::white) << shown->text;
    }
    EXPECT_EQ(line.text.Get()->color, engine::Color::white);

    engine::LogCapture log;
    // No member of this two-client room has the id 99, so the line must be dropped with one
    // warning and the list must keep its single element.
    info.sender = 99;
    chat->ReceiveMessage("from nowhere", info);
    EXPECT_EQ(chat->elements.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

} // namespace
