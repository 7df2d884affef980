#pragma once
// Command lists: recorded drawing work (blits, target changes, renderer and mesh draws, global values, temporary
// targets) that a camera runs at one of its events, or that Graphics::ExecuteCommandBuffer runs at once. The list
// keeps what it needs alive (materials, meshes, textures); renderers are watched and skipped once destroyed.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/property_sheet.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

class Material;
class Mesh;
class Renderer;

// Points in a camera's frame where attached command lists run, in the order they come.
enum class CameraEvent
{
    BeforeDepthTexture,
    AfterDepthTexture,
    BeforeForwardOpaque,
    AfterForwardOpaque,
    BeforeSkybox,
    AfterSkybox,
    BeforeForwardAlpha,
    AfterForwardAlpha,
    BeforeImageEffects,
    AfterImageEffects,
    AfterEverything
};
inline constexpr int kCameraEventCount = 11;

enum class BuiltinRenderTextureType
{
    // the image the camera is drawing (the screen, the target texture, or the image-effect buffer)
    CameraTarget,
    // whatever is being drawn into when the command runs
    CurrentActive,
    None
};

// A target or source of a command: a built-in target, a texture, or a temporary made by GetTemporaryRT.
class RenderTargetIdentifier
{
public:
    RenderTargetIdentifier(BuiltinRenderTextureType type) : builtin_(type) {}
    RenderTargetIdentifier(std::shared_ptr<Texture> texture)
        : builtin_(BuiltinRenderTextureType::None), texture_(std::move(texture))
    {
    }
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> texture)
        : builtin_(BuiltinRenderTextureType::None), texture_(std::move(texture))
    {
    }
    // a temporary by property id (as given to GetTemporaryRT)
    explicit RenderTargetIdentifier(int name_id) : builtin_(BuiltinRenderTextureType::None), name_id_(name_id) {}
    explicit RenderTargetIdentifier(std::string_view name);

    BuiltinRenderTextureType Builtin() const { return builtin_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    int NameId() const { return name_id_; }

private:
    BuiltinRenderTextureType builtin_;
    std::shared_ptr<Texture> texture_;
    int name_id_ = -1;
};

class CommandBuffer
{
public:
    struct BlitCommand
    {
        RenderTargetIdentifier source;
        RenderTargetIdentifier destination;
        std::shared_ptr<Material> material;
        int pass = -1;
    };
    struct SetTargetCommand
    {
        RenderTargetIdentifier target;
    };
    struct ClearCommand
    {
        bool depth = true;
        bool color = true;
        Color color_value;
    };
    struct DrawRendererCommand
    {
        Ref<Renderer> renderer;
        std::shared_ptr<Material> material;
        int sub_mesh = 0;
        int pass = -1;
    };
    struct DrawMeshCommand
    {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 matrix;
        std::shared_ptr<Material> material;
        int sub_mesh = 0;
        int pass = -1;
    };
    struct SetGlobalCommand
    {
        int id = -1;
        ShaderValue value;
    };
    struct SetGlobalTextureCommand
    {
        int id = -1;
        RenderTargetIdentifier texture;
    };
    struct GetTemporaryCommand
    {
        int id = -1;
        // a negative size is the camera's pixel size divided by its magnitude (-1 full, -2 half)
        int width = -1;
        int height = -1;
        int depth_bits = 0;
        FilterMode filter = FilterMode::Point;
        RenderTextureFormat format = RenderTextureFormat::Default;
    };
    struct ReleaseTemporaryCommand
    {
        int id = -1;
    };
    using Command =
        std::variant<BlitCommand, SetTargetCommand, ClearCommand, DrawRendererCommand, DrawMeshCommand,
                     SetGlobalCommand, SetGlobalTextureCommand, GetTemporaryCommand, ReleaseTemporaryCommand>;

    explicit CommandBuffer(std::string buffer_name = "");

    std::string name;

    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
              std::shared_ptr<Material> material = nullptr, int pass = -1);
    void SetRenderTarget(const RenderTargetIdentifier& target);
    void ClearRenderTarget(bool clear_depth, bool clear_color, const Color& color);
    void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int sub_mesh = 0, int pass = -1);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int sub_mesh = 0, int pass = -1);
    void SetGlobalFloat(int id, float value);
    void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToId(name), value); }
    void SetGlobalVector(int id, const Vector4& value);
    void SetGlobalVector(std::string_view name, const Vector4& value) { SetGlobalVector(PropertyToId(name), value); }
    void SetGlobalColor(int id, const Color& value);
    void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToId(name), value); }
    void SetGlobalMatrix(int id, const Matrix4x4& value);
    void SetGlobalMatrix(std::string_view name, const Matrix4x4& value) { SetGlobalMatrix(PropertyToId(name), value); }
    void SetGlobalTexture(int id, const RenderTargetIdentifier& texture);
    void SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& texture)
    {
        SetGlobalTexture(PropertyToId(name), texture);
    }
    // A temporary render texture under a property id, also set as the global texture of that name while the list
    // runs; released by ReleaseTemporaryRT or when the list ends.
    void GetTemporaryRT(int id, int width, int height, int depth_bits = 0, FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void ReleaseTemporaryRT(int id);

    void Clear() { commands_.clear(); }
    // Clears it (the list may be used again).
    void Release() { Clear(); }
    int CommandCount() const { return static_cast<int>(commands_.size()); }
    const std::vector<Command>& Commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

} // namespace engine
