// Connecting, the lobby and rooms: what members of the room service see.
#include "net_test_support.hpp"

#include "engine/core/log.hpp"

namespace engine::net_test {
namespace {

using Rooms = RoomServiceTest;

// Runs a server and several clients together and watches rooms being listed, joined, refused,
// handed over and removed. A request such as CreateRoom returns at once, and its outcome shows up
// while PumpUntil runs, so a test asks, pumps until the expected state is there and then checks
// the rest. Each client keeps its own view of the lobby and the room, and the tests compare these
// views with each other and with the server. Listed looks a room up in one client's list and gives
// null when it is absent; its pointer leads into that list.
const NetRoomInfo* Listed(const RoomClient& client, const std::string& name)
{
    for (const auto& room : client.RoomList()) {
        if (room.name == name) {
            return &room;
        }
    }
    return nullptr;
}

TEST_F(Rooms, A_created_room_is_listed_in_the_lobby_and_can_be_joined_by_name)
{
    StartServer();
    TestClient& ivan = Connected("Ivan");
    TestClient& olga = Connected("Olga");
    EXPECT_TRUE(ivan.heard.Has("connected"));
    EXPECT_TRUE(ivan.heard.Has("lobby"));
    EXPECT_EQ(ivan->ConnectionState(), NetConnectionState::Connected);
    EXPECT_EQ(NetConnectionStateName(ivan->ConnectionState()), "Connected");

    NetRoomOptions options;
    options.properties = {{"v", std::int32_t{5}}, {"secret", std::string("not listed")}};
    options.lobby_keys = {"v"};
    ASSERT_TRUE(ivan->CreateRoom("Alpha", options));
    // Two things are awaited together because they reach different clients: Ivan's own entry into
    // the room and the list update for Olga.
    ASSERT_TRUE(PumpUntil([&] { return ivan->InRoom() && Listed(*olga.client, "Alpha") != nullptr; }));

    // This refers to an entry in Olga's list, so it is read before the next pump, which may change
    // that list.
    const NetRoomInfo& listed = *Listed(*olga.client, "Alpha");
    EXPECT_EQ(listed.member_count, 1);
    EXPECT_EQ(listed.max_members, 32);
    EXPECT_TRUE(listed.open);
    EXPECT_TRUE(listed.visible);
    ASSERT_EQ(listed.properties.size(), 1u) << "only the lobby-listed property shows in the list";
    EXPECT_TRUE(*FindProperty(listed.properties, "v") == NetValue(std::int32_t{5}));

    // Pavel stays in the lobby as an outside observer, since Ivan and Olga are both in the room by
    // the time the count changes.
    TestClient& pavel = Connected("Pavel");
    ASSERT_TRUE(olga->JoinRoom("Alpha"));
    ASSERT_TRUE(PumpUntil([&] { return olga->InRoom() && ivan->Members().size() == 2; }));
    ASSERT_TRUE(PumpUntil([&] {
        // The null check comes first, because the room may be absent from Pavel's list while the
        // pump runs.
        return Listed(*pavel.client, "Alpha") && Listed(*pavel.client, "Alpha")->member_count == 2;
    })) << "the room list is kept up to date";

    EXPECT_EQ(olga->CurrentRoom().name, "Alpha");
    EXPECT_NE(FindProperty(olga->CurrentRoom().properties, "secret"), nullptr) << "members see every property";
    EXPECT_TRUE(ivan.heard.Has("entered:Olga"));
    EXPECT_EQ(ivan->MasterMember(), ivan->LocalMember()) << "the first member is the master";
    EXPECT_TRUE(ivan->IsMasterClient());
    EXPECT_FALSE(olga->IsMasterClient());
    ASSERT_NE(olga->FindMember(ivan->LocalMember()), nullptr);
    EXPECT_EQ(olga->FindMember(ivan->LocalMember())->nickname, "Ivan");
    EXPECT_NE(olga->LocalMember(), ivan->LocalMember());
}

TEST_F(Rooms, A_room_created_without_a_name_gets_one_from_the_server)
{
    StartServer();
    TestClient& ivan = Connected("Ivan");
    ASSERT_TRUE(ivan->CreateRoom("", {}));
    ASSERT_TRUE(PumpUntil([&] { return ivan->InRoom(); }));
    EXPECT_FALSE(ivan->CurrentRoom().name.empty());
    // The server's own name for the room is compared, so a name made up by the client alone would
    // not pass.
    EXPECT_EQ(server->Rooms().at(0).name, ivan->CurrentRoom().name);
}

TEST_F(Rooms, Random_join_lands_only_in_an_open_room_with_space_whose_listed_properties_match)
{
    StartServer();
    struct Made
    {
        std::string name;
        int v;
        int max_members;
        bool open;
    };
    // A search for 6 leaves just Six: Five has another value, SixFull holds one member at most and
    // its owner is that one, and SixClosed is not open.
    const std::vector<Made> made = {
        {"Five", 5, 32, true}, {"Six", 6, 32, true}, {"SixFull", 6, 1, true}, {"SixClosed", 6, 32, false}};
    for (const auto& m : made) {
        // The owners stay in their rooms for the whole test, because a room is removed once its
        // last member leaves.
        TestClient& owner = Connected("Owner" + m.name);
        NetRoomOptions options;
        options.max_members = m.max_members;
        options.open = m.open;
        options.properties = {{"v", std::int32_t{m.v}}};
        options.lobby_keys = {"v"};
        ASSERT_TRUE(owner->CreateRoom(m.name, options));
        ASSERT_TRUE(PumpUntil([&] { return owner->InRoom(); }));
    }
    // Four tries make it unlikely that a random choice among unsuitable rooms hits the right one
    // by luck. The seekers stay, so Six grows to five members, far below its 32.
    for (int attempt = 0; attempt < 4; ++attempt) {
        TestClient& seeker = Connected("Seeker" + std::to_string(attempt));
        ASSERT_TRUE(seeker->JoinRandomRoom({{"v", std::int32_t{6}}}));
        ASSERT_TRUE(PumpUntil([&] { return seeker->InRoom(); }));
        EXPECT_EQ(seeker->CurrentRoom().name, "Six");
    }
    TestClient& nobody = Connected("Nobody");
    ASSERT_TRUE(nobody->JoinRandomRoom({{"v", std::int32_t{7}}}));
    ASSERT_TRUE(PumpUntil([&] { return !nobody.heard.join_failures.empty(); }));
    EXPECT_EQ(nobody.heard.join_failures[0], NetErrorCode::NoMatchFound);
    EXPECT_TRUE(nobody->InLobby()) << "a failed join leaves the client in the lobby";
}

TEST_F(Rooms, Joins_and_creations_that_cannot_succeed_fail_with_their_reason)
{
    StartServer();
    TestClient& ivan = Connected("Ivan");
    NetRoomOptions pair;
    pair.max_members = 2;
    ASSERT_TRUE(ivan->CreateRoom("Pair", pair));
    ASSERT_TRUE(PumpUntil([&] { return ivan->InRoom(); }));
    // Olga keeps the closed room alive, and Pavel then takes the second and last place in Pair.
    // With these two rooms a random join has nowhere to go.
    TestClient& olga = Connected("Olga");
    NetRoomOptions closed;
    closed.open = false;
    ASSERT_TRUE(olga->CreateRoom("Closed", closed));
    ASSERT_TRUE(PumpUntil([&] { return olga->InRoom(); }));
    TestClient& pavel = Connected("Pavel");
    ASSERT_TRUE(pavel->JoinRoom("Pair"));
    ASSERT_TRUE(PumpUntil([&] { return pavel->InRoom(); }));

    struct Case
    {
        const char* what;
        std::function<bool(RoomClient&)> request;
        bool create;
        NetErrorCode expected;
    };
    const std::vector<Case> cases = {
        {"a full room", [](RoomClient& c) { return c.JoinRoom("Pair"); }, false, NetErrorCode::RoomFull},
        {"a closed room", [](RoomClient& c) { return c.JoinRoom("Closed"); }, false, NetErrorCode::RoomClosed},
        {"a missing room", [](RoomClient& c) { return c.JoinRoom("Nowhere"); }, false, NetErrorCode::RoomNotFound},
        {"a random room when every room is full or closed", [](RoomClient& c) { return c.JoinRandomRoom(); }, false,
         NetErrorCode::NoMatchFound},
        {"a name in use", [](RoomClient& c) { return c.CreateRoom("Pair", {}); }, true, NetErrorCode::RoomExists},
    };
    // One client runs through all the cases. That works because each failure puts it back in the
    // lobby, from where it can ask again.
    TestClient& late = Connected("Late");
    for (const auto& c : cases) {
        // Failures pile up over the cases, so the length is noted before the request and the wait
        // is for one more entry.
        const std::size_t before = c.create ? late.heard.create_failures.size() : late.heard.join_failures.size();
        ASSERT_TRUE(c.request(*late.client)) << c.what << ": the request itself is accepted";
        // Nothing has been pumped yet, so the client itself leaves the lobby state as soon as it
        // sends a request.
        EXPECT_FALSE(late->InLobby()) << c.what;
        auto& failures = c.create ? late.heard.create_failures : late.heard.join_failures;
        ASSERT_TRUE(PumpUntil([&] { return failures.size() > before; })) << c.what;
        EXPECT_EQ(failures.back(), c.expected) << c.what;
        EXPECT_TRUE(late->InLobby()) << c.what;
    }
    // The failed attempts have not changed the full room: Ivan and Pavel are still its two
    // members.
    EXPECT_EQ(ivan->Members().size(), 2u);
}

TEST_F(Rooms, A_client_of_another_game_version_is_refused)
{
    StartServer();
    // AddClient is used here because this client is refused and has no connected state to wait
    // for.
    TestClient& old = AddClient("Old", "Test_V0");
    ASSERT_TRUE(PumpUntil([&] { return !old.heard.disconnects.empty(); }));
    EXPECT_EQ(old.heard.disconnects[0], NetDisconnectCause::VersionMismatch);
    EXPECT_FALSE(old.heard.Has("connected"));
    EXPECT_EQ(old->State(), NetClientState::Disconnected);
    EXPECT_EQ(server->Stats().refused_version, 1u);

    TestClient& current = Connected("Current");
    EXPECT_TRUE(current->IsConnectedAndReady()) << "the same version passes the gate";
}

TEST_F(Rooms, When_the_master_leaves_the_earliest_member_left_takes_over_and_an_empty_room_is_removed)
{
    StartServer();
    // The order of joining matters: Ivan becomes the master as the first member, and Olga is next
    // in line before Pavel.
    TestClient& ivan = InRoom("Ivan", "Hub");
    TestClient& olga = InRoom("Olga", "Hub");
    TestClient& pavel = InRoom("Pavel", "Hub");
    ASSERT_TRUE(ivan->IsMasterClient());

    ASSERT_TRUE(ivan->LeaveRoom());
    // The client is out of the room as soon as it asks to leave, before any pump. Its return to
    // the lobby takes longer and is awaited further down.
    EXPECT_FALSE(ivan->InRoom());
    // Olga's new role and the news of it at Pavel arrive separately, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return olga->IsMasterClient() && pavel.heard.Has("master:Olga"); }));
    EXPECT_TRUE(olga.heard.Has("left:Ivan"));
    EXPECT_TRUE(pavel.heard.Has("left:Ivan"));
    EXPECT_TRUE(olga.heard.Has("master:Olga"));
    EXPECT_EQ(pavel->MasterMember(), olga->LocalMember());
    ASSERT_TRUE(PumpUntil([&] { return ivan->InLobby(); }));
    EXPECT_TRUE(ivan.heard.Has("left_room"));

    // A master that drops its connection hands over too.
    olga->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return pavel->IsMasterClient(); }));
    EXPECT_EQ(olga.heard.disconnects.at(0), NetDisconnectCause::ClientRequest);

    ASSERT_TRUE(pavel->LeaveRoom());
    // Ivan is back in the lobby and serves as the witness that the removed room also vanishes from
    // the clients' lists.
    ASSERT_TRUE(PumpUntil([&] { return server->RoomCount() == 0 && ivan->RoomList().empty(); }));
}

TEST_F(Rooms, Nicknames_and_room_names_are_cut_to_twenty_characters)
{
    StartServer();
    // Of the 26 letters the first 20 stay, which drops the last six. They take 40 bytes in UTF-8,
    // so a limit counted in bytes would keep only half as many.
    const std::string long_name = "ОченьДлинноеИмяИгрокаСорок"; // 26 letters
    TestClient& ivan = Connected(long_name);
    ASSERT_TRUE(ivan->CreateRoom("КомнатаСОченьДлиннымИменем", {}));
    ASSERT_TRUE(PumpUntil([&] { return ivan->InRoom(); }));
    // Olga joins by the name the room ended up with, not by the one Ivan asked for.
    TestClient& olga = InRoom("Olga", ivan->CurrentRoom().name);
    EXPECT_EQ(ivan->CurrentRoom().name, "КомнатаСОченьДлинным");
    EXPECT_EQ(olga->FindMember(ivan->LocalMember())->nickname, "ОченьДлинноеИмяИгрок");

    olga->SetNickname("Ольга Петровна Сидорова");
    ASSERT_TRUE(PumpUntil([&] { return ivan->FindMember(olga->LocalMember())->nickname == "Ольга Петровна Сидор"; }));
    // The sender's own copy is cut as well, so both sides show the same nickname.
    EXPECT_EQ(olga->Nickname(), "Ольга Петровна Сидор");
}

TEST_F(Rooms, A_server_shutting_down_tells_its_members)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    // Olga waits in the lobby while Ivan is in a room, so the notice has to reach clients in both
    // places.
    TestClient& olga = Connected("Olga");
    server->Shutdown(0);
    ASSERT_TRUE(PumpUntil([&] { return !ivan.heard.disconnects.empty() && !olga.heard.disconnects.empty(); }));
    EXPECT_EQ(ivan.heard.disconnects[0], NetDisconnectCause::ServerShutdown);
    EXPECT_EQ(olga.heard.disconnects[0], NetDisconnectCause::ServerShutdown);
    EXPECT_FALSE(ivan->InRoom());
}

TEST_F(Rooms, Connecting_twice_or_to_a_bad_address_is_refused_at_once)
{
    StartServer();
    TestClient& ivan = Connected("Ivan");
    EXPECT_FALSE(ivan->ConnectToAddress(Address(), kVersion, "Ivan")) << "already connected";
    // This client is not one of the fixture's TestClients, so the last wait has to call Service on
    // it itself.
    RoomClient other;
    EXPECT_FALSE(other.ConnectToAddress("no port here", kVersion, "x"));
    // The bad address leaves the client in its first state, so the same object can still be used
    // to connect.
    EXPECT_EQ(other.ConnectionState(), NetConnectionState::InitializingApplication);
    // The region is pointed at this test's server, so that connecting by region stays on the local
    // one.
    other.SetRegionAddress(NetRegion::Ru, Address());
    ASSERT_TRUE(other.Connect(NetRegion::Ru, kVersion, "Ru"));
    EXPECT_EQ(other.Region(), NetRegion::Ru);
    ASSERT_TRUE(PumpUntil([&] {
        other.Service();
        return other.InLobby();
    }));
}

} // namespace
} // namespace engine::net_test
