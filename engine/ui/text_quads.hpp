#pragma once
// The glyph quads of a laid-out text, drawn from the shared glyph atlas: what the UI's texts put into their
// canvas and what world-space text meshes are made of.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/text_generator.hpp"

namespace engine {

struct GlyphQuad
{
    // bottom left, top left, top right, bottom right; y up
    Vector2 corners[4];
    // the atlas's texture coordinates of the same corners (the atlas's first row is a glyph's top)
    Vector2 uvs[4];
    Color32 color;
};

// Appends one quad per drawn glyph (two for faux bold) of a layout whose top-left corner is at (left, top), y up.
// pixel_scale: atlas pixels per layout unit (a canvas's scale factor; 1 draws a glyph of size 20 at 20 pixels);
// glyphs larger than FontAtlas::kMaxPixelSize are drawn from that size, scaled up. Rasterises the glyphs the atlas
// lacks.
void AppendGlyphQuads(const TextLayout& layout, float left, float top, float pixel_scale, std::vector<GlyphQuad>& out);

} // namespace engine
