/*
 * Runs the process-wide Preferences store against real SQLite files, from typed reads and writes
 * to recovery from files it cannot use. The fixture opens a store in a fresh temporary folder
 * before each test, then closes it and deletes the folder. Tests that plant their own file call
 * Close first, put the bytes in place, call Open again, and judge the outcome by the return value,
 * the captured log and the files left in the folder. A crash is played by a forked child that
 * leaves without closing the store.
 */
#include "engine/data/preferences.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller opens it again. Earlier content is truncated.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets an environment variable for the length of a scope.
class ScopedEnv
{
public:
    // Only the pointer to the name is kept, so it must outlive the object; the callers pass
    // literals. A null value means the variable is unset for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // The old value is copied because a later setenv or unsetenv can invalidate the
            // pointer getenv returned.
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Stays empty if the variable did not exist before, which is different from existing with an
    // empty value. The destructor uses this to choose between restoring and unsetting.
    std::optional<std::string> old_;
};

class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolvane_prefs_XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so it needs a writable
        // buffer, and the finished name is read from the same string afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder / "preferences.sqlite";
        ASSERT_TRUE(Preferences::Open(path));
    }
    void TearDown() override
    {
        // The store has to let go of its files before the folder is removed, and closing also
        // keeps it from leaking into the next test.
        Preferences::Close();
        std::filesystem::remove_all(folder);
    }

    // Lists the stores that Open renamed, one entry per store. With "preferences.sqlite.broken-1"
    // and "preferences.sqlite.broken-1-wal" in the folder, only the first is returned, so a size
    // of 1 means one store was moved.
    std::vector<std::filesystem::path> MovedAside() const
    {
        std::vector<std::filesystem::path> moved;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // the store itself; the files SQLite keeps beside it move with it under the same name
            const bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.rfind("preferences.sqlite.broken-", 0) == 0 && !side) {
                moved.push_back(entry.path());
            }
        }
        return moved;
    }

    std::filesystem::path folder;
    std::filesystem::path path;
};

TEST_F(PreferencesTest, Each_type_reads_back_what_was_set)
{
    EXPECT_TRUE(Preferences::SetInt("Save_Data_Index", 10));
    EXPECT_TRUE(Preferences::SetInt("min", std::numeric_limits<int>::min()));
    EXPECT_TRUE(Preferences::SetFloat("S_Volume", 0.35f));
    // This is below the smallest normal float, about 1.18e-38, so the exact comparison further
    // down also shows that subnormal values are not flushed to zero.
    EXPECT_TRUE(Preferences::SetFloat("tiny", 1e-38f));
    EXPECT_TRUE(Preferences::SetString("NET_Player_Name", "Игрок №1"));
    EXPECT_TRUE(Preferences::SetString("ключ", ""));

    EXPECT_EQ(Preferences::GetInt("Save_Data_Index"), 10);
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetFloat("S_Volume"), 0.35f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(Preferences::GetString("NET_Player_Name"), "Игрок №1");
    // An empty string is a stored value, not a missing one, so the default must not appear.
    EXPECT_EQ(Preferences::GetString("ключ", "default"), "");

    // Setting again replaces the value and its type.
    EXPECT_TRUE(Preferences::SetFloat("Save_Data_Index", 2.5f));
    EXPECT_EQ(Preferences::GetFloat("Save_Data_Index"), 2.5f);
    // A key holds one value, not one per type: once the float is set, the earlier 10 is gone and
    // an int read falls back to -1.
    EXPECT_EQ(Preferences::GetInt("Save_Data_Index", -1), -1);
}

TEST_F(PreferencesTest, A_missing_key_or_a_value_of_another_type_reads_as_the_default)
{
    Preferences::SetInt("int", 5);
    Preferences::SetFloat("float", 1.5f);
    // Text that looks like a number is still text: GetInt must return its default of -1 for it,
    // not 7.
    Preferences::SetString("text", "7");
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ(Preferences::GetInt("absent", 3), 3);
    EXPECT_EQ(Preferences::GetFloat("absent", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("absent", "none"), "none");
    // Even a lossless conversion is refused: the stored int 5 reads as the default 9.0, not 5.0.
    EXPECT_EQ(Preferences::GetFloat("int", 9.0f), 9.0f);
    EXPECT_EQ(Preferences::GetString("int", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("float", -1), -1);
    EXPECT_EQ(Preferences::GetString("float", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("text", -1), -1);
    EXPECT_EQ(Preferences::GetFloat("text", 4.0f), 4.0f);
    // A stored NaN counts as no usable float, so the default comes back.
    EXPECT_EQ(Preferences::GetFloat("nan", 4.0f), 4.0f);
    EXPECT_EQ(Preferences::GetInt("absent"), 0);
    EXPECT_EQ(Preferences::GetString("absent"), "");
}

TEST_F(PreferencesTest, A_value_of_any_type_reads_as_its_text_for_keeping_a_copy)
{
    Preferences::SetString("text", "AAAA");
    Preferences::SetInt("int", -7);
    Preferences::SetFloat("float", 2.5f);
    EXPECT_EQ(Preferences::GetStoredText("text"), "AAAA");
    // Unlike GetString, which gives the default for an int key, GetStoredText turns the number
    // into text.
    EXPECT_EQ(Preferences::GetStoredText("int"), "-7");
    EXPECT_EQ(Preferences::GetStoredText("float"), "2.5");
    EXPECT_EQ(Preferences::GetStoredText("absent", "none"), "none");
}

TEST_F(PreferencesTest, Keys_can_be_tested_and_deleted)
{
    Preferences::SetString("Save_Data_0", "AAAA");
    Preferences::SetInt("Save_Data_Index", 0);
    Preferences::SetInt("IHT_map", 1);
    EXPECT_TRUE(Preferences::HasKey("Save_Data_0"));
    // Keys match as a whole, so having "Save_Data_0" says nothing about "Save_Data_10".
    EXPECT_FALSE(Preferences::HasKey("Save_Data_10"));

    Preferences::DeleteKey("Save_Data_0");
    // Deleting a key that does not exist must do nothing and leave the others alone.
    Preferences::DeleteKey("never there");
    EXPECT_FALSE(Preferences::HasKey("Save_Data_0"));
    EXPECT_EQ(Preferences::GetString("Save_Data_0", "gone"), "gone");
    // The value here is 0, so this also shows that HasKey reports presence rather than a non-zero
    // value.
    EXPECT_TRUE(Preferences::HasKey("Save_Data_Index"));

    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Save_Data_Index"));
    EXPECT_FALSE(Preferences::HasKey("IHT_map"));
}

TEST_F(PreferencesTest, Values_survive_closing_and_reopening_the_file)
{
    Preferences::SetInt("Save_Data_Index", 10);
    Preferences::SetFloat("S_Sensitivity", 0.1f);
    Preferences::SetString("Save_Data_10", "0J/RgNC40LLQtdGC");
    Preferences::SetString("язык", "ru");
    Preferences::Close();
    // An empty path shows the store is really closed, so the reads after the next Open must come
    // from the file.
    EXPECT_EQ(Preferences::CurrentPath(), "");

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::CurrentPath(), path);
    EXPECT_EQ(Preferences::GetInt("Save_Data_Index"), 10);
    EXPECT_EQ(Preferences::GetFloat("S_Sensitivity"), 0.1f);
    EXPECT_EQ(Preferences::GetString("Save_Data_10"), "0J/RgNC40LLQtdGC");
    EXPECT_EQ(Preferences::GetString("язык"), "ru");
}

TEST_F(PreferencesTest, A_set_is_on_disk_when_it_returns_even_if_the_process_then_dies)
{
    // An open SQLite connection must not be carried across fork, so the parent closes its own
    // before the child opens one.
    Preferences::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child stores one value and ends at once: no close, no destructors, as in a crash.
        const bool stored = Preferences::Open(path) && Preferences::SetString("Save_Data_0", "slot");
        // The exit status is how the result reaches the parent, since a test failure recorded in
        // the child would be lost with its memory.
        _exit(stored ? 0 : 1);
    }
    int status = 0;
    // The child must be gone before the parent opens the file. WEXITSTATUS has meaning only after
    // WIFEXITED has confirmed a normal exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(Preferences::Open(path));
    EXPECT_EQ(Preferences::GetString("Save_Data_0"), "slot");
}

// Writes a healthy SQLite database with an unrelated table, so it can only be turned down for its
// content, not for damage. The function returns void because the ASSERT macros leave it with a
// plain return.
void MakeForeignDatabase(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A store large enough to span many pages, with one page in the middle overwritten.
void MakeDamagedStore(const std::filesystem::path& path)
{
    ASSERT_TRUE(Preferences::Open(path));
    // The values alone take 400 * 40 = 16000 bytes and the keys another 4690, which together pass
    // the 4 * 4096 = 16384 bytes required below.
    for (int i = 0; i < 400; ++i) {
        Preferences::SetString("IHT_hint_" + std::to_string(i), std::string(40, 'v'));
    }
    // Closing folds SQLite's write-ahead file into the main one, so the bytes read next hold the
    // whole store.
    Preferences::Close();
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 4u * 4096u);
    // Overwrites bytes 8192 to 12287 and keeps the length. The start of the file, with the SQLite
    // header, stays intact, so the damage is not visible from the header alone.
    bytes.replace(2 * 4096, 4096, std::string(4096, '\x33'));
    WriteFile(path, bytes);
}

TEST_F(PreferencesTest, A_file_that_is_not_a_preference_database_is_moved_aside_and_replaced)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::filesystem::path& p) { WriteFile(p, std::string(4096, '\x5A') + "not sqlite"); }},
        {"sqlite header, damaged pages",
         [](const std::filesystem::path& p) {
             // The length 16 is given because the header ends in a zero byte, which a plain C
             // string conversion would drop. 16 + 4080 makes 4096 bytes in total.
             WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xFF'));
         }},
        {"another program's database", MakeForeignDatabase},
        {"a preference database with a damaged page", MakeDamagedStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::Close();
        std::filesystem::remove(path);
        // SQLite would take side files left by the previous store as belonging to the planted
        // file, so they go as well.
        std::filesystem::remove(path.string() + "-wal");
        std::filesystem::remove(path.string() + "-shm");
        // Stores moved by earlier cases are cleared so that the count of 1 below belongs to this
        // case.
        for (const auto& old : MovedAside()) {
            std::filesystem::remove(old);
        }
        c.make(path);
        const std::string bytes = ReadFile(path);

        // Capture starts after the file is made, because making the damaged store opens
        // Preferences too and its log lines must not count.
        LogCapture log;
        EXPECT_TRUE(Preferences::Open(path));

        const std::vector<std::filesystem::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadFile(moved[0]), bytes);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        // One warning in total, and one match for each text, means the same message names both the
        // old path and the new one.
        EXPECT_EQ(log.Count(LogLevel::Warning, path.string() + " is not a usable preference database"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, moved[0].string()), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);

        EXPECT_FALSE(Preferences::HasKey("points"));
        EXPECT_TRUE(Preferences::SetInt("Save_Data_Index", 10));
        Preferences::Close();
        // Opening again shows that the replacement is itself accepted as a valid store and kept
        // its value.
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(Preferences::GetInt("Save_Data_Index"), 10);
    }
}

TEST_F(PreferencesTest, A_store_whose_leftover_side_file_cannot_be_written_is_moved_aside_and_replaced)
{
    struct Case
    {
        const char* name;
        // True leaves a write-ahead file behind by ending a child without Close; false closes the
        // store in the normal way.
        bool crashed;
    };
    // a write-ahead file left by a crash, or a clean store, each beside a shared-memory file that cannot be written
    // (a folder in its place: no write reaches it, whoever runs the test)
    const Case cases[] = {{"after a crash", true}, {"after a clean close", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::Close();
        // Emptying the whole folder also removes the previous case's moved store and the folder
        // standing in for its side file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.crashed) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const bool stored = Preferences::Open(path) && Preferences::SetInt("Save_Data_Index", 10);
                _exit(stored ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // Without this file the crash case would be no different from the clean one.
            ASSERT_TRUE(std::filesystem::exists(path.string() + "-wal"));
            // The child's regular shared-memory file has to go before a folder can take its name.
            std::filesystem::remove(path.string() + "-shm");
        } else {
            ASSERT_TRUE(Preferences::Open(path));
            ASSERT_TRUE(Preferences::SetInt("Save_Data_Index", 10));
            Preferences::Close();
        }
        std::filesystem::create_directory(path.string() + "-shm");

        LogCapture log;
        EXPECT_TRUE(Preferences::Open(path));
        const std::vector<std::filesystem::path> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, path.string() + " is not a usable preference database"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be written"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // SQLite finds side files by the store's name plus a suffix, so they must be renamed to
        // match the moved store.
        EXPECT_TRUE(std::filesystem::is_directory(moved[0].string() + "-shm")) << "the side files go with it";

        EXPECT_TRUE(Preferences::SetInt("CA_open_app", 1));
        Preferences::Close();
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(Preferences::GetInt("CA_open_app"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(PreferencesTest, An_empty_file_becomes_a_new_store_without_a_warning)
{
    Preferences::Close();
    std::filesystem::remove(path);
    // SQLite treats a file of zero bytes as a new database, so there is nothing to keep and
    // nothing to report.
    WriteFile(path, "");
    LogCapture log;
    EXPECT_TRUE(Preferences::Open(path));
    EXPECT_TRUE(Preferences::SetInt("CA_open_app", 1));
    EXPECT_EQ(Preferences::GetInt("CA_open_app"), 1);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferencesTest, A_place_where_no_file_can_be_made_keeps_values_in_memory)
{
    LogCapture log;
    // Folders cannot be created under /proc, even by root, so this path fails whoever runs the
    // test. Open returns false, yet the sets and gets that follow still work.
    EXPECT_FALSE(Preferences::Open("/proc/kolvane-no-such-folder/preferences.sqlite"));
    EXPECT_EQ(log.Count(LogLevel::Error, "/proc/kolvane-no-such-folder/preferences.sqlite"), 1);
    EXPECT_TRUE(Preferences::SetInt("ADS_NAT", 300));
    EXPECT_EQ(Preferences::GetInt("ADS_NAT"), 300);
}

TEST_F(PreferencesTest, The_default_file_is_in_the_users_data_folder_and_opened_on_first_use)
{
    // These strings own the characters that the cases and the environment guards point to, so they
    // must outlive the loop.
    const std::string data = (folder / "data").string();
    const std::string home = (folder / "home").string();
    struct Case
    {
        const char* xdg_data_home;
        std::filesystem::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
    // .local/share under HOME.
    const std::vector<Case> cases = {
        {data.c_str(), folder / "data" / "kolvane" / "preferences.sqlite"},
        {nullptr, folder / "home" / ".local" / "share" / "kolvane" / "preferences.sqlite"},
        {"", folder / "home" / ".local" / "share" / "kolvane" / "preferences.sqlite"},
        {"relative/data", folder / "home" / ".local" / "share" / "kolvane" / "preferences.sqlite"},
    };
    const ScopedEnv home_env("HOME", home.c_str());
    for (const Case& c : cases) {
        // Destroyed at the end of each round, so every case starts from the variable's original
        // state.
        const ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg_data_home);
        EXPECT_EQ(Preferences::DefaultPath(), c.expected);
        // Checked before any store is opened there: asking for the default path already creates
        // its folder.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected.parent_path()));

        // With the store closed, the set below has to open the default file by itself.
        Preferences::Close();
        EXPECT_TRUE(Preferences::SetString("language", "ru"));
        EXPECT_EQ(Preferences::CurrentPath(), c.expected);
        EXPECT_TRUE(std::filesystem::exists(c.expected));
        EXPECT_EQ(Preferences::GetString("language"), "ru");
    }
}

} // namespace
} // namespace engine
