/*
 * Checks the command line parser, then the application runner with a small content folder written
 * to a temporary directory. The run test registers its own component types, points the resources
 * at that folder, and calls App::Run several times in one process with changed options. Static
 * state such as the update counter and the open preference store outlives a run, so the test
 * resets or closes it where the next run depends on it.
 */
#include <gmock/gmock.h>

#include "engine/app/app.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

struct ArgsCase
{
    std::vector<std::string> args;
    bool ok;
    const char* error_part;
};

TEST(AppOptionsTest, The_command_line_is_read_or_refused_with_a_reason)
{
    // The rows cover bad values, missing values, unknown names and options that conflict or need
    // one another. A time step of 0 or 2 is refused, while 0.02 and 0.5 are accepted.
    const std::vector<ArgsCase> cases = {
        {{"--headless", "--scene", "SC_Test", "--frames", "100", "--dt", "0.02"}, true, ""},
        {{"--frames", "-1"}, false, "--frames"},
        {{"--frames", "ten"}, false, "--frames"},
        {{"--dt", "0"}, false, "--dt"},
        {{"--dt", "2"}, false, "--dt"},
        {{"--scene"}, false, "needs a value"},
        {{"--input"}, false, "needs a value"},
        {{"--fly"}, false, "unknown argument '--fly'"},
        // combinations that would do nothing and still succeed
        {{"--headless", "--screenshot", "a.png", "--frames", "3"}, false, "cannot be used with --headless"},
        {{"--screenshot", "", "--frames", "3"}, false, "--screenshot needs a file name"},
        {{"--screenshot", "a.png"}, false, "needs --frames N"},
        {{"--input", "new_game.json"}, false, "add --headless"},
        {{"--headless", "--input", ""}, false, "--input needs a file name"},
        {{"--screenshot", "a.png", "--frames", "3"}, true, ""},
        {{"--headless", "--input", "new_game.json", "--frames", "3"}, true, ""},
        {{"--help", "--input", "new_game.json"}, true, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so options read from one command line cannot leak into the next.
        AppOptions options;
        std::string error;
        EXPECT_EQ(AppOptions::Parse(c.args, options, error), c.ok) << c.args.front();
        EXPECT_THAT(error, ::testing::HasSubstr(c.error_part)) << c.args.front();
    }
    AppOptions options;
    std::string error;
    ASSERT_TRUE(AppOptions::Parse({"--headless", "--scene", "A", "--frames", "7", "--dt", "0.5"}, options, error));
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.scene, "A");
    EXPECT_EQ(options.frames, 7);
    EXPECT_DOUBLE_EQ(options.dt, 0.5);
}

class Counter : public Component
{
    KV_COMPONENT(Counter, Component)
public:
    // Shared by all instances and kept between runs, so set it back to 0 before a run whose count
    // or quit point matters.
    static inline int updates = 0;
    int quit_after = 0;
    void Update() override
    {
        // The count is raised before the comparison, so it is at least 1 here and the default
        // quit_after of 0 does not stop the run.
        if (++updates == quit_after) {
            Application::Quit();
        }
    }
    KV_FIELDS(Counter, quit_after)
};

// reads the preference store as the game's options do
class ReadsPreferences : public Component
{
    KV_COMPONENT(ReadsPreferences, Component)
public:
    // The answer is discarded; the call is made only so that the preference store gets used while
    // the scene loads.
    void Awake() override { (void)Preferences::HasKey("language"); }
};

TEST(AppTest, The_headless_runner_runs_the_first_scene_for_the_frames_asked_or_until_the_game_quits)
{
    kvtest::TempDir dir;
    // The order matters: a run without a scene option takes First.
    dir.Write("content/Scenes/scenes.json", R"({"scenes": ["First", "Second"]})");
    dir.Write("content/Scenes/First.json",
              R"({"objects": [{"id": 1, "name": "c", "components": [{"type": "Counter", "fields": {"quit_after": 30}}]}]})");
    dir.Write("content/Scenes/Second.json",
              R"({"objects": [{"id": 1, "name": "p", "components": [{"type": "ReadsPreferences"}]}]})");
    Resources::SetContentRoot(dir.Path() / "content");
    // The scene files name their components by type, so the types are registered before a run
    // loads them.
    ComponentTypes::Register<Counter>();
    ComponentTypes::Register<ReadsPreferences>();

    AppOptions options;
    options.headless = true;
    // Ten is below the counter's quit point of 30, so the frame limit is what ends this run.
    options.frames = 10;
    options.dt = 0.02;
    options.data_folder = (dir.Path() / "data").string();
    Counter::updates = 0;
    EXPECT_EQ(App::Run(options), 0);
    EXPECT_EQ(App::FramesRun(), 10);
    EXPECT_EQ(Counter::updates, 10);

    // Set directly in the options, -1 means no limit, although the parser refuses it as an
    // argument. The run then ends when the thirtieth update calls Quit.
    options.frames = -1;
    Counter::updates = 0;
    EXPECT_EQ(App::Run(options), 0);
    EXPECT_EQ(App::FramesRun(), 30) << "stopped by Application::Quit";

    // without --data: the user's data folder, which cannot be made here, is told of once
    const std::string no_folder = (dir.Write("data-is-a-file", "") / "xdg").string();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string before the variable is changed, because setting it can invalidate the
    // pointer getenv returned.
    const std::string saved_xdg = xdg != nullptr ? xdg : "";
    ::setenv("XDG_DATA_HOME", no_folder.c_str(), 1);
    // Closes the store left from the earlier runs, so that this run has to open it again under the
    // changed folder.
    Preferences::Close();
    options.data_folder.clear();
    options.scene = "Second";
    options.frames = 2;
    LogCapture data_log;
    EXPECT_EQ(App::Run(options), 0);
    // Both starting up and the component's read may need the folder, yet one warning in total is
    // expected, and the run still succeeded.
    EXPECT_EQ(data_log.Count(LogLevel::Warning, "cannot create"), 1);
    ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
    Preferences::Close();
    options.data_folder = (dir.Path() / "data").string();
    options.frames = 10;

    options.scene = "Nowhere";
    LogCapture log;
    // An unknown scene makes the run return 1, and the message lists the known scenes in the order
    // of scenes.json.
    EXPECT_EQ(App::Run(options), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "there is no scene 'Nowhere'; the scenes are: First, Second"), 1);
}

} // namespace
