/*
 * Exercises a static asset cache that hands out shared pointers by key and lets them go when
 * scenes change. The fixture writes two text assets into a temporary content root and clears both
 * the engine's handle table and the loader's cache, because that state outlives a single test. The
 * tests then request keys, step frames and either load a scene or call the release directly: what
 * stays cached depends on the frame in which a key was last requested.
 */
#include <gtest/gtest.h>

#include "core/modules/addressables_loader.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using M_Addressables::AddressablesLoader;

class CachedLoader : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        // The content root is process-wide, so the old one is kept here and put back in TearDown.
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Texts/a.txt", "alpha");
        folder_.Write("Resources/Texts/b.txt", "beta");
        engine::Resources::SetContentRoot(folder_.Path());
        engine::Addressables::Reset();
        AddressablesLoader::ResetCache();
        engine::SceneManager::RegisterBuilder("Next", [](engine::Scene&) {});
        engine::SceneManager::RegisterBuilder("Tile", [](engine::Scene&) {});
    }
    void TearDown() override
    {
        // Assets are released while the temporary root and the engine fixture are still in place.
        AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    static engine::AssetReference Ref(std::string key) { return engine::AssetReference{std::move(key)}; }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
};

TEST_F(CachedLoader, Two_requests_in_one_scene_load_once_and_give_the_same_asset)
{
    const auto first = AddressablesLoader::LoadSync<std::string>(Ref("Texts/a"));
    const auto second = AddressablesLoader::LoadSync<std::string>(Ref("Texts/a"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "alpha");
    // Comparing addresses shows that the second request got the cached object and not an equal
    // copy.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(engine::Addressables::LoadedCount(), 1);
}

TEST_F(CachedLoader, A_single_load_releases_what_the_previous_scene_requested)
{
    AddressablesLoader::LoadSync<std::string>(Ref("Texts/a"));
    // Puts the request one frame before the loads; a key requested in the frame of the release
    // would be kept.
    Frames(1);
    engine::SceneManager::LoadScene("Tile", engine::LoadSceneMode::Additive);
    Frames(1);
    EXPECT_TRUE(AddressablesLoader::IsCached("Texts/a")) << "an additive load releases nothing";
    engine::SceneManager::LoadScene("Next");
    Frames(1);
    EXPECT_FALSE(AddressablesLoader::IsCached("Texts/a"));
    EXPECT_EQ(engine::Addressables::LoadedCount(), 0);
}

TEST_F(CachedLoader, Keys_requested_in_the_frame_of_the_load_stay)
{
    AddressablesLoader::LoadSync<std::string>(Ref("Texts/a"));
    Frames(1);
    AddressablesLoader::LoadSync<std::string>(Ref("Texts/b"));
    // The frame passed in is the one in which b was requested, while a dates from the frame
    // before, so only a goes.
    AddressablesLoader::ReleaseUnused(engine::Time::frame_count);
    EXPECT_FALSE(AddressablesLoader::IsCached("Texts/a"));
    EXPECT_TRUE(AddressablesLoader::IsCached("Texts/b"));
}

TEST_F(CachedLoader, A_failed_load_logs_once_until_it_is_released)
{
    engine::LogCapture log;
    EXPECT_FALSE(AddressablesLoader::LoadSync<std::string>(Ref("Texts/missing")));
    // The failure itself is remembered, so this second request returns none without another error
    // line.
    EXPECT_FALSE(AddressablesLoader::LoadSync<std::string>(Ref("Texts/missing")));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AddressablesLoader: asset is not loaded: Texts/missing"), 1);
    Frames(1);
    // Releasing also forgets the failed key, so the next request tries again and raises the error
    // count from 1 to 2.
    AddressablesLoader::ReleaseUnused(engine::Time::frame_count);
    AddressablesLoader::LoadSync<std::string>(Ref("Texts/missing"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AddressablesLoader: asset is not loaded: Texts/missing"), 2);
}

TEST_F(CachedLoader, An_invalid_or_missing_reference_gives_none_and_logs_nothing)
{
    engine::LogCapture log;
    EXPECT_FALSE(AddressablesLoader::LoadSync<std::string>(nullptr));
    EXPECT_FALSE(AddressablesLoader::LoadSync<std::string>(Ref("")));
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(AddressablesLoader::CachedCount(), 0);
    EXPECT_FALSE(AddressablesLoader::IsValid(nullptr));
    EXPECT_TRUE(AddressablesLoader::IsValid(Ref("Texts/a")));
}

TEST_F(CachedLoader, An_asset_of_another_type_gives_none)
{
    AddressablesLoader::LoadSync<std::string>(Ref("Texts/a"));
    // The cached entry holds a string; a request for int under the same key yields none instead of
    // reinterpreting it.
    EXPECT_FALSE(AddressablesLoader::LoadSync<int>(Ref("Texts/a")));
}

} // namespace
