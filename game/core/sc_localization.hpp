#pragma once
// SC_Localization: the texts the player reads, from one plain-text file per language in the resource folder
// ("Localization/Kolvane/" + code), addressed by block name and line number. The English file is always loaded as
// the base for texts the current language lacks. All state is static and shared by every scene; nothing is loaded
// until the first look-up.
//
// File format: a line whose trimmed text starts with "[" and has its first "]" at position 2 or later is a header
// that opens the block named by the trimmed text between the brackets (a later block of the same name replaces the
// earlier one; "[]" is not a header). Every other line belongs verbatim to the block opened last, numbered from 0;
// lines before the first header are dropped; a carriage return ending a line is removed; trailing blank lines of a
// block are removed, inner ones keep their numbers.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/device/system_info.hpp"

namespace TQ {

class SC_Localization
{
public:
    using Table = std::map<std::string, std::vector<std::string>, std::less<>>;

    static constexpr std::string_view BASE_LANGUAGE = "en";
    // the order gives the language index shown by the options
    static const std::array<std::string, 6> LANGUAGES;
    // languages without a file of their own that read another one (Ukrainian and Belarusian read Russian)
    static const std::map<std::string, std::string, std::less<>> LANGUAGE_FALLBACKS;
    static constexpr std::string_view RESOURCES_FOLDER = "Localization/Kolvane/";
    static constexpr std::string_view PREFS_KEY = "language";

    // raised after a language is set or reloaded
    static engine::Signal<> onLanguageChanged;

    // look-ups

    // the text in the current language, else in English; else the key "block:line", with a warning the first time
    static std::string Get(std::string_view block, int line);
    // the text of the current table, or of the English table when it is missing, empty or only white space there
    static bool TryGet(std::string_view block, int line, std::string& text);
    // false for a missing table, an empty or unknown block, or a line outside the block
    static bool TryGet(const Table* table, std::string_view block, int line, std::string& text);

    // language

    // the current language, loading the start language first when nothing is loaded
    static std::string Language();
    // position of the current language in LANGUAGES, -1 when not listed
    static int LanguageIndex();
    static bool HasSavedLanguage();
    // loads the language, stores the code actually loaded under "language" and raises onLanguageChanged
    static void SetLanguage(std::string_view code);
    // ignored unless 0 <= index < 6
    static void SetLanguage(int index);
    // loads the current language again and raises onLanguageChanged (nothing when nothing is loaded)
    static void Reload();
    // parses the text in the file format and puts its blocks into the current table, replacing same-named ones
    static void AddText(std::string_view text);

    // loading

    // loads the file of a listed language (English for any other code, with a warning when the file is missing)
    static void Load(std::string_view code);
    static Table Parse(std::string_view text);
    // removes the trailing lines of a block that are empty or only white space
    static void Trim(std::vector<std::string>& block);
    static bool HasLanguage(std::string_view code);
    // the language code of a system language; empty for a language the game does not map
    static std::string GetLanguageCode(engine::SystemLanguage system_language);
    // saved language when listed, else the device's language (engine::SystemInfo) when listed, else its fallback,
    // else "en"
    static std::string GetStartLanguage();

    // clears the tables, the language, the missing-key set and every listener; a start-up hook before the first scene
    static void ResetStatics();

    // state (read-only views for tests and tools)
    static bool IsLoaded() { return language_.has_value(); }
    static const Table* Texts() { return texts_.has_value() ? &*texts_ : nullptr; }
    static const Table* BaseTexts();

private:
    static void EnsureLoaded();
    static std::optional<std::string> LoadFile(std::string_view code);

    static std::optional<std::string> language_;
    static std::optional<Table> texts_;
    // the English table; unset when the current language is English (the current table serves)
    static std::optional<Table> base_texts_;
    static std::set<std::string, std::less<>> missing_;
};

} // namespace TQ
