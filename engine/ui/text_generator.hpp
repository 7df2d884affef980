#pragma once
// Text layout: rich-text runs placed into a rectangle with wrapping, alignment, line spacing, truncation,
// ellipsis and best fit. Pure measurement over Font metrics: no rasterising, usable headless.
//
// Layout coordinates are relative to the rectangle's top-left corner, x to the right and y downward.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/text_anchor.hpp"
#include "engine/ui/font.hpp"

namespace engine {

enum class HorizontalWrapMode
{
    Wrap,
    Overflow,
};

enum class VerticalWrapMode
{
    // lines that do not fit the height are left out
    Truncate,
    Overflow,
};

enum class FontStyle
{
    Normal,
    Bold,
    Italic,
    BoldAndItalic,
};

struct TextGenerationSettings
{
    // null: the default font
    std::shared_ptr<const Font> font;
    float font_size = 14;
    FontStyle font_style = FontStyle::Normal;
    Color color = Color::white;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_overflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_overflow = VerticalWrapMode::Truncate;
    // multiplies the distance between baselines
    float line_spacing = 1;
    bool rich_text = true;
    // the largest whole size in [min_size, max_size] at which the text fits is used instead of font_size
    bool best_fit = false;
    float min_size = 10;
    float max_size = 40;
    // the last line that fits ends in "…" when the text does not fit
    bool ellipsis = false;
    // the rectangle's size; 0 for an axis without a limit
    Vector2 extents;
};

struct PlacedGlyph
{
    char32_t code = 0;
    // borrowed from the settings' font (or the default font, for characters the font lacks)
    const Font* font = nullptr;
    float size = 14;
    Color color = Color::white;
    bool italic = false;
    // bold without a bold cut: drawn twice, slightly apart
    bool faux_bold = false;
    // pen position: x from the left, baseline from the top
    float x = 0;
    float baseline = 0;
    float advance = 0;
    int line = 0;
    // whitespace and zero-width characters are placed but not drawn
    bool visible = true;
};

struct TextLine
{
    // distance from the top of the text to the top of the line
    float top = 0;
    float height = 0;
    float width = 0;
    int first_glyph = 0;
    int glyph_count = 0;
};

struct TextLayout
{
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    // the widest line and the height of all shown lines
    float width = 0;
    float height = 0;
    float font_size_used = 0;
    // lines or characters were left out (vertical truncation, ellipsis)
    bool truncated = false;
    // characters shown, ellipsis excluded
    int visible_character_count = 0;
};

class TextGenerator
{
public:
    static TextLayout Generate(std::string_view text, const TextGenerationSettings& settings);
    // The width of the text unwrapped (the widest of its lines).
    static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // The height of the text wrapped at settings.extents.x (when wrapping), all lines shown.
    static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);
};

// Decodes UTF-8; a byte that starts no well-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace engine
