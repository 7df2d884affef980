// Records of several kinds behind one base: a script's steps come back from data as the kinds they were.
#include <gtest/gtest.h>

#include "engine/data/record_kinds.hpp"

using namespace engine;

namespace {

struct Step
{
    // Steps are owned and deleted through pointers to Step, which needs a virtual destructor. It
    // also makes the type polymorphic, so dynamic_cast and typeid can tell the kinds apart.
    virtual ~Step() = default;
    std::string description;
    KV_FIELDS(Step, description)
};

struct StepWait : Step
{
    // A record that gives no time keeps this value, which the error test relies on.
    float time = 1;
    // Naming the parent brings in its fields as well: description is written first, then time.
    KV_FIELDS_DERIVED(StepWait, Step, time)
};

struct StepSay : Step
{
    std::string line;
    // what follows the line, kinds again
    std::vector<std::unique_ptr<Step>> replies;
    KV_FIELDS_DERIVED(StepSay, Step, line, replies)
};

// Two levels below Step, so its record has to carry the fields of Step and StepSay along with
// volume.
struct StepShout : StepSay
{
    int volume = 10;
    KV_FIELDS_DERIVED(StepShout, StepSay, volume)
};

struct StepEnd : Step
{
    // Has no fields of its own, but still names Step so that description is not lost.
    KV_FIELDS_DERIVED(StepEnd, Step)
};

struct ClassScript
{
    std::string name;
    std::vector<std::unique_ptr<Step>> steps;
    // A single owned step that may be null. JSON without it is accepted, as the error cases leave
    // it out and still report just one error.
    std::unique_ptr<Step> on_fail;
    KV_FIELDS(ClassScript, name, steps, on_fail)
};

class RecordKindsTest : public ::testing::Test
{
protected:
    // Runs before each test, so the same kinds can be registered more than once in a process. The
    // order matters: the unknown-kind message is expected to list "Wait, Say, Shout, End", each
    // once.
    void SetUp() override
    {
        RecordKinds<Step>::Register<StepWait>("Wait");
        RecordKinds<Step>::Register<StepSay>("Say");
        RecordKinds<Step>::Register<StepShout>("Shout");
        RecordKinds<Step>::Register<StepEnd>("End");
    }
};

TEST_F(RecordKindsTest, A_list_of_several_kinds_round_trips_with_every_field)
{
    ClassScript script;
    script.name = "Robbery";
    auto wait = std::make_unique<StepWait>();
    wait->description = "give the guard time";
    wait->time = 2.5f;
    auto shout = std::make_unique<StepShout>();
    shout->line = "Hands up!";
    shout->volume = 11;
    auto reply = std::make_unique<StepSay>();
    reply->line = "Don't shoot";
    shout->replies.push_back(std::move(reply));
    // A null entry must keep its place in the list, as JSON null on the way out and a null pointer
    // on the way back.
    shout->replies.push_back(nullptr);
    script.steps.push_back(std::move(wait));
    script.steps.push_back(std::move(shout));
    script.steps.push_back(std::make_unique<StepEnd>());
    script.on_fail = std::make_unique<StepEnd>();

    const Json json = ToJson(script);
    // Fixes the exact layout: the registered name under "type" and the values, parent's first,
    // under "fields".
    EXPECT_EQ(DumpJson(json["steps"][0]),
              R"({"type":"Wait","fields":{"description":"give the guard time","time":2.5}})");
    EXPECT_EQ(json["steps"][1]["fields"]["replies"][1], nullptr);

    ClassScript read;
    JsonReader reader("script.json");
    ASSERT_TRUE(FromJson(json, read, reader)) << reader.ErrorText();
    ASSERT_EQ(read.steps.size(), 3u);
    const auto* wait_read = dynamic_cast<const StepWait*>(read.steps[0].get());
    ASSERT_NE(wait_read, nullptr);
    EXPECT_EQ(wait_read->description, "give the guard time");
    EXPECT_EQ(wait_read->time, 2.5f);
    const auto* shout_read = dynamic_cast<const StepShout*>(read.steps[1].get());
    ASSERT_NE(shout_read, nullptr);
    EXPECT_EQ(shout_read->line, "Hands up!");
    EXPECT_EQ(shout_read->volume, 11);
    ASSERT_EQ(shout_read->replies.size(), 2u);
    const auto* reply_read = dynamic_cast<const StepSay*>(shout_read->replies[0].get());
    ASSERT_NE(reply_read, nullptr);
    // The cast above would also accept a StepShout, since it derives from StepSay; typeid demands
    // the exact type.
    EXPECT_EQ(typeid(*reply_read), typeid(StepSay)) << "a base kind stays itself";
    EXPECT_EQ(reply_read->line, "Don't shoot");
    EXPECT_EQ(shout_read->replies[1], nullptr);
    EXPECT_NE(dynamic_cast<const StepEnd*>(read.steps[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const StepEnd*>(read.on_fail.get()), nullptr);
    // Writing the result again and comparing it whole covers what is not checked one by one, such
    // as the descriptions left empty.
    EXPECT_EQ(ToJson(read), json);
}

TEST_F(RecordKindsTest, A_kind_that_is_not_known_is_an_error_naming_the_place)
{
    struct Case
    {
        const char* steps;
        // The start of the expected message. The place in it grows with nesting: a bad first reply
        // inside the second step is reported at steps[1].fields.replies[0].type.
        const char* error;
    };
    const std::vector<Case> cases{
        {R"([{"type": "Wait"}, {"type": "Teleport", "fields": {}}])",
         "script.json: steps[1].type: unknown kind 'Teleport' (known: Wait, Say, Shout, End)"},
        {R"([{"type": "Wait"}, {"fields": {"time": 3}}])",
         "script.json: steps[1].type: a record of several kinds needs"},
        {R"([{"type": "Wait"}, {"type": 4}])", "script.json: steps[1].type: a record of several kinds needs"},
        {R"([{"type": "Wait"}, {"type": "Wait", "fields": {"time": "soon"}}])",
         "script.json: steps[1].fields.time: expected a number"},
        {R"([{"type": "Wait"}, {"type": "Say", "fields": {"replies": [{"type": "Dance"}]}}])",
         "script.json: steps[1].fields.replies[0].type: unknown kind 'Dance'"},
        {R"([{"type": "Wait"}, "Wait"])", "script.json: steps[1]: expected an object"},
    };
    for (const auto& c : cases) {
        ClassScript script;
        JsonReader reader("script.json");
        EXPECT_FALSE(FromJson(Json::parse(std::string(R"({"steps": )") + c.steps + "}"), script, reader)) << c.steps;
        // A bad record must give one error, not a chain of follow-up errors from the levels around
        // it.
        ASSERT_EQ(reader.ErrorCount(), 1u) << c.steps;
        // rfind with position 0 matches only at the start, so a message may go on after the
        // expected text.
        EXPECT_EQ(reader.Errors().front().rfind(c.error, 0), 0u) << reader.Errors().front();
        // The step that failed still takes up its slot, so the list keeps the length it has in the
        // data.
        ASSERT_EQ(script.steps.size(), 2u);
        EXPECT_NE(dynamic_cast<const StepWait*>(script.steps[0].get()), nullptr) << "the good step is kept";
        // The first step has no "fields" at all, which is no error: its time stays at the initial
        // 1.
        EXPECT_EQ(dynamic_cast<const StepWait*>(script.steps[0].get())->time, 1.0f) << "with its kind's defaults";
    }
}

} // namespace
