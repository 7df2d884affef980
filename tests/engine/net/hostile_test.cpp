// The room service under clients that stay inside the protocol but try to use it up: each scenario is a
// misbehaving client against the real server, beside well-behaved members who must keep being served, and each
// misbehaviour is refused, counted and logged once.
#include "net_test_support.hpp"

#include "engine/core/log.hpp"

namespace engine::net_test {
namespace {

using Hostile = RoomServiceTest;

constexpr int kHubView = 7;

TEST_F(Hostile, A_late_joiner_gets_the_rooms_objects_in_a_few_large_packets)
{
    StartServer();
    TestClient& ivan = InRoom("Ivan", "Hub");
    constexpr std::size_t kObjects = 600;
    for (std::size_t i = 0; i < kObjects; ++i) {
        ASSERT_NE(ivan->Instantiate("Crate", {}, {}), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return server->Stats().messages_accepted == kObjects; }));

    RawPeer& raw = RawMember("Hub");
    ASSERT_TRUE(PumpUntil([&] { return raw.CountKind(NetKind::RelayInstantiate) == kObjects; }));
    EXPECT_LE(raw.Packets(), 8u) << "the welcome, the room list, the join and a batch or two";
    TestClient& olga = InRoom("Olga", "Hub");
    ASSERT_TRUE(PumpUntil([&] { return olga.heard.instantiated.size() == kObjects; }));
    EXPECT_EQ(olga.heard.instantiated.front().view_id, ivan->LocalMember() * kNetViewIdsPerMember + 1);
}

} // namespace
} // namespace engine::net_test
