#pragma once
// Textures: the common base (size, filtering, addressing), images in memory (Texture2D, from PNG through
// stb_image) and sprites (a rectangle of a texture with a pivot). Render textures are in render_texture.hpp.
// Textures are shared: materials, sprites and global shader values hold them by std::shared_ptr.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

enum class FilterMode
{
    Point,
    Bilinear,
    Trilinear
};

enum class TextureWrapMode
{
    Repeat,
    Clamp,
    Mirror,
    MirrorOnce
};

enum class TextureDimension
{
    Tex2D,
    RenderTarget
};

class Texture : public std::enable_shared_from_this<Texture>
{
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    std::string name;
    FilterMode filter_mode = FilterMode::Bilinear;
    TextureWrapMode wrap_mode = TextureWrapMode::Repeat;
    int aniso_level = 1;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // (1 / width, 1 / height)
    Vector2 TexelSize() const;
    virtual TextureDimension Dimension() const = 0;

    std::uint64_t Id() const { return id_; }
    // grows with every change of the contents (Apply, Create)
    std::uint64_t Version() const { return version_; }

protected:
    Texture(int width, int height);
    void Touch() { ++version_; }

    int width_ = 0;
    int height_ = 0;

private:
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 1;
};

// Formats as the game names them. Texture2D keeps its pixels as 8-bit RGBA in memory whatever the format; the
// format tells a backend how to store them.
enum class TextureFormat
{
    Alpha8,
    RGB24,
    RGBA32,
    ARGB32,
    RGB565,
    R8,
    RGBAHalf,
    RGBAFloat
};

class Texture2D final : public Texture
{
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mip_chain = true);

    TextureDimension Dimension() const override { return TextureDimension::Tex2D; }
    TextureFormat Format() const { return format_; }
    bool MipChain() const { return mip_chain_; }

    // pixels, row by row from the bottom row up (as textures are sampled: v = 0 at the bottom)
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    void SetPixels32(std::vector<Color32> pixels);
    void Fill(const Color32& color);
    // Marks the pixels changed so that backends upload them.
    void Apply() { Touch(); }
    // Changes the size; the pixels are cleared.
    void Reinitialize(int width, int height);

    // Decodes PNG (or any image stb_image reads) into this texture, replacing size and pixels. False, with an error
    // naming source, when the bytes are not an image.
    bool LoadImage(std::span<const std::uint8_t> bytes, std::string_view source = "image");
    // A texture from an image file; null, with an error naming the file, when it cannot be read or decoded.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::filesystem::path& path);

    // shared 4 x 4 textures of one colour; a material texture property without a texture samples one of them
    static const std::shared_ptr<Texture2D>& WhiteTexture();
    static const std::shared_ptr<Texture2D>& BlackTexture();
    static const std::shared_ptr<Texture2D>& GrayTexture();
    // the flat normal map (0.5, 0.5, 1)
    static const std::shared_ptr<Texture2D>& NormalTexture();

private:
    int Index(int x, int y) const;

    TextureFormat format_;
    bool mip_chain_;
    std::vector<Color32> pixels_;
};

// A rectangle of a texture drawn as an image; the pivot is a fraction of the rectangle (0.5, 0.5 the centre).
class Sprite
{
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = Vector2(0.5f, 0.5f), float pixels_per_unit = 100.0f);

    std::string name;
    // left, bottom, right, top in pixels: the parts a sliced image does not stretch
    Vector4 border;

    const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
    // in pixels of the texture
    const Rect& TextureRect() const { return rect_; }
    // normalised pivot, as given
    const Vector2& NormalizedPivot() const { return pivot_; }
    // pivot in pixels from the rectangle's corner
    Vector2 Pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float PixelsPerUnit() const { return pixels_per_unit_; }
    // the rectangle in texture coordinates (0..1)
    Rect UVRect() const;
    // local bounds in world units around the pivot
    Bounds GetBounds() const;

private:
    Sprite() = default;

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixels_per_unit_ = 100.0f;
};

} // namespace engine
