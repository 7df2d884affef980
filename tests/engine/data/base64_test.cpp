/*
 * Checks the Base64 encoder against fixed pairs and round trips, and checks that the decoder
 * returns no value for text outside the strict form.
 */
#include "engine/data/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Base64, Encodes_with_the_standard_alphabet_and_padding_and_decodes_back)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    // The lengths give the three endings: no padding, one = and two. The string with a zero byte
    // needs its length spelled out, as it would otherwise end at that byte.
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
        {"\xFB\xEF", "++8="},
        {"Привет", "0J/RgNC40LLQtdGC"},
        {R"({"player_data":{"saved":true},"loaded":true})",
         "eyJwbGF5ZXJfZGF0YSI6eyJzYXZlZCI6dHJ1ZX0sImxvYWRlZCI6dHJ1ZX0="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }

    std::string every_byte;
    for (int i = 0; i < 256; ++i) {
        every_byte += static_cast<char>(i);
    }
    // 37 leaves remainder 1 on division by 3, so the lengths 0, 37, 74 and on to 222 pass through
    // the three padding forms. Length 0 starts at the end of the string, which substr allows and
    // answers with an empty one.
    for (std::size_t length = 0; length <= every_byte.size(); length += 37) {
        const std::string bytes = every_byte.substr(every_byte.size() - length);
        EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    }
}

TEST(Base64, Text_that_is_not_strict_base64_is_refused)
{
    // In "Zh==" the h stands for 33, binary 100001, whose low four bits belong to no byte and must
    // be zero; g, which is 32, gives the accepted form.
    const std::vector<std::string> cases = {
        "Zg",           // length not a multiple of four
        "Zg=",          //
        "Zm9vY",        //
        "Zm9v\nYmFy",   // line break
        "Zm 9",         // space
        "Zm9v!A==",     // outside the alphabet
        "Zm-_",         // the URL alphabet
        "\xC3\xA9QQ==", // not ASCII
        "Zg=a",         // padding before data
        "Z===",         // three padding characters
        "====",         //
        "=Zg=",         //
        "Zg==Zm9v",     // padding in the middle
        "Zh==",         // unused bits set
        "Zm9=",         //
        std::string("Zm\0=", 4),
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace engine
