#pragma once
// The window runner: the game in an SDL2 window with an OpenGL 3.3 core context. Opening it installs the OpenGL
// render backend and the window's input (mouse and keyboard, touches emulated by the mouse) and writes
// engine::Screen from the window's drawable size and the quality level's resolution factor. Each frame it passes
// the window's events on, steps the loop by the real time since the last frame, draws the UI's canvases and the
// debug panels over the cameras' image, presents, and waits for vertical sync or the target frame rate (the
// quality level's vsync_count, Application::target_frame_rate).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/gl_window.hpp"

namespace engine {

class Texture;
struct UIDrawList;

// The triangles of one overlay, ready for GlBackend::DrawOverlay.
struct OverlayBuild
{
    std::vector<OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<OverlayBatch> batches;
    Matrix4x4 projection = Matrix4x4::identity;
    bool depth_test = false;

    OverlayList List() const { return {vertices, indices, batches, projection, depth_test}; }
};

class WindowRunner
{
public:
    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens the window and installs the backend and input. False, with an error in the log, when no window or
    // OpenGL 3.3 context can be had (no display, no driver) or the backend cannot start.
    bool Open(const GlWindowSettings& settings = {});
    bool IsOpen() const;
    // One frame (see above). False once the window was closed or the game asked to quit.
    bool Frame();
    // The next Frame() writes what the window shows as a PNG, after drawing and before presenting.
    void RequestScreenshot(const std::filesystem::path& file);
    // false when the last requested screenshot could not be written (an error names the file)
    bool ScreenshotWritten() const;
    // Puts the recording backend and a scripted input source back, then closes the window.
    void Close();
    // the OpenGL backend while the window is open
    GlBackend* Backend() const;

    // The windowed run of App::Run: opens the window, calls start (the application's start-up: data folder,
    // modules, the game's installers, start-up hooks, the first scene; false ends the run), then runs frames until
    // the window closes, the game quits or options.frames frames ran. With options.screenshot (which needs
    // options.frames) frame options.frames is written as a PNG. Exit code: 0; 1 when start fails; 2 without a
    // window or with a screenshot but no frame count; 3 when the screenshot cannot be written.
    static int Run(const AppOptions& options, const std::function<bool()>& start);

    // Makes a texture that the UI's draw data names only by its id (a sprite's, a raw image's) drawable in the
    // window: the backend keeps a weak reference. Nothing happens without a window. The application's sprite
    // resolver calls it for every sprite it describes.
    static void TrackTexture(const std::shared_ptr<Texture>& texture);

    // One UI canvas as an overlay: screen-space canvases through an orthographic projection of the screen
    // (pixels, origin bottom left), world-space ones through the camera's view_projection with depth testing;
    // text samples the glyph atlas as coverage, masks become stencil pushes and pops, clipping a scissor.
    static void BuildUIOverlay(const UIDrawList& list, int screen_width, int screen_height,
                               const Matrix4x4& view_projection, OverlayBuild& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
