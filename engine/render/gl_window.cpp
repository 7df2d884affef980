/*
 * Owns one SDL window and its OpenGL context, and answers questions about them. Open acquires the
 * video subsystem, the window and the context in that order, and Close gives them back in reverse;
 * Close also serves failed opens, reopening and destruction. Size, density and refresh queries
 * return zeros while no window is open. A quit event seen while polling sets a flag that stays up
 * until the next successful start of video in Open.
 */
#include "engine/render/gl_window.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace engine {

// Each handle is non-null, and sdl_video true, only while that resource is held; Close decides
// from them what to release.
struct GlWindow::Impl
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdl_video = false;
    bool quit = false;
};

GlWindow::GlWindow() : impl_(std::make_unique<Impl>())
{
}

GlWindow::~GlWindow()
{
    Close();
}

// An already open window is closed first, so a second call replaces it. A failure releases
// whatever was acquired by then, and error is written only on failure.
bool GlWindow::Open(const GlWindowSettings& settings, std::string& error)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video subsystem: ") + SDL_GetError();
        return false;
    }
    // SDL counts subsystem starts, so this records that Close owes one matching quit.
    impl_->sdl_video = true;
    impl_->quit = false;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A count of 1 is treated as off: 0 or 1 requests no buffers and no samples, while 4 requests
    // one buffer with 4 samples.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.msaa_samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaa_samples > 1 ? settings.msaa_samples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
    if (impl_->window == nullptr && settings.msaa_samples > 1) {
        // no multisampled visual: a plain one rather than no window
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         settings.width, settings.height, flags);
    }
    if (impl_->window == nullptr) {
        // The reason is read before Close, whose SDL calls could replace it.
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context == nullptr) {
        error = std::string("SDL could not make an OpenGL 3.3 core context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    return true;
}

bool GlWindow::HasDisplay()
{
    // A driver named in the environment is taken at its word without a probe, even "dummy"; an
    // empty value counts as unset.
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen != nullptr && *chosen != '\0') {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    // Balances only the start made above, so the video subsystem of an open window keeps running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return !name.empty() && name != "offscreen" && name != "dummy";
}

// Each handle is cleared once released, so repeated calls do nothing. The quit flag is left as it
// was, and stays readable after closing.
void GlWindow::Close()
{
    if (impl_->context != nullptr) {
        SDL_GL_DeleteContext(impl_->context);
        impl_->context = nullptr;
    }
    if (impl_->window != nullptr) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (impl_->sdl_video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl_->sdl_video = false;
    }
}

bool GlWindow::IsOpen() const
{
    return impl_->window != nullptr;
}

// A quit event is noted and still passed on. The event lives on the stack and is reused, so a
// callback must copy what it wants to keep. An empty callback throws as soon as an event arrives.
void GlWindow::PollEvents(const std::function<void(const void* sdl_event)>& callback)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            impl_->quit = true;
        }
        callback(&event);
    }
}

bool GlWindow::QuitRequested() const
{
    return impl_->quit;
}

void GlWindow::WindowSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (impl_->window != nullptr) {
        SDL_GetWindowSize(impl_->window, &width, &height);
    }
}

void GlWindow::DrawableSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (impl_->window != nullptr) {
        SDL_GL_GetDrawableSize(impl_->window, &width, &height);
    }
}

float GlWindow::Dpi() const
{
    if (impl_->window == nullptr) {
        return 0.0f;
    }
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    // A negative display index means SDL could not tell which display holds the window.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) {
        return 0.0f;
    }
    return diagonal;
}

int GlWindow::RefreshRate() const
{
    SDL_DisplayMode mode;
    if (impl_->window == nullptr || SDL_GetWindowDisplayMode(impl_->window, &mode) != 0) {
        return 0;
    }
    // SDL itself uses 0 for an unspecified rate, so that case also reads as unknown.
    return mode.refresh_rate;
}

// False without a context too, before SDL is asked.
bool GlWindow::SetSwapInterval(int interval)
{
    return impl_->context != nullptr && SDL_GL_SetSwapInterval(interval) == 0;
}

void GlWindow::Swap()
{
    if (impl_->window != nullptr) {
        SDL_GL_SwapWindow(impl_->window);
    }
}

void* GlWindow::ProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

} // namespace engine
