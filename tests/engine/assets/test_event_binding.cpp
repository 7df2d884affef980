// Editor-bound events read from templates: every argument reaches its target, and a call that fits no method is
// refused when the template loads.
#include <gmock/gmock.h>

#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// The numbers show up in the expected texts: Progress is written as 1 and End as 2.
enum class UseState
{
    Start,
    Progress,
    End
};

// a plain record handed by reference, like the use being run
struct UseRecord
{
    int option = 0;
};

// Has no data of its own. It lets an event pass a pointer to a component, which the door reports
// by its object's name.
class Operator : public Component
{
    KV_COMPONENT(Operator, Component)
};

// Writes down the calls it receives, so a test can compare which method ran, with what and in what
// order. Methods are bound by name through KV_METHODS; SetState has two overloads, so both are
// listed with their full signature and the arguments of a call decide between them.
class Door : public Component
{
    KV_COMPONENT(Door, Component)
    KV_METHODS(KV_METHOD_AS(SetState, void(int, int)), KV_METHOD_AS(SetState, void(std::string, int)), KV_METHOD(Blend),
               KV_METHOD(Use), KV_METHOD(Hang), KV_METHOD(Knock))
public:
    std::vector<std::string> heard;

    void SetState(int index, int value)
    {
        heard.push_back("state " + std::to_string(index) + " " + std::to_string(value));
    }
    // The prefix "named" instead of "state" tells in the record which overload was chosen.
    void SetState(std::string name, int value) { heard.push_back("named " + name + " " + std::to_string(value)); }
    // std::to_string writes a float with six decimals, so a weight of 0.5 is expected as
    // "0.500000".
    void Blend(int index, int value, float weight)
    {
        heard.push_back("blend " + std::to_string(index) + " " + std::to_string(value) + " " + std::to_string(weight));
    }
    // A null operator is a valid argument and is written as "nobody".
    void Use(const UseRecord& use, int index, Operator* man, UseState state)
    {
        heard.push_back("use " + std::to_string(use.option) + " " + std::to_string(index) + " " +
                        (man != nullptr ? man->Name() : "nobody") + " " + std::to_string(static_cast<int>(state)));
    }
    // The hinge must not be null. A template gives it as an object id, and the binding has to turn
    // that object into its Transform.
    void Hang(Transform* hinge, bool open)
    {
        heard.push_back("hang " + hinge->GetObject().Name() + (open ? " open" : ""));
    }
    void Knock() { heard.push_back("knock"); }
};

// The sending side. KV_FIELDS makes both events readable from a template, where an event's value
// is a list of calls.
class Panel : public Component
{
    KV_COMPONENT(Panel, Component)
public:
    Event<int, int> on_state;
    Event<const UseRecord&, int, Operator*, UseState> on_use;
    KV_FIELDS(Panel, on_state, on_use)
};

class EventBindingTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        // Templates name components by type, so the types have to be registered before a template
        // is built.
        ComponentTypes::Register<Door>();
        ComponentTypes::Register<Panel>();
        ComponentTypes::Register<Operator>();
    }

    // A panel (id 1) whose events hold the calls given, a door (id 3) and a hinge (id 5).
    static std::shared_ptr<Template> Doors(const std::string& on_state, const std::string& on_use = "[]")
    {
        // The two arguments are pasted in as raw JSON, so they must be complete arrays; "[]" binds
        // nothing. The hinge is a child of the door, while panel and door are separate roots.
        const std::string text = R"({"objects": [
            {"id": 1, "name": "Panel", "components": [{"type": "Panel", "id": 2, "fields": {"on_state": )" +
                                 on_state + R"(, "on_use": )" + on_use + R"(}}]},
            {"id": 3, "name": "Door", "components": [{"type": "Door", "id": 4}]},
            {"id": 5, "name": "Hinge", "parent": 3}]})";
        std::string error;
        auto parsed = Template::Parse(Json::parse(text), "doors.json", &error);
        EXPECT_TRUE(parsed) << error;
        return parsed;
    }

    // Looks up by name in the live scene, so the template must have been built before either
    // finder is used.
    static Door* FindDoor() { return Object::Find("Door")->GetComponent<Door>(); }
    static Panel* FindPanel() { return Object::Find("Panel")->GetComponent<Panel>(); }
};

TEST_F(EventBindingTest, A_two_argument_event_passes_its_own_and_the_data_s_arguments_also_in_a_copy)
{
    // The five calls differ in where their arguments come from. A dynamic call takes the event's
    // values, followed by any fixed ones: Invoke(2, 7) with a fixed 0.5 becomes Blend(2, 7, 0.5).
    // Without "dynamic" the event's values are dropped, so the string and the 4 select the named
    // SetState. The last call goes to the object itself instead of a component.
    const auto doors = Doors(R"([
        {"target": 3, "method": "SetState", "dynamic": true},
        {"target": 3, "component": "Door", "method": "SetState", "arguments": [{"string": "Lock"}, {"int": 4}]},
        {"target": 3, "method": "Blend", "dynamic": true, "arguments": [{"float": 0.5}]},
        {"target": 3, "method": "Hang", "arguments": [{"object": 5}, {"bool": true}]},
        {"target": 5, "component": "GameObject", "method": "SetActive", "arguments": [{"bool": false}]}])");
    LogCapture log;
    Object* built = doors->Build().front();
    // The text after the check is evaluated only when it fails, and then there is a first line to
    // read.
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Lines().front().text;
    FindPanel()->on_state.Invoke(2, 7);
    const std::vector<std::string> expected{"state 2 7", "named Lock 4", "blend 2 7 0.500000", "hang Hinge open"};
    EXPECT_EQ(FindDoor()->heard, expected);
    // SetActive leaves no entry in the door's record, which is why five calls give four texts and
    // this one is checked on the hinge itself.
    EXPECT_FALSE(FindDoor()->GetTransform().Find("Hinge")->GetObject().ActiveSelf());

    // written back and built again, the calls keep their targets and arguments
    Object* door = &FindDoor()->GetObject();
    // A template is taken from a single tree. Panel and door are two roots, so they go under one
    // holder; otherwise the calls would point outside what is written.
    Object* holder = Object::Create("Holder");
    built->transform.SetParent(&holder->transform);
    door->transform.SetParent(&holder->transform);
    const auto copy = Template::Parse(Template::FromObject(*holder)->ToJson(), "copy", nullptr);
    ASSERT_TRUE(copy);
    // The first set is removed before the copy is built, so the record read below can only be
    // filled by calls that reach the copy's own door.
    DestroyImmediate(holder);
    Object* second = copy->Build().front();
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Lines().front().text;
    second->transform.Find("Panel")->GetObject().GetComponent<Panel>()->on_state.Invoke(2, 7);
    EXPECT_EQ(second->transform.Find("Door")->GetObject().GetComponent<Door>()->heard, expected);
}

TEST_F(EventBindingTest, A_four_argument_event_passes_records_components_and_enumerations)
{
    const auto doors = Doors("[]", R"([{"target": 3, "method": "Use", "dynamic": true}])");
    doors->Build();
    // The operator is made after the template was built and is unknown to it; it reaches the door
    // purely as an argument of Invoke.
    Operator* man = Object::Create("Sheriff")->AddComponent<Operator>();
    UseRecord use;
    use.option = 3;
    FindPanel()->on_use.Invoke(use, 1, man, UseState::End);
    // A null component pointer must arrive as null and not stop the call.
    FindPanel()->on_use.Invoke(use, 0, nullptr, UseState::Progress);
    EXPECT_EQ(FindDoor()->heard, (std::vector<std::string>{"use 3 1 Sheriff 2", "use 3 0 nobody 1"}));
}

TEST_F(EventBindingTest, A_call_that_fits_no_method_is_refused_when_the_template_loads)
{
    struct Case
    {
        const char* call;
        const char* says;
    };
    // "says" is a part of the expected error. Argument kinds are matched strictly: a float fits
    // neither the int nor the string that SetState takes first. A dynamic call counts as passing
    // the event's own types, here (int, int), which is why Knock and SetActive refuse it.
    const std::vector<Case> cases{
        {R"({"target": 3, "method": "Knock", "dynamic": true})", "Door.Knock takes (); the call passes (int, int)"},
        {R"({"target": 3, "method": "SetState", "arguments": [{"int": 1}]})",
         "Door.SetState takes (int, int) or (string, int); the call passes (int)"},
        {R"({"target": 3, "method": "SetState", "arguments": [{"float": 1}, {"int": 1}]})",
         "the call passes (float, int)"},
        {R"({"target": 3, "method": "Open"})", "has no method 'Open'"},
        {R"({"target": 3, "component": "Panel", "method": "Knock"})", "object 'Door' has no component Panel"},
        {R"({"target": 5, "component": "GameObject", "method": "SetActive", "dynamic": true})",
         "GameObject.SetActive takes (bool); the call passes (int, int)"},
        {R"({"target": 0, "method": "Knock"})", "needs a \"target\""},
        {R"({"target": 3, "method": "Knock", "arguments": [{"number": 1}]})", "unknown argument kind 'number'"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto doors =
            Doors(std::string("[") + c.call + R"(, {"target": 3, "method": "SetState", "dynamic": true}])");
        // The bad call comes first and a good one second, so the error must point at on_state[0]
        // and the good call must survive its neighbour.
        doors->Build();
        // One error in total, and the next two counts match that same line by its reason and by
        // its place.
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.call;
        EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1) << c.call << "\n" << log.Lines().front().text;
        EXPECT_EQ(log.Count(LogLevel::Error, "doors.json: object 'Panel' component 'Panel': on_state[0]"), 1) << c.call;
        Panel* panel = FindPanel();
        EXPECT_EQ(panel->on_state.PersistentCount(), 1) << "only the call that fits stays: " << c.call;
        panel->on_state.Invoke(4, 5);
        EXPECT_EQ(FindDoor()->heard, (std::vector<std::string>{"state 4 5"})) << c.call;
        // The finders go by name, so this case's door and panel must be gone before the next case
        // builds its own.
        Loop::Reset();
    }
}

TEST_F(EventBindingTest, A_call_made_in_code_that_fits_no_method_warns_once_and_runs_nothing)
{
    Object* target = Object::Create("Door");
    Door* door = target->AddComponent<Door>();
    // Filling the event directly passes by the check made when a template loads, so the mismatch
    // first shows when the event is invoked.
    Event<int, int> event;
    PersistentCall call;
    call.target = target;
    call.method = "SetState";
    call.dynamic = true;
    // The fixed 9 is added after the event's two values, which makes three ints, and no SetState
    // takes three.
    call.arguments = {FixedArgument::Int(9)};
    event.persistent_calls = {call};
    LogCapture log;
    event.Invoke(1, 2);
    // The second Invoke is there for the count below: the same bad call must not warn again.
    event.Invoke(1, 2);
    EXPECT_TRUE(door->heard.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "Door.SetState takes (int, int) or (string, int); the call passes (int, int, int)"),
              1);
}

} // namespace
