#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Italic is drawn slanted: x moves by this share of the height above the baseline.
constexpr float kItalicSlant = 0.2f;
// Fake bold draws a second copy this share of the size to the right.
constexpr float kFauxBoldOffset = 0.03f;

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
    const TextLayout& layout = Layout();
    const Rect rect = GetRectTransform().GetRect();
    const float left = rect.XMin();
    const float top = rect.YMax();
    FontAtlas& atlas = FontAtlas::Shared();
    const float scale = std::max(pixel_scale, 0.01f);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        if (!glyph.visible || glyph.font == nullptr || !glyph.font->IsLoaded()) {
            continue;
        }
        const int pixels = std::clamp(static_cast<int>(std::lround(glyph.size * scale)), 1, FontAtlas::kMaxPixelSize);
        const FontAtlas::Glyph g = atlas.Get(*glyph.font, glyph.code, pixels);
        if (!g.drawable) {
            continue;
        }
        // local units per atlas pixel
        const float k = glyph.size / static_cast<float>(pixels);
        const float baseline = top - glyph.baseline;
        const float x0 = left + glyph.x + g.left * k;
        const float y1 = baseline + g.top * k;
        const float y0 = y1 - g.height * k;
        const float x1 = x0 + g.width * k;
        const float slant_top = glyph.italic ? (y1 - baseline) * kItalicSlant : 0.0f;
        const float slant_bottom = glyph.italic ? (y0 - baseline) * kItalicSlant : 0.0f;
        const Color32 colour(glyph.color);
        const int copies = glyph.faux_bold ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float dx = copy * glyph.size * kFauxBoldOffset;
            const Vector2 corners[4] = {{x0 + slant_bottom + dx, y0},
                                        {x0 + slant_top + dx, y1},
                                        {x1 + slant_top + dx, y1},
                                        {x1 + slant_bottom + dx, y0}};
            // the atlas's first row is the glyph's top
            const Vector2 uvs[4] = {{g.u0, g.v1}, {g.u0, g.v0}, {g.u1, g.v0}, {g.u1, g.v1}};
            vh.AddQuad(corners, colour, uvs);
        }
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
    const std::string place = reader.Source() + (reader.Path().empty() ? "" : ": " + reader.Path());
    font = Font::Find(json.get<std::string>(), place);
}

} // namespace engine
