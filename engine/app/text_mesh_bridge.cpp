/*
 * Lays out world texts with the UI's text generator and keeps an RGBA texture in step with the
 * shared glyph atlas, so that the quads' coordinates sample the right glyphs. Build runs the
 * layout, copies the quads out and then syncs the texture; GlyphTexture syncs again before handing
 * it over. Generation gives callers a number to compare, which tells them when quads built earlier
 * hold outdated coordinates.
 */
#include "engine/app/text_mesh_bridge.hpp"

#include <vector>

#include "engine/render/texture.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/text_generator.hpp"
#include "engine/ui/text_quads.hpp"

namespace engine {

UIGlyphSource::UIGlyphSource() : texture_(std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false))
{
    texture_->name = "Font Texture";
    texture_->wrap_mode = TextureWrapMode::Clamp;
    texture_->filter_mode = FilterMode::Bilinear;
}

std::uint64_t UIGlyphSource::Generation() const
{
    // glyph coordinates move when the atlas grows (its width doubles, up to FontAtlas::kMaxSize) or is emptied
    const FontAtlas& atlas = FontAtlas::Shared();
    // The width stays below 2 * kMaxSize, so the two parts cannot overlap. With a kMaxSize of
    // 1024, width 512 gives 512 before a reset and 2560 after one.
    return static_cast<std::uint64_t>(atlas.ResetCount()) * 2 * FontAtlas::kMaxSize +
           static_cast<std::uint64_t>(atlas.Width());
}

std::shared_ptr<const Font> UIGlyphSource::FontNamed(const std::string& name, std::string_view place)
{
    // The cache is keyed by name alone and keeps a null result too, so a font that was not found
    // is not searched for again, and only the first request's place reaches Font::Find.
    if (const auto it = fonts_.find(name); it != fonts_.end()) {
        return it->second;
    }
    std::shared_ptr<const Font> font = name.empty() ? Font::Default() : Font::Find(name, place);
    fonts_.emplace(name, font);
    return font;
}

void UIGlyphSource::Build(const TextMeshRequest& request, TextMeshGlyphs& out)
{
    out.quads.clear();
    out.width = 0;
    out.height = 0;
    TextGenerationSettings settings;
    settings.font = FontNamed(std::string(request.font), request.place);
    settings.font_size = static_cast<float>(request.font_size);
    settings.color = request.color;
    settings.horizontal_overflow = HorizontalWrapMode::Overflow;
    settings.vertical_overflow = VerticalWrapMode::Overflow;
    settings.line_spacing = request.line_spacing;
    settings.rich_text = request.rich_text;
    // without a width the generator lines up left-aligned lines at 0, centred ones about 0 and right-aligned ones
    // ending at 0; the block's left edge is then at 0, -width / 2 or -width
    float left = 0;
    switch (request.alignment) {
    case TextAlignment::Center:
        settings.alignment = TextAnchor::UpperCenter;
        break;
    case TextAlignment::Right:
        settings.alignment = TextAnchor::UpperRight;
        break;
    default:
        settings.alignment = TextAnchor::UpperLeft;
        break;
    }
    const TextLayout layout = TextGenerator::Generate(request.text, settings);
    if (request.alignment == TextAlignment::Center) {
        // Cancels the block's negative left edge: a centred block 80 wide starts at -40 and gets
        // 40, a right-aligned one starts at -80 and gets 80.
        left = layout.width * 0.5f;
    } else if (request.alignment == TextAlignment::Right) {
        left = layout.width;
    }
    std::vector<GlyphQuad> quads;
    AppendGlyphQuads(layout, left, 0.0f, 1.0f, quads);
    out.quads.reserve(quads.size());
    for (const GlyphQuad& q : quads) {
        TextMeshQuad t;
        for (int c = 0; c < 4; ++c) {
            t.corners[c] = q.corners[c];
            t.uvs[c] = q.uvs[c];
        }
        t.color = q.color;
        out.quads.push_back(t);
    }
    out.width = layout.width;
    out.height = layout.height;
    // Comes after the layout, which can change the atlas; an earlier copy could lack glyphs that
    // these quads use.
    Sync();
}

std::shared_ptr<Texture> UIGlyphSource::GlyphTexture()
{
    Sync();
    return texture_;
}

void UIGlyphSource::Sync()
{
    const FontAtlas& atlas = FontAtlas::Shared();
    if (atlas.Version() == synced_version_) {
        return;
    }
    synced_version_ = atlas.Version();
    const int width = atlas.Width();
    const int height = atlas.Height();
    const std::vector<std::uint8_t>& coverage = atlas.Pixels();
    std::vector<Color32> pixels(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        pixels[i] = Color32(255, 255, 255, coverage[i]);
    }
    // The resize must precede SetPixels32, since the new pixel array has the atlas's size.
    if (texture_->Width() != width || texture_->Height() != height) {
        texture_->Reinitialize(width, height);
    }
    // the atlas's row r is the texture's row r, so the atlas's coordinates sample the same glyph
    texture_->SetPixels32(std::move(pixels));
    texture_->Apply();
}

void InstallTextMeshBridge()
{
    TextMesh::SetGlyphSource(std::make_shared<UIGlyphSource>());
}

} // namespace engine
