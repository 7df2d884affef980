/*
 * Checks text layout at two levels: a static generator that turns a string and a settings value
 * into lines and glyphs, and text components that take their box from a rectangle in a UI scene.
 * Several generator tests first measure a word or a line with the default font and derive the box
 * or the expected place from that, so no glyph width is written down as a number. The component
 * tests run on the UI fixture's canvas and read sizes right after a field or the rectangle
 * changes, with no frame run in between.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_generator.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Font;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::TextLayout;

// Settings for a box of the given extents. Measuring calls pass zero extents, since the preferred
// width they ask for does not depend on the box.
TextGenerationSettings Box(float width, float height, float size = 20)
{
    TextGenerationSettings s;
    s.font_size = size;
    s.extents = {width, height};
    return s;
}

// Collects the codes of one line's glyphs in layout order, including a space left at the end by
// wrapping.
std::string LineText(const TextLayout& layout, int line)
{
    std::u32string out;
    for (const auto& g : layout.glyphs) {
        if (g.line == line) {
            out.push_back(g.code);
        }
    }
    // Each code point is narrowed to one char, so this suits ASCII text only; a Cyrillic line
    // would not compare equal to its UTF-8 literal.
    return std::string(out.begin(), out.end());
}

TEST(TextGenerator, The_default_font_covers_Latin_and_Cyrillic)
{
    const auto font = Font::Default();
    ASSERT_TRUE(font->IsLoaded());
    for (const char32_t c : std::u32string(U"AzЖяЁё")) {
        EXPECT_TRUE(font->HasGlyph(c)) << static_cast<int>(c);
    }
    // advances scale with the size
    EXPECT_NEAR(font->Advance(U'Ж', 40), 2 * font->Advance(U'Ж', 20), 1e-3);
    EXPECT_GT(font->LineHeight(20), 20);
}

TEST(TextGenerator, Words_wrap_at_the_width_and_a_long_word_breaks_inside)
{
    const auto font = Font::Default();
    const float space = font->Advance(' ', 20);
    // The width of one "ab", from which the wrapping limit below is built.
    const float word = TextGenerator::PreferredWidth("ab", Box(0, 0));
    // room for "ab ab" but not "ab ab ab"
    const float width = 2 * word + space + 1;
    // The height of 0 sets no limit here: all the lines come back although the default settings
    // truncate at a real height.
    const TextLayout layout = TextGenerator::Generate("ab ab ab abcdefghijklmnopqrstuvwxyz", Box(width, 0));
    // Two lines of short words and at least two pieces of the alphabet; the assertion also guards
    // the indexing of lines further down.
    ASSERT_GE(layout.lines.size(), 4u);
    // the space a line breaks at stays at its end, outside its width
    EXPECT_EQ(LineText(layout, 0), "ab ab ");
    // The long word does not fill up the room left after "ab"; it starts on a line of its own and
    // is broken only there.
    EXPECT_EQ(LineText(layout, 1), "ab ");
    EXPECT_EQ(LineText(layout, 2).substr(0, 3), "abc");
    std::string rest;
    for (std::size_t l = 2; l < layout.lines.size(); ++l) {
        rest += LineText(layout, static_cast<int>(l));
    }
    EXPECT_EQ(rest, "abcdefghijklmnopqrstuvwxyz");
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, width + 0.01f);
    }
    // Tops are measured downward, so the second line starts where the first one ends.
    EXPECT_NEAR(layout.lines[1].top, layout.lines[0].height, 1e-4);
}

TEST(TextGenerator, Lines_that_do_not_fit_the_height_are_truncated_unless_overflowing)
{
    const auto font = Font::Default();
    const float line = font->LineHeight(20);
    // Two and a half lines of height hold two whole lines, and the half is not used. The width of
    // 1000 leaves the newlines as the only breaks.
    TextGenerationSettings s = Box(1000, line * 2.5f);
    const TextLayout truncated = TextGenerator::Generate("one\ntwo\nthree", s);
    EXPECT_EQ(truncated.lines.size(), 2u);
    EXPECT_TRUE(truncated.truncated);
    s.vertical_overflow = engine::VerticalWrapMode::Overflow;
    const TextLayout overflow = TextGenerator::Generate("one\ntwo\nthree", s);
    EXPECT_EQ(overflow.lines.size(), 3u);
    EXPECT_FALSE(overflow.truncated);
    EXPECT_NEAR(overflow.height, 3 * line, 1e-3);
}

TEST(TextGenerator, Alignment_places_lines_in_the_box)
{
    const float width = TextGenerator::PreferredWidth("Привет", Box(0, 0));
    const float line = Font::Default()->LineHeight(20);
    struct Case
    {
        engine::TextAnchor anchor;
        float x;
        float top;
    };
    // The offset is the free space times 0, a half or 1. A text 60 wide in the 300 box would start
    // at x 0, 120 and 240; the tops work the same way with the line height in 100.
    const std::vector<Case> cases = {{engine::TextAnchor::UpperLeft, 0, 0},
                                     {engine::TextAnchor::MiddleCenter, (300 - width) / 2, (100 - line) / 2},
                                     {engine::TextAnchor::LowerRight, 300 - width, 100 - line}};
    for (const Case& c : cases) {
        TextGenerationSettings s = Box(300, 100);
        s.alignment = c.anchor;
        const TextLayout layout = TextGenerator::Generate("Привет", s);
        ASSERT_FALSE(layout.glyphs.empty());
        EXPECT_NEAR(layout.glyphs.front().x, c.x, 1e-3);
        EXPECT_NEAR(layout.lines.front().top, c.top, 1e-3);
    }
}

TEST(TextGenerator, Best_fit_picks_the_largest_size_that_fits)
{
    TextGenerationSettings s = Box(200, 30);
    s.best_fit = true;
    s.min_size = 8;
    s.max_size = 60;
    // Without wrapping the caption stays on one line, so the width limits the size as well as the
    // height.
    s.horizontal_overflow = engine::HorizontalWrapMode::Overflow;
    const TextLayout layout = TextGenerator::Generate("Showing ad in 3", s);
    const int chosen = static_cast<int>(layout.font_size_used);
    TextGenerationSettings at = s;
    // Best fit is switched off and the box emptied so that the measure is taken at exactly the
    // size set below, not at one searched for again.
    at.best_fit = false;
    at.extents = {0, 0};
    at.font_size = static_cast<float>(chosen);
    EXPECT_LE(TextGenerator::PreferredWidth("Showing ad in 3", at), 200.01f);
    at.font_size = static_cast<float>(chosen + 1);
    const float bigger_width = TextGenerator::PreferredWidth("Showing ad in 3", at);
    const float bigger_height = Font::Default()->LineHeight(static_cast<float>(chosen + 1));
    // One size up must break at least one of the limits; which one depends on the font, so either
    // will do.
    EXPECT_TRUE(bigger_width > 200 || bigger_height > 30);
}

TEST(TextGenerator, Ellipsis_ends_the_last_line_that_fits)
{
    // Room for one line but not for two, which forces the cut onto the first line.
    TextGenerationSettings s = Box(120, Font::Default()->LineHeight(20) * 1.2f);
    s.ellipsis = true;
    const TextLayout layout = TextGenerator::Generate("A very long caption that cannot fit", s);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_TRUE(layout.truncated);
    // The mark is the single ellipsis character, not three dots, and it counts in the line's
    // width, so letters have to give way to it.
    EXPECT_EQ(layout.glyphs.back().code, U'\u2026');
    EXPECT_LE(layout.lines[0].width, 120.01f);
}

TEST(TextGenerator, Rich_text_sizes_and_bold_change_the_measure)
{
    const float plain = TextGenerator::PreferredWidth("Money", Box(0, 0));
    const float bold = TextGenerator::PreferredWidth("<b>Money</b>", Box(0, 0));
    const float big = TextGenerator::PreferredWidth("<size=40>Money</size>", Box(0, 0));
    EXPECT_GT(bold, plain);
    // The tag's 40 replaces the base size of 20, hence twice the width. The tags themselves take
    // up no room, as the colour case below shows.
    EXPECT_NEAR(big, 2 * plain, 0.5f);
    EXPECT_NEAR(TextGenerator::PreferredWidth("<color=red>Money</color>", Box(0, 0)), plain, 1e-4);
}

// Components need an object on a canvas, which the UI fixture provides; the generator tests above
// do without it.
class TextComponentTest : public kvtest::UiTest
{
};

TEST_F(TextComponentTest, A_missing_font_is_a_warning_and_the_default_font_draws)
{
    engine::LogCapture log;
    // The second argument says where the name was used and becomes the start of the warning. Find
    // falls back to the default font, whereas Load below returns null for a file it cannot open.
    const auto font = Font::Find("NoSuchFont", "content/Scenes/Hud.json: objects[2]");
    EXPECT_EQ(font, Font::Default());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "content/Scenes/Hud.json: objects[2]: no font 'NoSuchFont'"), 1);
    EXPECT_EQ(Font::Load("/no/such/file.ttf"), nullptr);
}

TEST_F(TextComponentTest, Preferred_sizes_follow_the_text_and_the_width)
{
    engine::RectTransform* rect = MakeRect("label", {0, 0}, {0, 0}, {150, 40});
    auto* text = rect->GetObject().AddComponent<engine::Text>();
    text->font_size = 20;
    text->text = "Hello world, hello world";
    const float one_line = Font::Default()->LineHeight(20);
    // The preferred width is that of the unwrapped text, so it may exceed the rectangle's 150. The
    // preferred height does wrap at 150 and comes to two lines.
    EXPECT_GT(text->PreferredWidth(), 150);
    EXPECT_NEAR(text->PreferredHeight(), 2 * one_line, 1e-3);
    text->horizontal_overflow = engine::HorizontalWrapMode::Overflow;
    EXPECT_NEAR(text->PreferredHeight(), one_line, 1e-3);
    text->text = "";
    EXPECT_EQ(text->PreferredWidth(), 0);
}

TEST_F(TextComponentTest, The_advanced_text_auto_sizes_between_its_limits)
{
    engine::RectTransform* rect = MakeRect("label", {0, 0}, {0, 0}, {100, 30});
    auto* text = rect->GetObject().AddComponent<engine::TextAdvanced>();
    text->text = "Auto sized caption";
    text->enable_auto_sizing = true;
    text->font_size_min = 6;
    text->font_size_max = 50;
    // With wrapping off the caption cannot spread over more lines, so only a smaller size makes it
    // fit 100 by 30.
    text->enable_word_wrapping = false;
    EXPECT_GE(text->FontSizeUsed(), 6);
    EXPECT_LT(text->FontSizeUsed(), 15);
    EXPECT_FALSE(text->IsTextTruncated());
    // The size is worked out again for the new rectangle. There is room for more than 50 here, so
    // the upper limit decides.
    rect->SetSizeDelta({1000, 100});
    EXPECT_EQ(text->FontSizeUsed(), 50);
}

} // namespace
