#include "engine/ui/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"

namespace engine {

namespace {

std::uint32_t NextFontId()
{
    static std::uint32_t next = 1;
    return next++;
}

// The stand-in for a missing font measures every character as this share of an em.
constexpr float kStandInAdvance = 0.5f;
constexpr float kStandInAscent = 0.8f;
constexpr float kStandInDescent = -0.2f;

} // namespace

struct Font::Impl
{
    // stbtt_fontinfo points into these bytes instead of copying them, so data must live as long as
    // info and must not be resized after stbtt_InitFont. Moving the unique_ptr leaves both in
    // place.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int line_gap = 0;
    // Turns font units into ems: with 2048 units per em, an advance of 1024 at size 16 becomes
    // 1024 / 2048 * 16 = 8.
    float units_per_em_scale = 1;
};

Font::Font() : id_(NextFontId())
{
}

Font::~Font() = default;

std::filesystem::path Font::FontFolder()
{
    if (const char* env = std::getenv("KOLVANE_FONTS"); env != nullptr && *env != '\0') {
        return env;
    }
    return "/usr/share/fonts/truetype/dejavu";
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Font: cannot read '" + path.string() + "'");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (impl->data.size() < 12 || offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
        Log::Warning("Font: '" + path.string() + "' is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
    impl->units_per_em_scale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    std::shared_ptr<Font> font(new Font());
    font->name_ = path.stem().string();
    font->impl_ = std::move(impl);
    return font;
}

std::shared_ptr<Font> Font::Default()
{
    static const std::shared_ptr<Font> font = [] {
        std::shared_ptr<Font> f = Load(FontFolder() / "DejaVuSans.ttf");
        if (!f) {
            Log::Warning("Font: the default font DejaVuSans.ttf is missing (install fonts-dejavu-core); texts are "
                         "measured but not drawn");
            f.reset(new Font());
            f->name_ = "Missing";
        }
        f->SetBold(DefaultBold());
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::DefaultBold()
{
    static const std::shared_ptr<Font> font = Load(FontFolder() / "DejaVuSans-Bold.ttf");
    return font;
}

std::shared_ptr<Font> Font::Find(std::string_view name, std::string_view place)
{
    if (name.empty() || name == "DejaVuSans" || name == "Arial" || name == "LegacyRuntime" || name == "Default") {
        return Default();
    }
    if (name == "DejaVuSans-Bold") {
        if (auto bold = DefaultBold()) {
            return bold;
        }
        return Default();
    }
    // A name ending in .ttf is used as a path as it stands; "Foo" becomes Foo.ttf in the font
    // folder.
    std::filesystem::path path(name);
    if (path.extension() != ".ttf") {
        path = FontFolder() / (std::string(name) + ".ttf");
    }
    static std::unordered_map<std::string, std::shared_ptr<Font>> loaded;
    const std::string key = path.string();
    if (const auto it = loaded.find(key); it != loaded.end()) {
        return it->second;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // not remembered: every place that names the missing font hears of it
        Log::Warning((place.empty() ? std::string("Font") : std::string(place)) + ": no font '" + std::string(name) +
                     "'; the default font is used");
        return Default();
    }
    auto font = Load(path);
    // A file that exists but does not load is remembered as the default font, so Load warns about
    // it once and not at every Find.
    if (!font) {
        font = Default();
    }
    loaded[key] = font;
    return font;
}

float Font::Scale(float size) const
{
    return impl_ ? impl_->units_per_em_scale * size : size;
}

// Characters the font lacks are cached too, with index 0 and the advance of glyph 0, so they still
// take up width. The reference stays valid through later insertions, because unordered_map does
// not move its elements.
const Font::CachedGlyph& Font::Lookup(char32_t code) const
{
    const auto it = glyph_cache_.find(code);
    if (it != glyph_cache_.end()) {
        return it->second;
    }
    CachedGlyph g;
    if (impl_) {
        g.index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(code));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, g.index, &g.advance, &lsb);
    }
    return glyph_cache_.emplace(code, g).first->second;
}

bool Font::HasGlyph(char32_t code) const
{
    return impl_ && Lookup(code).index != 0;
}

float Font::Ascent(float size) const
{
    return impl_ ? static_cast<float>(impl_->ascent) * Scale(size) : kStandInAscent * size;
}

float Font::Descent(float size) const
{
    return impl_ ? static_cast<float>(impl_->descent) * Scale(size) : kStandInDescent * size;
}

float Font::LineHeight(float size) const
{
    if (!impl_) {
        return (kStandInAscent - kStandInDescent) * size;
    }
    // Descent is normally negative, so subtracting it adds the part below the baseline: 1500 -
    // (-500) + 48 = 2048 units, exactly one size at 2048 units per em.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->line_gap) * Scale(size);
}

float Font::Advance(char32_t code, float size) const
{
    if (!impl_) {
        return kStandInAdvance * size;
    }
    return static_cast<float>(Lookup(code).advance) * Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const
{
    if (!impl_) {
        return 0;
    }
    const int a = Lookup(left).index;
    const int b = Lookup(right).index;
    // Index 0 stands for every missing character, so it has no kerning of its own to look up.
    if (a == 0 || b == 0) {
        return 0;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a, b)) * Scale(size);
}

Font::Bitmap Font::Rasterize(char32_t code, int pixel_size) const
{
    Bitmap bitmap;
    if (!impl_ || pixel_size <= 0) {
        return bitmap;
    }
    const int glyph = Lookup(code).index;
    const float scale = Scale(static_cast<float>(pixel_size));
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The box is in whole pixels with y downward: (1, -12) to (9, 0) gives a bitmap 8 wide and 12
    // high, with left 1 and top 12.
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) {
        return bitmap;
    }
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.left = x0;
    // stb measures y downward from the baseline
    bitmap.top = -y0;
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width * bitmap.height), 0);
    stbtt_MakeGlyphBitmap(&impl_->info, bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale,
                          glyph);
    return bitmap;
}

// ------------------------------------------------------------------------------------------------------------
// FontAtlas
// ------------------------------------------------------------------------------------------------------------

namespace {

// Atlas ids live far above the ids engine/render counts up from 1, so a backend can key both in one table.
constexpr std::uint64_t kAtlasIdBase = std::uint64_t{1} << 62;
// Blank pixels around every glyph, so that bilinear sampling does not bleed neighbours in.
constexpr int kPadding = 1;

// The font id starts at bit 40, the pixel size at bit 21, and the low 21 bits hold the character,
// enough for U+10FFFF. Get clamps the size to 200 first, so it cannot spill into the id.
std::uint64_t GlyphKey(const Font& font, char32_t code, int pixel_size)
{
    return (static_cast<std::uint64_t>(font.Id()) << 40) | (static_cast<std::uint64_t>(pixel_size) << 21) |
           static_cast<std::uint64_t>(code & 0x1FFFFF);
}

} // namespace

FontAtlas::FontAtlas() : id_(kAtlasIdBase + 1)
{
    Clear();
    // Clear counts itself as a reset; setting up the empty atlas is not one.
    reset_count_ = 0;
}

FontAtlas& FontAtlas::Shared()
{
    static FontAtlas atlas;
    return atlas;
}

void FontAtlas::Clear()
{
    width_ = kInitialSize;
    height_ = kInitialSize;
    pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
    glyphs_.clear();
    shelf_x_ = kPadding;
    shelf_y_ = kPadding;
    shelf_height_ = 0;
    // Keeps counting up instead of restarting, so a backend that compares versions notices the
    // emptied texture.
    ++version_;
    ++reset_count_;
}

// Rows keep their x and y, so stored entries stay right and only the divisor of the coordinates
// changes: a glyph at x 256 goes from u 0.5 at width 512 to 0.25 at 1024.
void FontAtlas::Grow()
{
    const int new_width = width_ * 2;
    const int new_height = height_ * 2;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(new_width * new_height), 0);
    for (int row = 0; row < height_; ++row) {
        std::copy_n(pixels_.begin() + row * width_, width_, grown.begin() + row * new_width);
    }
    pixels_ = std::move(grown);
    width_ = new_width;
    height_ = new_height;
    ++version_;
}

// Fills shelves left to right, each as tall as its tallest glyph, and does not go back to a closed
// one. In an empty atlas a glyph 10 wide lands at (1, 1) and the next starts at x 12.
bool FontAtlas::Place(int w, int h, int& x, int& y)
{
    if (w + 2 * kPadding > kMaxSize || h + 2 * kPadding > kMaxSize) {
        return false;
    }
    // Each pass places the box, gives up at kMaxSize or doubles the atlas, so there are at most
    // four: 512, 1024, 2048 and 4096.
    for (;;) {
        if (shelf_x_ + w + kPadding > width_) {
            // next shelf
            shelf_y_ += shelf_height_ + kPadding;
            shelf_x_ = kPadding;
            shelf_height_ = 0;
        }
        if (shelf_y_ + h + kPadding <= height_ && shelf_x_ + w + kPadding <= width_) {
            x = shelf_x_;
            y = shelf_y_;
            shelf_x_ += w + kPadding;
            shelf_height_ = std::max(shelf_height_, h);
            return true;
        }
        if (width_ >= kMaxSize) {
            return false;
        }
        Grow();
    }
}

FontAtlas::Glyph FontAtlas::Get(const Font& font, char32_t code, int pixel_size)
{
    pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
    const std::uint64_t key = GlyphKey(font, code, pixel_size);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        Entry entry;
        const Font::Bitmap bitmap = font.Rasterize(code, pixel_size);
        if (bitmap.width > 0 && bitmap.height > 0) {
            int x = 0;
            int y = 0;
            if (!Place(bitmap.width, bitmap.height, x, y)) {
                // full at the largest size: start again; the glyphs of the current texts come back as they draw
                Clear();
                if (!Place(bitmap.width, bitmap.height, x, y)) {
                    return Glyph{};
                }
            }
            // Place may have grown or cleared the atlas, so the row stride width_ is read only
            // now, and the entry is stored after this, or Clear would have dropped it.
            for (int row = 0; row < bitmap.height; ++row) {
                std::copy_n(bitmap.pixels.begin() + row * bitmap.width, bitmap.width,
                            pixels_.begin() + (y + row) * width_ + x);
            }
            ++version_;
            entry.drawable = true;
            entry.x = x;
            entry.y = y;
            entry.width = bitmap.width;
            entry.height = bitmap.height;
            entry.left = bitmap.left;
            entry.top = bitmap.top;
        }
        // Glyphs without pixels are stored as well, so a space is not rasterised again at each
        // use.
        it = glyphs_.emplace(key, entry).first;
    }
    const Entry& e = it->second;
    Glyph g;
    g.drawable = e.drawable;
    if (e.drawable) {
        // Worked out at each call, since the atlas may have grown after the entry was stored.
        g.u0 = static_cast<float>(e.x) / static_cast<float>(width_);
        g.v0 = static_cast<float>(e.y) / static_cast<float>(height_);
        g.u1 = static_cast<float>(e.x + e.width) / static_cast<float>(width_);
        g.v1 = static_cast<float>(e.y + e.height) / static_cast<float>(height_);
        g.left = static_cast<float>(e.left);
        g.top = static_cast<float>(e.top);
        g.width = static_cast<float>(e.width);
        g.height = static_cast<float>(e.height);
    }
    return g;
}

} // namespace engine
