/*
 * Drives SceneManager through loads, unloads, cancellations and resets, and checks mostly the
 * order of events. SetUp registers small scene builders and subscribes handlers that append a line
 * of text to the shared notes; several tests clear the notes after their preparation and compare
 * what follows. A plain load asked outside a frame takes effect at once, while one asked inside a
 * frame or by a callback of another load waits. Asynchronous loads advance as Frames runs the
 * loop.
 */
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

class ScenesTest : public kvtest::EngineTest
{
protected:
    std::vector<std::string> notes;

    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        for (const char* name : {"Menu", "World", "Tile"}) {
            // name is captured by value and points at a string literal, which outlives the loop,
            // so a builder can run later. Loading Menu makes Menu_root, by which a test sees that
            // the scene is there.
            SceneManager::RegisterBuilder(name, [name](Scene&) { Object::Create(std::string(name) + "_root"); });
        }
        // Build indices follow this order: Menu is 0 and World is 1. Tile is left out and can
        // still be loaded by name.
        SceneManager::SetBuildList({"Menu", "World"});
        SceneManager::scene_loaded.Subscribe([this](Scene& s, LoadSceneMode mode) {
            notes.push_back("loaded " + s.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::scene_unloaded.Subscribe([this](Scene& s) { notes.push_back("unloaded " + s.Name()); });
        // from is null when the previous active scene is already gone and is then noted as a dash;
        // to must not be null.
        SceneManager::active_scene_changed.Subscribe([this](Scene* from, Scene* to) {
            notes.push_back("active " + (from ? from->Name() : std::string("-")) + " -> " + to->Name());
        });
    }
};

TEST_F(ScenesTest, A_single_load_unloads_the_old_scene_before_the_new_one_is_loaded)
{
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("Tile", LoadSceneMode::Additive);
    notes.clear();
    // Both loaded scenes go, in the order they were loaded, before World becomes active. Menu no
    // longer exists at that point, hence the dash.
    SceneManager::LoadScene("World");
    EXPECT_EQ(notes, (std::vector<std::string>{"unloaded Menu", "unloaded Tile", "active - -> World", "loaded World single"}));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->BuildIndex(), 1);
    EXPECT_NE(Object::Find("World_root"), nullptr);
    EXPECT_EQ(Object::Find("Menu_root"), nullptr);
}

TEST_F(ScenesTest, A_load_asked_during_a_frame_happens_at_its_end)
{
    // Asks once, from inside a frame. The asked flag is needed because the component outlives the
    // load, so its next Update would ask again.
    class Asker : public Component
    {
    public:
        void Update() override
        {
            if (!asked) {
                asked = true;
                SceneManager::LoadScene("World");
                // Read right after the call, with the frame still running: the load is queued, so
                // the name is still Menu.
                still_menu = SceneManager::GetActiveScene()->Name() == "Menu";
            }
        }
        bool asked = false;
        bool still_menu = false;
    };
    SceneManager::LoadScene("Menu");
    auto* asker = Object::Create("asker")->AddComponent<Asker>();
    // Without this the asker would go away with Menu, and the checks below would read a destroyed
    // component.
    SceneManager::DontDestroyOnLoad(&asker->GetObject());
    Frames(1);
    EXPECT_TRUE(asker->still_menu);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "World");
    EXPECT_NE(Object::Find("asker"), nullptr) << "kept across loads";
}

TEST_F(ScenesTest, An_asynchronous_load_holds_at_0_9_until_activation_is_allowed)
{
    SceneManager::LoadScene("Menu");
    notes.clear();
    auto op = SceneManager::LoadSceneAsync("World");
    op->allow_scene_activation = false;
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    // With activation held back, loading stops at 0.9 however many frames pass: World is not made,
    // Menu is not unloaded and no event is noted.
    Frames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");

    int completed = 0;
    op->completed.Subscribe([&](AsyncOperation&) { ++completed; });
    // Setting the flag is enough: the next frame replaces Menu, moves progress from 0.9 to 1 and
    // raises completed a single time.
    op->allow_scene_activation = true;
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(notes.back(), "loaded World single");
}

TEST_F(ScenesTest, A_cancelled_load_never_makes_its_scene_and_no_longer_holds_the_loads_behind_it)
{
    SceneManager::LoadScene("Menu");
    auto held = SceneManager::LoadSceneAsync("World");
    held->allow_scene_activation = false;
    int completed = 0;
    held->completed.Subscribe([&](AsyncOperation&) { ++completed; });
    // Loads run in the order they were asked for, so Tile waits behind World although its own
    // activation is allowed.
    auto tile = SceneManager::LoadSceneAsync("Tile", LoadSceneMode::Additive);
    Frames(3);
    ASSERT_FALSE(tile->IsDone()) << "behind the held-back load";

    // Cancelling ends the operation at once, without a frame in between: done but not succeeded.
    // The completed event is not raised, so a listener does not learn of a cancellation through
    // it.
    SceneManager::CancelLoad(held);
    EXPECT_TRUE(held->IsDone());
    EXPECT_FALSE(held->Succeeded());
    held->allow_scene_activation = true;
    Frames(3);
    EXPECT_TRUE(tile->IsDone());
    EXPECT_TRUE(tile->Succeeded());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");
    EXPECT_EQ(SceneManager::GetSceneByName("World"), nullptr);
    EXPECT_EQ(completed, 0);

    // a load that is done stays as it was
    SceneManager::CancelLoad(tile);
    EXPECT_TRUE(tile->Succeeded());
    EXPECT_NE(SceneManager::GetSceneByName("Tile"), nullptr);
}

TEST_F(ScenesTest, Additive_scenes_load_and_unload_asynchronously_beside_the_active_one)
{
    SceneManager::LoadScene("World");
    auto load = SceneManager::LoadSceneAsync("Tile", LoadSceneMode::Additive);
    Frames(2);
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "World");
    notes.clear();
    // The notes will hold exactly one line, which shows that World was not unloaded and that the
    // active scene did not change.
    auto unload = SceneManager::UnloadSceneAsync("Tile");
    Frames(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(notes, (std::vector<std::string>{"unloaded Tile"}));
    EXPECT_EQ(Object::Find("Tile_root"), nullptr);
}

TEST_F(ScenesTest, An_unknown_scene_is_an_error_and_the_current_scene_stays)
{
    LogCapture log;
    SceneManager::LoadScene("World");
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // The asynchronous form still returns an operation, which ends as done without success. It and
    // the direct call above log one error each.
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frames(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "World");
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 2);
}

TEST_F(ScenesTest, Startup_hooks_run_once_before_the_first_scene)
{
    int runs = 0;
    SceneManager::AddStartupHook([&] { ++runs; });
    SceneManager::RunStartupHooks();
    SceneManager::RunStartupHooks();
    EXPECT_EQ(runs, 1);
}

TEST_F(ScenesTest, A_routine_waits_for_an_asynchronous_load)
{
    class Loader : public Component
    {
    public:
        bool done = false;
        Routine Run()
        {
            // A single load would destroy World and with it the object that runs this routine; an
            // additive one leaves it alive to resume.
            auto op = SceneManager::LoadSceneAsync("Tile", LoadSceneMode::Additive);
            co_await op;
            done = op->IsDone();
        }
    };
    SceneManager::LoadScene("World");
    auto* loader = Object::Create("l")->AddComponent<Loader>();
    loader->StartCoroutine(loader->Run());
    Frames(4);
    EXPECT_TRUE(loader->done);
}

// Asks for a scene load from its Awake or from its OnDestroy.
class LoadsScene : public Component
{
public:
    enum class When
    {
        Awake,
        OnDestroy
    };
    LoadsScene(std::string scene, LoadSceneMode mode, When when) : scene_(std::move(scene)), mode_(mode), when_(when) {}
    void Awake() override { Ask(When::Awake); }
    void OnDestroy() override { Ask(When::OnDestroy); }

private:
    void Ask(When now)
    {
        if (now == when_) {
            SceneManager::LoadScene(scene_, mode_);
        }
    }
    std::string scene_;
    LoadSceneMode mode_;
    When when_;
};

// One scenario: the test itself asks for loads in order, while target, mode and when describe the
// extra load that the component asks for from its callback.
struct LoadFromCallbackCase
{
    const char* name;
    LoadsScene::When when;
    const char* target;
    LoadSceneMode mode;
    std::vector<const char*> loads;
    std::vector<std::string> expected;
    const char* active;
};

// A load asked while another is running is queued, not nested. In the first case Asker's Awake
// asks for World, yet "loaded Asker single" is noted before "unloaded Asker".
TEST_F(ScenesTest, A_load_asked_by_a_callback_of_a_load_waits_until_that_load_is_done)
{
    const std::vector<LoadFromCallbackCase> cases = {
        {"Awake of the scene being loaded replaces it",
         LoadsScene::When::Awake,
         "World",
         LoadSceneMode::Single,
         {"Asker"},
         {"unloaded Menu", "active - -> Asker", "loaded Asker single", "unloaded Asker", "active - -> World",
          "loaded World single"},
         "World"},
        {"Awake of the scene being loaded adds a scene beside it",
         LoadsScene::When::Awake,
         "Tile",
         LoadSceneMode::Additive,
         {"Asker"},
         {"unloaded Menu", "active - -> Asker", "loaded Asker single", "loaded Tile additive"},
         "Asker"},
        {"OnDestroy of the scene being replaced adds a scene beside the new one",
         LoadsScene::When::OnDestroy,
         "Tile",
         LoadSceneMode::Additive,
         {"Asker", "World"},
         {"unloaded Menu", "active - -> Asker", "loaded Asker single", "unloaded Asker", "active - -> World",
          "loaded World single", "loaded Tile additive"},
         "World"},
    };
    for (const auto& c : cases) {
        SceneManager::LoadScene("Menu");
        // Registering Asker again replaces the builder of the previous case. The lambda refers to
        // c, which is valid because the scene is built within the same iteration.
        SceneManager::RegisterBuilder(
            "Asker", [&c](Scene&) { Object::Create("asker")->AddComponent<LoadsScene>(c.target, c.mode, c.when); });
        notes.clear();
        for (const char* load : c.loads) {
            SceneManager::LoadScene(load);
        }
        // No frame is run before this check: the queued load has finished by the time the outer
        // LoadScene returns.
        EXPECT_EQ(notes, c.expected) << c.name;
        ASSERT_NE(SceneManager::GetActiveScene(), nullptr) << c.name;
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), c.active) << c.name;
    }
}

// Leaves debris behind when it is destroyed.
class Spawner : public Component
{
public:
    void OnDestroy() override { Object::Create("debris"); }
};

struct ResetCase
{
    const char* name;
    bool keep_across_loads;
    bool as_child;
};

TEST_F(ScenesTest, Reset_leaves_no_object_behind_even_when_a_destroyed_callback_makes_one)
{
    const std::vector<ResetCase> cases = {
        {"in a loaded scene", false, false},
        {"kept across loads", true, false},
        {"a child kept across loads", true, true},
    };
    for (const auto& c : cases) {
        Loop::Reset();
        const std::size_t live = handles::LiveCount();
        SceneManager::RegisterBuilder("Menu", [](Scene&) { Object::Create("Menu_root"); });
        SceneManager::LoadScene("Menu");
        Object* root = Object::Create("root");
        Object* holder = c.as_child ? Object::Create("child", root->transform) : root;
        // The second reset destroys this holder, whose OnDestroy then makes a new object in the
        // middle of the teardown. The live count returns to its starting value only if that late
        // object is removed as well.
        holder->AddComponent<Spawner>();
        if (c.keep_across_loads) {
            SceneManager::DontDestroyOnLoad(holder);
        }
        Loop::Reset();
        EXPECT_EQ(handles::LiveCount(), live) << c.name;
        EXPECT_EQ(SceneManager::SceneCount(), 0) << c.name;
        EXPECT_EQ(Object::FindAll("debris", true).size(), 0u) << c.name;
    }
}

} // namespace
