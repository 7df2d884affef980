/*
 * Keeps texture pixels in main memory as one row-major array with the bottom row first, fills them
 * from code or from image files decoded by stb_image, and describes sprites as rectangles within a
 * texture. A texture takes a resource id when constructed and reports it as released when
 * destroyed. Reinitialize and LoadImage call Touch themselves, while SetPixel, SetPixels32 and
 * Fill change only the array; MakeSolid therefore follows Fill with Apply.
 */
#include "engine/render/texture.hpp"

#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/core/log.hpp"
#include "engine/render/resource.hpp"

namespace engine {

// Negative sizes become 0, so the pixel count computed from them cannot wrap round to a huge
// unsigned number.
Texture::Texture(int width, int height)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), id_(detail::NextResourceId())
{
}

Texture::~Texture()
{
    detail::ResourceReleased(id_);
}

Vector2 Texture::TexelSize() const
{
    // A dimension of 0 gives 0 instead of a division by zero; a width of 4 gives 0.25.
    return {width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f,
            height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f};
}

// The array is sized from the members width_ and height_, which the base constructor has already
// clamped, and not from the raw parameters. New pixels start as an opaque light grey.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mip_chain)
    : Texture(width, height), format_(format), mip_chain_(mip_chain),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(205, 205, 205, 255))
{
}

int Texture2D::Index(int x, int y) const
{
    // Outside the texture the nearest edge pixel is read, as clamped sampling would.
    x = Mathf::Clamp(x, 0, width_ - 1);
    // Needs a texture with at least one pixel, which both callers make sure of first. In a 4 x 4
    // texture (5, 1) is clamped to (3, 1) and gives 1 * 4 + 3 = 7.
    y = Mathf::Clamp(y, 0, height_ - 1);
    return y * width_ + x;
}

Color Texture2D::GetPixel(int x, int y) const
{
    // Without pixels there is no edge to clamp to, so this check has to come before Index.
    if (pixels_.empty()) {
        return Color::clear;
    }
    return Color(pixels_[static_cast<std::size_t>(Index(x, y))]);
}

void Texture2D::SetPixel(int x, int y, const Color& color)
{
    // Unlike reads, writes outside the texture are dropped, so they cannot overwrite edge pixels.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(Index(x, y))] = Color32(color);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels)
{
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // All or nothing: an array of the wrong length leaves the old pixels untouched, which keeps
    // the array's length equal to width times height.
    if (pixels.size() != expected) {
        Log::Error("Texture2D '" + name + "': SetPixels32 got " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + " x " + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = std::move(pixels);
}

void Texture2D::Fill(const Color32& color)
{
    std::fill(pixels_.begin(), pixels_.end(), color);
}

void Texture2D::Reinitialize(int width, int height)
{
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    // The old picture is not kept, not even where the sizes overlap; format and mip setting stay
    // as they were.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32());
    Touch();
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string_view source)
{
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument makes the decoder return four bytes per pixel whatever the file holds,
    // while channels receives the file's own count.
    stbi_uc* data = bytes.empty()
                        ? nullptr
                        : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    // Nothing has been changed yet, so after a failure the texture still has its previous size and
    // pixels.
    if (data == nullptr) {
        const char* reason = bytes.empty() ? "no data" : stbi_failure_reason();
        Log::Error(std::string(source) + ": not a readable image (" + (reason ? reason : "unknown") + ")");
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Image files start with the top row; textures keep the bottom row first.
    for (int y = 0; y < h; ++y) {
        // Reads the rows in reverse: with h = 3, texture row 0 comes from file row 2 and row 2
        // from file row 0.
        const stbi_uc* row = data + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<std::size_t>(x) * 4;
            pixels_[static_cast<std::size_t>(y * w + x)] = Color32(p[0], p[1], p[2], p[3]);
        }
    }
    // The decoder allocated this buffer, so it is released with the decoder's own function, after
    // the last row was copied.
    stbi_image_free(data);
    // Only a file with exactly three channels counts as RGB24; a greyscale file becomes RGBA32.
    // The array holds Color32 in either case.
    format_ = channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    Touch();
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(path.string() + ": cannot open the image file");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Starts empty; LoadImage sets the real size and logs the reason if it fails.
    auto texture = std::make_shared<Texture2D>(0, 0);
    if (!texture->LoadImage(bytes, path.string())) {
        return nullptr;
    }
    // File name without folder and extension: "walls/brick.png" gives "brick".
    texture->name = path.stem().string();
    return texture;
}

namespace {

std::shared_ptr<Texture2D> MakeSolid(const char* name, Color32 color)
{
    auto texture = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    texture->name = name;
    texture->Fill(color);
    texture->Apply();
    return texture;
}

} // namespace

const std::shared_ptr<Texture2D>& Texture2D::WhiteTexture()
{
    // Made on the first call and then shared by all callers, as in the three getters below, so
    // writing to its pixels would change it for everyone.
    static const std::shared_ptr<Texture2D> texture = MakeSolid("white", Color32(255, 255, 255, 255));
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::BlackTexture()
{
    static const std::shared_ptr<Texture2D> texture = MakeSolid("black", Color32(0, 0, 0, 255));
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::GrayTexture()
{
    static const std::shared_ptr<Texture2D> texture = MakeSolid("grey", Color32(128, 128, 128, 255));
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::NormalTexture()
{
    // Read as a normal map, where a channel c stands for 2c / 255 - 1, this is about (0, 0, 1): a
    // flat surface.
    static const std::shared_ptr<Texture2D> texture = MakeSolid("bump", Color32(128, 128, 255, 255));
    return texture;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixels_per_unit)
{
    std::shared_ptr<Sprite> sprite(new Sprite());
    // Neither problem stops the creation: the caller gets a sprite, never null, and only a warning
    // is logged.
    if (texture == nullptr) {
        Log::Warning("Sprite::Create: no texture given");
    } else if (rect.x < 0 || rect.y < 0 || rect.XMax() > static_cast<float>(texture->Width()) ||
               rect.YMax() > static_cast<float>(texture->Height())) {
        Log::Warning("Sprite::Create: the rectangle lies outside texture '" + texture->name + "'");
    }
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // Zero or a negative value becomes 100, so GetBounds can divide by it.
    sprite->pixels_per_unit_ = pixels_per_unit > 0 ? pixels_per_unit : 100.0f;
    return sprite;
}

Rect Sprite::UVRect() const
{
    // No size to divide by, so the whole texture range is returned.
    if (texture_ == nullptr || texture_->Width() == 0 || texture_->Height() == 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    // A 32 x 64 rectangle at (32, 0) in a 128 x 64 texture gives (0.25, 0, 0.25, 1).
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

Bounds Sprite::GetBounds() const
{
    const Vector3 size(rect_.width / pixels_per_unit_, rect_.height / pixels_per_unit_, 0.0f);
    // The pivot sits at the local origin, so the centre moves the opposite way. A rectangle of 200
    // x 100 pixels at 100 per unit is 2 x 1 units; with pivot (0.5, 0) its centre is (0, 0.5).
    const Vector3 center((0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0.0f);
    return Bounds(center, size);
}

} // namespace engine
