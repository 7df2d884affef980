#pragma once
// Text in the world (names over men, labels): a renderer that draws a text as one quad per glyph at its object's
// pose, in the 3D pass, depth-tested and blended (the queue of transparent things, "GUI/Text Shader"). The glyphs
// come from a glyph source that the application installs (engine/app/text_mesh_bridge.hpp: the UI's fonts and
// shared glyph atlas); without one, nothing is drawn and one warning says so.
//
// The text lies in the object's XY plane, x to the right and y up, so that it reads left to right seen along the
// object's forward axis (a camera looking the way the object looks sees it the right way round); both sides are
// drawn. Sizes: the glyphs are laid out and drawn at font_size pixels per em, and one such pixel is
// character_size / 10 world units, so font_size 20 and character_size 1 give an em of 2 units.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_anchor.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Texture;

// What a text mesh asks its glyph source to lay out.
struct TextMeshRequest
{
    std::string_view text;
    // "" the default font
    std::string_view font;
    // pixels per em
    int font_size = 13;
    float line_spacing = 1;
    TextAlignment alignment = TextAlignment::Left;
    bool rich_text = true;
    Color color = Color::white;
    // who asks, for warnings ("TextMesh on 'Sheriff Label'")
    std::string_view place;
};

// One glyph's quad in layout pixels from the top-left corner of the text's block, x right and y up (so y <= 0).
struct TextMeshQuad
{
    // bottom left, top left, top right, bottom right
    Vector2 corners[4];
    Vector2 uvs[4];
    Color32 color;
};

struct TextMeshGlyphs
{
    std::vector<TextMeshQuad> quads;
    // the block the lines fill: its widest line and the height of all lines, layout pixels
    float width = 0;
    float height = 0;
};

// Lays out texts and keeps the texture their glyphs are drawn from (coverage in alpha, white colour).
class TextMeshGlyphSource
{
public:
    virtual ~TextMeshGlyphSource() = default;
    // Changes whenever quads built earlier no longer match the texture (its glyphs moved or were dropped); texts
    // built before then are built again.
    virtual std::uint64_t Generation() const = 0;
    // Lays the text out into out (cleared first); the lines are aligned within the block.
    virtual void Build(const TextMeshRequest& request, TextMeshGlyphs& out) = 0;
    // the texture the quads' coordinates point into, up to date with every Build so far
    virtual std::shared_ptr<Texture> GlyphTexture() = 0;
};

class TextMesh final : public Renderer
{
    KV_COMPONENT(TextMesh, Renderer)
public:
    std::string text;
    // by name ("DejaVuSans", "DejaVuSans-Bold", a .ttf path); "" the default font
    std::string font;
    // pixels per em the glyphs are laid out and drawn at; 0 or less: kDefaultFontSize
    int font_size = 0;
    // world units of one pixel of font_size, times 10
    float character_size = 1;
    // multiplies the distance between baselines
    float line_spacing = 1;
    // the point of the text's block that sits at the object's origin
    TextAnchor anchor = TextAnchor::UpperLeft;
    // how the lines line up within the block
    TextAlignment alignment = TextAlignment::Left;
    // rich-text tags (<b>, <i>, <size=..>, <color=..>) are read
    bool rich_text = true;
    // the colour of glyphs that no colour tag colours
    Color color = Color::white;

    KV_FIELDS(TextMesh, text, font, font_size, character_size, line_spacing, anchor, alignment, rich_text, color)

    static constexpr int kDefaultFontSize = 13;

    // The glyph source every text mesh lays out with (the application installs one; Render::Reset forgets it).
    static void SetGlyphSource(std::shared_ptr<TextMeshGlyphSource> source);
    static TextMeshGlyphSource* GlyphSource();
    // The material a text mesh without materials of its own draws with ("GUI/Text Shader" sampling the source's
    // glyph texture; its _Color tints every text); null without a glyph source.
    static std::shared_ptr<Material> DefaultMaterial();

    // The quads as they are drawn now, in the object's space (built on demand when the text or its settings
    // changed): four vertices per glyph with texture coordinates and colours, two triangles each. Null without a
    // glyph source.
    const std::shared_ptr<Mesh>& GetMesh() const;
    // the block's size in the object's space, as laid out for GetMesh
    Vector2 Size() const;

    Bounds GetBounds() const override;
    void BuildDrawItems(std::vector<DrawItem>& out, const CameraState& camera) override;

private:
    // what the mesh was built from
    struct Built
    {
        bool valid = false;
        std::string text;
        std::string font;
        int font_size = 0;
        float character_size = 0;
        float line_spacing = 0;
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        bool rich_text = true;
        Color color;
        const TextMeshGlyphSource* source = nullptr;
        std::uint64_t generation = 0;
    };
    bool UpToDate() const;
    void Rebuild() const;
    // after a build moved the source's glyphs: builds every enabled text mesh that is out of date again
    static void RebuildMoved(TextMeshGlyphSource& source);

    mutable Built built_;
    mutable std::shared_ptr<Mesh> mesh_;
    mutable Vector2 size_;
};

} // namespace engine
