/*
 * Checks a world tile that loads its scene when the camera comes near and unloads it when the
 * camera is far, with a low-detail object standing in meanwhile. Each test moves the camera, steps
 * frames, and looks at the tile's loaded flag, the open scenes and the two root objects. The flag
 * changes in the frame of the decision, while the scene itself takes more frames, so the number of
 * frames stepped is part of each test.
 */
#include <gtest/gtest.h>

#include "core/sc_scene_loading.hpp"
#include "core/scene_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::SceneManager;
using TQ::SC_Scene_Loading;

// A world scene with a main camera and one 100 x 100 tile at the origin with the default margins (100, 200).
class WorldTileTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        SceneManager::RegisterBuilder("SC_Tile_A", [](engine::Scene&) { engine::Object::Create("Tile_A_Content"); });
        SceneManager::RegisterBuilder("SC_World", [](engine::Scene&) {});
        SceneManager::LoadScene("SC_World");
        engine::Object* camera = engine::Object::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera_ = camera;
        hp_ = engine::Object::Create("Tile_A");
        lod_ = engine::Object::Create("Tile_A_LOD");
        tile_ = engine::Object::Create("Tile")->AddComponent<SC_Scene_Loading>();
        tile_->scene_name = "SC_Tile_A";
        tile_->HP = hp_;
        tile_->LOD = lod_;
        // Starts far outside both boxes and runs one frame, so every test begins with an unloaded
        // tile.
        MoveCamera(1000, 0);
        Frames(1);
    }

    void MoveCamera(float x, float z) { camera_->transform.SetPosition({x, 30.0f, z}); }
    // Counts by name, so a tile loaded twice shows up as 2 and not merely as loaded.
    static int TileScenes()
    {
        int count = 0;
        for (int i = 0; i < SceneManager::SceneCount(); ++i) {
            count += SceneManager::GetSceneAt(i)->Name() == "SC_Tile_A" ? 1 : 0;
        }
        return count;
    }

    engine::Object* camera_ = nullptr;
    engine::Object* hp_ = nullptr;
    engine::Object* lod_ = nullptr;
    SC_Scene_Loading* tile_ = nullptr;
};

TEST_F(WorldTileTest, The_tile_loads_inside_the_near_box_and_unloads_outside_the_far_box)
{
    struct Step
    {
        float x;
        float z;
        bool loaded;
    };
    // Half the tile plus the margins puts the near edge at 50 + 100 = 150 and the far edge at 50 +
    // 200 = 250. Exactly 150 does not load and exactly 250 unloads. The steps share one tile, and
    // between the edges it keeps its state: 249.9 stays loaded only because 149.9 came before.
    // Each axis is tested by itself, so one coordinate beyond 250 is enough to unload.
    const std::vector<Step> steps = {
        {300, 0, false},        {150, 0, false},  {0, -150, false},   {149.9f, 0, true},
        {249.9f, 249.9f, true}, {250, 0, false},  {0, 149.9f, true},  {0, -250, false},
        {-149, 149, true},      {200, 100, true}, {-120, 260, false},
    };
    for (const Step& s : steps) {
        MoveCamera(s.x, s.z);
        // Four frames let a load or unload finish, so that the flag, the scene count and the
        // low-detail object agree.
        Frames(4);
        EXPECT_EQ(tile_->loaded, s.loaded) << s.x << ", " << s.z;
        EXPECT_EQ(TileScenes(), s.loaded ? 1 : 0) << s.x << ", " << s.z;
        EXPECT_EQ(lod_->ActiveSelf(), !s.loaded) << s.x << ", " << s.z;
    }
}

TEST_F(WorldTileTest, Heights_do_not_count)
{
    camera_->transform.SetPosition({0, 5000, 0});
    Frames(4);
    EXPECT_TRUE(tile_->loaded);
}

TEST_F(WorldTileTest, The_low_detail_copy_stays_until_the_scene_has_finished_loading)
{
    MoveCamera(0, 0);
    Frames(1);
    // After one frame the tile has only asked for its scene. Hiding the low-detail object already
    // now would leave a hole in the world until the content arrives.
    EXPECT_TRUE(tile_->loaded);
    EXPECT_EQ(TileScenes(), 0);
    EXPECT_TRUE(lod_->ActiveSelf());
    Frames(3);
    EXPECT_EQ(TileScenes(), 1);
    EXPECT_FALSE(lod_->ActiveSelf());
    EXPECT_FALSE(hp_->ActiveSelf()) << "outside test mode the high-detail root stays hidden";
}

TEST_F(WorldTileTest, An_unload_that_arrives_while_the_load_is_under_way_unloads_once_the_load_is_done)
{
    engine::LogCapture log;
    MoveCamera(0, 0);
    Frames(1);
    // The camera leaves before the scene exists, so there is nothing to unload yet. The wish must
    // wait for the load to end, without a warning or an error on the way.
    MoveCamera(500, 0);
    Frames(1);
    EXPECT_FALSE(tile_->loaded);
    EXPECT_TRUE(lod_->ActiveSelf());
    Frames(4);
    EXPECT_EQ(TileScenes(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    // leaving and coming back at once ends with the tile loaded once
    MoveCamera(0, 0);
    Frames(1);
    MoveCamera(500, 0);
    Frames(1);
    MoveCamera(0, 0);
    Frames(5);
    EXPECT_TRUE(tile_->loaded);
    // A count of 2 would mean that coming back started a second load beside the one still under
    // way.
    EXPECT_EQ(TileScenes(), 1);
    EXPECT_FALSE(lod_->ActiveSelf());
}

TEST_F(WorldTileTest, A_tile_asked_for_in_the_frame_the_world_is_left_does_not_load_beside_the_loading_scene)
{
    SceneManager::RegisterBuilder("SC_Loading", [](engine::Scene&) {});
    SceneManager::RegisterBuilder("SC_Main_Menu", [](engine::Scene&) {});
    // the tile asks for its scene in its Update; the way to the menu is asked later in the same frame
    const int hook = engine::Loop::AddHook(engine::FramePhase::Late, [] { SceneLoader::LoadScene("SC_Main_Menu"); });
    MoveCamera(0, 0);
    Frames(1);
    // The hook would ask for the menu again in every further frame, so it is removed after its
    // single use.
    engine::Loop::RemoveHook(hook);
    ASSERT_EQ(SceneManager::GetActiveScene()->Name(), "SC_Loading");
    Frames(5);
    // The five frames would be enough for the tile's load to finish, so a request that survived
    // the change of scene would show up here.
    EXPECT_EQ(TileScenes(), 0);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(WorldTileTest, In_test_mode_only_the_two_roots_are_swapped)
{
    tile_->test_mode = true;
    // Test mode must leave this number unchanged. With no scene to wait for, the roots swap within
    // a single frame.
    const int scenes = SceneManager::SceneCount();
    MoveCamera(0, 0);
    Frames(1);
    EXPECT_TRUE(hp_->ActiveSelf());
    EXPECT_FALSE(lod_->ActiveSelf());
    MoveCamera(0, 900);
    Frames(3);
    EXPECT_FALSE(hp_->ActiveSelf());
    EXPECT_TRUE(lod_->ActiveSelf());
    EXPECT_EQ(SceneManager::SceneCount(), scenes);
}

TEST_F(WorldTileTest, The_scene_name_follows_the_high_detail_root)
{
    tile_->SetSceneName();
    // The high-detail root is named Tile_A, and the expected scene name is that name with SC_ in
    // front.
    EXPECT_EQ(tile_->scene_name, "SC_Tile_A");
}

} // namespace
