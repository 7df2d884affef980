/*
 * Runs a room server, real clients and hand-driven ENet peers inside one test process, all moved
 * forward by polling. The fixture owns them, and each PumpOnce services the server first, then the
 * clients, then the raw peers, so a send, a reply and a callback may need several rounds; tests
 * therefore wait with PumpUntil on a condition. A test adjusts the config, calls StartServer, and
 * then adds clients or raw peers, which need the server's port. FakeServer stands apart: the
 * fixture does not poll it, so whoever creates one must call its Service.
 */
#pragma once
// A room server on a free loopback port inside the test, clients that record what they hear, and a raw peer
// that speaks the wire protocol by hand (to play a hostile or broken client).

#include "engine/net/protocol.hpp"
#include "engine/net/room_client.hpp"
#include "engine/net/server/room_server.hpp"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine::net_test {

inline constexpr const char* kVersion = "Test_V1";

// Everything a client heard, in order.
struct Recorder
{
    // The part after the colon is the member's nickname, not its number. Failures, disconnects,
    // messages and objects go to the lists below instead, so the order between those and these
    // events is not kept.
    std::vector<std::string> events; // "connected", "lobby", "joined", "entered:<n>", "left:<n>", "master:<n>", ...
    std::vector<NetMessage> messages;
    std::vector<NetInstantiation> instantiated;
    std::vector<int> destroyed;
    std::vector<NetErrorCode> join_failures;
    std::vector<NetErrorCode> create_failures;
    std::vector<NetDisconnectCause> disconnects;

    // Compares the whole string: after "entered:Bob", Has("entered:Bob") is true but
    // Has("entered") is false.
    bool Has(const std::string& event) const
    {
        for (const auto& e : events) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
};

struct TestClient
{
    std::unique_ptr<RoomClient> client;
    Recorder heard;

    // The callbacks capture this, so a TestClient must stay at the address where it was built.
    // Moving one would leave its lambdas writing to the old object, which is why the fixture holds
    // each behind a unique_ptr.
    explicit TestClient(NetSettings settings = {}) : client(std::make_unique<RoomClient>(std::move(settings)))
    {
        auto& c = client->callbacks;
        c.on_connected = [this] { heard.events.push_back("connected"); };
        c.on_lobby_joined = [this] { heard.events.push_back("lobby"); };
        c.on_room_list_updated = [this] { heard.events.push_back("list"); };
        c.on_room_joined = [this] { heard.events.push_back("joined"); };
        c.on_left_room = [this] { heard.events.push_back("left_room"); };
        c.on_join_failed = [this](NetErrorCode code, const std::string&) { heard.join_failures.push_back(code); };
        c.on_create_failed = [this](NetErrorCode code, const std::string&) { heard.create_failures.push_back(code); };
        c.on_member_entered = [this](const NetMemberInfo& m) { heard.events.push_back("entered:" + m.nickname); };
        c.on_member_left = [this](const NetMemberInfo& m) { heard.events.push_back("left:" + m.nickname); };
        c.on_master_switched = [this](const NetMemberInfo& m) { heard.events.push_back("master:" + m.nickname); };
        c.on_disconnected = [this](NetDisconnectCause cause) { heard.disconnects.push_back(cause); };
        c.on_message = [this](const NetMessage& m) { heard.messages.push_back(m); };
        c.on_instantiate = [this](const NetInstantiation& o) { heard.instantiated.push_back(o); };
        c.on_destroy = [this](int view_id, const NetMessageInfo&) { heard.destroyed.push_back(view_id); };
    }

    // Lets a test write c->InLobby() for the RoomClient and c.heard for what it recorded.
    RoomClient* operator->() const { return client.get(); }
};

// A hand-driven ENet peer for input no real client would send.
class RawPeer
{
public:
    // from: the loopback address to send from (127.0.0.2 plays another machine).
    explicit RawPeer(std::uint16_t port, std::uint32_t connect_data = kNetConnectMagic, const char* from = nullptr)
    {
        // The port stays zero, so the system picks a free one even when the address to send from
        // is fixed.
        ENetAddress local{};
        if (from != nullptr) {
            enet_address_set_host_ip(&local, from);
        }
        // Room for one outgoing connection; the two zeros leave bandwidth unlimited in both
        // directions.
        host_ = enet_host_create(from != nullptr ? &local : nullptr, 1, kNetChannelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, kNetChannelCount, connect_data);
    }
    ~RawPeer()
    {
        if (host_ != nullptr) {
            // Destroying the host also frees its peer, and ENet does not tell the other side. The
            // server notices only by timeout, not by a disconnect event.
            enet_host_destroy(host_);
        }
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Sends and receives; keeps every received packet.
    void Service()
    {
        // ENet reads the socket and sends its acknowledgements and pings from within
        // enet_host_service. Skipping that call is enough to make this peer look dead while its
        // socket stays open.
        if (silent_) {
            return;
        }
        ENetEvent event;
        // A timeout of zero never blocks; the loop drains what has already arrived and returns, so
        // one thread can serve all parties in turn.
        while (enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected_ = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                // ENet also reports a disconnect when a connection attempt fails, so a peer that
                // never got in ends with Connected() false and Disconnected() true.
                connected_ = false;
                disconnected_ = true;
                disconnect_data_ = event.data;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++packets_;
                const std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
                std::vector<std::span<const std::uint8_t>> batched;
                // The first byte is the message kind, so decoding begins at the second. An empty
                // packet has no byte to skip, and subspan(1) on it would be undefined.
                NetReader reader(bytes.empty() ? bytes : bytes.subspan(1));
                // A batch is unpacked so that tests can look for a message without caring how it
                // was packed: one holding three messages adds 3 to received_ but 1 to packets_. If
                // decoding fails, the packet is kept whole, still under its Batch kind.
                if (!bytes.empty() && bytes[0] == static_cast<std::uint8_t>(NetKind::Batch) &&
                    DecodeBatch(reader, batched, bytes.size())) {
                    for (const auto& message : batched) {
                        received_.emplace_back(message.begin(), message.end());
                    }
                } else {
                    received_.emplace_back(bytes.begin(), bytes.end());
                }
                // A received packet belongs to the receiver. The spans above only view its memory,
                // so the bytes must be copied into received_ before this.
                enet_packet_destroy(event.packet);
            }
        }
    }

    // Sends the bytes exactly as given, with no check of kind or length. Only the Reliable channel
    // gets the reliable flag; on another channel the packet may be lost.
    void Send(const std::vector<std::uint8_t>& bytes, NetChannel channel = NetChannel::Reliable)
    {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet);
        // Puts the packet on the wire now instead of at the next Service() call.
        enet_host_flush(host_);
    }

    // Stops answering anything, as a crashed or unplugged client would.
    void GoSilent() { silent_ = true; }

    bool Connected() const { return connected_; }
    bool Disconnected() const { return disconnected_; }
    std::uint32_t DisconnectData() const { return disconnect_data_; }
    // The messages received, a batch's one by one.
    const std::vector<std::vector<std::uint8_t>>& Received() const { return received_; }
    // The packets received (a batch counts once).
    std::size_t Packets() const { return packets_; }
    // Counts messages after unpacking, so two of one kind inside a single batch count as 2.
    std::size_t CountKind(NetKind kind) const
    {
        return static_cast<std::size_t>(std::count_if(received_.begin(), received_.end(), [kind](const auto& m) {
            return !m.empty() && m[0] == static_cast<std::uint8_t>(kind);
        }));
    }
    bool ReceivedKind(NetKind kind) const
    {
        for (const auto& packet : received_) {
            if (!packet.empty() && packet[0] == static_cast<std::uint8_t>(kind)) {
                return true;
            }
        }
        return false;
    }
    // The member number this peer was given by the last RoomJoined.
    int Member() const
    {
        // Zero means no RoomJoined has been decoded yet, and RawMember waits on exactly that.
        // Later messages overwrite earlier ones, so after a second join the newer number is
        // returned.
        int member = 0;
        for (const auto& packet : received_) {
            if (!packet.empty() && packet[0] == static_cast<std::uint8_t>(NetKind::RoomJoined)) {
                NetReader reader(std::span<const std::uint8_t>(packet).subspan(1));
                NetRoomJoined joined;
                if (DecodeRoomJoined(reader, joined)) {
                    member = joined.local_member;
                }
            }
        }
        return member;
    }

private:
    ENetHost* host_ = nullptr;
    // Owned by host_ and freed with it; it must not be used after the host is destroyed.
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    bool silent_ = false;
    std::uint32_t disconnect_data_ = 0;
    std::size_t packets_ = 0;
    std::vector<std::vector<std::uint8_t>> received_;
};

// A hand-driven ENet host on a free loopback port, playing a room server that sends what no sound one would.
class FakeServer
{
public:
    // Port zero asks the system for a free port. ENet stores the port it really got in
    // host_->address, which is where Address() reads it.
    FakeServer()
    {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        host_ = enet_host_create(&address, 4, kNetChannelCount, 0, 0);
        // 32 << 20 is 33,554,432 bytes (32 MiB), the largest packet this host will send or accept.
        host_->maximumPacketSize = 32u << 20;
    }
    ~FakeServer() { enet_host_destroy(host_); }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(host_->address.port); }

    // Has to be called by the test itself, for example inside the condition given to PumpUntil.
    // The peer that connected last becomes the target of Send.
    void Service()
    {
        ENetEvent event;
        while (enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                peer_ = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                peer_ = nullptr;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // Kept as it arrived: unlike RawPeer, a batch is not split here, so ReceivedKind
                // sees only the packet's outer kind.
                received_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
        }
    }

    // Needs a connected client: peer_ is null before the connect event and again after a
    // disconnect, so check Connected() first.
    void Send(const std::vector<std::uint8_t>& bytes, NetChannel channel = NetChannel::Reliable)
    {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                                channel == NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet);
        enet_host_flush(host_);
    }

    bool Connected() const { return peer_ != nullptr; }
    bool ReceivedKind(NetKind kind) const
    {
        return std::any_of(received_.begin(), received_.end(),
                           [kind](const auto& m) { return !m.empty() && m[0] == static_cast<std::uint8_t>(kind); });
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::vector<std::vector<std::uint8_t>> received_;
};

// Owns the server and everything that connects to it. Clients and raw peers are held by pointer,
// so references returned by the helpers stay valid when the vectors grow.
class RoomServiceTest : public ::testing::Test
{
protected:
    // Tests that need other limits change config before StartServer().
    RoomServerConfig config = [] {
        RoomServerConfig c;
        // Any free port, so tests running side by side do not collide; Address() asks the server
        // which one it got.
        c.port = 0;
        c.game_version = kVersion;
        c.room_list_interval_ms = 0;
        // Tests run many clients through few rooms quickly; the tests of these limits set them low.
        c.joins_per_second = 100;
        c.max_connections_per_address = 0;
        return c;
    }();
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::unique_ptr<RawPeer>> raw_peers;

    // ENet must be initialised before the first host is created, so a derived fixture calls this
    // before its own setup.
    void SetUp() override { enet_initialize(); }

    void TearDown() override
    {
        // The clients and raw peers close their hosts first, then the server goes, and ENet is
        // shut down last, once none of them needs it.
        clients.clear();
        raw_peers.clear();
        server.reset();
        enet_deinitialize();
    }

    void StartServer()
    {
        server = std::make_unique<RoomServer>(config);
        std::string error;
        // A failed ASSERT leaves only this function; the calling test carries on unless it checks
        // for the failure itself.
        ASSERT_TRUE(server->Start(error)) << error;
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(server->Port()); }

    // Polls the server, every client and raw peer until the condition holds or a few seconds pass.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            PumpOnce();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Polls for a while without a condition: to let something that must not arrive have its chance.
    void PumpFor(std::chrono::milliseconds duration)
    {
        // The condition never holds, so this takes the full duration every time; keep it short.
        PumpUntil([] { return false; }, duration);
    }

    void PumpOnce()
    {
        // Without a server the round still runs, so a test can drop it and watch how the clients
        // react.
        if (server) {
            server->Service(0);
        }
        for (auto& c : clients) {
            c->client->Service();
        }
        for (auto& p : raw_peers) {
            p->Service();
        }
    }

    // Returns as soon as the attempt has begun; the client is not in the lobby yet. StartServer
    // must have run, since Address() reads the server's port.
    TestClient& AddClient(const std::string& nickname, const std::string& version = kVersion, NetSettings settings = {})
    {
        clients.push_back(std::make_unique<TestClient>(std::move(settings)));
        TestClient& c = *clients.back();
        EXPECT_TRUE(c->ConnectToAddress(Address(), version, nickname));
        return c;
    }

    // A client in the lobby.
    TestClient& Connected(const std::string& nickname, NetSettings settings = {})
    {
        TestClient& c = AddClient(nickname, kVersion, std::move(settings));
        EXPECT_TRUE(PumpUntil([&] { return c->InLobby(); })) << nickname << " did not reach the lobby";
        return c;
    }

    TestClient& InRoom(const std::string& nickname, const std::string& room, NetSettings settings = {})
    {
        TestClient& c = Connected(nickname, std::move(settings));
        // Asks the server directly rather than the client's room list, which may lag behind. The
        // first to name a room creates it and later ones join it.
        if (server->RoomCount() == 0 || !HasRoom(room)) {
            EXPECT_TRUE(c->CreateRoom(room, {}));
        } else {
            EXPECT_TRUE(c->JoinRoom(room));
        }
        EXPECT_TRUE(PumpUntil([&] { return c->InRoom(); })) << nickname << " did not get into " << room;
        // Wait until everybody already there knows the newcomer.
        EXPECT_TRUE(PumpUntil([&] {
            for (auto& other : clients) {
                if (other->client->InRoom() && other->client->CurrentRoom().name == room &&
                    other->client->FindMember(c->LocalMember()) == nullptr) {
                    return false;
                }
            }
            return true;
        }));
        return c;
    }

    bool HasRoom(const std::string& name) const
    {
        for (const auto& room : server->Rooms()) {
            if (room.name == name) {
                return true;
            }
        }
        return false;
    }

    // A raw peer that has introduced itself and is in the lobby.
    RawPeer& RawInLobby()
    {
        raw_peers.push_back(std::make_unique<RawPeer>(server->Port()));
        RawPeer& raw = *raw_peers.back();
        EXPECT_TRUE(PumpUntil([&] { return raw.Connected(); }));
        // The hello may go out only once the connection stands, and the Welcome answer marks
        // arrival in the lobby. Each raw peer uses the nickname "raw", so tell several apart by
        // Member().
        raw.Send(EncodeHello({kNetProtocolVersion, kVersion, "raw", ""}));
        EXPECT_TRUE(PumpUntil([&] { return raw.ReceivedKind(NetKind::Welcome); }));
        return raw;
    }

    // A raw peer that has introduced itself and joined the room.
    RawPeer& RawMember(const std::string& room)
    {
        RawPeer& raw = RawInLobby();
        raw.Send(EncodeText(NetKind::JoinRoom, room));
        // The server's RoomJoined carries a nonzero member number. If the join is refused, the
        // wait runs out and the expectation fails.
        EXPECT_TRUE(PumpUntil([&] { return raw.Member() != 0; }));
        return raw;
    }
};

} // namespace engine::net_test
