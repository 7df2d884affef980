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
            SceneManager::RegisterBuilder(name, [name](Scene&) { Object::Create(std::string(name) + "_root"); });
        }
        SceneManager::SetBuildList({"Menu", "World"});
        SceneManager::scene_loaded.Subscribe([this](Scene& s, LoadSceneMode mode) {
            notes.push_back("loaded " + s.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::scene_unloaded.Subscribe([this](Scene& s) { notes.push_back("unloaded " + s.Name()); });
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
    SceneManager::LoadScene("World");
    EXPECT_EQ(notes, (std::vector<std::string>{"unloaded Menu", "unloaded Tile", "active - -> World", "loaded World single"}));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->BuildIndex(), 1);
    EXPECT_NE(Object::Find("World_root"), nullptr);
    EXPECT_EQ(Object::Find("Menu_root"), nullptr);
}

TEST_F(ScenesTest, A_load_asked_during_a_frame_happens_at_its_end)
{
    class Asker : public Component
    {
    public:
        void Update() override
        {
            if (!asked) {
                asked = true;
                SceneManager::LoadScene("World");
                still_menu = SceneManager::GetActiveScene()->Name() == "Menu";
            }
        }
        bool asked = false;
        bool still_menu = false;
    };
    SceneManager::LoadScene("Menu");
    auto* asker = Object::Create("asker")->AddComponent<Asker>();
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
    Frames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Menu");

    int completed = 0;
    op->completed.Subscribe([&](AsyncOperation&) { ++completed; });
    op->allow_scene_activation = true;
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(notes.back(), "loaded World single");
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

} // namespace
