#include "engine/data/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Utf8, Only_well_formed_text_is_valid)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"Save_Data_10", true},
        {"Привет, мир", true},
        {"日本語", true},
        {"\xF0\x9F\x98\x80", true},     // U+1F600
        {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF, the last code point
        {"\xED\x9F\xBF", true},         // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},         // U+E000, just above them
        {"\xEF\xBF\xBF", true},         // U+FFFF
        {std::string("a\0b", 3), true}, // NUL is a code point
        {"\x80", false},                // continuation without a lead
        {"\xC0\x80", false},            // overlong NUL
        {"\xC1\xBF", false},            // overlong
        {"\xE0\x80\x80", false},        // overlong
        {"\xE0\x9F\xBF", false},        // overlong
        {"\xF0\x8F\xBF\xBF", false},    // overlong
        {"\xED\xA0\x80", false},        // U+D800
        {"\xED\xBF\xBF", false},        // U+DFFF
        {"\xF4\x90\x80\x80", false},    // U+110000
        {"\xF5\x80\x80\x80", false},    // lead beyond the range
        {"\xFF", false},                //
        {"\xD0", false},                // cut short
        {"\xE6\x97", false},            //
        {"\xF0\x9F\x98", false},        //
        {"abc\xD0", false},             //
        {"\xD0"
         "A",
         false}, // continuation missing
        {"\xE6\x97"
         "A",
         false}, //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, Truncation_counts_code_points_and_never_cuts_one)
{
    struct Case
    {
        std::string text;
        std::size_t max;
        std::string result;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"", 3, "", 0},
        {"abc", 5, "abc", 3},
        {"abc", 0, "", 3},
        {"Привет", 3, "При", 6},
        {"Привет", 6, "Привет", 6},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1, "\xF0\x9F\x98\x80", 2},
        {"a\xE6\x97\xA5"
         "b",
         2, "a\xE6\x97\xA5", 3},
        {"\xFF"
         "ab",
         2,
         "\xFF"
         "a",
         3}, // a malformed byte counts as one
        {"\xE6\x97"
         "x",
         1, "\xE6", 3}, // a cut sequence is its bytes, one by one
        {"Очень_длинное_имя_игрока", 20, "Очень_длинное_имя_иг", 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Truncate(c.text, c.max), c.result) << c.text;
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
    }
}

} // namespace
} // namespace engine
