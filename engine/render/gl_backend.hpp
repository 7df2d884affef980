#pragma once
// The OpenGL 3.3 core backend. It draws what the render model hands it into the current GL context (the window's,
// gl_window.hpp): meshes with GPU skinning from the skinning matrices, materials through the GLSL programs of
// content/shaders (shaders.json names the file behind each shader; the variant's keywords become #defines),
// lights, ambient light and fog, a shadow map for the first shadowing directional light where the quality level
// allows shadows, particles as camera-facing quads, render textures, blits through material passes; and, over
// that, flat overlays (the UI's canvases and the debug panels) that the window runner hands it.
//
// GPU copies of meshes and textures are kept by resource id and uploaded again when the version moves. A program
// that fails to compile or link is an error naming the shader, the variant and the driver's message; its draws
// use the error program (magenta) from then on, and the game goes on. A shader without a GLSL program is
// reported once and drawn the same way.
//
// The screen the model draws to is the backend's screen image: the window's own image at a resolution factor of
// 1, else an image of the scaled size that PresentToWindow stretches over the window.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/backend.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// overlays

// A corner of an overlay triangle.
struct OverlayVertex
{
    Vector3 position;
    Color32 color;
    Vector2 uv;
};

// What an overlay batch samples: nothing (white), an engine texture by its id, or pixels the caller keeps (the
// glyph atlas, the panels' font), uploaded again when the version moves.
struct OverlayImage
{
    // 0: none
    std::uint64_t id = 0;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    // 1: coverage bytes (drawn as alpha times the vertex colour); 4: RGBA bytes; 0: id names an engine texture
    int channels = 0;
    // the first row first; null for an engine texture
    const std::uint8_t* pixels = nullptr;
};

enum class OverlayStencil
{
    // draw where the stencil equals stencil_level
    Draw,
    // raise the stencil under the triangles from stencil_level to stencil_level + 1, drawing nothing
    Push,
    // lower it again
    Pop,
};

struct OverlayBatch
{
    OverlayImage image;
    OverlayStencil stencil = OverlayStencil::Draw;
    int stencil_level = 0;
    bool clip = false;
    // screen pixels from the bottom left
    Rect clip_rect;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct OverlayList
{
    std::span<const OverlayVertex> vertices;
    std::span<const std::uint32_t> indices;
    std::span<const OverlayBatch> batches;
    // positions to clip space (an orthographic screen projection, or a camera's for world-space canvases)
    Matrix4x4 projection = Matrix4x4::identity;
    // tested against the depth of the scene (world-space canvases)
    bool depth_test = false;
};

// counts of the last finished frame
struct GlFrameStats
{
    int draw_calls = 0;
    int triangles = 0;
    int shadow_draw_calls = 0;
    int overlay_draw_calls = 0;
    int programs_compiled = 0;
};

class GlBackend final : public RenderBackend
{
public:
    // Needs a current OpenGL 3.3 core context. Loads the GL functions through the loader and the shader catalog
    // from the folder; null, with the reason in error, when functions are missing or the catalog cannot be read.
    static std::unique_ptr<GlBackend> Create(void* (*loader)(const char*), const std::filesystem::path& shader_folder,
                                             std::string& error);
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    std::string_view Name() const override { return "opengl"; }
    GraphicsDeviceType DeviceType() const override { return GraphicsDeviceType::OpenGLCore; }

    void BeginFrame(int frame, int screen_width, int screen_height) override;
    void EndFrame() override;
    void BeginCamera(const CameraState& camera, const EnvironmentState& environment,
                     std::span<const LightState> lights) override;
    void EndCamera() override;
    void SetRenderTarget(const RenderTarget& target) override;
    void Clear(bool clear_depth, bool clear_color, const Color& color) override;
    void Draw(const DrawItem& item) override;
    void Blit(const BlitItem& item) override;
    // one pixel wide, through the overlay program (gl_debug.cpp)
    void DrawLines(std::span<const DebugLine> lines) override;
    void WarmUp(const ShaderVariant& variant) override;
    void ReleaseResource(std::uint64_t id) override;

    // window
    // The window's drawable size and the screen the game draws at (Screen::width x Screen::height); a smaller
    // screen is drawn offscreen and stretched over the window.
    void SetWindowSize(int drawable_width, int drawable_height, int screen_width, int screen_height);
    // Draws triangles over the screen image (after the cameras, before PresentToWindow).
    void DrawOverlay(const OverlayList& list);
    // Puts the frame's screen image into the window's back buffer.
    void PresentToWindow();
    // The window's back buffer as RGBA rows, the top row first (after PresentToWindow, before the swap).
    bool ReadWindowPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // The same, written as a PNG; false with an error naming the file.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // A texture that overlays name only by id (sprites of the UI, images of the panels); kept as a weak reference.
    void TrackTexture(const std::shared_ptr<Texture>& texture);

    const GlFrameStats& LastFrameStats() const;
    // the driver's renderer and version strings
    std::string DriverDescription() const;

private:
    GlBackend();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
