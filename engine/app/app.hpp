#pragma once
// The application: its command line, the start-up of the engine modules, and the runners that drive the
// frame loop — headless (fixed frame time, no window, no sound device) and, later, the window.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions
{
    bool headless = false;
    bool help = false;
    // the first scene; empty: the first of the scene list
    std::string scene;
    // frames to run; below 0: until the game quits
    int frames = -1;
    // seconds per frame of the headless runner
    double dt = 1.0 / 60.0;
    // the per-user data folder (the preference store lives there); empty: the default
    std::string data_folder;
    std::string screenshot;
    // a timeline for the scripted input source of the headless runner (JSON, see scripted_input_source.hpp)
    std::string input;

    // Reads the command line; false with a message for an unknown or malformed argument.
    static bool Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error);
    static std::string Usage();
};

class App
{
public:
    // Installs the engine modules (their hooks and component types) and the content; safe to call again.
    static void InstallEngine(bool headless);
    // Runs after the engine is installed and before the first scene (the game registers itself here).
    static void AddInstaller(std::function<void()> installer);

    // The whole program: install, start-up hooks, first scene, frames. Returns the process exit code.
    static int Run(const AppOptions& options);
    static int RunHeadless(const AppOptions& options);

    // frames run by the last Run
    static int FramesRun() { return frames_run_; }

private:
    static int frames_run_;
};

} // namespace engine
