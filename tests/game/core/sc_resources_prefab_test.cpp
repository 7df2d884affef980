/*
 * Checks loading a template by its path under Resources, the error for a wrong path, and the cache
 * that loaded templates go into. The fixture supplies one small prefab file in a temporary content
 * root. The template registry is static, so it is emptied before and after each test to keep a
 * cached template from hiding a failed read.
 */
#include <gtest/gtest.h>

#include "core/sc_resources_prefab.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::SC_Resources_Prefab;

class ResourcesPrefabTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Prefabs/Barrel.json", R"({"objects": [{"id": 1, "name": "Barrel"}]})");
        engine::Resources::SetContentRoot(folder_.Path());
        engine::TemplateRegistry::Clear();
    }
    // Templates read from the temporary folder are dropped before the root is restored, so no
    // later test is served one of them.
    void TearDown() override
    {
        engine::TemplateRegistry::Clear();
        engine::Resources::SetContentRoot(previous_root_);
        CoreFlowTest::TearDown();
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
};

TEST_F(ResourcesPrefabTest, An_empty_path_gives_nothing_without_a_word)
{
    engine::LogCapture log;
    const SC_Resources_Prefab prefab;
    EXPECT_FALSE(prefab.IsValid());
    EXPECT_EQ(prefab.Load(), nullptr);
    // An empty path means that no prefab was chosen, which is not an error, so not a single line
    // may be logged.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesPrefabTest, A_wrong_path_logs_the_error_on_every_call)
{
    engine::LogCapture log;
    const SC_Resources_Prefab prefab{"Prefabs/Nothing"};
    EXPECT_EQ(prefab.Load(), nullptr);
    // A failure is not remembered: the second call searches again and logs again, hence the count
    // of 2.
    EXPECT_EQ(prefab.Load(), nullptr);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error, "SC_Resources_Prefab: prefab is not found in Resources: Prefabs/Nothing"),
        2);
}

TEST_F(ResourcesPrefabTest, A_loaded_template_is_kept_in_the_cache_by_name_until_the_cache_is_emptied)
{
    const SC_Resources_Prefab prefab{"Prefabs/Barrel"};
    const auto loaded = prefab.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Objects().front().name, "Barrel");
    EXPECT_EQ(engine::TemplateRegistry::Find("Prefabs/Barrel"), loaded);
    // The second call must return the very same template, not a new one read from the file.
    EXPECT_EQ(prefab.Load(), loaded);

    // a template put into the cache by name (network instantiation) serves the path first
    const auto other = engine::Template::FromObject(*engine::Object::Create("Crate"));
    // Registering under a name already in use replaces the entry, so the path now gives the Crate
    // template although the Barrel file still exists.
    engine::TemplateRegistry::Register("Prefabs/Barrel", other);
    EXPECT_EQ(prefab.Load(), other);
}

} // namespace
