#pragma once
// What the UI draws, in the form a renderer draws it without knowing any widget: per canvas, one vertex and
// index list with draw commands in drawing order. The OpenGL backend reads this after UI::BuildDrawData();
// headless runs and tests inspect it.
//
// Screen-space canvases are in screen pixels with the origin at the bottom-left corner, y up; a world-space
// canvas is in world units (its vertices already carry the canvas's transform). Colours are already multiplied
// by the graphic's tint and the alpha of its canvas groups; vertices are in triangle lists (three indices a
// triangle), so a renderer needs an orthographic projection, alpha blending and, for masks, a stencil buffer.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class FontAtlas;

// A texture as the UI sees it: the id that engine/render gives its textures (Texture::Id()) and its size in
// pixels. Id 0 means "no texture": draw with plain white (vertex colours only).
struct TextureRef
{
    std::uint64_t id = 0;
    int width = 0;
    int height = 0;

    bool IsNone() const { return id == 0; }
    bool operator==(const TextureRef& other) const { return id == other.id; }
};

struct UIVertex
{
    Vector3 position;
    Color32 color;
    // texture coordinates: u to the right, v = 0 at the first row of the texture's pixel data
    Vector2 uv;
};

enum class UIMaskOp
{
    // draw the triangles where the stencil equals stencil_level
    Draw,
    // a mask begins: increment the stencil under the triangles (colour writes off), from stencil_level to
    // stencil_level + 1; what follows inside the mask draws at the higher level
    PushMask,
    // the mask ends: decrement the stencil under the same triangles again
    PopMask,
};

struct UIDrawCommand
{
    UIMaskOp op = UIMaskOp::Draw;
    TextureRef texture;
    // text: sample the glyph atlas's alpha (single channel) times the vertex colour, instead of texture
    const FontAtlas* font_atlas = nullptr;
    // scissor in screen pixels (y up); every command of a RectMask2D or Mask has one
    bool clip_enabled = false;
    Rect clip_rect;
    // 0 outside any mask
    int stencil_level = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct UIDrawList
{
    // the canvas object's name, for diagnostics
    const char* canvas_name = "";
    int sort_order = 0;
    // world-space canvas: positions are world coordinates, drawn with the world camera
    bool world_space = false;
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UIDrawCommand> commands;
};

struct UIDrawData
{
    // canvases in drawing order (ascending sort order; the last is on top)
    std::vector<UIDrawList> lists;
    int screen_width = 0;
    int screen_height = 0;
    int frame = -1;

    std::size_t CommandCount() const
    {
        std::size_t n = 0;
        for (const auto& l : lists) {
            n += l.commands.size();
        }
        return n;
    }
};

} // namespace engine
