#pragma once
// Cameras: what is seen (position and rotation of the object, field of view or orthographic size, clip planes,
// culling mask) and where it goes (the screen rectangle, or a target texture). The draw pass renders enabled
// cameras by depth, lowest first; a disabled camera renders only when Render() is called.
//
// Space conversions: screen points are in pixels from the bottom-left of the camera's target, viewport points are
// 0..1 over the camera's rectangle, and the z of both is the distance in world units in front of the camera.
//
// Image effects: components on the camera's object that derive from ImageEffect get the camera's image after it
// was drawn and write the next one, in the order they were added; the last one writes the camera's target.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/data/reflect.hpp"
#include "engine/render/backend.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

class Camera final : public Component
{
    KV_COMPONENT(Camera, Component)
public:
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    // vertical, degrees
    float field_of_view = 60.0f;
    float near_clip_plane = 0.3f;
    float far_clip_plane = 1000.0f;
    bool orthographic = false;
    // half the vertical size of the view in world units
    float orthographic_size = 5.0f;
    CameraClearFlags clear_flags = CameraClearFlags::Skybox;
    Color background_color = Color(0.192f, 0.302f, 0.475f, 0.0f);
    int culling_mask = -1;
    // cameras render from the lowest depth up
    float depth = 0.0f;
    // the part of the target drawn into, 0..1
    Rect rect = Rect(0, 0, 1, 1);
    std::uint32_t depth_texture_mode = kDepthTextureNone;
    bool allow_hdr = false;
    bool allow_msaa = true;
    // null: the screen
    std::shared_ptr<RenderTexture> target_texture;

    KV_FIELDS(Camera, field_of_view, near_clip_plane, far_clip_plane, orthographic, orthographic_size, clear_flags,
              background_color, culling_mask, depth, depth_texture_mode, allow_hdr, allow_msaa)

    // size
    int PixelWidth() const;
    int PixelHeight() const;
    // the rectangle in pixels of the target
    Rect PixelRect() const;
    // width / height; set to override, ResetAspect to follow the target again
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0.0f; }

    // matrices (OpenGL conventions: view looks down -Z)
    Matrix4x4 WorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& matrix);
    void ResetWorldToCameraMatrix() { custom_view_ = false; }
    Matrix4x4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }
    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& matrix);
    void ResetProjectionMatrix() { custom_projection_ = false; }

    // conversions
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    // from the near plane through the point
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // Renders this camera now (also while disabled).
    void Render();

    // command lists
    void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent event, const CommandBuffer* buffer);
    void RemoveCommandBuffers(CameraEvent event);
    void RemoveAllCommandBuffers();
    const std::vector<std::shared_ptr<CommandBuffer>>& GetCommandBuffers(CameraEvent event) const;
    int CommandBufferCount() const;

    // The view as the backend sees it.
    CameraState BuildState() const;

    // While depth_texture_mode has kDepthTexture: the depth of this camera's opaque draws in its last pass, which
    // shaders read as the global texture "_CameraDepthTexture" (window depth 0..1); null otherwise.
    const std::shared_ptr<RenderTexture>& DepthTexture() const { return depth_texture_; }
    static constexpr const char* kDepthTextureName = "_CameraDepthTexture";

    // the first enabled camera tagged "MainCamera"; null when there is none
    static Camera* Main();
    // the camera being rendered; null outside a camera's pass
    static Camera* Current();
    // enabled cameras in the order they were enabled
    static std::vector<Camera*> AllCameras();

private:
    friend struct CameraAccess;

    float aspect_ = 0.0f;
    bool custom_view_ = false;
    Matrix4x4 view_;
    bool custom_projection_ = false;
    Matrix4x4 projection_;
    std::array<std::vector<std::shared_ptr<CommandBuffer>>, kCameraEventCount> command_buffers_;
    std::shared_ptr<RenderTexture> depth_texture_;
    bool registered_ = false;
};

// A component that post-processes the image of the camera on its object.
class ImageEffect : public Component
{
    KV_COMPONENT(ImageEffect, Component)
public:
    // Reads source and writes destination (null: the camera's final target, the screen when it has none), usually
    // with Graphics::Blit. An effect that does not write destination leaves it as it was.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;
};

} // namespace engine
