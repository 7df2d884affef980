/*
 * Turns the vsync and target frame rate settings into a frame interval and a wait, and turns focus
 * and background changes into pause notifications. ShouldRunFrame reads the same static flags that
 * the life-cycle setters keep. paused_ holds the last pause state passed on, so Application hears
 * of a pause only when it changes.
 */
#include "engine/device/frame_pacer.hpp"

#include <algorithm>

#include "engine/core/application.hpp"

namespace engine {

int FramePacer::vsync_count = 0;
int FramePacer::display_refresh_rate = 60;

bool AppLifecycle::run_in_background = false;
bool AppLifecycle::focused_ = true;
bool AppLifecycle::background_ = false;
bool AppLifecycle::paused_ = false;

double FramePacer::FrameInterval()
{
    if (vsync_count > 0) {
        const int rate = display_refresh_rate > 0 ? display_refresh_rate : 60;
        // The cast keeps the fraction: vsync_count 2 at 60 Hz gives 2 / 60, about 33.3 ms.
        return static_cast<double>(vsync_count) / rate;
    }
    if (Application::target_frame_rate > 0) {
        return 1.0 / Application::target_frame_rate;
    }
    return 0;
}

double FramePacer::WaitSeconds(double elapsed_seconds)
{
    // with vsync the swap blocks until the refresh: no extra wait
    if (vsync_count > 0) {
        return 0;
    }
    const double interval = FrameInterval();
    // An interval of 1/60 s with 10 ms elapsed leaves about 6.7 ms; a 20 ms frame gives 0, not a
    // negative wait.
    return interval > 0 ? std::max(interval - elapsed_seconds, 0.0) : 0.0;
}

bool FramePacer::ShouldRunFrame()
{
    return AppLifecycle::run_in_background || (AppLifecycle::HasFocus() && !AppLifecycle::InBackground());
}

void FramePacer::Reset()
{
    vsync_count = 0;
    display_refresh_rate = 60;
}

void AppLifecycle::SetFocused(bool focused)
{
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    Application::SetFocused(focused);
    const bool pause = !run_in_background && (!focused_ || background_);
    if (pause != paused_) {
        paused_ = pause;
        Application::SetPaused(pause);
    }
}

void AppLifecycle::SetBackground(bool background)
{
    if (background == background_) {
        return;
    }
    background_ = background;
    // The background pauses the game whatever run_in_background says; on return it stays paused if
    // focus is still missing and run_in_background is off.
    const bool pause = background_ || (!run_in_background && !focused_);
    if (pause != paused_) {
        paused_ = pause;
        Application::SetPaused(pause);
    }
}

void AppLifecycle::RequestQuit()
{
    Application::Quit();
}

void AppLifecycle::Reset()
{
    // The flags are set directly, so Application gets no focus or pause notification from here.
    run_in_background = false;
    focused_ = true;
    background_ = false;
    paused_ = false;
}

} // namespace engine
