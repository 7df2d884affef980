/*
 * Checks how localization text is parsed into named blocks of numbered lines, how the language is
 * chosen, and what a lookup returns when a text is missing. The fixture makes a temporary folder
 * the content root, and tests write their language files there before the first call that needs a
 * table, since that call loads them. SC_Localization keeps its state in statics and the chosen
 * code in the preferences, so both are cleared around each test. Parsing and TryGet are tested on
 * tables directly, without files.
 */
#include <gtest/gtest.h>

#include "core/loc_text.hpp"
#include "core/sc_localization.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::SC_Localization;

class Localization : public ::testing::Test
{
protected:
    // The content root moves before the statics are reset, so the next load reads the temporary
    // folder. The device language is fixed to English so that results do not depend on the machine
    // running the tests.
    void SetUp() override
    {
        previous_root_ = engine::Resources::ContentRoot();
        engine::Resources::SetContentRoot(folder_.Path());
        engine::Preferences::DeleteKey("language");
        SC_Localization::ResetStatics();
        device_language_ = engine::SystemInfo::system_language;
        engine::SystemInfo::system_language = engine::SystemLanguage::English;
    }
    // Drops the loaded texts and the saved code and puts back the root and device language, so
    // later tests in the process see nothing of this one.
    void TearDown() override
    {
        SC_Localization::ResetStatics();
        engine::Preferences::DeleteKey("language");
        engine::Resources::SetContentRoot(previous_root_);
        engine::SystemInfo::system_language = device_language_;
    }

    // The code goes into the path as it is, which lets a test place a file outside the language
    // folder with a code such as ../x.
    void WriteLanguage(const std::string& code, const std::string& text)
    {
        folder_.Write("Resources/Localization/Kolvane/" + code + ".txt", text);
    }

    // Destroyed with the fixture, which is after TearDown has put the content root back, so the
    // root never points at a folder that is gone.
    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
    engine::SystemLanguage device_language_ = engine::SystemLanguage::English;
};

TEST_F(Localization, Blocks_number_their_lines_and_drop_trailing_blank_lines)
{
    const auto table = SC_Localization::Parse("[warnings]\nA\n\nB\n\n\n");
    ASSERT_TRUE(table.contains("warnings"));
    EXPECT_EQ(table.at("warnings"), (std::vector<std::string>{"A", "", "B"}));
}

TEST_F(Localization, Headers_are_trimmed_and_text_before_the_first_header_is_dropped)
{
    // Spaces inside the brackets and text behind them are ignored in a header, and carriage
    // returns are removed, but the indentation of ordinary lines is kept.
    const auto table =
        SC_Localization::Parse("orphan\r\n  [ main menu ] trailing text\r\n  Play\r\n[]\r\n[tips]\r\n\tTip\r\n");
    EXPECT_FALSE(table.contains("orphan"));
    ASSERT_TRUE(table.contains("main menu"));
    // "[]" is not a header: it is a line of the block opened last, verbatim
    EXPECT_EQ(table.at("main menu"), (std::vector<std::string>{"  Play", "[]"}));
    EXPECT_EQ(table.at("tips"), (std::vector<std::string>{"\tTip"}));
    EXPECT_TRUE(SC_Localization::Parse("").empty());
}

// The mark is the three UTF-8 bytes EF BB BF. If they were left on the line, it would not begin
// with a bracket, and the warnings block would be lost with the text before the first header.
TEST_F(Localization, A_byte_order_mark_before_the_first_header_keeps_that_block)
{
    // The second case has the mark in the middle of the text, so removing it only from the very
    // beginning would not be enough.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"at the start", "\xEF\xBB\xBF[warnings]\nA\n[tips]\nB\n"},
        {"after dropped lines", "orphan\n\xEF\xBB\xBF[warnings]\nA\n[tips]\nB\n"},
    };
    for (const auto& c : cases) {
        const auto table = SC_Localization::Parse(c.text);
        ASSERT_TRUE(table.contains("warnings")) << c.name;
        EXPECT_EQ(table.at("warnings"), (std::vector<std::string>{"A"})) << c.name;
        EXPECT_EQ(table.at("tips"), (std::vector<std::string>{"B"})) << c.name;
    }
}

TEST_F(Localization, A_blank_line_inside_an_English_block_answers_itself)
{
    WriteLanguage("en", "[tips]\nFirst\n\nThird\n");
    SC_Localization::SetLanguage("en");
    // Capturing starts after the language is loaded, so the count covers the lookups alone.
    engine::LogCapture log;
    // An empty English line is a valid answer: there is no further language to try, and the key is
    // not returned in its place.
    EXPECT_EQ(SC_Localization::Get("tips", 1), "");
    EXPECT_EQ(SC_Localization::Get("tips", 2), "Third");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(Localization, A_later_block_of_the_same_name_replaces_the_earlier_one)
{
    const auto table = SC_Localization::Parse("[other]\nfirst\nsecond\n[other]\nthird\n");
    EXPECT_EQ(table.at("other"), (std::vector<std::string>{"third"}));
}

TEST_F(Localization, Missing_texts_fall_back_to_English_and_then_to_the_key_with_one_warning)
{
    WriteLanguage("en", "[tips]\nEnglish tip\nSecond tip\n");
    // The second Russian line holds only spaces and counts as untranslated, so lookup 1 goes on to
    // the English file.
    WriteLanguage("ru", "[tips]\nРусский совет\n   \n");
    SC_Localization::SetLanguage("ru");
    EXPECT_EQ(SC_Localization::Get("tips", 0), "Русский совет");
    EXPECT_EQ(SC_Localization::Get("tips", 1), "Second tip") << "a blank line falls back to English";

    engine::LogCapture log;
    // With no text in either language the answer is built from block and line, which makes the gap
    // visible on screen. The repeated lookup gives the same answer but no second warning.
    EXPECT_EQ(SC_Localization::Get("tips", 99), "tips:99");
    EXPECT_EQ(SC_Localization::Get("tips", 99), "tips:99");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[SC_Localization] Text 'tips:99' not found (language 'ru')."), 1);
    // Reloading forgets which keys were reported, so the same missing key adds one more warning,
    // making two.
    SC_Localization::Reload();
    SC_Localization::Get("tips", 99);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Text 'tips:99'"), 2) << "each load reports a key once";
}

TEST_F(Localization, TryGet_refuses_what_is_outside_the_table)
{
    const SC_Localization::Table table = SC_Localization::Parse("[a]\nx\n");
    std::string text;
    struct Case
    {
        const SC_Localization::Table* table;
        std::string block;
        int line;
        bool found;
    };
    const std::vector<Case> cases = {
        {&table, "a", 0, true}, {&table, "a", 1, false}, {&table, "a", -1, false},
        {&table, "", 0, false}, {&table, "b", 0, false}, {nullptr, "a", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC_Localization::TryGet(c.table, c.block, c.line, text), c.found) << c.block << ":" << c.line;
    }
}

TEST_F(Localization, Start_language_comes_from_the_store_then_the_device_then_its_fallback)
{
    WriteLanguage("en", "[other]\nEnglish\n");
    WriteLanguage("ru", "[other]\nРусский\n");
    WriteLanguage("fr", "[other]\nFrançais\n");
    using engine::SystemLanguage;
    struct Case
    {
        std::string saved;
        SystemLanguage device;
        std::string expected;
    };
    // Ukrainian and Belarusian have no file here and go to Russian, while Slovenian, German and an
    // unknown device language end at English. A saved fr wins over a Russian device, but a saved
    // de has no file, so the device decides and gives ru.
    const std::vector<Case> cases = {
        {"", SystemLanguage::Ukrainian, "ru"}, {"", SystemLanguage::Belarusian, "ru"},
        {"", SystemLanguage::Slovenian, "en"}, {"", SystemLanguage::French, "fr"},
        {"fr", SystemLanguage::Russian, "fr"}, {"de", SystemLanguage::Russian, "ru"},
        {"", SystemLanguage::Unknown, "en"},   {"", SystemLanguage::German, "en"},
    };
    for (const Case& c : cases) {
        // Without this reset the language found for the first row would answer all the others.
        SC_Localization::ResetStatics();
        engine::Preferences::DeleteKey("language");
        if (!c.saved.empty()) {
            engine::Preferences::SetString("language", c.saved);
        }
        engine::SystemInfo::system_language = c.device;
        EXPECT_EQ(SC_Localization::Language(), c.expected) << c.saved << " / " << static_cast<int>(c.device);
    }
}

TEST_F(Localization, SetLanguage_stores_the_loaded_code_and_notifies_once)
{
    WriteLanguage("en", "[other]\nEnglish\n");
    WriteLanguage("es", "[other]\nEspañol\n");
    int changes = 0;
    SC_Localization::onLanguageChanged.Subscribe([&changes] { ++changes; });
    // Index 2 stands for es in the language list; loading it stores the code, not the index, and
    // calls the subscriber once.
    SC_Localization::SetLanguage(2);
    EXPECT_EQ(SC_Localization::Language(), "es");
    EXPECT_EQ(SC_Localization::LanguageIndex(), 2);
    EXPECT_EQ(engine::Preferences::GetString("language"), "es");
    EXPECT_EQ(changes, 1);
    // Neither 6 nor -1 is a position in the list. Both calls leave the language as it is and send
    // no notification.
    SC_Localization::SetLanguage(6);
    SC_Localization::SetLanguage(-1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(SC_Localization::Language(), "es");
}

TEST_F(Localization, A_missing_or_unlisted_language_reads_English_without_touching_the_path)
{
    WriteLanguage("en", "[other]\nEnglish\n");
    // a file that exists but whose code is not listed must never be read
    WriteLanguage("../x", "[other]\nescaped\n");
    engine::LogCapture log;
    SC_Localization::SetLanguage("pt");
    EXPECT_EQ(SC_Localization::Language(), "en");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[SC_Localization] Language file 'pt' not found, 'en' is used."), 1);
    // The file written above would give the text escaped if this code were put into a path, so the
    // lookup returning English shows it was not read.
    SC_Localization::SetLanguage("../x");
    EXPECT_EQ(SC_Localization::Language(), "en");
    EXPECT_EQ(SC_Localization::Get("other", 0), "English");
    // The store receives the code that was loaded, not the one asked for, so the next start does
    // not ask for a missing language again.
    EXPECT_EQ(engine::Preferences::GetString("language"), "en");
}

TEST_F(Localization, Without_an_English_file_every_lookup_returns_its_key)
{
    // No file is written in this test. The language still reports en, and lookups return the key
    // form instead of failing.
    EXPECT_EQ(SC_Localization::Get("main_menu", 0), "main_menu:0");
    EXPECT_EQ(SC_Localization::Language(), "en");
}

TEST_F(Localization, AddText_replaces_blocks_of_the_current_table)
{
    WriteLanguage("en", "[other]\nOld\n[tips]\nTip\n");
    // This is the first use of the class in the test, so AddText has to load the English table
    // before changing it. The tips block from the file must survive, as only blocks named in the
    // added text are replaced.
    SC_Localization::AddText("[other]\nNew\n");
    EXPECT_EQ(SC_Localization::Get("other", 0), "New");
    EXPECT_EQ(SC_Localization::Get("tips", 0), "Tip");
}

TEST_F(Localization, LocText_gives_the_text_or_nothing_for_an_empty_block)
{
    WriteLanguage("en", "[buttons]\nBuy\nSell\n");
    EXPECT_EQ(TQ::LocText("buttons", 1).Text(), "Sell");
    EXPECT_EQ(static_cast<std::string>(TQ::LocText("buttons", 0)), "Buy");
    // A default LocText names no block. It gives an empty text, not a key such as :0, so a field
    // left unset shows nothing.
    EXPECT_EQ(TQ::LocText().Text(), "");
    EXPECT_TRUE(TQ::LocText().IsEmpty());
    // TextOf takes a pointer and treats null like an empty text, which spares callers their own
    // check.
    EXPECT_EQ(TQ::LocText::TextOf(nullptr), "");
}

// Needs no fixture, since the mapping uses no files or preferences.
TEST(LocalizationCodes, System_languages_map_to_codes_and_unknown_ones_to_nothing)
{
    using engine::SystemLanguage;
    // A code is returned whether or not a file exists for it: Ukrainian gives uk here, and the
    // step to Russian happens only when the start language is chosen. An empty code means the
    // system language has no entry.
    const std::vector<std::pair<SystemLanguage, std::string>> cases = {
        {SystemLanguage::Ukrainian, "uk"},
        {SystemLanguage::Belarusian, "be"},
        {SystemLanguage::ChineseTraditional, "zh_tw"},
        {SystemLanguage::Indonesian, "id"},
        {SystemLanguage::SerboCroatian, "sr"},
        {SystemLanguage::Slovenian, ""},
        {SystemLanguage::Afrikaans, ""},
        {SystemLanguage::Unknown, ""},
        {SystemLanguage::Portuguese, "pt"},
        {SystemLanguage::Hindi, ""},
    };
    for (const auto& [language, code] : cases) {
        EXPECT_EQ(SC_Localization::GetLanguageCode(language), code) << static_cast<int>(language);
    }
}

} // namespace
