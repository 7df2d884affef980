// Network views in the scene: instantiation by template name, named messages to handlers by name, observed
// streams and destruction, between this process's engine (engine::Net) and another member (a plain client).
#include "net_test_support.hpp"

#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/net/net.hpp"

namespace engine::net_test {
namespace {

// A man as far as the network sees him.
class TestMan : public Component, public NetworkHandler, public NetworkObserved, public NetworkCallbacks
{
    KV_COMPONENT(TestMan, Component)
    KV_NET_METHODS(KV_NET_METHOD(Damage_NET), KV_NET_METHOD(SendStates))

public:
    // -1 means that Awake has not run or found no view beside it, which is distinct from the 0
    // written in the template.
    int woke_with_view = -1;
    std::vector<int> damages;
    Vector3 last_force;
    int damage_from = 0;
    int requester = 0;
    Vector3 position;
    int reads = 0;
    std::vector<std::string> events;

    void Awake() override
    {
        // Recorded here, not later, because the tests must show that the view id is already set
        // when Awake runs.
        const NetworkView* view = GetComponent<NetworkView>();
        woke_with_view = view != nullptr ? view->ViewId() : -1;
    }
    // The sender passes only the damage and the force; the trailing info is filled in on the
    // receiving side and tells who sent it.
    void Damage_NET(int damage, Vector3 force, const NetMessageInfo& info)
    {
        damages.push_back(damage);
        last_force = force;
        damage_from = info.sender;
    }
    void SendStates(NetMember member) { requester = member.number; }
    // One function serves both directions, so values must be read in the order they are written.
    // Only a successful read counts in reads.
    void OnSerializeNetworkView(NetworkStream& stream, const NetMessageInfo&) override
    {
        if (stream.IsWriting()) {
            stream.SendNext(position);
        } else if (stream.ReceiveNext(position)) {
            ++reads;
        }
    }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnMemberLeft(const NetMemberInfo& member) override { events.push_back("left:" + member.nickname); }
};

// Puts two members in one room: the engine's own client, serviced by Loop::Step, and the plain
// client "Other", serviced by PumpOnce. The engine creates the room and so is its master.
class NetworkViews : public RoomServiceTest
{
protected:
    void SetUp() override
    {
        RoomServiceTest::SetUp();
        Loop::Reset();
        Net::Install();
        // SetUp runs for each test but the type is registered once per process, which the static
        // local ensures. The template registry, in contrast, is cleared in TearDown and filled
        // again each time.
        static const bool registered = [] {
            ComponentTypes::Register<TestMan>();
            return true;
        }();
        (void)registered;
        std::string error;
        // The observed field names component id 3, the TestMan, as the one whose state is
        // streamed. The view_id of 0 is a placeholder that instantiation replaces.
        const Json json = Json::parse(R"({"objects": [{"id": 1, "name": "Man", "components": [
            {"type": "NetworkView", "id": 2, "fields": {"view_id": 0, "observed": 3}},
            {"type": "TestMan", "id": 3}]}]})");
        auto man = Template::Parse(json, "TestMan template", &error);
        ASSERT_TRUE(man) << error;
        TemplateRegistry::Register("TestMan", man);

        StartServer();
        // Created before the room is, so that it is there to hear OnJoinedRoom. It has no
        // NetworkView and stands for a component that only listens to the service.
        listener = Object::Create("Listener")->AddComponent<TestMan>();
        Net::Configure({});
        ASSERT_TRUE(Net::Client().ConnectToAddress(Address(), kVersion, "Engine"));
        ASSERT_TRUE(Frames([] { return Net::Client().InLobby(); }));
        ASSERT_TRUE(Net::Client().CreateRoom("Hub", {}));
        ASSERT_TRUE(Frames([] { return Net::Client().InRoom(); }));
        // InRoom pumps without stepping the loop, and the engine's client is not in clients, so
        // its wait does not cover the engine. The Frames call after it lets the engine learn of
        // the second member.
        other = &InRoom("Other", "Hub");
        ASSERT_TRUE(Frames([&] { return Net::Client().Members().size() == 2; }));
    }

    void TearDown() override
    {
        Loop::Reset();
        Net::Reset();
        TemplateRegistry::Clear();
        // Last, because it shuts ENet down, while the engine side is reset before that; this
        // mirrors SetUp, where the base goes first.
        RoomServiceTest::TearDown();
    }

    // Runs frames (the engine services its client in each) until the condition holds or a few seconds pass.
    bool Frames(const std::function<bool()>& condition)
    {
        // Each round pumps the others, steps the engine and then checks. Game time advances 0.02 s
        // per round whatever the real time taken, so ten rounds are 0.2 s of game time.
        return PumpUntil([&] {
            Loop::Step(0.02);
            return condition();
        });
    }

    // Null either when no view has that id or when its object lacks a T, so a test can poll it
    // until the object appears.
    template <class T> static T* Find(int view_id)
    {
        NetworkView* view = Net::FindView(view_id);
        return view != nullptr ? view->GetComponent<T>() : nullptr;
    }

    TestMan* listener = nullptr;
    TestClient* other = nullptr;
};

TEST_F(NetworkViews, An_object_another_member_instantiates_is_built_here_with_its_view_id_before_it_wakes)
{
    // The id is known to the sender at once, while the object here appears only after the message
    // has passed through the server.
    const int view_id = (*other)->Instantiate("TestMan", {1, 2, 3}, {});
    ASSERT_TRUE(Frames([&] { return Find<TestMan>(view_id) != nullptr; }));
    TestMan& man = *Find<TestMan>(view_id);
    EXPECT_EQ(man.woke_with_view, view_id);
    EXPECT_EQ(man.GetTransform().Position(), Vector3(1, 2, 3));
    const NetworkView& view = *man.GetComponent<NetworkView>();
    EXPECT_EQ(view.Owner(), (*other)->LocalMember());
    EXPECT_FALSE(view.IsMine());
    // Exactly one event: TestMan does not handle a member entering, so Other's arrival leaves no
    // trace.
    EXPECT_EQ(listener->events, std::vector<std::string>{"joined"}) << "the service's events reach components";
}

TEST_F(NetworkViews, A_named_message_runs_the_handler_of_that_name_only_with_fitting_arguments)
{
    const int view_id = (*other)->Instantiate("TestMan", {}, {});
    ASSERT_TRUE(Frames([&] { return Find<TestMan>(view_id) != nullptr; }));
    TestMan& man = *Find<TestMan>(view_id);
    // Must exist before the messages go out, or their warnings would be missed.
    LogCapture log;
    // Of the five messages the first and last fit. The second has text where a number belongs, the
    // third lacks the force, and the fourth names a view that does not exist: hence damages 25 and
    // 5, two warnings about arguments and one about the view. The last also marks the end:
    // messages arrive in order, so once 5 is in, the bad ones have been handled and the log can be
    // counted.
    ASSERT_TRUE((*other)->SendToOthers(view_id, "Damage_NET", {std::int32_t{25}, NetVector3{0, 400, 0}}));
    ASSERT_TRUE((*other)->SendToOthers(view_id, "Damage_NET", {std::string("25"), NetVector3{0, 400, 0}}));
    ASSERT_TRUE((*other)->SendToOthers(view_id, "Damage_NET", {std::int32_t{30}}));
    ASSERT_TRUE((*other)->SendToOthers(view_id + 50, "Damage_NET", {std::int32_t{1}, NetVector3{}}));
    ASSERT_TRUE((*other)->SendToOthers(view_id, "Damage_NET", {std::int32_t{5}, NetVector3{}}));
    ASSERT_TRUE(Frames([&] { return man.damages.size() == 2; }));
    EXPECT_EQ(man.damages, (std::vector<int>{25, 5}));
    EXPECT_EQ(man.damage_from, (*other)->LocalMember());
    EXPECT_EQ(log.Count(LogLevel::Warning, "does not carry the arguments"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not here"), 1);
}

TEST_F(NetworkViews, A_locally_instantiated_object_is_mine_streams_its_state_and_sends_its_messages)
{
    Object* object = Net::Instantiate("TestMan", Vector3(5, 0, 5), Quaternion::identity);
    ASSERT_NE(object, nullptr);
    NetworkView& view = *object->GetComponent<NetworkView>();
    TestMan& man = *object->GetComponent<TestMan>();
    EXPECT_TRUE(view.IsMine());
    EXPECT_EQ(man.woke_with_view, view.ViewId());
    ASSERT_TRUE(Frames([&] { return !other->heard.instantiated.empty(); }));
    EXPECT_EQ(other->heard.instantiated[0].template_name, "TestMan");
    EXPECT_EQ(other->heard.instantiated[0].view_id, view.ViewId());

    NetVector3 seen;
    (*other)->SetObserver(view.ViewId(), [&](NetStream& stream, const NetMessageInfo&) { stream.Read(seen); });
    // Changed only after the observer is set, so the awaited value must have come through the
    // stream, not from the instantiation at (5, 0, 5).
    man.position = Vector3(7, 8, 9);
    ASSERT_TRUE(Frames([&] { return seen == NetVector3{7, 8, 9}; }));

    // TestMan has no handler called Hello_NET and needs none: the message goes to the others,
    // where the plain client records it with its arguments. The checks below show which wire type
    // each C++ argument becomes.
    ASSERT_TRUE(view.RPC("Hello_NET", NetTarget::Others, 3, true, 1.5f, "text", Vector3(1, 2, 3)));
    ASSERT_TRUE(Frames([&] { return !other->heard.messages.empty(); }));
    const NetMessage& hello = other->heard.messages[0];
    EXPECT_EQ(*hello.Arg<std::int32_t>(0), 3);
    EXPECT_EQ(*hello.Arg<bool>(1), true);
    EXPECT_EQ(*hello.Arg<float>(2), 1.5f);
    EXPECT_EQ(*hello.Arg<std::string>(3), "text");
    EXPECT_EQ(*hello.Arg<NetVector3>(4), (NetVector3{1, 2, 3}));

    // This client is the master: a message to the master runs here at once.
    ASSERT_TRUE(view.RPC("SendStates", NetTarget::Master, NetMember{Net::Client().LocalMember()}));
    // Checked with no frame in between, so a handler that ran only after a trip through the server
    // would fail here.
    EXPECT_EQ(man.requester, Net::Client().LocalMember());
}

TEST_F(NetworkViews, Network_destruction_and_a_member_leaving_remove_the_objects_everywhere)
{
    const int horse = (*other)->Instantiate("TestMan", {}, {});
    const int man = (*other)->Instantiate("TestMan", {}, {});
    ASSERT_TRUE(Frames([&] { return Find<TestMan>(horse) != nullptr && Find<TestMan>(man) != nullptr; }));
    // A Ref reads as null once its object is destroyed, so it can be tested afterwards, where a
    // plain pointer would dangle.
    const Ref<Object> horse_object = &Net::FindView(horse)->GetObject();
    const Ref<Object> man_object = &Net::FindView(man)->GetObject();
    EXPECT_FALSE(Net::Destroy(*Net::FindView(man))) << "only the owner destroys";

    ASSERT_TRUE((*other)->Destroy(horse));
    ASSERT_TRUE(Frames([&] { return horse_object.Get() == nullptr; }));
    // Destroying the horse must leave its owner's other object alone; that one goes only when the
    // owner leaves the room.
    EXPECT_NE(man_object.Get(), nullptr);
    EXPECT_EQ(Net::FindView(horse), nullptr);

    ASSERT_TRUE((*other)->LeaveRoom());
    ASSERT_TRUE(Frames([&] { return man_object.Get() == nullptr; }));
    EXPECT_EQ(listener->events.back(), "left:Other");

    Object* mine = Net::Instantiate("TestMan", Vector3::zero, Quaternion::identity);
    const Ref<Object> mine_ref = mine;
    ASSERT_TRUE(Net::Destroy(*mine->GetComponent<NetworkView>()));
    // The reference is checked only after a frame has run. No pumping is needed, because removing
    // one's own object here does not wait for the server.
    Loop::Step(0.02);
    EXPECT_EQ(mine_ref.Get(), nullptr);
}

} // namespace
} // namespace engine::net_test
