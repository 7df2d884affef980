#pragma once
// Fonts for the UI, read with stb_truetype from TrueType files (DejaVu Sans by default, which covers Latin and
// Cyrillic), and the one glyph atlas that every text draws from. Metrics need no rasterising, so sizes,
// wrapping and overflow are measured headless; glyph bitmaps are made only when a text is drawn.
//
// Sizes are pixels per em in the caller's units (canvas units for UI text).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font
{
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font from a TrueType file; null, with a warning naming the file, when it cannot be read.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    // DejaVu Sans (its bold cut as Bold()). When the file is missing: a warning, once, and a stand-in font that
    // measures every character as half an em and draws nothing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();
    // By name: "DejaVuSans", "DejaVuSans-Bold", a name the game's data uses for the default font ("Arial",
    // "LegacyRuntime"), or a path to a .ttf file. An unknown name is a warning (naming place, when given) and
    // the default font.
    static std::shared_ptr<Font> Find(std::string_view name, std::string_view place = {});
    // Where the DejaVu files are looked for (KOLVANE_FONTS overrides).
    static std::filesystem::path FontFolder();

    const std::string& Name() const { return name_; }
    // run-unique id (glyph atlas keys)
    std::uint32_t Id() const { return id_; }
    // false for the stand-in of a missing font
    bool IsLoaded() const { return impl_ != nullptr; }

    // the cut drawn for <b>; null when the font has none (bold is then faked)
    std::shared_ptr<Font> Bold() const { return bold_; }
    void SetBold(std::shared_ptr<Font> bold) { bold_ = std::move(bold); }

    bool HasGlyph(char32_t code) const;
    // metrics at a size, in the same units as the size
    float Ascent(float size) const;
    // negative: below the baseline
    float Descent(float size) const;
    // baseline to baseline
    float LineHeight(float size) const;
    float Advance(char32_t code, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;

    // The glyph's bitmap at a pixel size: 8-bit coverage, row 0 at the top; the box is relative to the pen
    // position on the baseline, y up. Empty for glyphs without an outline (space).
    struct Bitmap
    {
        int width = 0;
        int height = 0;
        // left edge and top edge from the pen on the baseline, pixels (top is above the baseline when > 0)
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> pixels;
    };
    Bitmap Rasterize(char32_t code, int pixel_size) const;

private:
    struct Impl;
    Font();
    float Scale(float size) const;

    std::string name_;
    std::uint32_t id_ = 0;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Font> bold_;
    // glyph index and advance (font units) by character, filled on first use
    struct CachedGlyph
    {
        int index = 0;
        int advance = 0;
    };
    const CachedGlyph& Lookup(char32_t code) const;
    mutable std::unordered_map<char32_t, CachedGlyph> glyph_cache_;
};

// All glyph bitmaps the UI draws, packed into one single-channel texture that grows as glyphs are added
// (up to kMaxSize square; when full it is cleared and refilled by the next build).
class FontAtlas
{
public:
    struct Glyph
    {
        bool drawable = false;
        // texture coordinates (v = row / height, row 0 first in Pixels())
        float u0 = 0;
        float v0 = 0;
        float u1 = 0;
        float v1 = 0;
        // bitmap box relative to the pen on the baseline, pixels, y up
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };

    static FontAtlas& Shared();

    // The glyph at a pixel size, rasterised on first use.
    Glyph Get(const Font& font, char32_t code, int pixel_size);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // width * height coverage bytes, row by row
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // grows whenever pixels change (a backend uploads again when it moved)
    std::uint64_t Version() const { return version_; }
    // the texture identity backends key the atlas by (never a render texture's id)
    std::uint64_t Id() const { return id_; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
    // times the atlas ran full and was emptied
    int ResetCount() const { return reset_count_; }
    void Clear();

    static constexpr int kInitialSize = 512;
    static constexpr int kMaxSize = 4096;
    // larger glyphs are drawn from this size, scaled up
    static constexpr int kMaxPixelSize = 200;

private:
    FontAtlas();
    bool Place(int w, int h, int& x, int& y);
    void Grow();

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
    int reset_count_ = 0;
    // shelf packing
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_height_ = 0;
    struct Entry
    {
        bool drawable = false;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };
    std::unordered_map<std::uint64_t, Entry> glyphs_;
};

} // namespace engine
