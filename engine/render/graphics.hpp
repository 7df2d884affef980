#pragma once
// Drawing outside the cameras' own passes (blits through material passes, immediate mesh draws, command lists run
// at once, meshes queued for the next frame) and the choice of backend. The recording backend is the default; the
// window runner installs the OpenGL one.

#include <memory>

#include "engine/render/backend.hpp"
#include "engine/render/command_buffer.hpp"

namespace engine {

class Camera;
class Material;
class Mesh;
class RecordingBackend;
class RenderTexture;
class Texture;

class Graphics
{
public:
    // Takes the backend; the previous one ends its frame (when one is open) and is dropped.
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    static RenderBackend& Backend();
    // the backend when it is the recording one, else null
    static RecordingBackend* Recording();
    static GraphicsDeviceType DeviceType() { return Backend().DeviceType(); }

    // Draws source into destination (null: the screen) through the material's pass (-1: every pass; no material:
    // a plain copy). The material's "_MainTex" becomes source; destination becomes the active render texture.
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);
    // Draws the mesh now into the active render texture with the pass chosen by Material::SetPass (all sub-meshes
    // for -1).
    static void DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int sub_mesh = -1);
    // Queues the mesh for every camera (or one) in this frame's draw pass, as if a renderer on that layer drew it.
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                         int layer, Camera* camera = nullptr, int sub_mesh = 0);
    // Runs the list now, outside any camera (the camera target is the screen).
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
};

struct GL
{
    // Front faces are the counter-clockwise ones while set (planar reflections draw mirrored).
    static bool invert_culling;
    // Clears the active render texture (the screen when none).
    static void Clear(bool clear_depth, bool clear_color, const Color& color);
};

} // namespace engine
