/*
 * Tests the static SystemInfo: mapping locale names to languages, reading the locale from the
 * environment, filtering links and restoring defaults. The fixture swaps the URL opener for one
 * that records into handed, so no link is really launched and a test sees which ones got through.
 * SetUp resets first and installs the opener afterwards, because the state is shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/device/system_info.hpp"

namespace {

using engine::SystemInfo;
using engine::SystemLanguage;

class SystemInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemInfo::Reset();
        // The lambda captures the fixture, so it may be called only while the fixture lives. It
        // reports success each time, which means a false from OpenURL comes from the link check.
        SystemInfo::SetUrlOpener([this](const std::string& url) {
            handed.push_back(url);
            return true;
        });
    }
    void TearDown() override { SystemInfo::Reset(); }

    std::vector<std::string> handed;
};

TEST_F(SystemInfoTest, Locale_names_map_to_languages)
{
    // Encoding and modifier are ignored and a bare language code is enough. The region matters for
    // Chinese: TW gives traditional, CN simplified.
    const std::vector<std::pair<const char*, SystemLanguage>> cases = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"uk_UA.utf8", SystemLanguage::Ukrainian},
        {"be_BY", SystemLanguage::Belarusian},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"es", SystemLanguage::Spanish},
        {"fr_CA.ISO-8859-1@euro", SystemLanguage::French},
        {"id_ID.UTF-8", SystemLanguage::Indonesian},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(SystemInfo::LanguageFromLocale(locale), language) << locale;
    }
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::Ukrainian), "uk");
    EXPECT_EQ(SystemInfo::LanguageCode(SystemLanguage::Unknown), "");
}

TEST_F(SystemInfoTest, LC_ALL_overrides_LC_MESSAGES_which_overrides_LANG)
{
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // Copied first because setenv and unsetenv may invalidate the pointers getenv returned. From
    // here on saved only tells whether a variable was set.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    ::setenv("LC_MESSAGES", "", 1);
    ::unsetenv("LC_ALL");
    // LC_MESSAGES is set but empty, which must count as unset so that LANG decides.
    SystemInfo::DetectLanguage();
    EXPECT_EQ(SystemInfo::system_language, SystemLanguage::French);
    ::setenv("LC_MESSAGES", "es_ES", 1);
    SystemInfo::DetectLanguage();
    EXPECT_EQ(SystemInfo::system_language, SystemLanguage::Spanish);
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    SystemInfo::DetectLanguage();
    EXPECT_EQ(SystemInfo::system_language, SystemLanguage::Russian);
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // EXPECT failures do not leave the test, so the environment is restored even after a mismatch.
    // A variable that was unset is removed rather than left empty.
    for (int i = 0; i < 3; ++i) {
        saved[i] ? ::setenv(names[i], keep[i].c_str(), 1) : ::unsetenv(names[i]);
    }
}

TEST_F(SystemInfoTest, Only_http_https_and_store_links_are_opened)
{
    struct Case
    {
        std::string url;
        bool opened;
    };
    // The scheme is matched without regard to case. A bare scheme, a space, a newline or a link of
    // 3008 characters is refused even with https.
    const std::vector<Case> cases = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.example.game", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n; rm -rf ~", false},
        {"", false},
        {"https://" + std::string(3000, 'a'), false},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(SystemInfo::OpenURL(c.url), c.opened) << c.url;
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/privacy", "HTTP://example.org",
                                                "market://details?id=com.example.game"}));
    EXPECT_EQ(SystemInfo::OpenedUrls(), handed);
    // Eleven cases less three opened links leave eight refusals, each logged once.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "OpenURL: refused"), 8);
}

TEST_F(SystemInfoTest, Reachability_is_a_setting_reachable_by_default)
{
    EXPECT_EQ(SystemInfo::internet_reachability, engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    SystemInfo::internet_reachability = engine::NetworkReachability::NotReachable;
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::internet_reachability, engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
}

} // namespace
