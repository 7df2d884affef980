/*
 * Keeps the description, the created state and the reuse of render textures, while the pixels are
 * left to a backend that hears of a release through detail::ResourceReleased(). Setters edit the
 * descriptor only while the texture is not created, so changing a live one goes Release(), setter,
 * Create(). GetTemporary() completes the wanted descriptor, looks for a free pool entry with an
 * equal one and makes a texture only when there is none. ReleaseTemporary() merely marks the entry
 * free, and CollectTemporaries() drops it after it has stayed free long enough.
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/resource.hpp"

namespace engine {

namespace {

// Replaces the two placeholder formats before a descriptor is stored or compared. Without this, a
// pool request for Default would not match a free ARGB32 texture of the same size.
RenderTextureFormat Resolve(RenderTextureFormat format)
{
    if (format == RenderTextureFormat::Default) {
        return RenderTextureFormat::ARGB32;
    }
    if (format == RenderTextureFormat::DefaultHDR) {
        return RenderTextureFormat::ARGBHalf;
    }
    return format;
}

// The pool's own shared_ptr keeps a free texture alive between uses. The frame is stamped both
// when it is handed out and when it is given back, so its age counts from the return.
struct PoolEntry
{
    std::shared_ptr<RenderTexture> texture;
    bool in_use = false;
    int last_used_frame = 0;
};

std::vector<PoolEntry>& Pool()
{
    static std::vector<PoolEntry> pool;
    return pool;
}

// Weak, so being active does not keep a texture alive: once its owners let go, Active() returns
// null, which means the screen.
std::weak_ptr<Texture>& ActiveTexture()
{
    static std::weak_ptr<Texture> active;
    return active;
}

} // namespace

std::string_view RenderTextureFormatName(RenderTextureFormat format)
{
    switch (format) {
    case RenderTextureFormat::ARGB32:
        return "ARGB32";
    case RenderTextureFormat::Depth:
        return "Depth";
    case RenderTextureFormat::ARGBHalf:
        return "ARGBHalf";
    case RenderTextureFormat::RGB565:
        return "RGB565";
    case RenderTextureFormat::ARGB4444:
        return "ARGB4444";
    case RenderTextureFormat::R8:
        return "R8";
    case RenderTextureFormat::RHalf:
        return "RHalf";
    case RenderTextureFormat::RFloat:
        return "RFloat";
    case RenderTextureFormat::RGHalf:
        return "RGHalf";
    case RenderTextureFormat::ARGBFloat:
        return "ARGBFloat";
    case RenderTextureFormat::Default:
        return "Default";
    case RenderTextureFormat::DefaultHDR:
        return "DefaultHDR";
    }
    return "?";
}

RenderTexture::RenderTexture(int width, int height, int depth_bits, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor(width, height, format, depth_bits))
{
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(descriptor.width, descriptor.height), descriptor_(descriptor)
{
    descriptor_.color_format = Resolve(descriptor_.color_format);
    // The size is read back from the base so that the descriptor and width_ and height_ start out
    // equal, whatever the base made of the arguments.
    descriptor_.width = width_;
    descriptor_.height = height_;
    if (descriptor_.msaa_samples < 1) {
        descriptor_.msaa_samples = 1;
    }
    wrap_mode = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture()
{
    // the base tells the backend once that the whole texture is gone
    created_ = false;
}

// On false the setters skip their write, so the old value stays in force. After Release() the same
// call succeeds.
bool RenderTexture::CanChange(const char* what) const
{
    if (created_) {
        Log::Warning("RenderTexture '" + name + "': cannot change the " + what + " of a created render texture");
        return false;
    }
    return true;
}

void RenderTexture::Resize()
{
    // Negative sizes become 0 and both copies of the size are written together: SetWidth(-5)
    // leaves a width of 0. Such a size is accepted here and refused later by Create().
    width_ = descriptor_.width < 0 ? 0 : descriptor_.width;
    height_ = descriptor_.height < 0 ? 0 : descriptor_.height;
    descriptor_.width = width_;
    descriptor_.height = height_;
}

void RenderTexture::SetWidth(int width)
{
    if (CanChange("width")) {
        descriptor_.width = width;
        Resize();
    }
}

void RenderTexture::SetHeight(int height)
{
    if (CanChange("height")) {
        descriptor_.height = height;
        Resize();
    }
}

void RenderTexture::SetDepth(int depth_bits)
{
    if (CanChange("depth")) {
        descriptor_.depth_buffer_bits = depth_bits;
    }
}

void RenderTexture::SetFormat(RenderTextureFormat format)
{
    if (CanChange("format")) {
        descriptor_.color_format = Resolve(format);
    }
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (CanChange("anti-aliasing")) {
        descriptor_.msaa_samples = samples < 1 ? 1 : samples;
    }
}

void RenderTexture::SetUseMipMap(bool use)
{
    if (CanChange("mip map setting")) {
        descriptor_.use_mip_map = use;
    }
}

bool RenderTexture::Create()
{
    if (created_) {
        return true;
    }
    if (width_ <= 0 || height_ <= 0) {
        Log::Error("RenderTexture '" + name + "': cannot create a texture of " + std::to_string(width_) + " x " +
                   std::to_string(height_));
        return false;
    }
    // Reached only on the step from not created to created, so repeated calls to Create() do not
    // count as changes of the data.
    created_ = true;
    Touch();
    return true;
}

// The early return means the backend is told once per creation. The object and its id live on, so
// Create() may follow.
void RenderTexture::Release()
{
    if (!created_) {
        return;
    }
    created_ = false;
    Touch();
    detail::ResourceReleased(Id());
}

RenderTexture* RenderTexture::Active()
{
    // The cast holds because SetActive() is the only writer and takes a RenderTexture. The locked
    // pointer ends with this statement, so the caller gets no ownership.
    return static_cast<RenderTexture*>(ActiveTexture().lock().get());
}

void RenderTexture::SetActive(RenderTexture* texture)
{
    if (texture == nullptr) {
        ActiveTexture().reset();
    } else {
        // This needs a texture owned by a shared_ptr; for any other the weak pointer is empty and
        // Active() reports the screen.
        ActiveTexture() = texture->weak_from_this();
    }
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth_bits,
                                                           RenderTextureFormat format, int msaa_samples)
{
    RenderTextureDescriptor descriptor(width, height, format, depth_bits);
    descriptor.msaa_samples = msaa_samples;
    return GetTemporary(descriptor);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor)
{
    // Pooled textures were made from descriptors completed in the same way, so this must precede
    // the comparison. A request for 0 x 256 in Default with 0 samples becomes 1 x 256, ARGB32, 1
    // sample.
    RenderTextureDescriptor wanted = descriptor;
    wanted.color_format = Resolve(wanted.color_format);
    wanted.width = std::max(1, wanted.width);
    wanted.height = std::max(1, wanted.height);
    wanted.msaa_samples = std::max(1, wanted.msaa_samples);
    for (PoolEntry& entry : Pool()) {
        if (!entry.in_use && entry.texture->Descriptor() == wanted) {
            entry.in_use = true;
            entry.last_used_frame = Time::frame_count;
            // a texture handed out again starts with the default sampling
            entry.texture->filter_mode = FilterMode::Bilinear;
            entry.texture->wrap_mode = TextureWrapMode::Clamp;
            // Only the sampling is reset. Nothing here clears the pixels, so the caller must not
            // expect an empty image.
            return entry.texture;
        }
    }
    auto texture = std::make_shared<RenderTexture>(wanted);
    texture->temporary_ = true;
    // Counts on even after the pool is cleared, so names stay distinct within a run.
    static int made = 0;
    texture->name = "TempBuffer " + std::to_string(++made) + " " + std::to_string(wanted.width) + "x" +
                    std::to_string(wanted.height);
    Pool().push_back({texture, true, Time::frame_count});
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture)
{
    if (texture == nullptr) {
        return;
    }
    for (PoolEntry& entry : Pool()) {
        if (entry.texture == texture) {
            entry.in_use = false;
            entry.last_used_frame = Time::frame_count;
            return;
        }
    }
    // A texture handed out before ClearTemporaryPool() is no longer found, so it ends here too.
    Log::Warning("RenderTexture::ReleaseTemporary: '" + texture->name + "' is not a temporary render texture");
}

int RenderTexture::TemporaryPoolSize()
{
    return static_cast<int>(Pool().size());
}

int RenderTexture::TemporariesInUse()
{
    return static_cast<int>(std::count_if(Pool().begin(), Pool().end(), [](const PoolEntry& e) { return e.in_use; }));
}

void RenderTexture::CollectTemporaries(int frame)
{
    // Entries in use stay whatever their age. One given back at frame 100 is kept at frame 115,
    // since 15 > 15 is false, and dropped at 116.
    std::erase_if(Pool(),
                  [frame](const PoolEntry& e) { return !e.in_use && frame - e.last_used_frame > kTemporaryFrames; });
}

void RenderTexture::ClearTemporaryPool()
{
    // Textures still in use are forgotten as well, but they live on for as long as their holders
    // keep them.
    Pool().clear();
}

} // namespace engine
