/*
 * Checks the rich text parser, which splits a string into runs of equally styled text, and its
 * helpers for escaping and stripping tags. Inputs are paired with the runs they should give,
 * compared field by field. A tag that is malformed or has no partner is not an error: its
 * characters stay in the text.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.hpp"

namespace {

using engine::Color;
using engine::RichText;
using engine::TextRun;
using engine::TextStyle;

struct Expected
{
    // The defaults below match those of an unmodified TextStyle, so a case only names what its
    // tags change.
    std::string text;
    Color color = Color::white;
    bool bold = false;
    bool italic = false;
    float size = 14;
};

TEST(RichText, Well_formed_tags_style_their_runs_and_malformed_ones_show_as_text)
{
    struct Case
    {
        std::string input;
        std::vector<Expected> runs;
    };
    const Color red(1, 0, 0, 1);
    const Color lime(0, 1, 0, 1);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    const Color half_blue(0, 0, 1, 128.0f / 255.0f);
    // The three-digit form #FF0 doubles its digits to FFFF00.
    const Color yellow(1, 1, 0, 1);
    const std::vector<Case> cases = {
        {"plain", {{"plain"}}},
        {"FPS: <color=lime>60</color>", {{"FPS: "}, {"60", lime}}},
        {"<color=#0000FF80>x</color>", {{"x", half_blue}}},
        {"<color=#FF0>y</color>", {{"y", yellow}}},
        {"<b>Bold <i>both</i></b> end", {{"Bold ", Color::white, true}, {"both", Color::white, true, true}, {" end"}}},
        {"<size=30>big</size>", {{"big", Color::white, false, false, 30}}},
        {"<color=\"red\">q</color>", {{"q", red}}},
        // never closed, closed without opening, unknown, bad values: shown as written
        {"<b>open", {{"<b>open"}}},
        {"close</b>", {{"close</b>"}}},
        {"<u>under</u>", {{"<u>under</u>"}}},
        {"<color=nocolor>x</color>", {{"<color=nocolor>x</color>"}}},
        {"<size=-3>x</size>", {{"<size=-3>x</size>"}}},
        {"<size=abc>x</size>", {{"<size=abc>x</size>"}}},
        {"a < b > c", {{"a < b > c"}}},
        // closed out of order: the inner pair counts, the outer opening shows
        {"<b><i>x</b></i>", {{"<b>"}, {"x</b>", Color::white, false, true}}},
    };
    TextStyle base;
    for (const Case& c : cases) {
        const std::vector<TextRun> runs = RichText::Parse(c.input, base);
        // Stops the test on a wrong count, because the loop indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input;
            EXPECT_EQ(runs[i].style.color, c.runs[i].color) << c.input;
            EXPECT_EQ(runs[i].style.bold, c.runs[i].bold) << c.input;
            EXPECT_EQ(runs[i].style.italic, c.runs[i].italic) << c.input;
            EXPECT_EQ(runs[i].style.size, c.runs[i].size) << c.input;
        }
    }
}

TEST(RichText, A_tag_colour_keeps_the_alpha_of_the_text)
{
    TextStyle faded;
    faded.color = Color(1, 1, 1, 0.5f);
    const auto runs = RichText::Parse("<color=red>x</color>", faded);
    ASSERT_EQ(runs.size(), 1u);
    // Red replaces the white of the base style, but the base alpha of 0.5 stays.
    EXPECT_EQ(runs[0].style.color, Color(1, 0, 0, 0.5f));
}

TEST(RichText, Escaped_text_shows_its_tags_and_strips_to_itself)
{
    const std::string name = "<color=red>Admin</color>";
    const std::string escaped = RichText::Escape(name);
    const auto runs = RichText::Parse(escaped, TextStyle{});
    // A single run means that no tag took effect; otherwise the colour would be red instead of the
    // base white.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style.color, Color::white);
    EXPECT_EQ(RichText::Strip("<b>Hi</b> <color=red>there</color>"), "Hi there");
    // Stripping removes working tags only. The escaped string contains none, so it comes back as
    // it is, with the escaping still in place.
    EXPECT_EQ(RichText::Strip(escaped), escaped);
}

} // namespace
