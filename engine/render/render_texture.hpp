#pragma once
// Render textures: images that cameras, blits and command lists draw into. One is made by its size, depth bits and
// format; its GPU storage exists between Create() (or first use) and Release(). Temporary render textures come from
// a pool by descriptor: GetTemporary hands out a free one of the same description or makes one, ReleaseTemporary
// gives it back, and pooled textures unused for a few frames are dropped.

#include <memory>
#include <string>

#include "engine/render/texture.hpp"

namespace engine {

enum class RenderTextureFormat
{
    ARGB32,
    Depth,
    ARGBHalf,
    RGB565,
    ARGB4444,
    R8,
    RHalf,
    RFloat,
    RGHalf,
    ARGBFloat,
    // the platform's usual colour format (ARGB32 here)
    Default,
    // the platform's usual high-range format (ARGBHalf here)
    DefaultHDR
};

std::string_view RenderTextureFormatName(RenderTextureFormat format);

struct RenderTextureDescriptor
{
    int width = 0;
    int height = 0;
    RenderTextureFormat color_format = RenderTextureFormat::ARGB32;
    // 0, 16 or 24 (24 includes stencil)
    int depth_buffer_bits = 0;
    int msaa_samples = 1;
    bool use_mip_map = false;
    bool auto_generate_mips = true;

    RenderTextureDescriptor() = default;
    RenderTextureDescriptor(int width_value, int height_value,
                            RenderTextureFormat format = RenderTextureFormat::Default, int depth_bits = 0)
        : width(width_value), height(height_value), color_format(format), depth_buffer_bits(depth_bits)
    {
    }
    bool operator==(const RenderTextureDescriptor& other) const = default;
};

class RenderTexture final : public Texture
{
public:
    RenderTexture(int width, int height, int depth_bits, RenderTextureFormat format = RenderTextureFormat::Default);
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    ~RenderTexture() override;

    TextureDimension Dimension() const override { return TextureDimension::RenderTarget; }

    // the size and format may change only while the texture is not created (a warning otherwise)
    void SetWidth(int width);
    void SetHeight(int height);
    int Depth() const { return descriptor_.depth_buffer_bits; }
    void SetDepth(int depth_bits);
    RenderTextureFormat Format() const { return descriptor_.color_format; }
    void SetFormat(RenderTextureFormat format);
    int AntiAliasing() const { return descriptor_.msaa_samples; }
    void SetAntiAliasing(int samples);
    bool UseMipMap() const { return descriptor_.use_mip_map; }
    void SetUseMipMap(bool use);
    const RenderTextureDescriptor& Descriptor() const { return descriptor_; }

    // GPU storage: Create makes it (true when it exists afterwards), Release frees it; drawing into a texture that
    // is not created creates it.
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }
    // a texture from the temporary pool
    bool IsTemporary() const { return temporary_; }

    // The texture drawing goes to outside a camera (Graphics::DrawMeshNow, GL::Clear); null is the screen.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* texture);

    // temporary pool
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth_bits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                                       int msaa_samples = 1);
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
    // Gives a temporary back to the pool; a texture that is not a temporary is only warned about.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // number of temporaries in the pool, in use or free
    static int TemporaryPoolSize();
    static int TemporariesInUse();
    // Drops pooled textures unused for kTemporaryFrames frames; the draw pass calls it at the end of each frame.
    static void CollectTemporaries(int frame);
    // Drops the whole pool (tests, shutdown).
    static void ClearTemporaryPool();

    // frames a free temporary stays in the pool
    static constexpr int kTemporaryFrames = 15;

private:
    bool CanChange(const char* what) const;
    void Resize();

    RenderTextureDescriptor descriptor_;
    bool created_ = false;
    bool temporary_ = false;
};

} // namespace engine
