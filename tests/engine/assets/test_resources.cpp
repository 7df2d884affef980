/*
 * Exercises loading from a content folder: records and texts by path, shared asynchronous handles,
 * and scenes listed in a file. The fixture gives a test its own temporary folder with one record
 * and one text, so the expected values come from files written here. Direct loads are cached while
 * somebody holds them. Handle loads are queued, then completed by the next frame or by an explicit
 * wait, and dropped when the last handle is released.
 */
#include "engine/assets/addressables.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/scene_files.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/data/reflect.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// The defaults matter: the file sets rifle to 25 and leaves out tax, which must stay 0.5.
struct Prices
{
    int rifle = 10;
    float tax = 0.5f;
    std::vector<int> extras;
    KV_FIELDS(Prices, rifle, tax, extras)
};

class ResourcesTest : public kvtest::EngineTest
{
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        // Addressables keep state between tests, so they are reset before the record type is
        // registered; a reset after that could undo the registration.
        Addressables::Reset();
        Resources::SetContentRoot(dir.Path());
        // The key "unknown" matches no field of Prices and must not stop the rest from loading.
        dir.Write("Resources/SO_Prices.json", R"({"rifle": 25, "unknown": true, "extras": [1, 2]})");
        dir.Write("Resources/Localization/Kolvane/en.txt", "[warnings]\n0=Not enough money\n");
        Addressables::RegisterRecord<Prices>();
    }
};

TEST_F(ResourcesTest, Records_and_texts_load_by_path_without_extension_and_stay_cached_while_held)
{
    auto prices = Resources::Load<Prices>("SO_Prices");
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->rifle, 25);
    EXPECT_FLOAT_EQ(prices->tax, 0.5f) << "a missing key keeps its default";
    EXPECT_EQ(prices->extras, (std::vector<int>{1, 2}));
    EXPECT_EQ(Resources::Load<Prices>("SO_Prices"), prices);
    EXPECT_EQ(*Resources::LoadText("Localization/Kolvane/en"), "[warnings]\n0=Not enough money\n");

    // Nothing is freed although a text was just loaded, so texts do not count as unused assets;
    // the record is still held by prices.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "still held";
    prices.reset();
    // Dropping the last outside pointer leaves the cache as sole owner, and the sweep then frees
    // exactly that record.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::CachedCount(), 0);
}

TEST_F(ResourcesTest, Paths_that_leave_the_resource_folder_or_do_not_exist_load_nothing)
{
    LogCapture log;
    // This file lies next to the Resources folder, so "../secret" names something that exists and
    // is refused for leaving the folder, not for being absent.
    dir.Write("secret.txt", "no");
    for (const char* path : {"../secret", "/etc/passwd", "Missing/Thing", ""}) {
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
    }
    // One error for each of the four paths, the empty one included.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(ResourcesTest, Invalid_utf8_and_broken_json_are_errors_naming_the_file)
{
    LogCapture log;
    // The byte 0xff cannot occur in UTF-8 text.
    dir.Write("Resources/Bad.txt", "\xff\xfe");
    dir.Write("Resources/Broken.json", "{\"rifle\": ");
    EXPECT_FALSE(Resources::LoadText("Bad").has_value());
    EXPECT_EQ(Resources::Load<Prices>("Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Bad.txt"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json"), 1);
}

TEST_F(ResourcesTest, Asset_handles_share_one_load_and_release_it_with_the_last_handle)
{
    AssetHandle a = Addressables::LoadAssetAsync<Prices>("SO_Prices");
    // A plain path and an AssetReference to it must lead to the same load.
    AssetHandle b = Addressables::LoadAssetAsync<Prices>(AssetReference{"SO_Prices"});
    a.WaitForCompletion();
    b.WaitForCompletion();
    ASSERT_EQ(a.Status(), AsyncOperationStatus::Succeeded);
    // Both handles give the same pointer, so the record was read once and not copied.
    EXPECT_EQ(a.Result<Prices>(), b.Result<Prices>());
    EXPECT_EQ(a.Result<std::string>(), nullptr) << "asked as another type";
    EXPECT_EQ(Addressables::LoadedCount(), 1);
    Addressables::Release(a);
    EXPECT_FALSE(a.IsValid());
    // Releasing one handle makes that handle invalid at once, but the asset stays until b lets go
    // as well.
    EXPECT_EQ(Addressables::LoadedCount(), 1);
    Addressables::Release(b);
    EXPECT_EQ(Addressables::LoadedCount(), 0);

    AssetHandle missing = Addressables::LoadAssetAsync<Prices>("Nope");
    missing.WaitForCompletion();
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(missing.Result<Prices>(), nullptr);
    // A failed load is done but leaves nothing loaded, even while its handle exists.
    EXPECT_EQ(Addressables::LoadedCount(), 0);
}

TEST_F(ResourcesTest, A_load_completes_on_the_next_frame_and_runs_its_listeners_once)
{
    AssetHandle load = Addressables::LoadAssetAsync<Prices>("SO_Prices");
    std::vector<std::string> heard;
    load.AddCompleted([&](const AssetHandle& done) {
        heard.push_back("first " + std::to_string(done.Result<Prices>() ? done.Result<Prices>()->rifle : 0));
        EXPECT_TRUE(done == load) << "the listener is handed the same load";
    });
    // AddCompleted returns an id, which is what RemoveCompleted takes; the listeners around the
    // removed one keep their order.
    const int removed = load.AddCompleted([&](const AssetHandle&) { heard.push_back("removed"); });
    load.AddCompleted([&](const AssetHandle&) { heard.push_back("second"); });
    load.RemoveCompleted(removed);
    // Before the frame the load is neither succeeded nor failed, and its result is null.
    EXPECT_EQ(load.Status(), AsyncOperationStatus::None);
    EXPECT_EQ(load.Result<Prices>(), nullptr);
    EXPECT_EQ(Addressables::LoadedCount(), 0) << "nothing is read in the frame of the request";

    Frames(1);
    EXPECT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 25", "second"}));
    Frames(2);
    EXPECT_EQ(heard.size(), 2u) << "once only";
    load.AddCompleted([&](const AssetHandle&) { heard.push_back("late"); });
    EXPECT_EQ(heard.back(), "late") << "a listener of a done load runs at once";

    // a load asked for by a listener, during the completions, waits for the frame after
    AssetHandle chained;
    AssetHandle first = Addressables::LoadAssetAsync<std::string>("Localization/Kolvane/en");
    // The record is already loaded through the first handle, and the new request still has to wait
    // its turn. The lambda writes to chained by reference, so chained is declared before it.
    first.AddCompleted([&](const AssetHandle&) { chained = Addressables::LoadAssetAsync<Prices>("SO_Prices"); });
    Frames(1);
    ASSERT_TRUE(chained.IsValid());
    EXPECT_FALSE(chained.IsDone());
    // The frame before completed the text and ran the listener; this second frame completes the
    // request that the listener made.
    Frames(1);
    EXPECT_TRUE(chained.IsDone());
    Addressables::Release(load);
    Addressables::Release(first);
    Addressables::Release(chained);
    EXPECT_EQ(Addressables::LoadedCount(), 0);
}

TEST_F(ResourcesTest, A_released_load_runs_nothing_and_holds_nothing)
{
    AssetHandle load = Addressables::LoadAssetAsync<Prices>("SO_Prices");
    // Copies share one state, so a listener added through the copy belongs to the same load, and
    // releasing the original ends both.
    const AssetHandle copy = load;
    bool ran = false;
    copy.AddCompleted([&](const AssetHandle&) { ran = true; });
    Addressables::Release(load);
    EXPECT_FALSE(copy.IsValid()) << "copies are the same load";
    // Waiting on a released load must return without completing it or running its listener.
    copy.WaitForCompletion();
    Frames(2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(copy.Status(), AsyncOperationStatus::None);
    EXPECT_EQ(Addressables::LoadedCount(), 0);
    EXPECT_EQ(Addressables::PendingCount(), 0);

    // a listener that releases the load silences the ones after it
    AssetHandle other = Addressables::LoadAssetAsync<Prices>("SO_Prices");
    // The release happens in the middle of running the listeners, so the list has to be checked
    // again before the next one is called.
    other.AddCompleted([&](const AssetHandle&) { Addressables::Release(other); });
    other.AddCompleted([&](const AssetHandle&) { ran = true; });
    Frames(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Addressables::LoadedCount(), 0);
}

TEST_F(ResourcesTest, WaitForCompletion_completes_a_load_at_once_with_its_listeners)
{
    AssetHandle load = Addressables::LoadAssetAsync<Prices>("SO_Prices");
    // Waiting for one load must not depend on the other: this one has no file and fails by itself
    // with its own message.
    AssetHandle missing = Addressables::LoadAssetAsync<Prices>("Nope");
    int completions = 0;
    load.AddCompleted([&](const AssetHandle&) { ++completions; });
    load.WaitForCompletion();
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(load.Result<Prices>()->rifle, 25);
    LogCapture log;
    missing.WaitForCompletion();
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(missing.Error(), "no record at 'Nope'");
    // The load was completed by the wait, so this frame must find nothing left to finish.
    Frames(1);
    EXPECT_EQ(completions, 1) << "the frame does not complete it again";
    EXPECT_EQ(Addressables::PendingCount(), 0);
    Addressables::Release(load);
}

TEST_F(ResourcesTest, Scenes_come_from_the_scene_files_in_the_order_of_the_scene_list)
{
    // The entry that leads out of the scene folder is dropped from the list, while the other two
    // keep their order.
    dir.Write("Scenes/scenes.json", R"({"scenes": ["Menu", "Town", "../escape"]})");
    dir.Write("Scenes/Menu.json", R"({"objects": [{"id": 1, "name": "Title"}]})");
    dir.Write("Scenes/Town.json", R"({"objects": [{"id": 1, "name": "Saloon"}, {"id": 2, "name": "Bar", "parent": 1}]})");
    dir.Write("Scenes/Broken.json", R"({"objects": [{"id": 1}, {"id": 1}]})");
    LogCapture log;
    // Installed after the files are written, because the scene list is expected to hold their
    // names right afterwards.
    Assets::Install();
    EXPECT_EQ(SceneManager::BuildList(), (std::vector<std::string>{"Menu", "Town"}));
    ASSERT_TRUE(SceneManager::LoadScene("Town"));
    // The index is the scene's position in the list, so Town, listed second, is 1.
    EXPECT_EQ(SceneManager::GetActiveScene()->BuildIndex(), 1);
    ASSERT_NE(Object::Find("Bar"), nullptr);
    EXPECT_EQ(Object::Find("Bar")->transform.Parent()->GetObject().Name(), "Saloon");

    // Broken is not in the scene list, yet it is looked up by name and read. Its two objects share
    // id 1, so the error points at the second.
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Town") << "a broken scene leaves the current one";
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken.json: objects[1].id"), 1);
}

} // namespace
