/*
 * Turns each drawable glyph of a layout into textured quads, flipping the layout's downward y into
 * the upward y of the quads. Each glyph is fetched from the shared atlas at a whole pixel size,
 * then scaled back to layout units, so pixel_scale changes sharpness but not placement.
 */
#include "engine/ui/text_quads.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Italic is drawn slanted: x moves by this share of the height above the baseline.
constexpr float kItalicSlant = 0.2f;
// Fake bold draws a second copy this share of the size to the right.
constexpr float kFauxBoldOffset = 0.03f;

} // namespace

void AppendGlyphQuads(const TextLayout& layout, float left, float top, float pixel_scale, std::vector<GlyphQuad>& out)
{
    FontAtlas& atlas = FontAtlas::Shared();
    const float scale = std::max(pixel_scale, 0.01f);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        if (!glyph.visible || glyph.font == nullptr || !glyph.font->IsLoaded()) {
            continue;
        }
        // With size 14 and scale 1.5 this asks for 21 pixels, and k becomes 14 / 21, about 0.67.
        // The lower bound of 1 also keeps the division for k from dividing by zero.
        const int pixels = std::clamp(static_cast<int>(std::lround(glyph.size * scale)), 1, FontAtlas::kMaxPixelSize);
        const FontAtlas::Glyph g = atlas.Get(*glyph.font, glyph.code, pixels);
        if (!g.drawable) {
            continue;
        }
        // layout units per atlas pixel
        const float k = glyph.size / static_cast<float>(pixels);
        const float baseline = top - glyph.baseline;
        const float x0 = left + glyph.x + g.left * k;
        const float y1 = baseline + g.top * k;
        const float y0 = y1 - g.height * k;
        const float x1 = x0 + g.width * k;
        // The shear is measured from the baseline, which stays put: a top edge 10 above it moves 2
        // to the right, a bottom edge 5 below it moves 1 to the left.
        const float slant_top = glyph.italic ? (y1 - baseline) * kItalicSlant : 0.0f;
        const float slant_bottom = glyph.italic ? (y0 - baseline) * kItalicSlant : 0.0f;
        const int copies = glyph.faux_bold ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float dx = static_cast<float>(copy) * glyph.size * kFauxBoldOffset;
            GlyphQuad q;
            q.corners[0] = {x0 + slant_bottom + dx, y0};
            q.corners[1] = {x0 + slant_top + dx, y1};
            q.corners[2] = {x1 + slant_top + dx, y1};
            q.corners[3] = {x1 + slant_bottom + dx, y0};
            q.uvs[0] = {g.u0, g.v1};
            q.uvs[1] = {g.u0, g.v0};
            q.uvs[2] = {g.u1, g.v0};
            q.uvs[3] = {g.u1, g.v1};
            q.color = Color32(glyph.color);
            out.push_back(q);
        }
    }
}

} // namespace engine
