#pragma once
// The running application as the game sees it: quitting, pausing and focus, the build kind, the data folder.

#include <string>

#include "engine/core/signal.hpp"

namespace engine {

struct Application
{
    // development builds log extra diagnostics (memory and timing lines)
    static bool development_build;
    static bool is_playing;
    static bool quit_requested;
    static int target_frame_rate;
    // where per-user files live (the preference store among them)
    static std::string persistent_data_path;
    static std::string version;

    static void Quit();
    // Tells every live component (OnApplicationPause / OnApplicationFocus) and the subscribers.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    // Runs the quitting signal and every component's OnApplicationQuit once.
    static void NotifyQuitting();

    static Signal<> quitting;
    static Signal<bool> paused;
};

} // namespace engine
