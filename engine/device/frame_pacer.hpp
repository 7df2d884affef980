#pragma once
// Frame pacing and the application's life cycle as the device sees it: how long a frame should last (vertical
// sync or the target frame rate), whether frames run while the window is in the background, and the focus,
// pause and quit notifications the window passes on to the game.

namespace engine {

class FramePacer
{
public:
    // 0: no vertical sync; 1: every display refresh; 2: every second one. With vsync on, the display paces
    // the frames and the target frame rate is ignored.
    static int vsync_count;
    // the display's refresh rate in Hz (the window sets it; 60 when unknown)
    static int display_refresh_rate;

    // Seconds one frame should last: from the refresh rate with vsync, else from Application::target_frame_rate
    // (0 or less: as fast as possible, 0 returned).
    static double FrameInterval();
    // How long to wait after a frame that took elapsed_seconds, so that frames keep their interval; 0 when
    // frames are not limited, the display does the waiting (vsync) or the frame was late already.
    static double WaitSeconds(double elapsed_seconds);
    // Whether the runner should run a frame now: always in the foreground; in the background only when
    // AppLifecycle::run_in_background is set.
    static bool ShouldRunFrame();

    static void Reset();
};

class AppLifecycle
{
public:
    // keep running frames while the window has no focus or the application is in the background
    static bool run_in_background;

    static bool HasFocus() { return focused_; }
    static bool InBackground() { return background_; }
    // The window gained or lost focus: OnApplicationFocus on every component; without run_in_background a lost
    // focus also pauses the game (OnApplicationPause(true)) until focus returns.
    static void SetFocused(bool focused);
    // The application went to the background or came back (mobile style): OnApplicationPause.
    static void SetBackground(bool background);
    // The window asked to close: the game quits at the end of the frame (Application::Quit).
    static void RequestQuit();

    static void Reset();

private:
    static bool focused_;
    static bool background_;
    static bool paused_;
};

} // namespace engine
