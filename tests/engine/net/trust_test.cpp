// What the server refuses to pass on: forged ownership, master-only replies from others, garbage, floods and
// silent peers; and what it vouches for: senders and moderators.
#include "net_test_support.hpp"

#include "engine/core/log.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace engine::net_test {
namespace {

using Trust = RoomServiceTest;

// Pits ordinary clients against raw peers that send hand-made packets, with the server between
// them. Settings are written to config before StartServer, and a raw peer joins the room before it
// sends room messages. The drop tests wait for a server counter to rise, which shows that the
// packet was handled, and then check what the honest members received. Other tests follow the
// sender, master and moderator marks that the server puts on a forwarded message, and the closing
// of connections that are foreign or stay silent.
constexpr int kHubView = 7;

TEST_F(Trust, A_stream_or_destruction_of_a_view_from_a_member_that_does_not_own_it_is_dropped)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    const int man = ivan->Instantiate("Man_Player", {}, {});
    ASSERT_TRUE(PumpUntil([&] { return olga->FindView(man) != nullptr; }));
    int olga_reads = 0;
    olga->SetObserver(man, [&](NetStream&, const NetMessageInfo&) { ++olga_reads; });

    RawPeer& raw = RawMember("Hub");
    // The raw peer has to be a full member first; otherwise its packets could be dropped for that
    // reason and not for ownership.
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 3; }));
    raw.Send(EncodeStream({man, 1000, {std::int32_t{1}}}), NetChannel::Stream);
    raw.Send(EncodeId(NetKind::Destroy, man));
    raw.Send(EncodeStream({kHubView, 1, {std::int32_t{1}}}), NetChannel::Stream); // a scene view: the master's
    // The next id after Ivan's view falls into his range, so the raw peer may not create a view
    // with it.
    raw.Send(EncodeInstantiate({man + 1, "Man_Player", {}, {}}));                 // in Ivan's range
    // One drop is expected for each of the four packets: two streams, one destruction and one
    // creation.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().dropped_not_owner == 4; }));
    // A packet passed on by mistake would need a moment to reach Olga. Without this wait the
    // checks below could succeed too early.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(olga_reads, 0);
    EXPECT_TRUE(olga.heard.destroyed.empty());
    // The one entry is Ivan's own player from the start of the test; the forged creation added
    // none.
    EXPECT_EQ(olga.heard.instantiated.size(), 1u);
    EXPECT_NE(olga->FindView(man), nullptr);
}

TEST_F(Trust, A_master_only_message_passes_only_from_the_master)
{
    // Two names are used on purpose. This one is known to the server, while SendSyngObjectState is
    // known to the clients alone and depends on the flag they send.
    config.master_only_messages = {"SendCreateSyncObject"};
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    TestClient& pavel = InRoom("Pavel", "Hub");
    for (TestClient* c : {&ivan, &olga, &pavel}) {
        c->client->SetMasterOnlyMessages({"SendSyngObjectState"});
    }
    // Olga's client marks the reply as master-only; the raw peer "forgets" to, but the server knows the name.
    ASSERT_TRUE(olga->SendToOthers(kHubView, "SendSyngObjectState", {std::int32_t{3}, std::string("open")}));
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return pavel->Members().size() == 4; }));
    raw.Send(EncodeRpc({kHubView, "SendCreateSyncObject", NetTarget::Others, 0, 0, {std::int32_t{1}}}));
    // Both ways lead to the same counter: Olga's message carries the flag, and the raw one has
    // flags 0 but a name from the server's list.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().dropped_not_master == 2; }));

    // Ivan sends exactly what Olga sent before, so the role of the sender is the one difference
    // between dropped and delivered.
    ASSERT_TRUE(ivan->SendToOthers(kHubView, "SendSyngObjectState", {std::int32_t{3}, std::string("open")}));
    ASSERT_TRUE(PumpUntil([&] { return !pavel.heard.messages.empty(); }));
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(pavel.heard.messages.size(), 1u);
    EXPECT_EQ(pavel.heard.messages[0].info.sender, ivan->LocalMember());
    EXPECT_TRUE(pavel.heard.messages[0].info.from_master);
}

TEST_F(Trust, Moderators_come_only_from_the_servers_own_configuration_and_their_token_is_never_logged)
{
    const std::string token = "s3cret-moderator-token";
    config.moderator_tokens = {token};
    // The capture starts before the server does, so lines written while it reads its configuration
    // are checked too.
    LogCapture log;
    StartServer();
    NetSettings with_token;
    with_token.moderator_token = token;
    NetSettings wrong_token;
    wrong_token.moderator_token = "guess";
    TestClient& admin = InRoom("Admin", "Hub", with_token);
    TestClient& guesser = InRoom("Guesser", "Hub", wrong_token);
    TestClient& player = InRoom("Player", "Hub");
    ASSERT_TRUE(admin->SendToOthers(kHubView, "Admin_Kick", {}));
    ASSERT_TRUE(guesser->SendToOthers(kHubView, "Admin_Kick", {}));
    ASSERT_TRUE(PumpUntil([&] { return player.heard.messages.size() == 2; }));
    for (const auto& m : player.heard.messages) {
        // One comparison covers both directions: the mark must be set for the admin and must be
        // missing for the guesser.
        EXPECT_EQ(m.info.from_moderator, m.info.sender == admin->LocalMember()) << "sender " << m.info.sender;
    }
    EXPECT_FALSE(log.Contains(token));
    // The search for the first part of the token also catches a line that prints it shortened.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
    }
}

TEST_F(Trust, A_moderators_nickname_without_the_token_makes_nobody_a_moderator)
{
    config.moderator_tokens = {"boss-token"};
    config.moderator_nicknames = {"Boss"};
    StartServer();
    NetSettings with_token;
    with_token.moderator_token = "boss-token";
    // Three members end up with the same nickname: one with the token, one who joins under the
    // name and one who takes it later. Just the first may be marked.
    TestClient& boss = InRoom("Boss", "Hub", with_token);
    TestClient& impostor = InRoom("Boss", "Hub");
    TestClient& renamed = InRoom("Ivan", "Hub");
    TestClient& player = InRoom("Player", "Hub");
    renamed->SetNickname("Boss");
    // The rename has to be through before the messages go out; otherwise the third sender would be
    // tested under the old name.
    ASSERT_TRUE(PumpUntil([&] {
        const NetMemberInfo* seen = player->FindMember(renamed->LocalMember());
        return seen != nullptr && seen->nickname == "Boss";
    }));
    for (TestClient* c : {&boss, &impostor, &renamed}) {
        ASSERT_TRUE(c->client->SendToOthers(kHubView, "Admin_Kick", {}));
    }
    // All three messages are delivered. A sender without the token loses the moderator mark, not
    // the right to speak.
    ASSERT_TRUE(PumpUntil([&] { return player.heard.messages.size() == 3; }));
    for (const auto& m : player.heard.messages) {
        EXPECT_EQ(m.info.from_moderator, m.info.sender == boss->LocalMember()) << "sender " << m.info.sender;
    }
}

TEST_F(Trust, With_no_moderators_configured_nobody_is_one)
{
    StartServer();
    NetSettings any_token;
    // A token is offered although the server has none to compare it with; an empty list must not
    // match everything.
    any_token.moderator_token = "anything";
    TestClient& ivan = InRoom("Ivan", "Hub", any_token);
    TestClient& olga = InRoom("Olga", "Hub");
    ASSERT_TRUE(ivan->SendToOthers(kHubView, "Admin_Kill", {}));
    ASSERT_TRUE(PumpUntil([&] { return !olga.heard.messages.empty(); }));
    EXPECT_FALSE(olga.heard.messages[0].info.from_moderator);
}

TEST_F(Trust, Garbage_is_dropped_and_counted_and_the_room_goes_on)
{
    config.max_message_bytes = 512;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 3; }));

    auto truncated = EncodeRpc({kHubView, "Damage_NET", NetTarget::Others, 0, 0, {std::int32_t{5}, NetVector3{}}});
    // Three bytes fewer cut into the last float of the vector, while the kind byte and the header
    // stay whole.
    truncated.resize(truncated.size() - 3);
    auto bad_text = EncodeRpc({kHubView, "SendMassage_NET", NetTarget::Others, 0, 0, {std::string("ab")}});
    // The last byte is the b of the text, and 0xFF cannot occur in UTF-8. The length still fits,
    // so the text check alone has to catch it.
    bad_text[bad_text.size() - 1] = 0xFF;
    // A relay carries the sender's number and marks, which the server puts there itself. This one
    // claims to be Ivan with a moderator's mark. The inner packet is a temporary that lives until
    // the end of the statement, long enough for EncodeRelay to read the span.
    const auto stamped_by_hand = EncodeRelay(
        NetKind::RelayRpc, {ivan->LocalMember(), kNetStampModerator},
        std::span<const std::uint8_t>(EncodeRpc({kHubView, "Admin_Kick", NetTarget::Others, 0, 0, {}})).subspan(1));
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> packet;
        // A pointer to member names the counter a case must raise, so that a packet dropped for
        // another reason does not pass.
        std::uint64_t RoomServerStats::*counter;
    };
    const std::vector<Case> cases = {
        {"an empty packet", {}, &RoomServerStats::dropped_malformed},
        {"an unknown kind", {200, 1, 2, 3}, &RoomServerStats::dropped_unknown_kind},
        {"a forged relay with another sender", stamped_by_hand, &RoomServerStats::dropped_forged},
        {"a truncated message", truncated, &RoomServerStats::dropped_malformed},
        {"text that is not UTF-8", bad_text, &RoomServerStats::dropped_malformed},
        {"an oversized message", std::vector<std::uint8_t>(600, static_cast<std::uint8_t>(NetKind::Rpc)),
         &RoomServerStats::dropped_oversized},
        {"a second hello", EncodeHello({kNetProtocolVersion, kVersion, "again", ""}),
         &RoomServerStats::dropped_out_of_state},
        {"a message to a member not in the room", EncodeRpc({kHubView, "SendStates", NetTarget::Member, 77, 0, {}}),
         &RoomServerStats::dropped_bad_target},
    };
    for (const auto& c : cases) {
        // Three cases share dropped_malformed, so the counter is compared with its value just
        // before the packet and not with a fixed number. Packets go one at a time to keep each
        // rise tied to its case.
        const std::uint64_t before = server->Stats().*c.counter;
        raw.Send(c.packet);
        ASSERT_TRUE(PumpUntil([&] { return server->Stats().*c.counter == before + 1; })) << c.what;
    }
    // Datagrams that are not even ENet, straight at the server's port.
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The bytes come from a formula, so each run sends the same ones. Sizes go from 1 byte to 50,
    // since i ends at 49.
    for (int i = 0; i < 50; ++i) {
        std::uint8_t junk[64];
        for (std::size_t k = 0; k < sizeof junk; ++k) {
            junk[k] = static_cast<std::uint8_t>(i * 31 + k * 7);
        }
        ::sendto(sock, junk, 1 + (i % sizeof junk), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ::close(sock);
    PumpFor(std::chrono::milliseconds(50));

    EXPECT_TRUE(olga.heard.messages.empty()) << "nothing of it reached a member";
    ASSERT_TRUE(ivan->SendToOthers(kHubView, "StillAlive", {}));
    ASSERT_TRUE(PumpUntil([&] { return !olga.heard.messages.empty(); }));
    EXPECT_EQ(olga.heard.messages[0].name, "StillAlive");
    // Ivan's message is the one accepted in the whole test, so none of the garbage was counted as
    // good on the way.
    EXPECT_EQ(server->Stats().messages_accepted, 1u);
}

TEST_F(Trust, A_foreign_connection_is_closed_before_it_can_say_anything)
{
    StartServer();
    raw_peers.push_back(std::make_unique<RawPeer>(server->Port(), 0x12345678u));
    RawPeer& foreign = *raw_peers.back();
    // The test sends nothing over this connection, so the refusal must come from the connection
    // attempt itself. The peer count shows that it takes up no place afterwards.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().refused_foreign == 1; }));
    EXPECT_EQ(server->PeerCount(), 0u);
    (void)foreign;
}

TEST_F(Trust, Messages_over_the_rate_are_dropped)
{
    config.messages_per_second = 5;
    config.message_burst = 10;
    StartServer();
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub"); // the hello and the join take two of its ten
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 2; }));
    for (int i = 0; i < 40; ++i) {
        raw.Send(EncodeRpc({kHubView, "Flood", NetTarget::Others, 0, 0, {std::int32_t{i}}}));
    }
    // The total is the 40 messages plus the hello and the join, so waiting for 42 means that the
    // whole flood has arrived.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().packets_received >= 42; }));
    PumpFor(std::chrono::milliseconds(100));
    // Eight of the burst of ten are left for the flood, so at least 8 messages pass. At most 15
    // may pass, which makes 25 drops. The 7 in between leave room for about 1.4 seconds of refill
    // at 5 per second on a slow machine.
    EXPECT_GE(server->Stats().dropped_rate_limited, 25u);
    EXPECT_LE(olga.heard.messages.size(), 15u);
    EXPECT_GE(olga.heard.messages.size(), 8u);
}

TEST_F(Trust, A_silent_member_is_timed_out_and_leaves_its_room)
{
    config.peer_timeout_ms = 600;
    StartServer();
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 2; }));
    // The peer falls silent after it has joined, so the member timeout is tested here and not the
    // one for a missing hello.
    raw.GoSilent();
    ASSERT_TRUE(PumpUntil([&] { return olga.heard.Has("left:raw"); }));
    EXPECT_EQ(server->Stats().peer_timeouts, 1u);
    EXPECT_TRUE(olga->IsMasterClient());
}

TEST_F(Trust, A_connection_that_never_introduces_itself_is_closed)
{
    config.hello_timeout_ms = 200;
    StartServer();
    raw_peers.push_back(std::make_unique<RawPeer>(server->Port()));
    RawPeer& mute = *raw_peers.back();
    // Both ends are awaited: the peer sees its connection closed and the server has let go of it.
    ASSERT_TRUE(PumpUntil([&] { return mute.Disconnected() && server->PeerCount() == 0; }));
    EXPECT_EQ(server->Stats().hello_timeouts, 1u);
}

} // namespace
} // namespace engine::net_test
