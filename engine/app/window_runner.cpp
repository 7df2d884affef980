/*
 * Runs the game in a window: it ties window events, input, the loop, the UI overlays and frame
 * pacing together around one OpenGL backend. Run opens the window, calls the start function and
 * then calls Frame until a limit or a quit; Frame polls events, updates the screen size, steps the
 * loop, draws UI and panels, presents and swaps. The backend and the input source belong to other
 * modules after Open, and Impl only borrows pointers to them, which Close clears. Without OpenGL
 * in the build, the same methods exist as stubs and Open fails with an error.
 */
#include "engine/app/window_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/assets/resources.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/device/frame_pacer.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/debug_gui.hpp"
#include "engine/ui/debug_gui_imgui.hpp"
#include "engine/ui/draw_data.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui.hpp"

#if KOLVANE_HAS_GL
// the panels' draw lists (Debian installs Dear ImGui's headers under imgui/)
#include <imgui/imgui.h>
#endif

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// a frame longer than this (a stall, a breakpoint) counts as this long, so that the game does not leap
constexpr double kLongestFrame = 0.25;
// the panels' font atlas among overlay images: an id no engine texture or glyph atlas has
constexpr std::uint64_t kPanelFontImageId = ~std::uint64_t(0);

// The window's SDL input with positions measured in the screen the game draws at (window units times the
// resolution factor and the display's density).
class WindowInputSource final : public InputSource
{
public:
    // The runner polls the window's events itself and passes them on through HandleEvent, so the
    // SDL source is told not to pump them.
    WindowInputSource(int width, int height) : sdl_(width, height) { sdl_.pump_events = false; }

    SdlInputSource& Sdl() { return sdl_; }
    void SetScale(float x, float y)
    {
        scale_x_ = x;
        scale_y_ = y;
    }

    // Scales positions and deltas from window units to screen pixels and leaves other events
    // alone. With an 800-wide window drawn at 1600 pixels the scale is 2, so a move to x 100 is
    // reported as 200.
    void Poll(InputFrame& frame) override
    {
        sdl_.Poll(frame);
        if (scale_x_ == 1.0f && scale_y_ == 1.0f) {
            return;
        }
        for (InputEvent& e : frame.events) {
            switch (e.type) {
            case InputEventType::MouseMove:
            case InputEventType::MouseDelta:
            case InputEventType::TouchBegin:
            case InputEventType::TouchMove:
            case InputEventType::TouchEnd:
            case InputEventType::TouchCancel:
                e.value = Vector2(e.value.x * scale_x_, e.value.y * scale_y_);
                break;
            default:
                break;
            }
        }
    }
    std::string ClipboardText() override { return sdl_.ClipboardText(); }
    void SetClipboardText(const std::string& text) override { sdl_.SetClipboardText(text); }
    void ApplyCursor(bool locked, bool visible) override { sdl_.ApplyCursor(locked, visible); }

private:
    SdlInputSource sdl_;
    float scale_x_ = 1.0f;
    float scale_y_ = 1.0f;
};

// Describes a command's image in one of two ways. A glyph atlas brings its pixels and version
// along; any other texture is named only by id and size, so the backend has to know it already
// through TrackTexture.
OverlayImage UIImage(const UIDrawCommand& command)
{
    OverlayImage image;
    if (command.font_atlas != nullptr) {
        const FontAtlas& atlas = *command.font_atlas;
        image.id = atlas.Id();
        image.version = atlas.Version();
        image.width = atlas.Width();
        image.height = atlas.Height();
        image.channels = 1;
        image.pixels = atlas.Pixels().empty() ? nullptr : atlas.Pixels().data();
        // An atlas without pixels is passed on as id 0, so that its own id never goes out with a
        // null pixel pointer.
        if (image.pixels == nullptr) {
            image.id = 0;
        }
        return image;
    }
    image.id = command.texture.id;
    image.width = command.texture.width;
    image.height = command.texture.height;
    return image;
}

} // namespace

// Rebuilds out completely from one canvas. The vectors are emptied rather than replaced, so a
// caller that passes the same build again reuses their memory.
void WindowRunner::BuildUIOverlay(const UIDrawList& list, int screen_width, int screen_height,
                                  const Matrix4x4& view_projection, OverlayBuild& out)
{
    out.vertices.clear();
    out.indices.assign(list.indices.begin(), list.indices.end());
    out.batches.clear();
    out.vertices.reserve(list.vertices.size());
    for (const UIVertex& v : list.vertices) {
        out.vertices.push_back({v.position, v.color, v.uv});
    }
    out.depth_test = list.world_space;
    // The lower bound of 1 keeps the orthographic projection from dividing by a zero width or
    // height. The wide depth range leaves room for elements with a z offset.
    out.projection = list.world_space
                         ? view_projection
                         : Matrix4x4::Ortho(0.0f, static_cast<float>(std::max(screen_width, 1)), 0.0f,
                                            static_cast<float>(std::max(screen_height, 1)), -10000.0f, 10000.0f);
    for (const UIDrawCommand& c : list.commands) {
        OverlayBatch b;
        b.image = UIImage(c);
        switch (c.op) {
        case UIMaskOp::Draw:
            b.stencil = OverlayStencil::Draw;
            break;
        case UIMaskOp::PushMask:
            b.stencil = OverlayStencil::Push;
            break;
        // A pop at UI level 2 becomes overlay level 1, and a pop at level 0 stays 0 instead of
        // turning negative.
        case UIMaskOp::PopMask:
            b.stencil = OverlayStencil::Pop;
            break;
        }
        // the UI gives a pop the level the stencil stands at inside the mask; an overlay pop names the level outside
        b.stencil_level = c.op == UIMaskOp::PopMask ? std::max(c.stencil_level - 1, 0) : c.stencil_level;
        b.clip = c.clip_enabled;
        b.clip_rect = c.clip_rect;
        b.first_index = c.first_index;
        b.index_count = c.index_count;
        out.batches.push_back(b);
    }
}

#if KOLVANE_HAS_GL

struct WindowRunner::Impl
{
    GlWindow window;
    // owned by the render module once installed; borrowed here while the window is open
    GlBackend* backend = nullptr;
    // owned by the input module; borrowed while it is the active source
    WindowInputSource* input = nullptr;
    bool open = false;

    int window_width = 0;
    int window_height = 0;
    int drawable_width = 0;
    int drawable_height = 0;
    float resolution_factor = 1.0f;
    // No clamped vsync count equals -1, so the first ApplyPacing after opening has to set the swap
    // interval.
    int applied_vsync = -1;
    // Whether the window accepted the last swap interval; Frame sleeps by itself when it did not.
    bool vsync_works = false;

    Clock::time_point last_frame;
    bool first_frame = true;

    std::filesystem::path screenshot;
    bool screenshot_requested = false;
    // Starts true, so ScreenshotWritten reports true as long as nothing was requested.
    bool screenshot_ok = true;

    // Scratch space shared by the UI lists and the panel lists; each one overwrites it before
    // drawing, so its content is valid only up to the next build.
    OverlayBuild overlay;
    bool panel_font_set = false;

    void UpdateScreen();
    void ApplyPacing();
    void DrawUI();
    void DrawPanels(float delta_seconds);
};

WindowRunner::WindowRunner() : impl_(std::make_unique<Impl>())
{
}

WindowRunner::~WindowRunner()
{
    Close();
}

// Builds up in a fixed order: window and context first, then the backend that needs them, then
// input and UI. Failures return before open is set, and a backend failure also closes the window
// again, so Close has nothing to undo.
bool WindowRunner::Open(const GlWindowSettings& settings)
{
    Close();
    Impl& s = *impl_;
    if (!GlWindow::HasDisplay()) {
        Log::Error("kolvane: no display: use --headless");
        return false;
    }
    GlWindowSettings with_quality = settings;
    // A sample count of 0 means that the caller left the choice to the quality settings.
    if (with_quality.msaa_samples == 0) {
        with_quality.msaa_samples = QualitySettings::anti_aliasing;
    }
    std::string error;
    if (!s.window.Open(with_quality, error)) {
        Log::Error("kolvane: no window: " + error);
        return false;
    }
    auto backend = GlBackend::Create(&GlWindow::ProcAddress, Resources::ContentRoot() / "shaders", error);
    if (backend == nullptr) {
        Log::Error("kolvane: the OpenGL backend cannot start: " + error);
        s.window.Close();
        return false;
    }
    Log::Info("kolvane: drawing with " + backend->DriverDescription());
    // The raw pointer has to be taken before the move, which leaves the local pointer empty.
    s.backend = backend.get();
    Graphics::SetBackend(std::move(backend));
    s.open = true;

    // input: the window's mouse and keyboard; a touch game played with the mouse
    Input::Install();
    s.window.WindowSize(s.window_width, s.window_height);
    auto input = std::make_unique<WindowInputSource>(s.window_width, s.window_height);
    s.input = input.get();
    SdlInputSource::WindowCallbacks& callbacks = s.input->Sdl().window;
    callbacks.focus_changed = [](bool focused) { AppLifecycle::SetFocused(focused); };
    callbacks.background_changed = [](bool background) { AppLifecycle::SetBackground(background); };
    callbacks.quit_requested = [] { AppLifecycle::RequestQuit(); };
    Input::SetSource(std::move(input));
    Input::emulate_touches_with_mouse = true;
    UI::Install();

    // Zero cannot match a real drawable width, so UpdateScreen does not take its early exit.
    // Without this, reopening at the same size would leave the new backend and input source
    // without their sizes.
    s.drawable_width = 0;
    s.UpdateScreen();
    s.applied_vsync = -1;
    s.first_frame = true;
    s.panel_font_set = false;
    return true;
}

bool WindowRunner::IsOpen() const
{
    return impl_->open;
}

GlBackend* WindowRunner::Backend() const
{
    return impl_->open ? impl_->backend : nullptr;
}

// Does nothing when no window is open, so Open and the destructor can call it freely.
void WindowRunner::Close()
{
    Impl& s = *impl_;
    if (!s.open) {
        return;
    }
    // the GL objects go while the context still exists
    Graphics::SetBackend(std::make_unique<RecordingBackend>());
    s.backend = nullptr;
    // Only the runner's own source is replaced; one that was installed in the meantime stays in
    // use.
    if (Input::Source() == s.input) {
        Input::UseScriptedSource();
    }
    s.input = nullptr;
    s.window.Close();
    s.open = false;
}

// Spreads one size change to Screen, Input, the input source's scale and the backend, so that they
// agree within a frame. The early exit makes it cheap to call each frame.
void WindowRunner::Impl::UpdateScreen()
{
    int w = 0;
    int h = 0;
    window.DrawableSize(w, h);
    window.WindowSize(window_width, window_height);
    const float factor = std::clamp(QualitySettings::resolution_scaling_fixed_dpi_factor, 0.1f, 1.0f);
    if (w == drawable_width && h == drawable_height && factor == resolution_factor) {
        return;
    }
    drawable_width = std::max(w, 1);
    drawable_height = std::max(h, 1);
    resolution_factor = factor;
    // A 1920x1080 drawable with factor 0.5 gives a 960x540 screen. The lower bound keeps the size
    // at one pixel or more after rounding.
    const int screen_width = std::max(static_cast<int>(std::lround(drawable_width * factor)), 1);
    const int screen_height = std::max(static_cast<int>(std::lround(drawable_height * factor)), 1);
    Screen::SetSize(screen_width, screen_height);
    const float dpi = window.Dpi();
    if (dpi > 0.0f) {
        // Scaled along with the resolution so that physical lengths hold: at factor 0.5 a 96 dpi
        // display counts as 48, and an inch covers half as many pixels.
        Screen::dpi = dpi * factor;
    }
    Input::screen_size = Vector2(static_cast<float>(screen_width), static_cast<float>(screen_height));
    if (input != nullptr && Input::Source() == input) {
        input->Sdl().SetWindowSize(window_width, window_height);
        input->SetScale(static_cast<float>(screen_width) / static_cast<float>(std::max(window_width, 1)),
                        static_cast<float>(screen_height) / static_cast<float>(std::max(window_height, 1)));
    }
    backend->SetWindowSize(drawable_width, drawable_height, screen_width, screen_height);
}

// Runs each frame, so a changed quality setting takes effect without reopening the window. The
// swap interval is set only when the wanted value differs from the one last tried, even if that
// try failed.
void WindowRunner::Impl::ApplyPacing()
{
    const int wanted = std::clamp(QualitySettings::vsync_count, 0, 4);
    if (wanted != applied_vsync) {
        vsync_works = window.SetSwapInterval(wanted);
        applied_vsync = wanted;
    }
    FramePacer::vsync_count = wanted;
    const int rate = window.RefreshRate();
    // The pacer gets 60 when the window cannot name a positive refresh rate.
    FramePacer::display_refresh_rate = rate > 0 ? rate : 60;
}

// Draws the canvases in the order of the draw data, so later lists go over earlier ones. Without a
// main camera the identity stands in for the view projection, which only world-space lists use.
void WindowRunner::Impl::DrawUI()
{
    const UIDrawData& data = UI::BuildDrawData();
    Matrix4x4 view_projection = Matrix4x4::identity;
    if (const Camera* camera = Camera::Main()) {
        view_projection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    }
    for (const UIDrawList& list : data.lists) {
        if (list.commands.empty()) {
            continue;
        }
        BuildUIOverlay(list, Screen::width, Screen::height, view_projection, overlay);
        backend->DrawOverlay(overlay.List());
    }
}

// Converts Dear ImGui's draw lists into overlays, one DrawOverlay per list. It returns before
// touching ImGui when no panel commands were recorded.
void WindowRunner::Impl::DrawPanels(float delta_seconds)
{
    if (DebugGui::Commands().empty()) {
        return;
    }
    ImGui::SetCurrentContext(DebugGuiImGui::Context());
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    // The id must be in the font atlas before the frame is built, because ImGui's text commands
    // carry it and the loop below recognises the font image by it.
    if (!panel_font_set) {
        fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(kPanelFontImageId)));
        panel_font_set = true;
    }
    ImDrawData* draw = DebugGuiImGui::BuildFrame(delta_seconds);
    if (draw == nullptr || draw->CmdListsCount == 0) {
        return;
    }
    unsigned char* font_pixels = nullptr;
    int font_width = 0;
    int font_height = 0;
    fonts.GetTexDataAsRGBA32(&font_pixels, &font_width, &font_height);
    const float height = static_cast<float>(Screen::height);
    // Bottom and top are swapped, with the larger y at the bottom, because ImGui's y grows
    // downwards.
    overlay.projection = Matrix4x4::Ortho(draw->DisplayPos.x, draw->DisplayPos.x + draw->DisplaySize.x,
                                          draw->DisplayPos.y + draw->DisplaySize.y, draw->DisplayPos.y, -1.0f, 1.0f);
    overlay.depth_test = false;
    for (int l = 0; l < draw->CmdListsCount; ++l) {
        const ImDrawList& list = *draw->CmdLists[l];
        overlay.vertices.clear();
        overlay.indices.clear();
        overlay.batches.clear();
        for (const ImDrawVert& v : list.VtxBuffer) {
            // The colour is unpacked with red in the lowest byte: 0x80FF0000 becomes red 0, green
            // 0, blue 255, alpha 128.
            const Color32 color(static_cast<std::uint8_t>(v.col & 0xFF), static_cast<std::uint8_t>((v.col >> 8) & 0xFF),
                                static_cast<std::uint8_t>((v.col >> 16) & 0xFF),
                                static_cast<std::uint8_t>((v.col >> 24) & 0xFF));
            overlay.vertices.push_back({Vector3(v.pos.x, v.pos.y, 0.0f), color, Vector2(v.uv.x, v.uv.y)});
        }
        for (const ImDrawCmd& c : list.CmdBuffer) {
            // Commands with a callback are skipped without calling it, and empty ones would only
            // add batches that draw nothing.
            if (c.UserCallback != nullptr || c.ElemCount == 0) {
                continue;
            }
            OverlayBatch b;
            const auto first = static_cast<std::uint32_t>(overlay.indices.size());
            // Indices are copied per command and made absolute: a stored index 3 with VtxOffset
            // 100 becomes 103. Since skipped commands copy nothing, first_index comes from the
            // rebuilt array and not from IdxOffset.
            for (unsigned int i = 0; i < c.ElemCount; ++i) {
                overlay.indices.push_back(
                    static_cast<std::uint32_t>(list.IdxBuffer[static_cast<int>(c.IdxOffset + i)]) + c.VtxOffset);
            }
            b.first_index = first;
            b.index_count = c.ElemCount;
            const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.GetTexID()));
            b.image.id = id;
            if (id == kPanelFontImageId) {
                b.image.version = 1;
                b.image.width = font_width;
                b.image.height = font_height;
                b.image.channels = 4;
                b.image.pixels = font_pixels;
            }
            // ImGui clips in y-down pixels; the scissor counts from the bottom
            b.clip = true;
            // On a screen 600 high, a clip from (10, 20) to (110, 70) becomes x 10, y 530, width
            // 100, height 50.
            b.clip_rect =
                Rect(c.ClipRect.x, height - c.ClipRect.w, c.ClipRect.z - c.ClipRect.x, c.ClipRect.w - c.ClipRect.y);
            overlay.batches.push_back(b);
        }
        backend->DrawOverlay(overlay.List());
    }
}

bool WindowRunner::Frame()
{
    Impl& s = *impl_;
    if (!s.open) {
        return false;
    }
    const Clock::time_point start = Clock::now();
    // Events reach the SDL source only while it is the active one; after a replacement the
    // borrowed pointer must not be used.
    s.window.PollEvents([&s](const void* event) {
        if (s.input != nullptr && Input::Source() == s.input) {
            s.input->Sdl().HandleEvent(event);
        }
    });
    if (s.window.QuitRequested()) {
        AppLifecycle::RequestQuit();
    }
    if (Application::quit_requested) {
        return false;
    }
    // The size is settled before the loop steps, so the game's code and the drawing after it see
    // the same screen.
    s.UpdateScreen();
    s.ApplyPacing();

    // The first frame has no predecessor to measure from and counts as a sixtieth of a second.
    // Later a stall of 10 seconds still steps the game by only 0.25.
    double delta = s.first_frame ? 1.0 / 60.0 : std::chrono::duration<double>(start - s.last_frame).count();
    delta = std::clamp(delta, 0.0, kLongestFrame);
    s.first_frame = false;
    // Stored before the background check, so time spent waiting there does not pile up into one
    // long step on return.
    s.last_frame = start;
    if (!FramePacer::ShouldRunFrame()) {
        // in the background: keep the window alive without running the game
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
    }
    Loop::Step(delta);
    // The step runs game code, which may install another backend. Since the borrowed pointer could
    // then refer to a destroyed object, this check has to stand before the first use of s.backend
    // below.
    if (Graphics::Backend().DeviceType() != GraphicsDeviceType::OpenGLCore) {
        // something put another backend in; the window has nothing to show
        Log::Error("kolvane: the render backend was replaced while the window is open; closing the window");
        return false;
    }
    s.DrawUI();
    // Panels come after the UI so that they lie on top of it.
    s.DrawPanels(static_cast<float>(delta));
    s.backend->PresentToWindow();
    // Taken before the swap, after which the back buffer's content is undefined. The request is
    // cleared first, so a failed write is reported once and not tried again.
    if (s.screenshot_requested) {
        s.screenshot_requested = false;
        std::string error;
        s.screenshot_ok = s.backend->SaveScreenshot(s.screenshot, error);
        if (s.screenshot_ok) {
            Log::Info("kolvane: screenshot of frame " + std::to_string(Time::frame_count) + " written to " +
                      s.screenshot.string());
        } else {
            Log::Error("kolvane: screenshot: " + error);
        }
    }
    s.window.Swap();

    // pacing: the swap waits for the display when vsync works; otherwise wait out the frame's interval here
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double interval = FramePacer::FrameInterval();
    const bool display_waits = FramePacer::vsync_count > 0 && s.vsync_works;
    // The elapsed time includes the swap. With an interval of 16 ms and 5 ms used, the thread
    // sleeps the remaining 11 ms.
    if (!display_waits && interval > elapsed) {
        std::this_thread::sleep_for(std::chrono::duration<double>(interval - elapsed));
    }
    // A quit requested during the step still lets this frame be drawn and swapped, but Run does
    // not count it.
    return !Application::quit_requested;
}

// Only stores the request; a second call before the next drawn frame replaces the path.
void WindowRunner::RequestScreenshot(const std::filesystem::path& file)
{
    impl_->screenshot = file;
    impl_->screenshot_requested = true;
}

bool WindowRunner::ScreenshotWritten() const
{
    return impl_->screenshot_ok && !impl_->screenshot_requested;
}

// The cast makes this a no-op under any other backend, so callers need not ask whether a window is
// open.
void WindowRunner::TrackTexture(const std::shared_ptr<Texture>& texture)
{
    if (auto* backend = dynamic_cast<GlBackend*>(&Graphics::Backend())) {
        backend->TrackTexture(texture);
    }
}

#else // no OpenGL in this build

// Empty, but it must be a complete type for make_unique and for the destructor of the unique_ptr.
struct WindowRunner::Impl
{
};

WindowRunner::WindowRunner() : impl_(std::make_unique<Impl>())
{
}
WindowRunner::~WindowRunner() = default;

bool WindowRunner::Open(const GlWindowSettings&)
{
    Log::Error("kolvane: this build has no OpenGL backend (SDL2 or the GL headers were missing); run it with "
               "--headless");
    return false;
}

bool WindowRunner::IsOpen() const
{
    return false;
}
bool WindowRunner::Frame()
{
    return false;
}
void WindowRunner::RequestScreenshot(const std::filesystem::path&)
{
}
bool WindowRunner::ScreenshotWritten() const
{
    return false;
}
void WindowRunner::Close()
{
}
GlBackend* WindowRunner::Backend() const
{
    return nullptr;
}

void WindowRunner::TrackTexture(const std::shared_ptr<Texture>&)
{
}

#endif

// The window opens before start is called, so whatever start loads already finds the OpenGL
// backend and the window's input. Both ways out after that reset the loop before closing the
// window.
int WindowRunner::Run(const AppOptions& options, const std::function<bool()>& start)
{
    // Neither an unlimited run (negative) nor one of 0 frames has a last frame to write.
    if (!options.screenshot.empty() && options.frames < 1) {
        Log::Error("kolvane: --screenshot needs --frames N (the frame to write)");
        return 2;
    }
    WindowRunner runner;
    if (!runner.Open()) {
        return 2;
    }
    Application::is_playing = true;
    Application::quit_requested = false;
    // a run of a given number of frames (a screenshot, a test) goes on while the window has no focus
    if (options.frames >= 0) {
        AppLifecycle::run_in_background = true;
    }
    if (!start()) {
        Loop::Reset();
        runner.Close();
        return 1;
    }
    int frames = 0;
    int code = 0;
    while (options.frames < 0 || frames < options.frames) {
        // With 3 frames wanted, this is true when 2 have been counted, so the request is made just
        // before the third call.
        const bool last = options.frames >= 0 && frames + 1 == options.frames;
        if (last && !options.screenshot.empty()) {
            runner.RequestScreenshot(options.screenshot);
        }
        if (!runner.Frame()) {
            break;
        }
        // Counts each Frame call that returned true, including one that only waited in the
        // background.
        ++frames;
    }
    // Reaching the frame count is not enough: a request still pending or a failed write also gives
    // exit code 3.
    if (!options.screenshot.empty() && (frames < options.frames || !runner.ScreenshotWritten())) {
        if (frames < options.frames) {
            Log::Error("kolvane: the game ended after " + std::to_string(frames) + " frames, before frame " +
                       std::to_string(options.frames) + " of the screenshot");
        }
        code = 3;
    }
    // Quit listeners and the log line come before Loop::Reset, while the active scene can still be
    // asked for its name.
    Application::NotifyQuitting();
    Log::Info("kolvane: ran " + std::to_string(frames) + " frames in a window, last scene " +
              (SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->Name() : std::string("none")));
    Loop::Reset();
    runner.Close();
    return code;
}

} // namespace engine
