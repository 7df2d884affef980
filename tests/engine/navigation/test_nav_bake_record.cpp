// A scene's committed navigation mesh, its bake settings as data and the stamp that tells a stale mesh: what the
// bake tool and the content check rely on.
#include "engine/navigation/nav_bake_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// the yard's floor; a test moves its wall to change the scene's colliders
Vector3 wall_position{0.0f, 1.0f, 0.0f};

// Every test gets a content root of its own and a registered scene with a floor and a wall. The
// wall's place is read from wall_position while the scene is built, so a test changes the
// colliders by assigning that variable and loading the scene again.
class NavBakeRecordTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Physics::Install();
        NavMesh::Install();
        NavMesh::Reset();
        previous_ = Resources::ContentRoot();
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, so TearDown has to remove the folder or a mesh from one test would be
        // found by the next.
        root_ = std::filesystem::temp_directory_path() / ("kv_navbake_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "NavMeshes");
        Resources::SetContentRoot(root_);
        // The variable outlives a test, so a wall moved by an earlier one is put back here.
        wall_position = {0.0f, 1.0f, 0.0f};
        SceneManager::RegisterBuilder("NavStampYard", [](Scene& scene) {
            Object* floor = Object::Create("Floor", &scene);
            floor->transform.SetPosition({0.0f, -0.5f, 0.0f});
            floor->AddComponent<BoxCollider>()->SetSize({24.0f, 1.0f, 24.0f});
            Object* wall = Object::Create("Wall", &scene);
            wall->transform.SetPosition(wall_position);
            wall->AddComponent<BoxCollider>()->SetSize({2.0f, 2.0f, 8.0f});
        });
    }
    void TearDown() override
    {
        // The old root comes back before the folder goes, so the content root does not name a
        // deleted folder.
        Resources::SetContentRoot(previous_);
        std::filesystem::remove_all(root_);
        NavMesh::Reset();
        EngineTest::TearDown();
    }

    void WriteSettings(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the caller's next step. Opening it truncates the file, so a second call replaces the
        // settings.
        std::ofstream(NavBakeRecord::SettingsFileOf("NavStampYard")) << text;
    }

    // True covers both a fresh bake and a mesh left alone; the returned report is what tells the
    // two apart.
    static std::string Bake(bool force = false)
    {
        std::string report;
        EXPECT_TRUE(NavBakeRecord::BakeIfStale("NavStampYard", force, &report));
        return report;
    }

    // Loads the scene afresh, so the colliders compared are those of the current wall_position. An
    // empty result means the mesh is up to date.
    static std::string StalenessNow()
    {
        EXPECT_TRUE(SceneManager::LoadScene("NavStampYard"));
        return NavBakeRecord::Staleness(*SceneManager::GetSceneByName("NavStampYard"));
    }

    std::filesystem::path previous_;
    std::filesystem::path root_;
};

} // namespace

TEST_F(NavBakeRecordTest, A_mesh_is_baked_once_and_again_only_when_the_colliders_change)
{
    EXPECT_NE(StalenessNow().find("is missing"), std::string::npos) << "no mesh committed yet";

    EXPECT_NE(Bake().find("baked to"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(NavMesh::BakedFileOf("NavStampYard")));
    EXPECT_TRUE(StalenessNow().empty()) << StalenessNow();
    EXPECT_NE(Bake().find("up to date"), std::string::npos) << "an up-to-date mesh is left as it is";
    EXPECT_NE(Bake(true).find("baked to"), std::string::npos) << "unless forced";

    // Moves the wall from x = 0 to x = 4. Nothing notices until the next load runs the builder.
    wall_position = {4.0f, 1.0f, 0.0f};
    const std::string stale = StalenessNow();
    EXPECT_NE(stale.find("older than the scene's colliders"), std::string::npos) << stale;
    EXPECT_NE(stale.find("kolvane-navbake NavStampYard"), std::string::npos) << "it says how to fix it";
    EXPECT_NE(Bake().find("it was stale"), std::string::npos);
    EXPECT_TRUE(StalenessNow().empty());

    // a lost stamp leaves the mesh's age unknown
    std::filesystem::remove(NavBakeRecord::StampFileOf("NavStampYard"));
    EXPECT_NE(StalenessNow().find("age is unknown"), std::string::npos);
}

TEST_F(NavBakeRecordTest, The_scene_bakes_with_its_own_settings_and_a_change_of_them_makes_the_mesh_stale)
{
    WriteSettings(R"({"settings": {"cell_size": 0.5, "cell_height": 0.2, "tile_size": 32}, "layer_mask": -1})");
    NavBakeSettings bake;
    std::string error;
    ASSERT_TRUE(NavBakeRecord::LoadSettings("NavStampYard", bake, &error)) << error;
    EXPECT_FLOAT_EQ(bake.settings.cell_size, 0.5f);
    EXPECT_EQ(bake.settings.tile_size, 32);
    Bake();
    // Reading the committed file back shows that the settings reached the bake and were stored
    // with the mesh, beyond merely being parsed.
    const auto mesh = NavMeshData::LoadFile(NavMesh::BakedFileOf("NavStampYard"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->Settings().cell_size, 0.5f) << "the mesh was baked with the scene's settings";

    // Only cell_size differs, 0.25 for 0.5, and the colliders are the same, so the settings alone
    // must make the mesh stale.
    WriteSettings(R"({"settings": {"cell_size": 0.25, "cell_height": 0.2, "tile_size": 32}, "layer_mask": -1})");
    EXPECT_NE(StalenessNow().find("bake settings"), std::string::npos);
}

TEST_F(NavBakeRecordTest, Settings_that_do_not_read_or_cannot_bake_are_refused_naming_the_file)
{
    // The three texts fail at different stages: one is not JSON, one holds a number that is out of
    // range, and one has a string where a number belongs.
    const struct
    {
        const char* text;
        const char* says;
    } cases[] = {
        {"{ not json", "NavStampYard.bake.json"},
        {R"({"settings": {"tile_size": 4}})", "tile size"},
        {R"({"settings": {"agent_radius": "wide"}})", "agent_radius"},
    };
    for (const auto& c : cases) {
        WriteSettings(c.text);
        NavBakeSettings bake;
        std::string error;
        EXPECT_FALSE(NavBakeRecord::LoadSettings("NavStampYard", bake, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        LogCapture log;
        // Refused settings stop the bake rather than giving way to defaults, so no mesh file
        // appears. The report pointer may be null.
        EXPECT_FALSE(NavBakeRecord::BakeIfStale("NavStampYard", false, nullptr)) << c.text;
        EXPECT_FALSE(std::filesystem::exists(NavMesh::BakedFileOf("NavStampYard")));
    }
}
