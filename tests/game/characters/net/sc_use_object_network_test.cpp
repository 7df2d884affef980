// A usable object shared by the members of a room: while another member's man uses it, no man of this client can;
// the flag clears at that member's end or when he leaves the room; this client's own use tells the others.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/net.hpp"
#include "engine/net/network_view.hpp"
#include "tests/engine/net/engine_room.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/class_use.hpp"
#include "world/register_use.hpp"
#include "world/sc_use_object.hpp"

namespace {

using engine::NetValue;

constexpr const char* kRoom = "Hub";
// the bench's scene view
constexpr int kBenchView = 7;

class UseObjectNetworkTest : public kvtest::CharacterTest, protected engine::net_test::EngineRoom
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        TQ::RegisterUseComponents();
        engine::Net::Install();
        ASSERT_TRUE(OpenRoom(kRoom, "Engine", "Other"));
        man = SpawnMan({0, 0, 0});
        // a bench of the scene: its option sits the man down and waits for the use key
        engine::Object* object = engine::Object::Create("Bench");
        object->transform.SetPosition({0, 0, 1});
        auto* view = object->AddComponent<engine::NetworkView>();
        view->AssignViewId(kBenchView);
        bench = object->AddComponent<TQ::SC_Use_Object>();
        TQ::ClassUse::ClassOption sit;
        sit.name = "Sit";
        TQ::ClassUse::ClassAction step;
        step.anim = TQ::SC_Man::EnumAnim::sit_chair;
        sit.actions = {step};
        bench->use.options = {sit};
        Pump([] { return true; });
    }

    void TearDown() override
    {
        CharacterTest::TearDown();
        CloseRoom();
    }

    void OtherSendsBusy(bool value)
    {
        ASSERT_TRUE((*other)->SendToOthers(kBenchView, TQ::SC_Use_Object::kSetBusyNet, {NetValue{value}}));
        ASSERT_TRUE(Pump([&] { return bench->use.busy == value; })) << value;
    }

    // what the other member heard of the bench's busy flag
    std::vector<std::string> Heard() const
    {
        std::vector<std::string> values;
        for (const engine::NetMessage& message : other->heard.messages) {
            if (message.view_id == kBenchView && message.name == TQ::SC_Use_Object::kSetBusyNet) {
                const bool* value = message.Arg<bool>(0);
                values.push_back(value != nullptr && *value ? "busy" : "free");
            }
        }
        return values;
    }

    TQ::SC_Man* man = nullptr;
    TQ::SC_Use_Object* bench = nullptr;
};

TEST_F(UseObjectNetworkTest, Another_members_use_blocks_this_clients_men_until_his_end)
{
    ASSERT_NE(man, nullptr);
    OtherSendsBusy(true);
    EXPECT_FALSE(bench->use.CanUse(man));
    man->UseObject(&bench->use, 0, 0);
    EXPECT_FALSE(man->IsUse());
    OtherSendsBusy(false);
    EXPECT_TRUE(bench->use.CanUse(man));
    man->UseObject(&bench->use, 0, 0);
    EXPECT_TRUE(man->IsUse());
}

TEST_F(UseObjectNetworkTest, The_flag_of_a_member_who_leaves_the_room_goes_with_him)
{
    ASSERT_NE(man, nullptr);
    OtherSendsBusy(true);
    ASSERT_TRUE((*other)->LeaveRoom());
    EXPECT_TRUE(Pump([&] { return !bench->use.busy; }));
    EXPECT_TRUE(bench->use.CanUse(man));
}

TEST_F(UseObjectNetworkTest, This_clients_use_tells_the_other_member_busy_and_then_free)
{
    ASSERT_NE(man, nullptr);
    man->UseObject(&bench->use, 0, 0);
    ASSERT_TRUE(man->IsUse());
    EXPECT_TRUE(bench->sync_busy);
    EXPECT_TRUE(Pump([&] { return Heard().size() == 1; }));
    man->ResetUse(true);
    EXPECT_FALSE(bench->sync_busy);
    EXPECT_TRUE(Pump([&] { return Heard().size() == 2; }));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"busy", "free"}));
}

} // namespace
