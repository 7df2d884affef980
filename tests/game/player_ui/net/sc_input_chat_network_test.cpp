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
#include "tests/engine/net/net_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::net_test::TestClient;
using TQ::SC_Input_Chat;
using TQ::SC_Input_Chat_Element;

constexpr const char* kRoom = "Saloon";

class ChatNetworkTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TQ::RegisterHudExtrasComponents();
        engine::ComponentTypes::Register<engine::Text>();
        engine::ComponentTypes::Register<engine::RectTransform>();
        enet_initialize();
        engine::Net::Install();

        engine::RoomServerConfig config;
        config.port = 0;
        config.game_version = engine::net_test::kVersion;
        config.room_list_interval_ms = 0;
        server = std::make_unique<engine::RoomServer>(config);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        const std::string address = "127.0.0.1:" + std::to_string(server->Port());
        engine::Net::Configure({});
        ASSERT_TRUE(engine::Net::Client().ConnectToAddress(address, engine::net_test::kVersion, "Deputy"));
        ASSERT_TRUE(Pump([] { return engine::Net::Client().InLobby(); }));
        ASSERT_TRUE(engine::Net::Client().CreateRoom(kRoom, {}));
        ASSERT_TRUE(Pump([] { return engine::Net::Client().InRoom(); }));
        other = std::make_unique<TestClient>();
        // a nickname with markup in it, longer than names are shown
        ASSERT_TRUE((*other)->ConnectToAddress(address, engine::net_test::kVersion, "<b>Outlaw</b> Jack"));
        ASSERT_TRUE(Pump([&] { return (*other)->InLobby(); }));
        ASSERT_TRUE((*other)->JoinRoom(kRoom));
        ASSERT_TRUE(Pump([&] { return (*other)->InRoom() && engine::Net::Client().Members().size() == 2; }));

        engine::Object* hud = engine::Object::Create("Chat");
        hud->SetActive(false);
        chat = hud->AddComponent<SC_Input_Chat>();
        engine::Object* list = engine::Object::Create("List", hud->transform);
        list->AddComponent<engine::RectTransform>();
        engine::Object* line = engine::Object::Create("Line", hud->transform);
        auto* element = line->AddComponent<SC_Input_Chat_Element>();
        element->player_name = engine::Object::Create("Name", line->transform)->AddComponent<engine::Text>();
        element->text = engine::Object::Create("Text", line->transform)->AddComponent<engine::Text>();
        line->SetActive(false);
        chat->list = list;
        chat->list_element = line;
        chat->colors = {engine::Color::white, engine::Color::green, engine::Color::red};
        hud->SetActive(true);
    }

    void TearDown() override
    {
        engine::Loop::Reset();
        other.reset();
        engine::Net::Reset();
        server.reset();
        enet_deinitialize();
        EngineTest::TearDown();
    }

    bool Pump(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            engine::Loop::Step(0.02);
            server->Service(0);
            if (other) {
                (*other)->Service();
            }
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::unique_ptr<engine::RoomServer> server;
    std::unique_ptr<TestClient> other;
    SC_Input_Chat* chat = nullptr;
};

TEST_F(ChatNetworkTest, A_line_shows_under_the_senders_room_name_as_plain_text_and_an_unknown_sender_is_refused)
{
    engine::NetMessageInfo info;
    info.sender = (*other)->LocalMember();
    chat->ReceiveMessage("Sheriff: <color=red>hands up</color>", info);
    ASSERT_EQ(chat->elements.size(), 1u);
    const SC_Input_Chat_Element& line = *chat->elements[0].Get();
    const std::string name = engine::Net::Client().FindMember(info.sender)->nickname;
    // the room's name for the sender, cut to 20 characters, its markup shown as typed
    EXPECT_EQ(engine::RichText::Strip(line.player_name.Get()->text),
              engine::RichText::Strip(engine::RichText::Escape(name.substr(0, 20))));
    for (const engine::Text* shown : {line.player_name.Get(), line.text.Get()}) {
        const auto runs = engine::RichText::Parse(shown->text, engine::TextStyle());
        ASSERT_EQ(runs.size(), 1u) << shown->text;
        EXPECT_FALSE(runs[0].style.bold) << shown->text;
        EXPECT_EQ(runs[0].style.color, engine::Color::white) << shown->text;
    }
    EXPECT_EQ(line.text.Get()->color, engine::Color::white);

    engine::LogCapture log;
    info.sender = 99;
    chat->ReceiveMessage("from nowhere", info);
    EXPECT_EQ(chat->elements.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

} // namespace
