#pragma once
// Joins the world's text meshes (engine/render/text_mesh.hpp) to the UI's fonts and shared glyph atlas: texts are
// laid out by the UI's text generator and drawn from a texture that mirrors the atlas (white, coverage in alpha),
// copied again whenever the atlas changed. The application installs it at start-up, after the render module.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/text_mesh.hpp"

namespace engine {

class Font;
class Texture2D;

class UIGlyphSource final : public TextMeshGlyphSource
{
public:
    UIGlyphSource();

    std::uint64_t Generation() const override;
    void Build(const TextMeshRequest& request, TextMeshGlyphs& out) override;
    std::shared_ptr<Texture> GlyphTexture() override;

private:
    // copies the atlas into the texture when it changed since the last copy
    void Sync();
    std::shared_ptr<const Font> FontNamed(const std::string& name, std::string_view place);

    std::shared_ptr<Texture2D> texture_;
    std::uint64_t synced_version_ = 0;
    // fonts by the names texts gave (a missing font is warned about once)
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> fonts_;
};

// Installs a UIGlyphSource as the text meshes' glyph source.
void InstallTextMeshBridge();

} // namespace engine
