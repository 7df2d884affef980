#pragma once
// The draw pass (internal to engine/render): renders the cameras by depth at FramePhase::Draw, runs their command
// lists and image effects, and keeps the backend's frame open between BeginFrame and EndFrame.

#include "engine/render/backend.hpp"

namespace engine {

class Camera;
class CommandBuffer;
class Material;

namespace detail {

// Opens the backend's frame when none is open (drawing may start before the draw pass: Camera::Render in a late
// frame callback, a blit from a component).
void EnsureFrame();
// The draw hook: every enabled camera by depth, then the end of the frame.
void RenderFrame();
// Closes the backend's frame (renderer visibility, temporary pool upkeep).
void EndFrame();
void RenderCameraNow(Camera& camera);
Camera* CurrentCamera();
// Material::SetPass
void SetActivePass(const Material* material, int pass);
void GetActivePass(const Material*& material, int& pass);
// Blit and command lists share this.
void BlitTo(const Texture* source, const RenderTarget& destination, Material* material, int pass);
RenderTarget ScreenTarget();
RenderTarget TargetOf(RenderTexture* texture);
// Graphics::DrawMesh
void QueueMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int layer,
               Camera* camera, int sub_mesh);
void ExecuteCommands(const CommandBuffer& buffer, Camera* camera, const CameraState* state,
                     const RenderTarget& camera_target);
// drops the queued meshes, the active pass and the open frame (Render::Reset)
void ResetPipeline();

} // namespace detail
} // namespace engine
