#pragma once
// The per-user preference store: int, float and text values by key, in one SQLite file that lives across runs (the
// save slots, the profile and the options are kept here).
//
// One store serves the whole process. It opens DefaultPath() on first use unless Open() chose another file (tests
// give a temporary one). Every Set is durable when it returns: it is its own committed transaction, so Save() has
// nothing left to do. A file that cannot be opened, is not a preference database or cannot be written (tried when it
// opens: a side file SQLite left beside it may take no write) is moved aside under a new name with its side files,
// never deleted, and a new store is started in its place with a warning naming both files.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences
{
public:
    // opening

    // Closes the store in use and opens (or creates) the one at path; false when no file could be used there, in
    // which case the values live in memory until the process ends (an error in the log says so).
    static bool Open(const std::filesystem::path& path);
    // Closes the store; the next use opens DefaultPath() again.
    static void Close();
    // $XDG_DATA_HOME/kolvane/preferences.sqlite, else ~/.local/share/kolvane/preferences.sqlite; makes the folder.
    static std::filesystem::path DefaultPath();
    // The file in use; empty while closed, ":memory:" when no file could be opened.
    static std::filesystem::path CurrentPath();

    // values: a key holds one value of one type; setting it again replaces value and type. False only when the store
    // could not write (the log says why).

    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    // The stored value, or default_value when the key is absent or holds a value of another type.
    static int GetInt(std::string_view key, int default_value = 0);
    static float GetFloat(std::string_view key, float default_value = 0.0f);
    static std::string GetString(std::string_view key, std::string_view default_value = "");
    // The value of key as text whatever its type (an int or a float in decimal), for keeping a copy of what a
    // reader could not use; default_value when the key is absent.
    static std::string GetStoredText(std::string_view key, std::string_view default_value = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every set is already on disk when it returns; kept for callers that save at fixed moments.
    static void Save() {}
};

} // namespace engine
