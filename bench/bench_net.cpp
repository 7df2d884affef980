// The room service under a full room: 32 members, each streaming its man at 20 updates per second.
//
// One program, one thread: the server, the 32 clients and, for comparison, a bare ENet echo host with 32 bare
// ENet clients carrying the same traffic (every packet echoed to the 31 others), all polled in one loop. The
// latencies therefore include the loop's own turn around 33 hosts, equally for both; what the relay adds is
// the difference. Server CPU is the thread CPU time of the server's Service() calls that received or sent
// anything (a real server waits in Service(10) instead of polling idle).
//
// Counters:
//   relay_p50_us, relay_p99_us  sender's stream write to a receiver's read, through the room server
//   echo_p50_us, echo_p99_us    the same through the bare echo host
//   ratio                       relay_p99_us / echo_p99_us
//   added_p99_us                relay_p99_us - echo_p99_us (aim: under 200)
//   server_ns_per_message       server CPU per forwarded copy (the 31 copies of one update count as 31)
//   server_ns_per_update        server CPU per incoming stream update
//   echo_ns_per_message         the bare echo host's CPU per forwarded copy
//   rooms_per_core              the full rooms carried over the share of a core the server used (aim: 50 or more)
//   server_core_share           the server's CPU time over the measured time
//
// The arguments: the server's stream_batch_ms (0, the default, forwards every update at once; above 0 the server
// gathers updates for that long), and load_rooms, the number of other full rooms the server carries meanwhile.
// With load_rooms 0 everything runs in one loop as described above, at the default settings. With load rooms
// (their members are bare ENet hosts that stream the same updates and never read), the server runs in a thread
// of its own in Service(1), the load in another, and the measured room's clients in the main thread; the echo
// host then runs in a thread of its own too, and server CPU is all of the server thread's. The server then
// takes max_peers 4095: the default 1024 connections hold 32 full rooms.

#include "engine/core/log.hpp"
#include "engine/net/room_client.hpp"
#include "engine/net/server/room_server.hpp"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <span>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMembers = 32;
constexpr int kRate = 20;
constexpr auto kMeasure = std::chrono::seconds(3);
constexpr auto kSetupLimit = std::chrono::seconds(15);
constexpr const char* kVersion = "Bench_V1";

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::int64_t ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

// A man's observed state as the game writes it, plus the send time in two ints.
void WriteManState(engine::NetStream& stream, std::int64_t sent_ns)
{
    stream.Write(static_cast<std::int32_t>(sent_ns & 0xFFFFFFFF));
    stream.Write(static_cast<std::int32_t>(sent_ns >> 32));
    stream.Write(engine::NetVector3{101.5f, 12.25f, -340.75f}); // position
    stream.Write(engine::NetVector3{0.0f, 271.0f, 0.0f});       // rotation
    stream.Write(engine::NetVector3{0.0f, 0.0f, 1.0f});         // move axis
    stream.Write(std::int32_t{2});                              // speed level
    stream.Write(false);                                        // accelerate
    stream.Write(engine::NetVector2{3.5f, -12.0f});             // aim angles
    stream.Write(true);                                         // fire pose
    stream.Write(std::int32_t{0});                              // vehicle
    stream.Write(std::int32_t{0});                              // seat
}

// The bytes of one relayed man's stream update, so that the bare echo carries as much.
std::size_t RelayedStreamBytes()
{
    engine::NetStream stream(true);
    WriteManState(stream, NowNs());
    const auto body = engine::EncodeStream({20001, 1000, stream.TakeValues()});
    return engine::EncodeRelay(engine::NetKind::RelayStream, {2, 0}, std::span<const std::uint8_t>(body).subspan(1))
        .size();
}

// Members of the other full rooms of a loaded server: bare ENet hosts that speak the protocol only to get into
// a room and then stream updates of the man's size at the same rate. They never read what the server sends them
// (the system drops it when their sockets fill), so the loop's time goes to the server and the measured room.
class LoadRooms
{
public:
    bool Start(std::uint16_t port, int rooms, const std::function<void()>& pump, Clock::time_point deadline)
    {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        for (int i = 0; i < rooms * kMembers; ++i) {
            Member member;
            member.host = enet_host_create(nullptr, 1, engine::kNetChannelCount, 0, 0);
            if (member.host == nullptr) {
                return false;
            }
            member.peer = enet_host_connect(member.host, &address, engine::kNetChannelCount, engine::kNetConnectMagic);
            members_.push_back(member);
        }
        // Connect, introduce, then the first of each room creates it and the others join.
        for (int step = 0; step < 3; ++step) {
            for (std::size_t i = 0; i < members_.size(); ++i) {
                Member& m = members_[i];
                const std::string room = "Load " + std::to_string(i / kMembers);
                if (step == 1) {
                    Send(m, engine::EncodeHello({engine::kNetProtocolVersion, kVersion, "Load", ""}),
                         engine::NetChannel::Reliable);
                } else if (step == 2 && i % kMembers == 0) {
                    engine::NetCreateRoom request;
                    request.name = room;
                    Send(m, engine::EncodeCreateRoom(request), engine::NetChannel::Reliable);
                } else if (step == 2) {
                    while (!m.in_room && Clock::now() < deadline) {
                        pump();
                        Service();
                        if (members_[i - i % kMembers].in_room) {
                            Send(m, engine::EncodeText(engine::NetKind::JoinRoom, room), engine::NetChannel::Reliable);
                            break;
                        }
                    }
                }
            }
            while (Clock::now() < deadline && !std::all_of(members_.begin(), members_.end(), [step](const Member& m) {
                       return step == 0 ? m.connected : step == 1 ? m.welcomed : m.in_room;
                   })) {
                pump();
                Service();
            }
            if (Clock::now() >= deadline) {
                return false;
            }
        }
        return true;
    }

    ~LoadRooms()
    {
        for (Member& m : members_) {
            enet_host_destroy(m.host);
        }
    }

    void Spread(Clock::time_point start, Clock::duration period)
    {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            members_[i].next = start + period * static_cast<long>(i % 997) / 997;
        }
    }

    // Sends the updates that are due.
    void Stream(Clock::time_point now, Clock::duration period, const std::vector<engine::NetValue>& values)
    {
        for (Member& m : members_) {
            if (now < m.next) {
                continue;
            }
            m.next += period;
            Send(m, engine::EncodeStream({m.member * engine::kNetViewIdsPerMember + 1, ++m.sequence, values}),
                 engine::NetChannel::Stream);
        }
    }

private:
    struct Member
    {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        bool connected = false;
        bool welcomed = false;
        bool in_room = false;
        int member = 0;
        std::uint32_t sequence = 0;
        Clock::time_point next;
    };

    static void Send(Member& m, const std::vector<std::uint8_t>& bytes, engine::NetChannel channel)
    {
        ENetPacket* packet = enet_packet_create(
            bytes.data(), bytes.size(), channel == engine::NetChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(m.peer, static_cast<enet_uint8>(channel), packet);
        enet_host_flush(m.host);
    }

    void Service()
    {
        for (Member& m : members_) {
            ENetEvent event;
            while (enet_host_service(m.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    m.connected = true;
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    Note(m, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }

    static void Note(Member& m, std::span<const std::uint8_t> bytes)
    {
        if (bytes.empty()) {
            return;
        }
        if (bytes[0] == static_cast<std::uint8_t>(engine::NetKind::Batch)) {
            engine::NetReader reader(bytes.subspan(1));
            std::vector<std::span<const std::uint8_t>> messages;
            if (engine::DecodeBatch(reader, messages, 100000)) {
                for (const auto& message : messages) {
                    Note(m, message);
                }
            }
        } else if (bytes[0] == static_cast<std::uint8_t>(engine::NetKind::Welcome)) {
            m.welcomed = true;
        } else if (bytes[0] == static_cast<std::uint8_t>(engine::NetKind::RoomJoined)) {
            engine::NetReader reader(bytes.subspan(1));
            engine::NetRoomJoined joined;
            if (engine::DecodeRoomJoined(reader, joined)) {
                m.member = joined.local_member;
                m.in_room = true;
            }
        }
    }

    std::vector<Member> members_;
};

struct RelayResult
{
    std::vector<double> latencies_us;
    std::uint64_t loops = 0;
    std::int64_t server_cpu_ns = 0;
    std::uint64_t deliveries = 0;
    std::uint64_t updates = 0;
    std::string error;
};

RelayResult RunRelay(int stream_batch_ms, int load_rooms)
{
    RelayResult result;
    engine::RoomServerConfig config;
    config.port = 0;
    config.game_version = kVersion;
    config.stream_batch_ms = stream_batch_ms;
    config.max_connections_per_address = 0; // the members all come from the loopback address
    if (load_rooms > 0) {
        config.max_peers = 4095; // the default 1024 holds 32 full rooms
    }
    engine::RoomServer server(config);
    if (!server.Start(result.error)) {
        return result;
    }
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    std::vector<std::unique_ptr<engine::RoomClient>> clients;
    std::vector<int> views(kMembers, 0);
    std::atomic<bool> measuring = false;
    for (int i = 0; i < kMembers; ++i) {
        auto client = std::make_unique<engine::RoomClient>();
        client->SetStreamRate(kRate);
        engine::RoomClient* c = client.get();
        c->callbacks.on_instantiate = [c, &result, &measuring](const engine::NetInstantiation& object) {
            if (object.is_mine) {
                return;
            }
            c->SetObserver(object.view_id, [&result, &measuring](engine::NetStream& stream,
                                                                 const engine::NetMessageInfo&) {
                std::int32_t low = 0;
                std::int32_t high = 0;
                if (measuring && stream.Read(low) && stream.Read(high)) {
                    const std::int64_t sent = (static_cast<std::int64_t>(high) << 32) | static_cast<std::uint32_t>(low);
                    result.latencies_us.push_back(static_cast<double>(NowNs() - sent) / 1000.0);
                }
            });
        };
        c->ConnectToAddress(address, kVersion, "Member" + std::to_string(i));
        clients.push_back(std::move(client));
    }
    const auto pump = [&] {
        server.Service(0);
        for (auto& c : clients) {
            c->Service();
        }
    };
    const auto setup_deadline = Clock::now() + kSetupLimit;
    const auto wait = [&](const auto& condition) {
        while (!condition()) {
            if (Clock::now() > setup_deadline) {
                return false;
            }
            pump();
        }
        return true;
    };
    if (!wait([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->InLobby(); }); })) {
        result.error = "clients did not reach the lobby";
        return result;
    }
    clients[0]->CreateRoom("Bench", {});
    if (!wait([&] { return clients[0]->InRoom(); })) {
        result.error = "the room was not created";
        return result;
    }
    // Members join spread over one stream period, so that their updates are spread as independent players'
    // are, not sent by all 32 in the same instant.
    const auto period = std::chrono::nanoseconds(1000000000 / kRate);
    const auto join_start = Clock::now();
    for (int i = 1; i < kMembers; ++i) {
        const auto due = join_start + period * i / kMembers;
        while (Clock::now() < due) {
            pump();
        }
        clients[i]->JoinRoom("Bench");
    }
    if (!wait([&] {
            return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->Members().size() == kMembers; });
        })) {
        result.error = "the room did not fill";
        return result;
    }
    for (int i = 0; i < kMembers; ++i) {
        engine::RoomClient* c = clients[i].get();
        views[i] = c->Instantiate("Man_Player", {}, {});
        c->SetObserver(
            views[i], [](engine::NetStream& stream, const engine::NetMessageInfo&) { WriteManState(stream, NowNs()); });
    }
    if (!wait([&] {
            return std::all_of(clients.begin(), clients.end(), [&](auto& c) {
                return std::all_of(views.begin(), views.end(), [&](int v) { return c->FindView(v) != nullptr; });
            });
        })) {
        result.error = "the men were not instantiated everywhere";
        return result;
    }

    LoadRooms load;
    engine::NetStream load_state(true);
    WriteManState(load_state, NowNs());
    const std::vector<engine::NetValue> load_values = load_state.TakeValues();
    if (load_rooms > 0) {
        if (!load.Start(server.Port(), load_rooms, pump, Clock::now() + kSetupLimit * 4)) {
            result.error = "the load rooms did not fill";
            return result;
        }
        load.Spread(Clock::now(), period);
        // Let the load settle before measuring.
        const auto settle = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < settle) {
            load.Stream(Clock::now(), period, load_values);
            pump();
        }
    }

    measuring = true;
    const auto stats_before = server.Stats();
    const auto end = Clock::now() + kMeasure;
    if (load_rooms > 0) {
        // Loaded: the server in a thread of its own waiting in Service() as kolvane-rooms does, the other rooms'
        // members in another, and this thread serving the measured room's 32 clients.
        std::atomic<bool> stop = false;
        std::thread server_thread([&] {
            const std::int64_t cpu = ThreadCpuNs();
            while (!stop) {
                server.Service(1);
            }
            result.server_cpu_ns = ThreadCpuNs() - cpu;
        });
        std::thread load_thread([&] {
            while (!stop) {
                load.Stream(Clock::now(), period, load_values);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        while (Clock::now() < end) {
            ++result.loops;
            for (auto& c : clients) {
                c->Service();
            }
        }
        stop = true;
        server_thread.join();
        load_thread.join();
    }
    while (load_rooms == 0 && Clock::now() < end) {
        ++result.loops;
        const std::uint64_t received = server.Stats().packets_received;
        const std::uint64_t delivered = server.Stats().messages_delivered;
        const std::int64_t cpu = ThreadCpuNs();
        server.Service(0);
        const std::int64_t spent = ThreadCpuNs() - cpu;
        // A call that received nothing and sent nothing was idle polling; a call that sent a batch counts.
        if (server.Stats().packets_received != received || server.Stats().messages_delivered != delivered) {
            result.server_cpu_ns += spent;
        }
        for (auto& c : clients) {
            c->Service();
        }
    }
    measuring = false;
    result.deliveries = server.Stats().messages_delivered - stats_before.messages_delivered;
    result.updates = server.Stats().messages_accepted - stats_before.messages_accepted;
    clients.clear();
    return result;
}

struct EchoResult
{
    std::vector<double> latencies_us;
    std::uint64_t loops = 0;
    std::int64_t echo_cpu_ns = 0;
    std::uint64_t deliveries = 0;
    std::string error;
};

// The same traffic over bare ENet: no protocol, no checks, no rooms.
EchoResult RunRawEcho(bool threaded)
{
    EchoResult result;
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* echo = enet_host_create(&address, kMembers + 4, 2, 0, 0);
    if (echo == nullptr) {
        result.error = "no echo host";
        return result;
    }
    address.port = echo->address.port;
    std::vector<ENetHost*> hosts;
    std::vector<ENetPeer*> to_echo;
    std::vector<ENetPeer*> echo_peers;
    for (int i = 0; i < kMembers; ++i) {
        ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
        hosts.push_back(host);
        to_echo.push_back(enet_host_connect(host, &address, 2, 0));
    }
    int connected = 0;
    std::atomic<bool> measuring = false;
    std::uint64_t echo_received = 0;
    const auto service_echo = [&](enet_uint32 wait_ms = 0) {
        ENetEvent event;
        for (int got = enet_host_service(echo, &event, wait_ms); got > 0; got = enet_host_check_events(echo, &event)) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                echo_peers.push_back(event.peer);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++echo_received;
                ENetPacket* packet = enet_packet_create(event.packet->data, event.packet->dataLength, 0);
                for (ENetPeer* peer : echo_peers) {
                    if (peer != event.peer && enet_peer_send(peer, 1, packet) == 0 && measuring) {
                        ++result.deliveries;
                    }
                }
                if (packet->referenceCount == 0) {
                    enet_packet_destroy(packet);
                }
                enet_packet_destroy(event.packet);
            }
        }
        enet_host_flush(echo);
    };
    // Each client receives, then sends what is due, as RoomClient::Service() does.
    std::vector<Clock::time_point> next(kMembers);
    std::vector<std::uint8_t> payload(RelayedStreamBytes(), 0x5A);
    const auto period = std::chrono::nanoseconds(1000000000 / kRate);
    const auto service_clients = [&] {
        for (int i = 0; i < kMembers; ++i) {
            ENetHost* host = hosts[i];
            ENetEvent event;
            while (enet_host_service(host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    ++connected;
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (measuring && event.packet->dataLength >= 8) {
                        std::int64_t sent = 0;
                        std::memcpy(&sent, event.packet->data, 8);
                        result.latencies_us.push_back(static_cast<double>(NowNs() - sent) / 1000.0);
                    }
                    enet_packet_destroy(event.packet);
                }
            }
            if (measuring && Clock::now() >= next[i]) {
                next[i] += period;
                const std::int64_t sent = NowNs();
                std::memcpy(payload.data(), &sent, 8);
                enet_peer_send(to_echo[i], 1, enet_packet_create(payload.data(), payload.size(), 0));
            }
            enet_host_flush(host);
        }
    };
    const auto setup_deadline = Clock::now() + kSetupLimit;
    while (connected < kMembers || echo_peers.size() < static_cast<std::size_t>(kMembers)) {
        if (Clock::now() > setup_deadline) {
            result.error = "raw clients did not connect";
            break;
        }
        service_echo();
        service_clients();
    }
    if (result.error.empty()) {
        for (int i = 0; i < kMembers; ++i) {
            next[i] = Clock::now() + period * i / kMembers;
        }
        measuring = true;
        const auto end = Clock::now() + kMeasure;
        if (threaded) {
            // The echo host in a thread of its own, as the loaded server runs.
            std::atomic<bool> stop = false;
            std::thread echo_thread([&] {
                const std::int64_t cpu = ThreadCpuNs();
                while (!stop) {
                    service_echo(1);
                }
                result.echo_cpu_ns = ThreadCpuNs() - cpu;
            });
            while (Clock::now() < end) {
                ++result.loops;
                service_clients();
            }
            stop = true;
            echo_thread.join();
        }
        while (!threaded && Clock::now() < end) {
            ++result.loops;
            const std::uint64_t received = echo_received;
            const std::int64_t cpu = ThreadCpuNs();
            service_echo();
            const std::int64_t spent = ThreadCpuNs() - cpu;
            if (echo_received != received) {
                result.echo_cpu_ns += spent;
            }
            service_clients();
        }
        measuring = false;
    }
    for (ENetHost* host : hosts) {
        enet_host_destroy(host);
    }
    enet_host_destroy(echo);
    return result;
}

void BM_FullRoomRelayBesideRawEcho(benchmark::State& state)
{
    engine::Log::stderr_level = engine::LogLevel::Warning;
    for (auto _ : state) {
        const EchoResult echo = RunRawEcho(state.range(1) > 0);
        if (!echo.error.empty()) {
            state.SkipWithError(echo.error.c_str());
            return;
        }
        const int load_rooms = static_cast<int>(state.range(1));
        const RelayResult relay = RunRelay(static_cast<int>(state.range(0)), load_rooms);
        if (!relay.error.empty()) {
            state.SkipWithError(relay.error.c_str());
            return;
        }
        const double relay_p99 = Percentile(relay.latencies_us, 0.99);
        const double echo_p99 = Percentile(echo.latencies_us, 0.99);
        const double seconds = std::chrono::duration<double>(kMeasure).count();
        state.counters["relay_p50_us"] = Percentile(relay.latencies_us, 0.50);
        state.counters["relay_p99_us"] = relay_p99;
        state.counters["echo_p50_us"] = Percentile(echo.latencies_us, 0.50);
        state.counters["echo_p99_us"] = echo_p99;
        state.counters["ratio"] = echo_p99 > 0.0 ? relay_p99 / echo_p99 : 0.0;
        state.counters["added_p99_us"] = relay_p99 - echo_p99;
        state.counters["relayed_per_s"] = static_cast<double>(relay.deliveries) / seconds;
        state.counters["server_ns_per_message"] =
            relay.deliveries > 0 ? static_cast<double>(relay.server_cpu_ns) / static_cast<double>(relay.deliveries)
                                 : 0.0;
        state.counters["server_ns_per_update"] =
            relay.updates > 0 ? static_cast<double>(relay.server_cpu_ns) / static_cast<double>(relay.updates) : 0.0;
        state.counters["echo_ns_per_message"] =
            echo.deliveries > 0 ? static_cast<double>(echo.echo_cpu_ns) / static_cast<double>(echo.deliveries) : 0.0;
        state.counters["relay_loop_us"] = relay.loops > 0 ? seconds * 1e6 / static_cast<double>(relay.loops) : 0.0;
        state.counters["echo_loop_us"] = echo.loops > 0 ? seconds * 1e6 / static_cast<double>(echo.loops) : 0.0;
        // The rooms the server carried, over the share of a core it used for them.
        state.counters["rooms_per_core"] =
            relay.server_cpu_ns > 0 ? (1 + load_rooms) * seconds * 1e9 / static_cast<double>(relay.server_cpu_ns) : 0.0;
        state.counters["server_core_share"] = static_cast<double>(relay.server_cpu_ns) / (seconds * 1e9);
    }
}
// 0: streams forwarded at once (the latency aim); 2 and 10: gathered (the capacity aim).
BENCHMARK(BM_FullRoomRelayBesideRawEcho)
    ->ArgNames({"stream_batch_ms", "load_rooms"})
    ->Args({0, 0})
    ->Args({0, 24})
    ->Args({0, 49})
    ->Args({2, 0})
    ->Args({10, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
