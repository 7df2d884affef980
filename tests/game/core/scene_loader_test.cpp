/*
 * Plays the way from menu through the loading scene to the world and back, with scenes built in
 * code instead of read from data. Tests ask SceneLoader for a target, run frames until a scene is
 * active, and compare the recorded order of active scenes. They also cover requests that arrive
 * while another load is under way, the statics and time values that must not leak into the next
 * scene, and the progress display. The fixture's active_ list is the shared record: it shows
 * whether a scene was ever activated, even briefly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/game.hpp"
#include "core/profile.hpp"
#include "core/sc_menu.hpp"
#include "core/scene_loader.hpp"
#include "core/settings.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::SceneManager;

// The three scenes of the main road, built in code: the menu, the loading scene and the world.
class SceneFlowTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        SceneManager::RegisterBuilder("SC_Main_Menu", [](engine::Scene&) {
            auto* menu = engine::Object::Create("Menu")->AddComponent<TQ::SC_Menu>();
            menu->game_scene = "SC_World_Map_01";
        });
        SceneManager::RegisterBuilder("SC_Loading", [](engine::Scene&) {
            auto* bar = engine::Object::Create("Bar")->AddComponent<engine::Image>();
            auto* percent = engine::Object::Create("Percent")->AddComponent<engine::Text>();
            // The loader writes its progress into these two components, so tests can read the bar
            // and the text as a player would see them.
            auto* loader = engine::Object::Create("Loader")->AddComponent<SceneLoader>();
            loader->progressBarFill = bar;
            loader->progressText = percent;
        });
        SceneManager::RegisterBuilder("SC_World_Map_01", [](engine::Scene&) {
            engine::Object::Create("Player")->AddComponent<TQ::Player>();
            engine::Object::Create("Hub")->AddComponent<TQ::Game>();
            engine::Object::Create("Settings")->AddComponent<TQ::Settings>();
            engine::Object::Create("Profile")->AddComponent<TQ::Profile>();
        });
        // Subscribed before a test loads its first scene, so that scene is in the record too.
        active_changed_ = SceneManager::active_scene_changed.Subscribe(
            [this](engine::Scene*, engine::Scene* scene) { active_.push_back(scene->Name()); });
    }

    static std::string Active() { return SceneManager::GetActiveScene()->Name(); }
    // frames until the scene is active (at most a simulated minute)
    static bool RunUntil(std::string_view scene)
    {
        // 3000 frames of 0.02 s make one minute. The bound turns a load that never finishes into a
        // failed assertion rather than a hang.
        for (int i = 0; i < 3000 && Active() != scene; ++i) {
            Frames(1);
        }
        return Active() == scene;
    }
    // Null while no loading scene is open, so code that runs every frame must test the result
    // before using it.
    static SceneLoader* Loader()
    {
        engine::Object* object = engine::Object::Find("Loader");
        return object != nullptr ? object->GetComponent<SceneLoader>() : nullptr;
    }

    std::vector<std::string> active_;
    int active_changed_ = 0;
};

TEST_F(SceneFlowTest, Menu_to_world_to_menu_passes_the_loading_scene_each_way)
{
    SceneManager::LoadScene("SC_Main_Menu");
    // The menu can be found straight away because a direct LoadScene builds the scene within the
    // call.
    engine::Object::Find("Menu")->GetComponent<TQ::SC_Menu>()->NewGame();
    ASSERT_TRUE(RunUntil("SC_World_Map_01"));
    // The target name stays set after arrival; it is not cleared when the world becomes active.
    EXPECT_EQ(SceneLoader::TargetSceneName(), "SC_World_Map_01");
    Frames(2);
    ASSERT_NE(TQ::Game::Instance.Get(), nullptr);
    EXPECT_TRUE(TQ::Game::Instance->save_info.IsLoaded());
    ASSERT_NE(TQ::Settings::Instance.Get(), nullptr);

    SceneLoader::LoadScene("SC_Main_Menu");
    ASSERT_TRUE(RunUntil("SC_Main_Menu"));
    EXPECT_EQ(active_, (std::vector<std::string>{"SC_Main_Menu", "SC_Loading", "SC_World_Map_01", "SC_Loading",
                                                 "SC_Main_Menu"}));
}

TEST_F(SceneFlowTest, Opening_the_loading_scene_clears_the_statics_of_the_scene_that_is_gone)
{
    SceneManager::LoadScene("SC_World_Map_01");
    Frames(1);
    ASSERT_NE(TQ::Game::Instance.Get(), nullptr);
    // Puts one template in the registry, since a count of 0 at the end would prove nothing if it
    // had been empty all along.
    engine::TemplateRegistry::Register("Prefabs/Player_Info",
                                       engine::Template::FromObject(*engine::Object::Find("Hub")));

    SceneLoader::LoadScene("SC_Main_Menu");
    // One frame is enough to have the loading scene open but too short to reach the menu, so the
    // statics are seen between the two worlds.
    Frames(1);
    ASSERT_EQ(Active(), "SC_Loading");
    EXPECT_TRUE(TQ::Game::Instance.IsUnset());
    EXPECT_TRUE(TQ::Player::Instance.IsUnset());
    EXPECT_TRUE(TQ::Settings::Instance.IsUnset());
    EXPECT_TRUE(TQ::Profile::Instance.IsUnset());
    EXPECT_EQ(engine::TemplateRegistry::Count(), 0);
}

TEST_F(SceneFlowTest, Asking_twice_for_the_same_scene_opens_the_loading_scene_once)
{
    int loading_opened = 0;
    SceneManager::scene_loaded.Subscribe([&loading_opened](engine::Scene& scene, engine::LoadSceneMode) {
        loading_opened += scene.Name() == "SC_Loading" ? 1 : 0;
    });
    SceneManager::LoadScene("SC_World_Map_01");
    SceneLoader::LoadScene("SC_Main_Menu");
    // A repeat while the load is under way. The third call below comes after arrival, when the
    // target is already the active scene; neither may open the loading scene again.
    SceneLoader::LoadScene("SC_Main_Menu");
    ASSERT_TRUE(RunUntil("SC_Main_Menu"));
    SceneLoader::LoadScene("SC_Main_Menu");
    Frames(5);
    EXPECT_EQ(loading_opened, 1);
    // The ignored call must not leave the game paused or slowed.
    EXPECT_EQ(engine::Time::time_scale, 1.0f);
}

TEST_F(SceneFlowTest, A_scene_asked_for_while_the_loading_scene_loads_wins)
{
    SceneManager::LoadScene("SC_Main_Menu");
    SceneLoader::LoadScene("SC_World_Map_01");
    // Long enough for the loader to have started its operation, short enough that the world is not
    // yet allowed to activate.
    Frames(3);
    ASSERT_EQ(Active(), "SC_Loading");
    ASSERT_NE(Loader()->loadingOperation, nullptr) << "the world is loading, held back";

    SceneLoader::LoadScene("SC_Main_Menu");
    ASSERT_TRUE(RunUntil("SC_Main_Menu"));
    EXPECT_EQ(std::count(active_.begin(), active_.end(), "SC_World_Map_01"), 0) << "the first load was dropped";
    SceneLoader::LoadScene("SC_World_Map_01");
    EXPECT_TRUE(RunUntil("SC_World_Map_01")) << "and holds back no later load";
}

TEST_F(SceneFlowTest, A_request_in_the_frame_the_world_may_activate_is_not_lost)
{
    SceneManager::LoadScene("SC_Main_Menu");
    SceneLoader::LoadScene("SC_World_Map_01");
    // late in the frame in which the loader allows the world to activate (its routine has run)
    bool asked = false;
    // The late phase comes after the loader's routine, so the hook sees allow_scene_activation
    // turn true in that same frame, before the world takes over. The flag makes it ask once, as
    // the hook runs every frame.
    const int hook = engine::Loop::AddHook(engine::FramePhase::Late, [&asked] {
        SceneLoader* loader = Loader();
        if (!asked && loader != nullptr && loader->loadingOperation &&
            loader->loadingOperation->allow_scene_activation) {
            asked = true;
            SceneLoader::LoadScene("SC_Main_Menu");
        }
    });
    const bool reached = RunUntil("SC_Main_Menu");
    // Removed before the assertions, because a failing ASSERT leaves the test and the hook refers
    // to a local variable.
    engine::Loop::RemoveHook(hook);
    // Proves the narrow moment was really met; otherwise the checks after it would say nothing
    // about it.
    ASSERT_TRUE(asked);
    EXPECT_TRUE(reached);
    EXPECT_EQ(std::count(active_.begin(), active_.end(), "SC_World_Map_01"), 0);
    EXPECT_EQ(SceneLoader::TargetSceneName(), "SC_Main_Menu");
}

TEST_F(SceneFlowTest, Loading_a_scene_ends_a_slow_motion_with_the_default_fixed_step)
{
    SceneManager::LoadScene("SC_World_Map_01");
    Frames(1);
    // the player's death: slow motion
    engine::Time::time_scale = 0.1f;
    engine::Time::fixed_delta_time = 0.005f;
    // Both time values are checked right after this call without running a frame, so they are
    // restored when the load is requested and not on arrival.
    SceneLoader::LoadScene("SC_Main_Menu");
    EXPECT_EQ(engine::Time::time_scale, 1.0f);
    EXPECT_EQ(engine::Time::fixed_delta_time, engine::Time::kDefaultFixedDeltaTime);
    ASSERT_TRUE(RunUntil("SC_Main_Menu"));
    SceneLoader::LoadScene("SC_World_Map_01");
    ASSERT_TRUE(RunUntil("SC_World_Map_01"));
    Frames(1);
    ASSERT_NE(TQ::Settings::Instance.Get(), nullptr);
    // Had the 0.005 step survived the change of scene, the new Settings could have taken it for
    // its normal step.
    EXPECT_EQ(TQ::Settings::Instance->time_settings.default_fixed_delta_time, engine::Time::kDefaultFixedDeltaTime)
        << "the next world's default step";
}

TEST_F(SceneFlowTest, The_bar_eases_to_full_and_stays_full_for_a_moment_before_the_target_is_activated)
{
    SceneManager::LoadScene("SC_Main_Menu");
    SceneLoader::LoadScene("SC_World_Map_01");
    std::vector<float> shown;
    std::vector<std::string> texts;
    std::vector<float> fills;
    // The count bound ends the loop if the loading scene never closes.
    while (Active() == "SC_Loading" && shown.size() < 1000) {
        Frames(1);
        // In the frame where the world takes over the loader is gone, so the last sample belongs
        // to the last frame of the loading scene.
        if (SceneLoader* loader = Loader()) {
            shown.push_back(loader->currentVisualProgress);
            ASSERT_NE(loader->progressText.Get(), nullptr);
            texts.push_back(loader->progressText->text);
            fills.push_back(loader->progressBarFill->fill_amount);
        }
    }
    ASSERT_EQ(Active(), "SC_World_Map_01");
    ASSERT_GT(shown.size(), 10u);
    // the load is prepared at once (0.9), yet the bar starts low and rises over several frames
    EXPECT_LT(shown.front(), 0.5f);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // An exact comparison: the easing has to land on 1 and not merely come close to it.
    const auto full = std::find(shown.begin(), shown.end(), 1.0f);
    ASSERT_NE(full, shown.end());
    // At least six samples lie below full, which rules out a bar that jumps.
    EXPECT_GT(full - shown.begin(), 5);
    // full for at least 0.15 s of 0.02 s frames before the world replaces the loading scene
    EXPECT_GE(shown.end() - full, 7);
    EXPECT_TRUE(std::all_of(full, shown.end(), [](float v) { return v == 1.0f; }));
    // the bar and the text show the progress of the frame's own easing step
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The text is the fill in whole percent, so a fill of 0.456 reads "46%". A text taken from
        // another frame's value would differ while the bar is moving.
        EXPECT_EQ(texts[i], std::to_string(engine::Mathf::RoundToInt(fills[i] * 100.0f)) + "%") << i;
    }
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    // Rounding shows 100% from a fill of about 0.995 on, so there may be more such texts than full
    // frames, but not fewer.
    EXPECT_GE(std::count(texts.begin(), texts.end(), "100%"), 7);
    EXPECT_EQ(texts.back(), "100%");
    EXPECT_EQ(fills.back(), 1.0f);
}

TEST_F(SceneFlowTest, An_empty_target_leaves_the_loading_scene_open)
{
    // Opened directly and not through SceneLoader, so no target has been named. Fifty frames give
    // the loader a simulated second in which it must start nothing.
    SceneManager::LoadScene("SC_Loading");
    Frames(50);
    EXPECT_EQ(Active(), "SC_Loading");
    EXPECT_EQ(Loader()->loadingOperation, nullptr);
}

TEST_F(SceneFlowTest, The_picture_bag_shows_each_picture_once_per_turn)
{
    SceneLoader loader_one;
    // With a single picture there is nothing to choose between, and the index is -1 instead of 0.
    loader_one.loadingSprites.resize(1);
    EXPECT_EQ(loader_one.GetRandomImageIndex(), -1);

    SceneLoader loader;
    loader.loadingSprites.resize(3);
    // Twelve draws in blocks of three; every block must hold all three indices. Independent random
    // draws would manage that in 6 of 27 cases per block, so passing four blocks by luck is very
    // unlikely. The later turns also check that the bag refills once empty.
    for (int turn = 0; turn < 4; ++turn) {
        std::set<int> seen;
        for (int i = 0; i < 3; ++i) {
            seen.insert(loader.GetRandomImageIndex());
        }
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << turn;
    }
}

} // namespace
