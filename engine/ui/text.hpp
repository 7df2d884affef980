#pragma once
// Texts: Text (size, style, alignment, wrapping, truncation, line spacing, best fit and rich text) and
// TextAdvanced (auto-sizing between a minimum and a maximum, word wrapping on or off, and an overflow mode with
// ellipsis). Both lay out with TextGenerator over their font and draw glyphs from the shared atlas; their
// preferred sizes feed layout groups and size fitters.

#include <memory>
#include <string>

#include "engine/data/json.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/text_generator.hpp"

namespace engine {

// What both texts share: the layout cache, the glyph quads and the layout sizes.
class TextGraphic : public Graphic, public ILayoutElement
{
    KV_COMPONENT(TextGraphic, Graphic)

public:
    std::string text;
    // null: the default font (DejaVu Sans)
    std::shared_ptr<Font> font;

    // The layout at the rectangle's current size.
    const TextLayout& Layout() const;
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    const FontAtlas* Atlas() const override;
    void OnPopulateMesh(VertexHelper& vh, float pixel_scale) override;

    // the settings for a box of this size
    virtual TextGenerationSettings Settings(const Vector2& extents) const = 0;

private:
    struct Cached
    {
        bool valid = false;
        std::string text;
        TextGenerationSettings settings;
        TextLayout layout;
        float value = 0;
    };
    static bool Same(const Cached& c, const std::string& text, const TextGenerationSettings& s);

    mutable Cached layout_;
    mutable Cached preferred_width_;
    mutable Cached preferred_height_;
};

class Text : public TextGraphic
{
    KV_COMPONENT(Text, TextGraphic)

public:
    int font_size = 14;
    FontStyle font_style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_overflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_overflow = VerticalWrapMode::Truncate;
    float line_spacing = 1;
    bool support_rich_text = true;
    bool resize_text_for_best_fit = false;
    int resize_text_min_size = 10;
    int resize_text_max_size = 40;

    KV_FIELDS_DERIVED(Text, Graphic, text, font, font_size, font_style, alignment, horizontal_overflow,
                      vertical_overflow, line_spacing, support_rich_text, resize_text_for_best_fit,
                      resize_text_min_size, resize_text_max_size)

    TextGenerationSettings Settings(const Vector2& extents) const override;
};

enum class TextOverflowMode
{
    Overflow,
    // the last line that fits ends in "…"
    Ellipsis,
    // lines that do not fit are left out
    Truncate,
};

class TextAdvanced : public TextGraphic
{
    KV_COMPONENT(TextAdvanced, TextGraphic)

public:
    float font_size = 36;
    FontStyle font_style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool enable_auto_sizing = false;
    float font_size_min = 18;
    float font_size_max = 72;
    bool enable_word_wrapping = true;
    TextOverflowMode overflow_mode = TextOverflowMode::Overflow;
    float line_spacing = 1;
    bool rich_text = true;

    KV_FIELDS_DERIVED(TextAdvanced, Graphic, text, font, font_size, font_style, alignment, enable_auto_sizing,
                      font_size_min, font_size_max, enable_word_wrapping, overflow_mode, line_spacing, rich_text)

    TextGenerationSettings Settings(const Vector2& extents) const override;
    // the size auto-sizing chose (font_size without auto-sizing)
    float FontSizeUsed() const { return Layout().font_size_used; }
    bool IsTextTruncated() const { return Layout().truncated; }
};

// Font fields of texts are written as the font's name ("DejaVuSans", or a .ttf path).
template <> struct JsonCodec<std::shared_ptr<Font>>
{
    static void Write(Json& json, const std::shared_ptr<Font>& font);
    static void Read(const Json& json, std::shared_ptr<Font>& font, JsonReader& reader);
};

} // namespace engine
