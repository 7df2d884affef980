/*
 * Feeds the text components' fields to TextGenerator and keeps the results, so that layout and
 * mesh building do not repeat the work each time. Layout, preferred width and preferred height
 * each have a cache keyed by the text and the settings used; a field change is noticed by
 * comparing on the next call, with no dirty flag to set. The two Settings overrides map each
 * component's own fields to the common settings, and the mesh is drawn from the cached layout.
 */
#include "engine/ui/text.hpp"

#include "engine/ui/text_quads.hpp"

namespace engine {

namespace {

// Sizes are compared exactly and the font by pointer. A new setting that changes the layout has to
// be compared here too, or the caches keep serving the old result.
bool SameSettings(const TextGenerationSettings& a, const TextGenerationSettings& b)
{
    return a.font == b.font && a.font_size == b.font_size && a.font_style == b.font_style && a.color == b.color &&
           a.alignment == b.alignment && a.horizontal_overflow == b.horizontal_overflow &&
           a.vertical_overflow == b.vertical_overflow && a.line_spacing == b.line_spacing &&
           a.rich_text == b.rich_text && a.best_fit == b.best_fit && a.min_size == b.min_size &&
           a.max_size == b.max_size && a.ellipsis == b.ellipsis && a.extents.x == b.extents.x &&
           a.extents.y == b.extents.y;
}

} // namespace

bool TextGraphic::Same(const Cached& c, const std::string& text, const TextGenerationSettings& s)
{
    return c.valid && c.text == text && SameSettings(c.settings, s);
}

// The reference points into the cache, so a later call after a change of text, settings or size
// overwrites what it refers to.
const TextLayout& TextGraphic::Layout() const
{
    const TextGenerationSettings settings = Settings(GetRectTransform().GetRect().Size());
    if (!Same(layout_, text, settings)) {
        layout_.layout = TextGenerator::Generate(text, settings);
        layout_.text = text;
        layout_.settings = settings;
        layout_.valid = true;
    }
    return layout_.layout;
}

float TextGraphic::PreferredWidth() const
{
    // Zero extents and a fixed overflow mode keep the key independent of the rectangle, so
    // resizing or switching wrapping does not measure again.
    TextGenerationSettings settings = Settings(Vector2::zero);
    settings.horizontal_overflow = HorizontalWrapMode::Overflow;
    if (!Same(preferred_width_, text, settings)) {
        preferred_width_.value = TextGenerator::PreferredWidth(text, settings);
        preferred_width_.text = text;
        preferred_width_.settings = settings;
        preferred_width_.valid = true;
    }
    return preferred_width_.value;
}

float TextGraphic::PreferredHeight() const
{
    TextGenerationSettings settings = Settings(GetRectTransform().GetRect().Size());
    // The height depends on the width through wrapping but not on the box's own height, so a
    // change of height alone keeps the cached value.
    settings.extents.y = 0;
    if (!Same(preferred_height_, text, settings)) {
        preferred_height_.value = TextGenerator::PreferredHeight(text, settings);
        preferred_height_.text = text;
        preferred_height_.settings = settings;
        preferred_height_.valid = true;
    }
    return preferred_height_.value;
}

const FontAtlas* TextGraphic::Atlas() const
{
    return &FontAtlas::Shared();
}

void TextGraphic::OnPopulateMesh(VertexHelper& vh, float pixel_scale)
{
    const Rect rect = GetRectTransform().GetRect();
    std::vector<GlyphQuad> quads;
    // The layout measures down from the top-left corner, hence XMin and YMax as the origin.
    AppendGlyphQuads(Layout(), rect.XMin(), rect.YMax(), pixel_scale, quads);
    for (const GlyphQuad& q : quads) {
        vh.AddQuad(q.corners, q.color, q.uvs);
    }
}

TextGenerationSettings Text::Settings(const Vector2& extents) const
{
    TextGenerationSettings s;
    s.font = font;
    s.font_size = static_cast<float>(font_size);
    s.font_style = font_style;
    s.color = color;
    s.alignment = alignment;
    s.horizontal_overflow = horizontal_overflow;
    s.vertical_overflow = vertical_overflow;
    s.line_spacing = line_spacing;
    s.rich_text = support_rich_text;
    s.best_fit = resize_text_for_best_fit;
    s.min_size = static_cast<float>(resize_text_min_size);
    s.max_size = static_cast<float>(resize_text_max_size);
    s.extents = extents;
    return s;
}

TextGenerationSettings TextAdvanced::Settings(const Vector2& extents) const
{
    TextGenerationSettings s;
    s.font = font;
    s.font_size = font_size;
    s.font_style = font_style;
    s.color = color;
    s.alignment = alignment;
    s.horizontal_overflow = enable_word_wrapping ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    // Ellipsis also maps to Truncate: the lines that do not fit must be dropped before the last
    // one kept can end in dots.
    s.vertical_overflow =
        overflow_mode == TextOverflowMode::Overflow ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    s.line_spacing = line_spacing;
    s.rich_text = rich_text;
    s.best_fit = enable_auto_sizing;
    s.min_size = font_size_min;
    s.max_size = font_size_max;
    s.ellipsis = overflow_mode == TextOverflowMode::Ellipsis;
    s.extents = extents;
    return s;
}

void JsonCodec<std::shared_ptr<Font>>::Write(Json& json, const std::shared_ptr<Font>& font)
{
    // A null font is written as null and reads back as null, which the layout takes as the default
    // font.
    json = font ? Json(font->Name()) : Json();
}

void JsonCodec<std::shared_ptr<Font>>::Read(const Json& json, std::shared_ptr<Font>& font, JsonReader& reader)
{
    if (json.is_null()) {
        font = nullptr;
        return;
    }
    if (!json.is_string()) {
        reader.ExpectedError("a font name", json);
        return;
    }
    const std::string place = reader.Place();
    font = Font::Find(json.get<std::string>(), place);
}

} // namespace engine
