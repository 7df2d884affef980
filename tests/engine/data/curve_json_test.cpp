// Animation curves through JSON: the editor's keys come back as they were, stepped keys included.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/curve.hpp"
#include "engine/data/json.hpp"

using namespace engine;

namespace {

// The default curve falls from 1 at time 0 to 0 at time 1, which lets a test tell kept keys from
// read ones.
struct ClassFade
{
    float length = 2;
    AnimationCurve volume = AnimationCurve::Linear(0, 1, 1, 0);
    KV_FIELDS(ClassFade, length, volume)
};

TEST(CurveJson, A_curve_with_smooth_and_stepped_keys_round_trips_and_evaluates_the_same)
{
    const float inf = std::numeric_limits<float>::infinity();
    ClassFade fade;
    fade.volume = AnimationCurve({Keyframe(0, 0, 0, 2.5f), Keyframe(0.4f, 1, 2.5f, -0.1f),
                                  Keyframe(0.75f, 0.3f, 0.2f, inf), Keyframe(1, 0.8f, inf, -inf)});
    const Json json = ToJson(fade);
    // JSON has no number for infinity, so the infinite tangents, which mark stepped keys, are
    // written as strings.
    EXPECT_EQ(json["volume"]["keys"][2]["out_tangent"], "Infinity");
    EXPECT_EQ(json["volume"]["keys"][3]["out_tangent"], "-Infinity");
    EXPECT_EQ(DumpJson(json["volume"]["keys"][1]), R"({"time":0.4,"value":1.0,"in_tangent":2.5,"out_tangent":-0.1})");

    ClassFade read;
    // Emptied first, so the four keys found later must come from the JSON and not from the
    // default.
    read.volume = AnimationCurve();
    JsonReader reader("fade.json");
    ASSERT_TRUE(FromJson(json, read, reader)) << reader.ErrorText();
    ASSERT_EQ(read.volume.Length(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read.volume[i].time, fade.volume[i].time);
        EXPECT_EQ(read.volume[i].value, fade.volume[i].value);
        EXPECT_EQ(read.volume[i].in_tangent, fade.volume[i].in_tangent);
        EXPECT_EQ(read.volume[i].out_tangent, fade.volume[i].out_tangent);
    }
    // The range runs past both ends of the curve. Exact equality also rules out NaN, which
    // arithmetic with an infinite tangent could produce and which equals nothing.
    for (float t = -0.5f; t <= 1.5f; t += 0.05f) {
        EXPECT_EQ(read.volume.Evaluate(t), fade.volume.Evaluate(t)) << t;
    }
    EXPECT_FLOAT_EQ(read.volume.Evaluate(0.9f), 0.3f) << "the stepped key holds its value";
}

TEST(CurveJson, Keys_are_sorted_and_a_curve_without_keys_keeps_its_own)
{
    ClassFade fade;
    JsonReader reader("fade.json");
    ASSERT_TRUE(FromJson(Json::parse(R"({"volume": {"keys": [{"time": 1, "value": 4}, {"time": 0, "value": 2}]}})"),
                         fade, reader));
    ASSERT_EQ(fade.volume.Length(), 2);
    // The key at time 0 was listed second in the text and now comes first.
    EXPECT_EQ(fade.volume[0].value, 2);
    EXPECT_EQ(fade.volume[1].in_tangent, 0) << "a tangent left out is flat";

    ClassFade untouched;
    // Without a keys entry the default line stays: 1 - 0.25 gives 0.75.
    ASSERT_TRUE(FromJson(Json::parse(R"({"volume": {}})"), untouched, reader));
    EXPECT_FLOAT_EQ(untouched.volume.Evaluate(0.25f), 0.75f);
}

TEST(CurveJson, A_broken_key_is_an_error_naming_its_place_and_is_left_out)
{
    struct Case
    {
        const char* keys;
        const char* error;
    };
    // A good first key with value 1 is followed by one broken key, so one error and one remaining
    // key are expected. A repeated time counts as broken, and the earlier key wins.
    const std::vector<Case> cases{
        {R"([{"time": 0, "value": 1}, {"value": 3}])",
         "fade.json: volume.keys[1]: a key needs a finite \"time\" and \"value\""},
        {R"([{"time": 0, "value": 1}, {"time": 0, "value": 3}])", "fade.json: volume.keys[1]: a second key at time 0"},
        {R"([{"time": 0, "value": 1}, {"time": 2, "value": "loud"}])",
         "fade.json: volume.keys[1].value: expected a number"},
        {R"([{"time": 0, "value": 1}, {"time": 2, "value": 0, "in_tangent": "steep"}])",
         "fade.json: volume.keys[1].in_tangent: expected a number, \"Infinity\" or \"-Infinity\""},
    };
    for (const auto& c : cases) {
        ClassFade fade;
        JsonReader reader("fade.json");
        // The std::string at the start lets + join the pieces, since two character pointers cannot
        // be added.
        EXPECT_FALSE(FromJson(Json::parse(std::string(R"({"volume": {"keys": )") + c.keys + "}}"), fade, reader));
        ASSERT_EQ(reader.ErrorCount(), 1u) << c.keys;
        EXPECT_NE(reader.Errors().front().find(c.error), std::string::npos) << reader.Errors().front();
        ASSERT_EQ(fade.volume.Length(), 1) << c.keys;
        EXPECT_EQ(fade.volume[0].value, 1);
    }
}

} // namespace
