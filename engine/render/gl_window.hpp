#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (double-buffered, depth and stencil). SDL
// stays inside gl_window.cpp: events leave as opaque pointers to an SDL_Event (what SdlInputSource::HandleEvent
// takes), and GL functions are found through ProcLoader.

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct GlWindowSettings
{
    std::string title = "Kolvane";
    // window size in SDL's units
    int width = 1280;
    int height = 720;
    bool resizable = true;
    // for benchmarks and tests that need a context but no visible window
    bool hidden = false;
    // multisampling of the window's image: 0 (off), 2, 4 or 8
    int msaa_samples = 0;
};

class GlWindow
{
public:
    GlWindow();
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Opens the window and makes its context current; false with SDL's reason in error when there is no display
    // or no OpenGL 3.3 core context.
    bool Open(const GlWindowSettings& settings, std::string& error);
    void Close();
    bool IsOpen() const;

    // Hands every pending event to the callback (as const SDL_Event*).
    void PollEvents(const std::function<void(const void* sdl_event)>& callback);
    // the user asked to close the window (seen by PollEvents)
    bool QuitRequested() const;
    // the window in SDL's units (mouse positions are measured in them)
    void WindowSize(int& width, int& height) const;
    // the drawable image in pixels (larger than the window on high-density displays)
    void DrawableSize(int& width, int& height) const;
    // dots per inch of the window's display; 0 when unknown
    float Dpi() const;
    // refresh rate of the window's display in Hz; 0 when unknown
    int RefreshRate() const;
    // 0: no vertical sync, 1: every refresh, 2: every second one. False when the driver refuses (the caller then
    // paces the frames itself).
    bool SetSwapInterval(int interval);
    void Swap();

    // Whether SDL finds a display to open a window on. Without one SDL falls back to drawing off screen (its
    // "offscreen" or "dummy" video driver), which is refused unless SDL_VIDEODRIVER asks for it.
    static bool HasDisplay();

    // GL function lookup for the current context (SDL_GL_GetProcAddress)
    static void* ProcAddress(const char* name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
