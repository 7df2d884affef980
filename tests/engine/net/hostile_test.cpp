// The room service under clients that stay inside the protocol but try to use it up: each scenario is a
// misbehaving client against the real server, beside well-behaved members who must keep being served, and each
// misbehaviour is refused, counted and logged once.
#include "net_test_support.hpp"

#include "engine/core/log.hpp"

#include <fstream>
#include <thread>

namespace engine::net_test {
namespace {

using Hostile = RoomServiceTest;

// The view that the chat and flood messages here are addressed to. No test instantiates it. An
// object that a member makes takes its id from that member's own block, which starts at member *
// kNetViewIdsPerMember + 1.
constexpr int kHubView = 7;

// Ivan leaves 20 reliable messages and the streamer 10 unreliable ones in the server's socket, so
// that one pass reads them together. The receiver then counts both the messages and the packets
// that carried them: 30 messages must come in 2 packets.
TEST_F(Hostile, What_one_pass_of_the_server_makes_for_a_member_leaves_as_one_packet_per_channel)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    RawPeer& receiver = RawMember("Hub");
    RawPeer& streamer = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return ivan->Members().size() == 3; }));
    // Lets the last traffic of the joins arrive before the packets are counted. A late
    // announcement would otherwise be part of the difference taken at the end and make it more
    // than 2.
    PumpFor(std::chrono::milliseconds(20));
    const std::size_t packets_before = receiver.Packets();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(ivan->SendToOthers(kHubView, "Chat", {std::int32_t{i}}));
    }
    // Ivan's client is serviced directly and not through a pump, because a pump would give the
    // server a pass too, and the messages would be spread over several passes and packets.
    ivan->Service();
    // The server takes a stream only for a view the sender may drive, so the id comes from the
    // streamer's own block. No object is instantiated there, and the updates are still expected at
    // the receiver.
    const int view = streamer.Member() * kNetViewIdsPerMember + 1;
    for (std::uint32_t i = 1; i <= 10; ++i) {
        streamer.Send(EncodeStream({view, i, {std::int32_t{7}}}), NetChannel::Stream);
    }
    // Everything is in the server's socket before its next pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The wait goes by messages and the check after it by packets. Waiting for packets would end
    // too early if the server sent the messages one by one.
    ASSERT_TRUE(PumpUntil(
        [&] { return receiver.CountKind(NetKind::RelayRpc) == 20 && receiver.CountKind(NetKind::RelayStream) == 10; }));
    EXPECT_EQ(receiver.Packets() - packets_before, 2u) << "one reliable batch and one unreliable batch";
}

// One member fills the room with 600 objects before anyone else comes. A raw peer then shows how
// many packets the backlog takes, and a real client shows that it unpacks into the same 600
// objects.
TEST_F(Hostile, A_late_joiner_gets_the_rooms_objects_in_a_few_large_packets)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    constexpr std::size_t kObjects = 600;
    for (std::size_t i = 0; i < kObjects; ++i) {
        ASSERT_NE(ivan->Instantiate("Crate", {}, {}), 0);
    }
    // The equality holds once the server has taken the 600 instantiations and nothing else that it
    // counts as accepted. A joiner let in earlier would get part of the objects as live traffic
    // and not as backlog.
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().messages_accepted == kObjects; }));

    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return raw.CountKind(NetKind::RelayInstantiate) == kObjects; }));
    EXPECT_LE(raw.Packets(), 8u) << "the welcome, the room list, the join and a batch or two";
    TestClient& olga = InRoom("Olga", "Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga.heard.instantiated.size() == kObjects; }));
    // The first object the joiner hears of must be the first one Ivan made, so the backlog keeps
    // the order of creation. With Ivan as member 1 that is the id kNetViewIdsPerMember + 1.
    EXPECT_EQ(olga.heard.instantiated.front().view_id, ivan->LocalMember() * kNetViewIdsPerMember + 1);
}

// How many joins the raw peer was refused with the code.
std::size_t CountFailures(const RawPeer& raw, NetErrorCode code)
{
    std::size_t count = 0;
    for (const auto& packet : raw.Received()) {
        if (!packet.empty() && packet[0] == static_cast<std::uint8_t>(NetKind::JoinFailed)) {
            // The decoder reads the body alone, so the kind byte just tested is skipped.
            NetReader reader(std::span<const std::uint8_t>(packet).subspan(1));
            NetRoomFailed failed;
            // The conditional applies to the whole && expression, and the code is looked at only
            // after the decoding has succeeded. A packet that does not decode adds 0.
            count += DecodeRoomFailed(reader, failed) && failed.code == code ? 1 : 0;
        }
    }
    return count;
}

// The raw peer sends 30 pairs of leave and join without waiting for answers. The limit must turn
// down nearly all of the joins, tell the peer about each refusal, and keep the churn away from the
// two members who stay in the room.
TEST_F(Hostile, A_member_joining_and_leaving_in_a_loop_is_refused_beyond_a_few_joins_a_second)
{
    config.joins_per_second = 2;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub"); // one of its two joins
    constexpr std::size_t kLoops = 30;
    for (std::size_t i = 0; i < kLoops; ++i) {
        raw.Send(EncodeEmpty(NetKind::LeaveRoom));
        raw.Send(EncodeText(NetKind::JoinRoom, "Hub"));
    }
    // A join in the loop is either refused or accepted, and an accepted one is ended by the next
    // leave, so the sum reaches 30 when the loop has been worked off. With one join accepted there
    // are 29 refusals and at least 2 leaves, the first of them from the join before the loop.
    ASSERT_TRUE(PumpUntil(
        [&] { return raw.CountKind(NetKind::LeftRoom) + CountFailures(raw, NetErrorCode::TooOften) >= kLoops; }));
    // At least 27 of the 30 joins must be refused. One join is left of the allowance of two, and
    // the margin leaves room for two more that may be given back while the loop is being handled.
    EXPECT_GE(server->Stats().refused_join_rate, kLoops - 3);
    EXPECT_EQ(CountFailures(raw, NetErrorCode::TooOften), server->Stats().refused_join_rate);
    EXPECT_EQ(log.Count(LogLevel::Warning, "too often"), 1);
    // If the whole loop got through, Olga would hear of 30 leaves and 30 joins, three times this
    // bound.
    EXPECT_LE(olga.heard.events.size(), 20u) << "the loop hardly reached the room";

    ASSERT_TRUE(ivan->SendToOthers(kHubView, "StillAlive", {}));
    ASSERT_TRUE(PumpUntil([&] { return !olga.heard.messages.empty(); }));
    EXPECT_EQ(olga.heard.messages.back().name, "StillAlive");
}

TEST_F(Hostile, A_member_that_stops_reading_is_disconnected_once_too_much_waits_for_it)
{
    // The cap is 65536 bytes, so about 65 messages of 1000 characters fill it. The 300 sent below
    // come to 300000 bytes, more than four times as much.
    config.max_queued_output_bytes = 64 << 10;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    // Olga must have seen the raw peer come in before it goes silent. The later wait for two
    // members could otherwise be met by the state before its join.
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 3; }));
    raw.GoSilent();
    // A kilobyte a turn: a member who reads keeps up, the silent one piles up far past the cap.
    constexpr std::size_t kMessages = 300;
    std::size_t sent = 0;
    // The condition runs once a turn and also does the sending, which spreads the messages over
    // the turns so that Olga can keep up. A send that is turned down does not raise the count and
    // is tried again in the next turn. The wait ends when Olga has all 300 messages and the silent
    // member is gone.
    ASSERT_TRUE(PumpUntil([&] {
        if (sent < kMessages && ivan->SendToOthers(kHubView, "Chat", {std::string(1000, 'x')})) {
            ++sent;
        }
        return olga.heard.messages.size() == kMessages && olga->Members().size() == 2;
    }));
    EXPECT_TRUE(olga.heard.Has("left:raw"));
    EXPECT_EQ(server->Stats().disconnected_output_overflow, 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "waiting to go out"), 1);
    // The connection itself must be gone and not just the membership: Ivan and Olga are the two
    // peers left.
    EXPECT_EQ(server->PeerCount(), 2u);
}

// The limit is on the copies that a message causes, not on the messages sent. The flooder's
// messages go to three others, so they use up its allowance three times as fast as their number
// suggests.
TEST_F(Hostile, What_a_members_messages_make_the_server_send_counts_against_its_rate)
{
    config.forwards_per_second = 10;
    config.forward_burst = 30;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    TestClient& pavel = InRoom("Pavel", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 4; }));
    constexpr std::size_t kMessages = 40; // each to three members: 120 copies, far within the message rate
    for (std::size_t i = 0; i < kMessages; ++i) {
        raw.Send(EncodeRpc({kHubView, "Flood", NetTarget::Others, 0, 0, {std::int32_t{1}}}));
    }
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().packets_received >= 2 + kMessages; }));
    // Gives the copies already let through time to reach Olga. At 10 copies a second these 100 ms
    // give back one copy, fewer than the three that another message would need.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_GE(server->Stats().dropped_fanout_limited, 25u);
    // The burst of 30 copies pays for 10 messages to three members, which is the lower bound
    // below. Three more messages would need 9 copies, close to a second of refill at 10 a second,
    // so 13 leaves room for a slow machine.
    EXPECT_LE(olga.heard.messages.size(), 13u);
    EXPECT_GE(olga.heard.messages.size(), 10u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "copies a second"), 1);

    // Emptied so that the wait below cannot be met by what the flood left behind. Ivan's message
    // also needs three copies and must pass, since the allowance used up is the flooder's own.
    olga.heard.messages.clear();
    ASSERT_TRUE(ivan->SendToOthers(kHubView, "StillAlive", {}));
    ASSERT_TRUE(PumpUntil([&] { return !olga.heard.messages.empty() && !pavel.heard.messages.empty(); }));
    EXPECT_EQ(olga.heard.messages.back().name, "StillAlive");
}

// A flood first uses up the byte burst, then has messages dropped, and after flood_disconnect_ms
// of this loses its connection. Ivan keeps chatting during the flood, and not one of his messages
// may be missing at the end.
TEST_F(Hostile, A_member_flooding_maximum_size_messages_is_cut_to_its_byte_rate_and_then_disconnected)
{
    config.bytes_per_second = 20000;
    config.byte_burst = 40000;
    config.flood_disconnect_ms = 1000;
    // The limits on the number of messages are raised far above the 200 a second sent here, so the
    // byte rate is the one that takes effect. The burst of 40000 bytes covers about 13 of the
    // 3000-character messages.
    config.messages_per_second = 100000;
    config.message_burst = 100000;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 3; }));
    const int view = raw.Member() * kNetViewIdsPerMember + 1;
    // 3 KB every 5 ms: thirty times the rate, on the unreliable channel as a flood would come.
    std::uint32_t sequence = 0;
    auto next = std::chrono::steady_clock::now();
    int chats = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (std::chrono::steady_clock::now() >= next) {
                // The next time is counted from the planned one and not from now, so a slow turn
                // does not lower the rate of the flood. The turns after it send one message each
                // until the schedule is caught up.
                next += std::chrono::milliseconds(5);
                raw.Send(EncodeStream({view, ++sequence, {std::string(3000, 'x')}}), NetChannel::Stream);
                // Every twentieth flood message, about every 100 ms, Ivan sends a chat message.
                // The counter goes up with each attempt, so the comparison at the end also fails
                // if his client turned one down.
                if (sequence % 20 == 0) {
                    ivan->SendToOthers(kHubView, "Chat", {std::int32_t{++chats}});
                }
            }
            return raw.Disconnected();
        },
        std::chrono::seconds(4)));
    // The peer is told before it is cut off, so a client can show its user a reason and not just a
    // lost connection.
    EXPECT_TRUE(raw.ReceivedKind(NetKind::Refused));
    EXPECT_EQ(server->Stats().disconnected_flooding, 1u);
    EXPECT_GT(server->Stats().dropped_byte_rate, 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "disconnected"), 1);
    // Olga may still lack the last chat messages when the raw peer learns that it is cut off, so
    // the total is waited for and not compared at once.
    ASSERT_TRUE(
        PumpUntil([&] { return olga.heard.Has("left:raw") && olga.heard.messages.size() == std::size_t(chats); }));
}

TEST_F(Hostile, The_socket_gets_the_buffer_configured_and_says_so_when_the_system_grants_less)
{
    // This file holds the largest receive buffer that Linux grants an ordinary request. Where it
    // cannot be read the limit stays 0, and the test is skipped below.
    std::ifstream limit_file("/proc/sys/net/core/rmem_max");
    int system_limit = 0;
    limit_file >> system_limit;
    // The first case expects 2097152 bytes in full, which a system with a lower limit cannot
    // grant.
    if (system_limit < (2 << 20)) {
        GTEST_SKIP() << "this system caps socket buffers at " << system_limit << " bytes";
    }
    struct Case
    {
        int asked;
        int granted;
        bool warned;
    };
    // The first size is within the limit and is granted without a warning. The second is twice the
    // limit, so the server must report the limit as its size and log one warning that names the
    // setting.
    for (const Case& c : {Case{2 << 20, 2 << 20, false}, Case{system_limit * 2, system_limit, true}}) {
        config.socket_buffer_bytes = c.asked;
        LogCapture log;
        StartServer();
        EXPECT_EQ(server->SocketReceiveBufferBytes(), c.granted) << c.asked;
        EXPECT_EQ(log.Count(LogLevel::Warning, "net.core.rmem_max"), c.warned ? 1 : 0) << c.asked;
        // Ends this server before the next one is started with another size. The buffer is chosen
        // at the start, so a running server would not show the new setting.
        server.reset();
    }
    // Zero leaves the size to the server, which goes by max_peers. The 4194304 bytes expected come
    // to 4096 for each of the 1024 connections.
    config.socket_buffer_bytes = 0;
    config.max_peers = 1024;
    StartServer();
    EXPECT_EQ(server->SocketReceiveBufferBytes(), 4 << 20) << "sized by the connections it takes";
    TestClient& ivan = Connected("Ivan");
    EXPECT_TRUE(ivan->InLobby());
}

// Here the joins are let through, unlike in the test of the join rate. The loop must use up
// neither the member numbers nor the log.
TEST_F(Hostile, A_member_joining_and_leaving_in_a_loop_gets_a_free_number_again_and_the_join_log_stays_short)
{
    config.log_summary_ms = 1000;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    constexpr std::size_t kLoops = 60;
    for (std::size_t i = 0; i < kLoops; ++i) {
        raw.Send(EncodeEmpty(NetKind::LeaveRoom));
        raw.Send(EncodeText(NetKind::JoinRoom, "Hub"));
    }
    // One join comes from RawMember and 60 from the loop, so 61 answers mean that no join was
    // refused and that the last one is done.
    ASSERT_TRUE(PumpUntil([&] { return raw.CountKind(NetKind::RoomJoined) == kLoops + 1; }));
    int highest = 0;
    for (const auto& packet : raw.Received()) {
        if (packet[0] == static_cast<std::uint8_t>(NetKind::RoomJoined)) {
            NetReader reader(std::span<const std::uint8_t>(packet).subspan(1));
            NetRoomJoined joined;
            ASSERT_TRUE(DecodeRoomJoined(reader, joined));
            highest = std::max(highest, joined.local_member);
        }
    }
    // Ivan and Olga hold 1 and 2, so the raw peer must get 3 at every join. If numbers were not
    // given again, its 61 joins would take it up to 63.
    EXPECT_EQ(highest, 3) << "the numbers of members who left are given again";
    // Olga may be behind the raw peer. She has caught up when she knows it under its last number
    // and counts three members, with none left over from an earlier join.
    ASSERT_TRUE(PumpUntil([&] { return olga->FindMember(raw.Member()) != nullptr && olga->Members().size() == 3; }));

    ASSERT_TRUE(PumpUntil([&] { return log.Count(LogLevel::Info, "not logged one by one") == 1; }));
    // There are 63 joins in all, 61 of them by the raw peer. At most 20 may have a line of their
    // own, and the summary stands for the rest.
    EXPECT_LE(log.Count(LogLevel::Info, "joined \"Hub\""), 20);
    ASSERT_TRUE(ivan->SendToOthers(kHubView, "StillAlive", {}));
    ASSERT_TRUE(PumpUntil([&] { return !olga.heard.messages.empty(); }));
}

// Seven connections from one address and Ivan's would fill the 8 places of the server. With four
// allowed per address, three of the seven are turned away and Olga still finds a place.
TEST_F(Hostile, One_address_gets_only_its_share_of_the_connections)
{
    config.max_connections_per_address = 4;
    config.max_peers = 8;
    LogCapture log;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    constexpr int kFarm = 7;
    for (int i = 0; i < kFarm; ++i) {
        raw_peers.push_back(std::make_unique<RawPeer>(server->Port(), kNetConnectMagic, "127.0.0.2"));
    }
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().refused_address_limit == kFarm - 4; }));
    // The server counts a refusal before the peer has heard of it. This wait lets the disconnect
    // codes arrive, which are read from the peers below.
    PumpFor(std::chrono::milliseconds(50));
    // Ivan and the four connections admitted from the crowded address.
    EXPECT_EQ(server->PeerCount(), 5u);
    int refused = 0;
    for (const auto& raw : raw_peers) {
        refused += raw->DisconnectData() == static_cast<std::uint32_t>(NetDisconnectCause::TooManyConnections) ? 1 : 0;
    }
    EXPECT_EQ(refused, kFarm - 4);
    EXPECT_EQ(log.Count(LogLevel::Warning, "the most one address may"), 1);

    TestClient& olga = InRoom("Olga", "Hub");
    EXPECT_TRUE(olga->InRoom()) << "a player from elsewhere still gets in";
    EXPECT_EQ(ivan->Members().size(), 2u);
}

// Three connections differ in what they do after the hello: Olga's client asks for the room list
// every 100 ms, Ivan is in a room, and the raw peer does nothing. With a limit of 400 ms only the
// last may be closed.
TEST_F(Hostile, A_connection_idle_in_the_lobby_is_closed_while_one_that_looks_at_the_list_stays)
{
    config.lobby_idle_timeout_ms = 400;
    LogCapture log;
    StartServer();
    NetSettings browsing;
    browsing.lobby_refresh_ms = 100;
    TestClient& olga = Connected("Olga", browsing);
    TestClient& ivan = InRoom("Ivan", "Hub");
    raw_peers.push_back(std::make_unique<RawPeer>(server->Port()));
    RawPeer& idle = *raw_peers.back();
    ASSERT_TRUE(PumpUntil([&] { return idle.Connected(); }));
    idle.Send(EncodeHello({kNetProtocolVersion, kVersion, "idle", ""}));
    ASSERT_TRUE(PumpUntil([&] { return idle.Disconnected(); }));
    ASSERT_TRUE(idle.ReceivedKind(NetKind::Refused));
    // The refusal is the last message before the connection closes, so it is at the back, behind
    // the welcome.
    NetReader reader(std::span<const std::uint8_t>(idle.Received().back()).subspan(1));
    NetRefused refused;
    ASSERT_TRUE(DecodeRefused(reader, refused));
    EXPECT_EQ(refused.cause, NetDisconnectCause::Idle);
    // This is longer than the 400 ms limit, so Olga and Ivan would have been closed by now if
    // asking for the list or being in a room did not count.
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_TRUE(olga->InLobby());
    EXPECT_TRUE(ivan->InRoom());
    EXPECT_EQ(server->Stats().lobby_idle_closed, 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "idle in the lobby"), 1);
}

// A wrong token still lets its sender in as an ordinary player, but it starts a pause for the
// address. During the pause a claim from there is refused whatever its token, so an answer tells
// nothing about the token tried.
TEST_F(Hostile, A_wrong_moderator_token_pauses_claims_from_its_address_and_failures_are_logged_as_a_count)
{
    const std::string token = "right-token-1234";
    config.moderator_tokens = {token};
    config.moderator_backoff_ms = 400;
    config.log_summary_ms = 200;
    LogCapture log;
    StartServer();
    // A connection from the address that presents the token; what the server answered.
    const auto claim = [&](const char* from, const std::string& tried) -> const RawPeer& {
        raw_peers.push_back(std::make_unique<RawPeer>(server->Port(), kNetConnectMagic, from));
        // The vector holds pointers, so the peer stays where it is when later claims make the
        // vector grow. The reference returned, such as the one kept as first, stays valid for that
        // reason.
        RawPeer& raw = *raw_peers.back();
        EXPECT_TRUE(PumpUntil([&] { return raw.Connected(); }));
        raw.Send(EncodeHello({kNetProtocolVersion, kVersion, "guesser", tried}));
        EXPECT_TRUE(
            PumpUntil([&] { return raw.ReceivedKind(NetKind::Welcome) || raw.ReceivedKind(NetKind::Refused); }));
        return raw;
    };
    const auto welcomed_as_moderator = [](const RawPeer& raw) {
        for (const auto& packet : raw.Received()) {
            NetReader reader(std::span<const std::uint8_t>(packet).subspan(1));
            NetWelcome welcome;
            if (packet[0] == static_cast<std::uint8_t>(NetKind::Welcome) && DecodeWelcome(reader, welcome)) {
                return welcome.moderator;
            }
        }
        return false;
    };
    const RawPeer& first = claim("127.0.0.3", "guess-0");
    EXPECT_TRUE(first.ReceivedKind(NetKind::Welcome));
    EXPECT_FALSE(welcomed_as_moderator(first));
    // The token is passed as a C string because the elements of a braced list must have one type
    // for the loop to deduce it. The four claims must come within the 400 ms that the first
    // failure started.
    for (const std::string tried : {"guess-1", "guess-2", "guess-3", token.c_str()}) {
        EXPECT_TRUE(claim("127.0.0.3", tried).ReceivedKind(NetKind::Refused)) << "paused, even the right one";
    }
    // Just the first claim counts as failed. The four after it are refused without being judged,
    // so they have a counter of their own and the right token among them makes no difference.
    EXPECT_EQ(server->Stats().failed_moderator_claims, 1u);
    EXPECT_EQ(server->Stats().refused_moderator_paused, 4u);
    EXPECT_TRUE(welcomed_as_moderator(claim("127.0.0.1", token))) << "the moderator elsewhere is not held up";

    ASSERT_TRUE(PumpUntil([&] { return log.Count(LogLevel::Warning, "failed moderator claims") == 1; }));
    PumpFor(std::chrono::milliseconds(450)); // past the first failure's pause, whenever the summary came
    EXPECT_EQ(log.Count(LogLevel::Warning, "failed moderator claims"), 1) << "nothing new, nothing logged";
    // Neither a guess nor the real token may appear in a line of the log, since a mistyped token
    // can be close to the real one.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("guess-"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
    // The claim is judged again and found wrong, so its sender comes in as a player. That is the
    // second failure and starts a new pause, which the next claim runs into.
    EXPECT_TRUE(claim("127.0.0.3", "guess-4").ReceivedKind(NetKind::Welcome)) << "the pause is over";
    EXPECT_TRUE(claim("127.0.0.3", "guess-5").ReceivedKind(NetKind::Refused));
    EXPECT_EQ(server->Stats().failed_moderator_claims, 2u);
}

TEST_F(Hostile, A_room_list_far_past_a_megabyte_reaches_the_lobby_in_pages)
{
    config.room_list_interval_ms = 250;
    config.max_listed_property_bytes = 4000;
    StartServer();
    // 270 rooms, each listing a 3.9 KB property: over a megabyte of list.
    constexpr std::size_t kRooms = 270;
    // The peer at index i later creates the room with number i, so the peers are made first and
    // their order in the vector is kept.
    for (std::size_t i = 0; i < kRooms; ++i) {
        raw_peers.push_back(std::make_unique<RawPeer>(server->Port()));
    }
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(raw_peers.begin(), raw_peers.end(), [](const auto& raw) { return raw->Connected(); });
    }));
    NetCreateRoom request;
    request.properties = {{"banner", std::string(3900, 'b')}};
    request.lobby_keys = {"banner"};
    for (const auto& raw : raw_peers) {
        raw->Send(EncodeHello({kNetProtocolVersion, kVersion, "owner", ""}));
    }
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(raw_peers.begin(), raw_peers.end(),
                           [](const auto& raw) { return raw->ReceivedKind(NetKind::Welcome); });
    }));
    // One request serves for every room, with only the name changed. 270 properties of 3900
    // characters make 1053000 bytes, just over the 1048576 of a megabyte, and each is below the
    // 4000 bytes a room may list.
    for (std::size_t i = 0; i < kRooms; ++i) {
        request.name = "Room " + std::to_string(i);
        raw_peers[i]->Send(EncodeCreateRoom(request));
    }
    ASSERT_TRUE(PumpUntil([&] { return server->RoomCount() == kRooms; }));

    // Olga connects when the 270 rooms exist, so she needs the whole list and cannot build it up
    // from small changes.
    TestClient& olga = Connected("Olga");
    ASSERT_TRUE(PumpUntil([&] { return olga->RoomList().size() == kRooms; }));
    // Checks the last room because a list cut short would show there, and the full length because
    // a property must not be split between pages.
    EXPECT_EQ(std::get<std::string>(olga->RoomList().back().properties.at(0).second).size(), 3900u);
    EXPECT_EQ(server->Stats().dropped_outgoing, 0u);
    TestClient& ivan = InRoom("Ivan", "Room 7");
    EXPECT_EQ(ivan->Members().size(), 2u);
}

// Only properties named in lobby_keys go into the room list, so only they count against the limit.
// The banner of 2000 bytes is over 1024 and is refused twice with one warning.
TEST_F(Hostile, A_room_listing_more_than_its_share_of_the_room_list_is_refused)
{
    config.max_listed_property_bytes = 1024;
    LogCapture log;
    StartServer();
    TestClient& ivan = Connected("Ivan");
    RawPeer& raw = RawInLobby();
    const std::string big(2000, 'b');
    NetCreateRoom request;
    request.properties = {{"banner", big}, {"notes", big}};
    request.lobby_keys = {"banner"};
    for (const char* name : {"Big", "Bigger"}) {
        request.name = name;
        raw.Send(EncodeCreateRoom(request));
    }
    ASSERT_TRUE(PumpUntil([&] { return raw.CountKind(NetKind::CreateFailed) == 2; }));
    EXPECT_EQ(server->Stats().refused_listed_properties, 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "bytes of properties"), 1);
    EXPECT_EQ(server->RoomCount(), 0u);

    NetRoomOptions options;
    // The listed banner has 900 bytes and fits. The notes of 2000 bytes would take the sum to
    // 2900, so the room can be created only if unlisted properties are left out of the count.
    options.properties = {{"banner", std::string(900, 'b')}, {"notes", big}};
    options.lobby_keys = {"banner"};
    ASSERT_TRUE(ivan->CreateRoom("Fair", options));
    ASSERT_TRUE(PumpUntil([&] { return ivan->InRoom(); })) << "unlisted properties do not count";
}

TEST_F(Hostile, A_silent_member_is_timed_out_on_the_configured_time)
{
    config.peer_timeout_ms = 4000;
    StartServer();
    TestClient& olga = InRoom("Olga", "Hub");
    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga->Members().size() == 2; }));
    raw.GoSilent();
    // Three of the four seconds pass in which the member must still be there. The wait after this
    // adds at most two, so the timeout has to come before the fifth second.
    PumpFor(std::chrono::milliseconds(3000));
    EXPECT_FALSE(olga.heard.Has("left:raw")) << "not before its time";
    ASSERT_TRUE(PumpUntil([&] { return olga.heard.Has("left:raw"); }, std::chrono::milliseconds(2000)))
        << "within a second of the time";
    EXPECT_EQ(server->Stats().peer_timeouts, 1u);
    EXPECT_TRUE(olga->InRoom());
}

TEST_F(Hostile, A_hello_the_server_cannot_read_is_refused_at_once_with_the_reason)
{
    // A minute is far longer than the test runs, so a refusal below comes from reading the hello
    // and not from waiting for one.
    config.hello_timeout_ms = 60000;
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    auto trailing = EncodeHello({kNetProtocolVersion, kVersion, "tail", ""});
    // The hello before this byte is complete and correct. It must be refused all the same, because
    // a message has to end where its last field ends.
    trailing.push_back(0);
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> hello;
        const char* reason;
    };
    // The bad hellos break different rules: a length limit, the encoding (the byte 0xFF never
    // occurs in UTF-8), the end of the message, and a field cut off in the middle. The reason is
    // the part of the refusal's text that must name the field or the rule.
    const std::vector<Case> cases = {
        {"a nickname over 255 bytes", EncodeHello({kNetProtocolVersion, kVersion, std::string(300, 'n'), ""}),
         "the nickname"},
        {"a nickname that is not UTF-8", EncodeHello({kNetProtocolVersion, kVersion, "bad\xFF", ""}), "the nickname"},
        {"a trailing byte", trailing, "after its end"},
        {"a cut hello", {static_cast<std::uint8_t>(NetKind::Hello), 2}, "protocol version"},
    };
    for (const auto& c : cases) {
        raw_peers.push_back(std::make_unique<RawPeer>(server->Port()));
        RawPeer& raw = *raw_peers.back();
        ASSERT_TRUE(PumpUntil([&] { return raw.Connected(); })) << c.what;
        raw.Send(c.hello);
        ASSERT_TRUE(PumpUntil([&] { return raw.Disconnected(); }, std::chrono::seconds(2))) << c.what;
        ASSERT_TRUE(raw.ReceivedKind(NetKind::Refused)) << c.what;
        NetReader reader(std::span<const std::uint8_t>(raw.Received().back()).subspan(1));
        NetRefused refused;
        ASSERT_TRUE(DecodeRefused(reader, refused)) << c.what;
        EXPECT_EQ(refused.cause, NetDisconnectCause::ProtocolError) << c.what;
        EXPECT_NE(refused.text.find(c.reason), std::string::npos) << c.what << ": " << refused.text;
    }
    // Each case counts once as a bad hello and none as a timeout, so the two causes stay apart in
    // the statistics.
    EXPECT_EQ(server->Stats().refused_bad_hello, cases.size());
    EXPECT_EQ(server->Stats().hello_timeouts, 0u);
    EXPECT_TRUE(ivan->InRoom());
}

} // namespace
} // namespace engine::net_test

namespace engine::net_test {
namespace {

// The client against a server that sends what no sound one would.
class HostileServer : public ::testing::Test
{
protected:
    void SetUp() override { enet_initialize(); }
    void TearDown() override
    {
        // Both ends use ENet, so they are destroyed before it is shut down.
        client.reset();
        fake.reset();
        enet_deinitialize();
    }

    bool Pump(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before anything is serviced, so a state already reached returns
        // at once. A condition may also service the client itself, as the flood test does to
        // measure a single call.
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            fake->Service();
            (*client)->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The client in a room of four with one other member, as the fake server tells it.
    void Join(NetSettings settings = {})
    {
        client = std::make_unique<TestClient>(std::move(settings));
        ASSERT_TRUE((*client)->ConnectToAddress(fake->Address(), kVersion, "Ivan"));
        // The fake server answers nothing by itself. Each step of the handshake waits for the one
        // before, so the client gets the welcome only after its hello.
        ASSERT_TRUE(Pump([&] { return fake->ReceivedKind(NetKind::Hello); }));
        fake->Send(EncodeWelcome({"Ivan", false}));
        ASSERT_TRUE(Pump([&] { return (*client)->InLobby(); }));
        ASSERT_TRUE((*client)->JoinRoom("Hub"));
        NetRoomJoined joined;
        joined.room = {"Hub", 2, 4, true, true, {}};
        // The client is member 1 and Olga, member 2, is the master. Tests rely on this: a switch
        // of the master to 1 is then a change they can see.
        joined.local_member = 1;
        joined.master_member = 2;
        joined.members = {{2, "Olga"}, {1, "Ivan"}};
        fake->Send(EncodeRoomJoined(joined));
        ASSERT_TRUE(Pump([&] { return (*client)->InRoom(); }));
    }

    std::unique_ptr<FakeServer> fake = std::make_unique<FakeServer>();
    std::unique_ptr<TestClient> client;
};

// The fake server announces 10000 new members, numbered from 3, to a client whose room has two
// free places. The client must keep its member list within the room's size and spread the work
// over several calls of Service.
TEST_F(HostileServer, Members_beyond_the_rooms_size_are_refused_and_a_flood_is_handled_a_budget_at_a_time)
{
    NetSettings settings;
    settings.max_messages_per_service = 1000;
    Join(settings);
    constexpr int kBatches = 20;
    constexpr int kPerBatch = 500;
    int number = 3;
    for (int b = 0; b < kBatches; ++b) {
        std::vector<std::uint8_t> batch;
        for (int i = 0; i < kPerBatch; ++i, ++number) {
            AppendToBatch(batch, EncodeMember(NetKind::MemberEntered, {number, "Ghost"}));
        }
        fake->Send(batch);
    }
    // A reference, so the later reads show the current counts and not those of this moment.
    const auto& stats = (*client)->Stats();
    const std::uint64_t before = stats.received;
    std::uint64_t most_in_one_call = 0;
    // The call of Service inside the condition is the one measured. Pump services the client as
    // well between the checks, and what those calls take is not measured but does count towards
    // the 10000.
    ASSERT_TRUE(Pump([&] {
        const std::uint64_t last = stats.received;
        (*client)->Service();
        most_in_one_call = std::max(most_in_one_call, stats.received - last);
        return stats.received - before == std::uint64_t{kBatches * kPerBatch};
    }));
    // A batch is handled to its end once it is begun, so a call may pass the budget of 1000 by up
    // to one batch of 500.
    EXPECT_LE(most_in_one_call, 1000u + kPerBatch) << "the budget and at most one packet past it";
    EXPECT_EQ((*client)->Members().size(), 4u);
    // Members 3 and 4 fill the room, and the other 9998 are dropped without ending the connection.
    EXPECT_EQ(stats.dropped_over_room_size, std::uint64_t{kBatches * kPerBatch - 2});
    EXPECT_TRUE((*client)->InRoom());
}

TEST_F(HostileServer, An_oversized_or_unreadable_reliable_message_is_a_lost_connection_with_its_cause)
{
    std::vector<std::uint8_t> unknown_in_batch;
    AppendToBatch(unknown_in_batch, EncodeId(NetKind::MemberLeft, 2));
    // The entry before this byte is sound. The byte announces three more bytes that do not follow,
    // so the batch turns out to be broken only after its first entry.
    unknown_in_batch.push_back(3); // a length running past the end
    // Six members in a room that says it holds four. The message decodes well, so it is its
    // content that the client must reject.
    NetRoomJoined crowded;
    crowded.room = {"Hub", 6, 4, true, true, {}};
    crowded.local_member = 1;
    crowded.master_member = 1;
    crowded.members = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}};
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> message;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"two megabytes", std::vector<std::uint8_t>(2u << 20, static_cast<std::uint8_t>(NetKind::RelayRpc)),
         "a message of 2097152 bytes"},
        {"a relayed message that does not decode",
         {static_cast<std::uint8_t>(NetKind::RelayRpc), 2, 0, 0xFF},
         "an unreadable message of kind 75"},
        {"an unknown kind", {200, 1, 2}, "a message of unknown kind 200"},
        {"a broken batch", unknown_in_batch, "an unreadable batch"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Join();
        fake->Send(c.message, NetChannel::Stream);
        // Follows the bad message as a marker. When the master has become 1 the client has already
        // dealt with the bad message, so being still in the room means that it was dropped.
        fake->Send(EncodeId(NetKind::MasterSwitched, 1), NetChannel::Stream);
        ASSERT_TRUE(Pump([&] { return (*client)->MasterMember() == 1; })) << c.what;
        EXPECT_TRUE((*client)->InRoom()) << c.what << ": on the stream channel it is only dropped";
        // The same bytes again, now on the default channel, which is reliable. A message lost
        // there would leave the client's state wrong for good, so the connection is given up.
        fake->Send(c.message);
        ASSERT_TRUE(Pump([&] { return !(*client)->InRoom(); })) << c.what;
        EXPECT_EQ((*client)->LastDisconnectCause(), NetDisconnectCause::ProtocolError) << c.what;
        EXPECT_EQ(client->heard.disconnects, std::vector<NetDisconnectCause>{NetDisconnectCause::ProtocolError})
            << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning, "lost the connection"), 1) << c.what;
        // The first count shows that the loss was logged once, and this one that the same line
        // names the cause.
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("lost the connection to the room service: ") + c.logged), 1)
            << c.what;
        client.reset();
        // The next round needs a new server as well as a new client. Join waits until a hello has
        // been received, and the old fake server already has one.
        fake = std::make_unique<FakeServer>();
    }

    // A room of four that claims six members.
    client = std::make_unique<TestClient>();
    // The handshake is written out here because Join would send a sound answer to the join. The
    // steps are the same up to that answer.
    ASSERT_TRUE((*client)->ConnectToAddress(fake->Address(), kVersion, "Ivan"));
    ASSERT_TRUE(Pump([&] { return fake->ReceivedKind(NetKind::Hello); }));
    fake->Send(EncodeWelcome({"Ivan", false}));
    ASSERT_TRUE(Pump([&] { return (*client)->InLobby(); }));
    ASSERT_TRUE((*client)->JoinRoom("Hub"));
    fake->Send(EncodeRoomJoined(crowded));
    ASSERT_TRUE(Pump([&] { return !client->heard.disconnects.empty(); }));
    EXPECT_EQ(client->heard.disconnects[0], NetDisconnectCause::ProtocolError);
    // The client must reject the room before it reports having joined, so the game never sees a
    // room with too many members.
    EXPECT_FALSE(client->heard.Has("joined"));
}

} // namespace
} // namespace engine::net_test
