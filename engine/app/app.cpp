/*
 * Parses the command line, starts the engine and the game, and drives the frames of a headless
 * run. Run either hands WindowRunner a callback to StartGame or calls RunHeadless, which calls
 * StartGame itself and then steps the loop until the frame limit or a quit request. The order
 * inside StartGame matters: data folder, engine modules, game installers, input timeline, start-up
 * hooks, first scene. Installers wait in a static list until then, so they must be added before
 * the run starts.
 */
#include "engine/app/app.hpp"
#include "engine/app/window_runner.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/animation/animation_system.hpp"
#include "engine/app/sprite_bridge.hpp"
#include "engine/assets/scene_files.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/models/model.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/net/net.hpp"
#include "engine/particles/particles.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

int App::frames_run_ = 0;

namespace {

std::vector<std::function<void()>>& Installers()
{
    // A local static is constructed on first call, so AddInstaller also works from another source
    // file's static initialiser, whatever the initialisation order.
    static std::vector<std::function<void()>> installers;
    return installers;
}

// The start-up both runners share: the per-user data folder, the engine modules, the game's installers, the
// start-up hooks and the first scene. False when there is no scene to start or it does not load.
bool StartGame(const AppOptions& options, bool headless)
{
    if (!options.data_folder.empty()) {
        Application::persistent_data_path = options.data_folder;
        std::error_code ec;
        std::filesystem::create_directories(options.data_folder, ec);
        Preferences::Open(std::filesystem::path(options.data_folder) / "preferences.sqlite");
    } else {
        Application::persistent_data_path = Preferences::DefaultPath().parent_path().string();
    }
    App::InstallEngine(headless);
    // Runs in the order added. An installer must not call AddInstaller itself: growing the vector
    // would invalidate this iteration.
    for (const auto& installer : Installers()) {
        installer();
    }
    Application::is_playing = true;
    // Clears a request left by an earlier run, which would otherwise end the headless loop before
    // its first frame. It comes before the hooks and the scene load, so a quit requested by either
    // of them is kept.
    Application::quit_requested = false;
    // headless runs play a scripted input timeline; the window has the mouse and keyboard
    if (headless) {
        // The scripted source is selected even when no timeline is given.
        ScriptedInputSource& script = Input::UseScriptedSource();
        if (!options.input.empty()) {
            std::ifstream in(options.input, std::ios::binary);
            if (!in) {
                Log::Error("kolvane: cannot read the input timeline " + options.input);
                return false;
            }
            std::ostringstream text;
            text << in.rdbuf();
            std::string error;
            // The file's path goes along with its text as a second argument; on failure the
            // message comes back in error and start-up stops before any hook or scene runs.
            if (!script.LoadTimeline(text.str(), options.input, &error)) {
                Log::Error("kolvane: " + error);
                return false;
            }
        }
    }
    SceneManager::RunStartupHooks();

    std::string scene = options.scene;
    // An explicit scene wins over the list, which is consulted only when the option is empty.
    if (scene.empty() && !SceneManager::BuildList().empty()) {
        scene = SceneManager::BuildList().front();
    }
    if (scene.empty()) {
        Log::Error("kolvane: no scene to start: the scene list is empty and no --scene was given");
        return false;
    }
    return SceneManager::LoadScene(scene);
}

bool ParseInt(const std::string& text, int& out)
{
    // from_chars stops at the first character it cannot use, so comparing the end pointer rejects
    // trailing text: "12x" parses 12 but stops at the x. Empty text and values too large for an
    // int fail through the error code.
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseSeconds(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end check refuses leftovers such as "0.02s", and the range check also refuses NaN,
    // because every comparison with it is false. So "0.02" and "1" pass while "0" and "1.5" do
    // not. Note that out is written even when the result is false.
    return !text.empty() && end == text.c_str() + text.size() && out > 0.0 && out <= 1.0;
}

} // namespace

std::string AppOptions::Usage()
{
    return "usage: kolvane [--headless] [--scene NAME] [--frames N] [--dt SECONDS] [--data DIR] [--screenshot FILE]\n"
           "               [--input FILE]\n"
           "  --headless        run without a window or sound device, at a fixed frame time\n"
           "  --scene NAME      start in this scene instead of the first of the scene list\n"
           "  --frames N        run N frames, then quit (default: until the game quits)\n"
           "  --dt SECONDS      frame time of the headless runner, above 0 and at most 1 (default 1/60)\n"
           "  --data DIR        folder for the per-user data (preferences); default: the user's data folder\n"
           "  --screenshot FILE write a PNG of the last frame (window only)\n"
           "  --input FILE      headless: play this input timeline (JSON) through the scripted input source\n";
}

bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. With "--frames 30 --headless", i goes from 0 to 1 here and the loop then
        // continues at 2. The value is taken as it stands, even if it begins with dashes.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--scene") {
            if (!value(options.scene)) {
                return false;
            }
        } else if (arg == "--frames") {
            if (!value(text)) {
                return false;
            }
            // Negative counts are refused although the default is -1, so running without a limit
            // means leaving the option out. Zero is accepted and gives a headless run that starts
            // up but steps no frames.
            if (!ParseInt(text, options.frames) || options.frames < 0) {
                error = "--frames takes a whole number of frames, not '" + text + "'";
                return false;
            }
        } else if (arg == "--dt") {
            if (!value(text)) {
                return false;
            }
            if (!ParseSeconds(text, options.dt)) {
                error = "--dt takes seconds above 0 and at most 1, not '" + text + "'";
                return false;
            }
        } else if (arg == "--data") {
            if (!value(options.data_folder)) {
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) {
                return false;
            }
        } else if (arg == "--input") {
            if (!value(options.input)) {
                return false;
            }
        } else {
            // Parsing stops at the first bad argument; options read before it have already been
            // stored.
            error = "unknown argument '" + arg + "'";
            return false;
        }
    }
    return true;
}

void App::InstallEngine(bool headless)
{
    // every module's install is idempotent; the content is read again (a reset forgets it)
    Assets::Install();
    Physics::Install();
    NavMesh::Install();
    AnimationSystem::Install();
    // headless runs have no sound device: OpenAL's null output keeps the sound model running
    AudioSystem::Install(headless ? AudioOutput::Null : AudioOutput::Default);
    Particles::Install();
    Render::Install();
    Models::Install();
    Terrain::Install();
    // the UI installs the input module with it
    UI::Install();
    InstallSpriteBridge();
    Device::Install();
    Net::Install();
}

// Nothing is checked for duplicates: an installer added twice runs twice in each start-up.
void App::AddInstaller(std::function<void()> installer) { Installers().push_back(std::move(installer)); }

int App::Run(const AppOptions& options)
{
    // Help is answered before anything is installed, and counts as success.
    if (options.help) {
        std::fputs(AppOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.headless) {
        // Start-up is passed as a callback, leaving the moment of the call to the window runner.
        // It captures options by reference, so the caller's object must outlive every use of the
        // callback.
        return WindowRunner::Run(options, [&options] { return StartGame(options, false); });
    }
    return RunHeadless(options);
}

int App::RunHeadless(const AppOptions& options)
{
    frames_run_ = 0;
    // A failed start returns exit code 1 straight away, without the quit notification or the loop
    // reset below.
    if (!StartGame(options, true)) {
        return 1;
    }
    // Both conditions are tested before each step: a limit of 3 steps at counts 0, 1 and 2, and a
    // quit requested during a step lets that step finish and be counted. A negative limit leaves
    // only the quit request to end the loop.
    while ((options.frames < 0 || frames_run_ < options.frames) && !Application::quit_requested) {
        Loop::Step(options.dt);
        ++frames_run_;
    }
    // The notification and the log line come before Loop::Reset, while the last scene can still be
    // asked for its name.
    Application::NotifyQuitting();
    Log::Info("kolvane: ran " + std::to_string(frames_run_) + " frames, last scene " +
              (SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->Name() : std::string("none")));
    Loop::Reset();
    return 0;
}

} // namespace engine
