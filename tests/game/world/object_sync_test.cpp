// Synchronised objects: their registration and index range, the state text's writer and reader through editor-bound
// handlers with the whole argument lists, named functions and the interior group's indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/component_types.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/register_use.hpp"
#include "world/sc_object_sync.hpp"

namespace {

using TQ::SC_Object_Sync;

// a piece of furniture whose elements open and close; its handlers are bound by name as the editor binds them
class Cabinet : public engine::Component
{
    KV_COMPONENT(Cabinet, engine::Component)
    KV_METHODS(KV_METHOD(ElementState), KV_METHOD(Run))

public:
    // Room for indexes 0 to 3. Access goes through at, so a wrong index throws instead of touching
    // other memory.
    std::vector<int> open = std::vector<int>(4, 0);
    // (element, value) of every applied value
    std::vector<std::pair<int, int>> applied;
    // Each call is kept as name and value in one string, such as "Dam:12".
    std::vector<std::string> runs;

    // One handler serves both directions. A non-null out asks for the element's value and must
    // change nothing, while a null out applies the value and notes it in applied.
    void ElementState(int index, int value, SC_Object_Sync::StateOut* out)
    {
        if (out != nullptr) {
            out->state = open.at(index);
            return;
        }
        applied.emplace_back(index, value);
        open.at(index) = value;
    }
    void Run(const std::string& function, int value) { runs.push_back(function + ":" + std::to_string(value)); }
};

// Fixture with a cabinet and its sync component on one object. The sync starts without states or
// functions, so each test adds just the entries it needs.
class ObjectSyncTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        object = engine::Object::Create("Cabinet");
        cabinet = object->AddComponent<Cabinet>();
        sync = object->AddComponent<SC_Object_Sync>();
    }

    // Names no component, so the handler is found on the target by its method name alone.
    engine::PersistentCall Call(const std::string& method) const
    {
        engine::PersistentCall call;
        call.target = object;
        call.method = method;
        call.dynamic = true;
        return call;
    }

    // one state entry per element, bound to the cabinet's handler
    void Elements(int count)
    {
        for (int i = 0; i < count; ++i) {
            SC_Object_Sync::State state;
            // Passed to the handler as its first argument, so entry i reads and writes open[i].
            state.index = i;
            state.Event.persistent_calls = {Call("ElementState")};
            sync->states.push_back(state);
        }
    }

    engine::Object* object = nullptr;
    Cabinet* cabinet = nullptr;
    SC_Object_Sync* sync = nullptr;
};

TEST_F(ObjectSyncTest, The_components_register_and_only_1_to_1499_online_and_connected_registers)
{
    TQ::RegisterUseComponents();
    for (const char* name : {"SC_Object_Sync", "SC_Object_Sync_Group", "SC_Object_Sync_Indexes",
                             "SC_Object_Sync_Record_Indexes", "SC_Object"}) {
        EXPECT_NE(engine::ComponentTypes::Find(name), nullptr) << name;
    }
    struct Case
    {
        int index;
        bool online;
        bool connected;
        bool registers;
    };
    // The first four cases step over both ends of the range: 1 and 1499 pass, 0, -3 and 1500 do
    // not. The two with index 7 show that a valid index is not enough when the game is offline or
    // not connected.
    for (const Case& c : {Case{1, true, true, true}, Case{1499, true, true, true}, Case{0, true, true, false},
                          Case{-3, true, true, false}, Case{1500, true, true, false}, Case{7, false, true, false},
                          Case{7, true, false, false}}) {
        EXPECT_EQ(SC_Object_Sync::Registrable(c.index, c.online, c.connected), c.registers) << c.index;
    }
}

TEST_F(ObjectSyncTest, The_handlers_take_the_events_whole_argument_lists)
{
    // Check answers with an empty string when the handler's parameters fit those of the event, and
    // with some text when they do not.
    EXPECT_EQ(Call("ElementState").Check(SC_Object_Sync::StateEvent::Params()), "");
    EXPECT_EQ(Call("Run").Check(SC_Object_Sync::FunctionEvent::Params()), "");
    // a handler of the other list is refused
    EXPECT_NE(Call("Run").Check(SC_Object_Sync::StateEvent::Params()), "");
}

TEST_F(ObjectSyncTest, The_text_has_one_piece_per_state_and_an_unbound_state_writes_0)
{
    EXPECT_EQ(sync->GetDefaultState(), "");
    Elements(3);
    cabinet->open = {0, 1, 0, 0};
    EXPECT_EQ(sync->GetDefaultState(), "0|1|0|");
    cabinet->open = {-2, 1, 0, 0};
    // An entry with no handler has nobody to fill in its value. It still writes 0, which keeps the
    // number of pieces equal to the number of states.
    sync->states.push_back({});
    EXPECT_EQ(sync->GetDefaultState(), "-2|1|0|0|");
    // Writing the text must only ask the handlers, so no value may have been applied along the
    // way.
    EXPECT_TRUE(cabinet->applied.empty());
}

TEST_F(ObjectSyncTest, A_text_applies_its_values_to_the_states_as_far_as_both_go)
{
    struct Case
    {
        std::string text;
        std::vector<std::pair<int, int>> applied;
    };
    // There are two states. Four pieces apply the first two, one piece leaves the second state
    // untouched, and an empty text is accepted and does nothing. Spaces around a number and a
    // minus sign are allowed.
    const std::vector<Case> cases = {
        {"1|0|", {{0, 1}, {1, 0}}},
        {" 1 |-4|", {{0, 1}, {1, -4}}},
        {"1|0|1|1|", {{0, 1}, {1, 0}}},
        {"1|", {{0, 1}}},
        {"", {}},
    };
    Elements(2);
    for (const Case& c : cases) {
        cabinet->applied.clear();
        sync->SetState(c.text);
        EXPECT_EQ(cabinet->applied, c.applied) << c.text;
    }
}

TEST_F(ObjectSyncTest, A_malformed_text_is_refused_with_one_warning_and_changes_nothing)
{
    Elements(2);
    // Each piece must be a whole number closed by a bar, so an empty piece, a missing last bar, a
    // letter, a fraction and a number too large for a 32-bit int are all refused. In "1|x|" the
    // first piece is good, yet it is not applied either: the text is taken whole or not at all.
    for (const std::string text : {"1||0|", " ", "1|0", "1|x|", "|", "99999999999|0|", "1.5|0|"}) {
        cabinet->applied.clear();
        // A new capture for each text, so the count of 1 belongs to that text alone.
        engine::LogCapture log;
        sync->SetState(text);
        EXPECT_TRUE(cabinet->applied.empty()) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused the state text"), 1) << text;
    }
}

TEST_F(ObjectSyncTest, A_function_calls_every_entry_of_its_name_in_list_order)
{
    // Two entries share a name with another between them, so a search that stops at the first
    // match would fail here.
    for (const char* name : {"Dam", "Other", "Dam"}) {
        SC_Object_Sync::Function function;
        function.name = name;
        function.Event.persistent_calls = {Call("Run")};
        sync->functions.push_back(function);
    }
    SC_Object_Sync::Function unbound;
    unbound.name = "Dam";
    // A matching entry without a handler must be passed over quietly.
    sync->functions.push_back(unbound);
    std::vector<std::string> order;
    // The later entry gets its listener first, so the order seen below comes from the list and not
    // from the order of subscribing.
    sync->functions[2].Event.AddListener([&](const std::string&, int) { order.push_back("third"); });
    sync->functions[0].Event.AddListener([&](const std::string&, int) { order.push_back("first"); });

    sync->InvokeFunction("Dam", 12);
    EXPECT_EQ(cabinet->runs, (std::vector<std::string>{"Dam:12", "Dam:12"}));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    // A name without an entry calls nothing, so the count stays at 2.
    sync->InvokeFunction("None", 1);
    EXPECT_EQ(cabinet->runs.size(), 2u);
}

TEST_F(ObjectSyncTest, A_group_takes_indexes_only_of_its_own_length_and_skips_a_missing_object)
{
    auto* group = engine::Object::Create("Interior")->AddComponent<TQ::SC_Object_Sync_Group>();
    auto* other = engine::Object::Create("Piano")->AddComponent<SC_Object_Sync>();
    // The empty first place must still use up its index. The piano is second and gets 6 from {5,
    // 6}, not 5.
    group->objects = {nullptr, other};
    {
        engine::LogCapture log;
        // Three indexes for two objects are refused as a whole with one warning, and the piano
        // keeps its 0.
        group->SetIndexes({5, 6, 7});
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
    EXPECT_EQ(other->index, 0);
    group->SetIndexes({5, 6});
    EXPECT_EQ(other->index, 6);
}

TEST_F(ObjectSyncTest, An_object_finds_its_sync_component_and_one_without_does_nothing)
{
    // Added after the sync component, which it is expected to have found by the checks below
    // without a frame passing.
    object->AddComponent<TQ::SC_Object>();
    auto* bare = engine::Object::Create("Lantern")->AddComponent<TQ::SC_Object>();
    EXPECT_EQ(object->GetComponent<TQ::SC_Object>()->object_sync.Get(), sync);
    EXPECT_EQ(bare->object_sync.Get(), nullptr);
    // There is nothing to compare after these two calls. The test passes if they return without a
    // sync component to pass on to.
    bare->SyncChangeState();
    bare->SyncInvokeFunction("Dam", 3);
}

} // namespace
