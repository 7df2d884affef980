// Named messages, observed streams, network instantiation and the paused queue, as the members see them.
#include "net_test_support.hpp"

#include <algorithm>

namespace engine::net_test {
namespace {

using Messages = RoomServiceTest;

// The hub's scene view: every member has it, the master drives it.
constexpr int kHubView = 7;

// Counts exact matches of the name. The tests give each kind of message its own name, so a count
// of 1 proves delivery without a duplicate and a count of 0 proves that nothing arrived.
int CountNamed(const Recorder& heard, const std::string& name)
{
    return static_cast<int>(std::count_if(heard.messages.begin(), heard.messages.end(),
                                          [&](const NetMessage& m) { return m.name == name; }));
}

// The cases are sent in one go and told apart by name. Afterwards each member is checked against
// each case, so a copy too many is found as well as a missing one.
TEST_F(Messages, Every_target_reaches_exactly_its_members_with_the_sender_stamped)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub"); // the master
    TestClient& olga = InRoom("Olga", "Hub");
    TestClient& pavel = InRoom("Pavel", "Hub");
    std::vector<TestClient*> members = {&ivan, &olga, &pavel};

    struct Case
    {
        const char* name;
        int sender;
        NetTarget target;
        int member; // for NetTarget::Member, an index into members
        std::vector<bool> receives;
    };
    // The sender and the places in receives are indexes into members: 0 is Ivan, 1 Olga, 2 Pavel.
    // MasterFromPavel is sent by 2 and must arrive at index 0 alone, because Ivan created the room
    // and is its master.
    const std::vector<Case> cases = {
        {"AllFromOlga", 1, NetTarget::All, 0, {true, true, true}},
        {"OthersFromOlga", 1, NetTarget::Others, 0, {true, false, true}},
        {"MasterFromPavel", 2, NetTarget::Master, 0, {true, false, false}},
        {"MasterFromMaster", 0, NetTarget::Master, 0, {true, false, false}},
        {"MemberFromIvan", 0, NetTarget::Member, 2, {false, false, true}},
        {"SelfFromPavel", 2, NetTarget::Member, 2, {false, false, true}},
    };
    for (const auto& c : cases) {
        RoomClient& sender = *members[c.sender]->client;
        // The index is turned into the member number that the room uses. For the other targets the
        // number is 0.
        const int member = c.target == NetTarget::Member ? members[c.member]->client->LocalMember() : 0;
        ASSERT_TRUE(sender.Send(kHubView, c.name, c.target, {std::int32_t{42}, std::string("text")}, member)) << c.name;
    }
    // Olga's message to all is the last that any receiver waits for.
    ASSERT_TRUE(PumpUntil([&] {
        return CountNamed(pavel.heard, "AllFromOlga") == 1 && CountNamed(ivan.heard, "AllFromOlga") == 1 &&
               CountNamed(ivan.heard, "MasterFromPavel") == 1 && CountNamed(pavel.heard, "MemberFromIvan") == 1;
    }));
    // The wait above is for copies that must come. This one gives copies that must not come the
    // time to show up before they are counted.
    PumpFor(std::chrono::milliseconds(100));
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Recorder& heard = members[i]->heard;
            EXPECT_EQ(CountNamed(heard, c.name), c.receives[i] ? 1 : 0) << c.name << " at member " << i;
            for (const auto& m : heard.messages) {
                if (m.name == c.name) {
                    EXPECT_EQ(m.info.sender, members[c.sender]->client->LocalMember()) << c.name;
                    EXPECT_EQ(m.info.from_master, c.sender == 0) << c.name;
                    EXPECT_EQ(m.view_id, kHubView);
                    // An assertion and not an expectation, because the next line dereferences the
                    // pointer.
                    ASSERT_NE(m.Arg<std::int32_t>(0), nullptr);
                    EXPECT_EQ(*m.Arg<std::int32_t>(0), 42);
                    EXPECT_EQ(m.Arg<bool>(1), nullptr) << "an argument of another type reads as absent";
                }
            }
        }
    }
}

// Ivan is the master, so a message to the master and one to all both include himself. He runs them
// inside the call, and the server must not send him a second copy.
TEST_F(Messages, A_message_to_oneself_runs_at_once_before_any_service)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    const std::size_t before = ivan.heard.messages.size();
    ASSERT_TRUE(ivan->SendToMaster(kHubView, "RequestCreateSyncObject", {std::int32_t{1}, NetVector3{1, 2, 3}}));
    ASSERT_TRUE(ivan->SendToAll(kHubView, "SendMassage_NET", {std::string("Ivan"), std::string("JOINED")}));
    ASSERT_EQ(ivan.heard.messages.size(), before + 2) << "both ran inside the call";
    EXPECT_EQ(ivan.heard.messages[before].info.sender, ivan->LocalMember());
    ASSERT_TRUE(PumpUntil([&] { return CountNamed(olga.heard, "SendMassage_NET") == 1; }));
    // The request was sent before the message that Olga has just received. Had it been sent to her
    // by mistake, it would have arrived first, so no further wait is needed.
    EXPECT_EQ(CountNamed(olga.heard, "RequestCreateSyncObject"), 0);
    EXPECT_EQ(CountNamed(ivan.heard, "SendMassage_NET"), 1) << "no second copy comes back from the server";
    EXPECT_FALSE(olga->SendToMember(kHubView, "Nobody", 999, {})) << "a member not in the room";
}

TEST_F(Messages, A_paused_queue_keeps_incoming_messages_in_order_until_resumed)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    olga->SetQueuePaused(true);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ivan->SendToOthers(kHubView, "Step", {std::int32_t{i}}));
    }
    // The messages must have arrived and be held back. Without this wait the count of 0 below
    // could just mean that they were still on their way.
    ASSERT_TRUE(PumpUntil([&] { return olga->QueuedCount() == 5; }));
    EXPECT_EQ(CountNamed(olga.heard, "Step"), 0) << "nothing is delivered while paused";
    olga->SetQueuePaused(false);
    // A single call after the queue is released must hand over the five messages held, in the
    // order in which they were sent.
    olga->Service();
    ASSERT_EQ(CountNamed(olga.heard, "Step"), 5);
    int expected = 0;
    for (const auto& m : olga.heard.messages) {
        if (m.name == "Step") {
            EXPECT_EQ(*m.Arg<std::int32_t>(0), expected++);
        }
    }
}

// With the server forwarding streams at once and gathering them into batches.
class StreamBatching : public RoomServiceTest, public ::testing::WithParamInterface<int>
{
};

// The same kind of observer serves both ends: the owner's writes the state and the other member's
// reads it back. Reads must follow the order of the writes, and a read past the end must fail.
TEST_P(StreamBatching, An_observed_stream_reaches_the_others_in_order_at_its_rate)
{
    config.stream_batch_ms = GetParam();
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    // Twenty updates a second are one every 50 ms, so the five awaited below take about a quarter
    // of a second.
    ivan->SetStreamRate(20);
    const int view = ivan->Instantiate("Man_Player", {}, {});
    ASSERT_NE(view, 0);
    // Olga's observer is attached to a view she must already know, so the test waits until the
    // object has reached her.
    ASSERT_TRUE(PumpUntil([&] { return olga->FindView(view) != nullptr; }));

    int written = 0;
    ivan->SetObserver(view, [&](NetStream& stream, const NetMessageInfo&) {
        ASSERT_TRUE(stream.IsWriting());
        stream.Write(NetVector3{static_cast<float>(written), 0, 0});
        stream.Write(std::int32_t{written});
        ++written;
    });
    std::vector<int> read;
    olga->SetObserver(view, [&](NetStream& stream, const NetMessageInfo& info) {
        NetVector3 position;
        std::int32_t value = 0;
        ASSERT_FALSE(stream.IsWriting());
        ASSERT_TRUE(stream.Read(position));
        ASSERT_TRUE(stream.Read(value));
        EXPECT_FALSE(stream.Read(value)) << "nothing beyond what the owner wrote";
        EXPECT_EQ(info.sender, ivan->LocalMember());
        read.push_back(value);
    });
    ASSERT_TRUE(PumpUntil([&] { return read.size() >= 5; }));
    // Streams are unreliable and an update may be lost, so the values need not follow each other
    // without gaps. Being sorted and having no equal neighbours together means that they strictly
    // rise: 0, 1, 3 would pass, 0, 1, 1 would not.
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_EQ(std::adjacent_find(read.begin(), read.end()), read.end());
}

// With 0 the server forwards an update at once. With 20 it gathers updates for 20 ms, less than
// the 50 ms between two of them.
INSTANTIATE_TEST_SUITE_P(Net, StreamBatching, ::testing::Values(0, 20));

// A raw peer plays the owner because it can choose its sequence numbers, which a real client
// counts up by itself.
TEST_F(Messages, A_stale_stream_update_is_dropped)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return ivan->Members().size() == 2; }));
    const int view = raw.Member() * kNetViewIdsPerMember + 1;
    raw.Send(EncodeInstantiate({view, "Man_Player", {}, {}}));
    ASSERT_TRUE(PumpUntil([&] { return ivan->FindView(view) != nullptr; }));

    std::vector<int> read;
    ivan->SetObserver(view, [&](NetStream& stream, const NetMessageInfo&) {
        std::int32_t value = 0;
        ASSERT_TRUE(stream.Read(value));
        read.push_back(value);
    });
    // Sequence 2 arrives after 5: an older state that must not overwrite the newer one.
    for (const std::uint32_t sequence : {5u, 2u, 6u}) {
        // The value repeats the sequence number, so the list of values read shows which updates
        // were let through. Pumping after each one keeps them in separate packets and in the order
        // given: 5 and 6 are read, 2 is not.
        raw.Send(EncodeStream({view, sequence, {std::int32_t(sequence)}}), NetChannel::Stream);
        PumpFor(std::chrono::milliseconds(20));
    }
    // The update with 6 was sent last, so once it is read the stale one has had its chance to
    // arrive.
    ASSERT_TRUE(PumpUntil([&] { return !read.empty() && read.back() == 6; }));
    EXPECT_EQ(std::count(read.begin(), read.end(), 2), 0);
    EXPECT_EQ(ivan->Stats().dropped_stale_stream, 1u);
}

TEST_F(Messages, A_late_joiner_receives_every_live_network_object_and_none_destroyed)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    const int man = ivan->Instantiate("Man_Player", {1, 2, 3}, {0, 0, 0, 1});
    const int horse = ivan->Instantiate("Animal_Horse", {4, 5, 6}, {0, 0, 0, 1});
    const int record = olga->Instantiate("SC_Player_Info", {}, {});
    ASSERT_TRUE(man != 0 && horse != 0 && record != 0);
    ASSERT_EQ(ivan.heard.instantiated.size(), 2u) << "the caller's own objects are made at once";
    EXPECT_TRUE(ivan.heard.instantiated[0].is_mine);
    EXPECT_TRUE(ivan->IsMine(man));
    // Each of the two ends up with three objects: those it made at once and those the server
    // passed on. Olga must know the objects before she tries to destroy one.
    ASSERT_TRUE(PumpUntil([&] { return olga.heard.instantiated.size() == 3 && ivan.heard.instantiated.size() == 3; }));
    EXPECT_FALSE(olga->IsMine(man));
    EXPECT_EQ(olga->ViewOwner(man), ivan->LocalMember());

    ASSERT_TRUE(ivan->Destroy(horse));
    EXPECT_FALSE(olga->Destroy(man)) << "only the owner destroys";
    ASSERT_TRUE(
        PumpUntil([&] { return std::count(olga.heard.destroyed.begin(), olga.heard.destroyed.end(), horse) == 1; }));

    TestClient& pavel = InRoom("Pavel", "Hub");
    ASSERT_TRUE(PumpUntil([&] { return pavel.heard.instantiated.size() == 2; }));
    // Time for the destroyed horse to turn up if the server had kept it. The wait before stops at
    // two objects and would not notice a third.
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(pavel.heard.instantiated.size(), 2u);
    const NetInstantiation& first = pavel.heard.instantiated[0];
    EXPECT_EQ(first.view_id, man);
    EXPECT_EQ(first.template_name, "Man_Player");
    EXPECT_EQ(first.position, (NetVector3{1, 2, 3}));
    EXPECT_EQ(first.info.sender, ivan->LocalMember());
    // The backlog keeps the order of creation with the horse left out, so Olga's record is second
    // although another member made it.
    EXPECT_EQ(pavel.heard.instantiated[1].view_id, record);
    ASSERT_NE(pavel->FindView(record), nullptr);
    EXPECT_EQ(pavel->FindView(record)->owner, olga->LocalMember());

    // The objects of a member that leaves go with it.
    olga->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return pavel.heard.Has("left:Olga"); }));
    // By the time the leave is reported the object must already be gone, and it must have been
    // reported as destroyed exactly once.
    EXPECT_EQ(std::count(pavel.heard.destroyed.begin(), pavel.heard.destroyed.end(), record), 1);
    EXPECT_EQ(pavel->FindView(record), nullptr);
}

} // namespace
} // namespace engine::net_test
