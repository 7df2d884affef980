/*
 * Keeps the current language code, its text table and, for languages other than English, a second
 * English table, all in static state. A look-up loads the start language on first use, tries the
 * current table, then the English one, and ends with the key itself. Changing or reloading a
 * language replaces the tables first and only then notifies the listeners, so they read the new
 * texts. Keys already reported as missing are remembered until the next load.
 */
#include "core/sc_localization.hpp"

#include <algorithm>

#include "core/core_texts.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "engine/data/utf8.hpp"

namespace TQ {

namespace {

// the UTF-8 byte-order mark some editors put at the start of a file
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(char c)
{
    return engine::IsAsciiSpace(c);
}

std::string_view TrimSpaces(std::string_view text)
{
    return engine::TrimAsciiSpace(text);
}

bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), IsSpace);
}

} // namespace

const std::array<std::string, 6> SC_Localization::LANGUAGES = {"en", "ru", "es", "pt", "fr", "id"};
const std::map<std::string, std::string, std::less<>> SC_Localization::LANGUAGE_FALLBACKS = {{"uk", "ru"},
                                                                                             {"be", "ru"}};
engine::Signal<> SC_Localization::onLanguageChanged;

std::optional<std::string> SC_Localization::language_;
std::optional<SC_Localization::Table> SC_Localization::texts_;
std::optional<SC_Localization::Table> SC_Localization::base_texts_;
std::set<std::string, std::less<>> SC_Localization::missing_;

// look-ups

std::string SC_Localization::Get(std::string_view block, int line)
{
    std::string text;
    if (TryGet(block, line, text)) {
        return text;
    }
    std::string key = std::string(block) + ":" + std::to_string(line);
    // The set limits the warning to one per key and load, since a text may be asked for again and
    // again. The key is returned each time, such as "menu:3".
    if (!missing_.contains(key)) {
        missing_.insert(key);
        engine::Log::Warning(std::string(CoreTexts::kLocalizationTag) + "Text '" + key + "' not found (language '" +
                             language_.value_or("") + "').");
    }
    return key;
}

bool SC_Localization::TryGet(std::string_view block, int line, std::string& text)
{
    EnsureLoaded();
    std::string found;
    // An empty line counts as blank as well, so an untranslated line that only holds its place
    // falls through to English.
    if (TryGet(Texts(), block, line, found) && !IsBlank(found)) {
        text = std::move(found);
        return true;
    }
    // the English line answers even when it is blank (in English too: a blank line inside a block is a text)
    const Table* base = BaseTexts();
    // When the current language is English this searches the same table again, now without the
    // blank test, so a blank inner line is found as a text.
    if (TryGet(base, block, line, found)) {
        text = std::move(found);
        return true;
    }
    return false;
}

bool SC_Localization::TryGet(const Table* table, std::string_view block, int line, std::string& text)
{
    // The negative test must come before the index is cast to an unsigned size below, where -1
    // would become a huge number.
    if (table == nullptr || block.empty() || line < 0) {
        return false;
    }
    const auto found = table->find(block);
    // Lines count from 0, so a block of 3 lines answers 0 to 2. On failure the caller's text stays
    // untouched.
    if (found == table->end() || line >= static_cast<int>(found->second.size())) {
        return false;
    }
    text = found->second[static_cast<std::size_t>(line)];
    return true;
}

const SC_Localization::Table* SC_Localization::BaseTexts()
{
    // No separate table means either that English is current, and its own table serves, or that
    // nothing is loaded and the result is null.
    if (base_texts_.has_value()) {
        return &*base_texts_;
    }
    return Texts();
}

// language

std::string SC_Localization::Language()
{
    EnsureLoaded();
    return *language_;
}

int SC_Localization::LanguageIndex()
{
    const std::string code = Language();
    const auto found = std::find(LANGUAGES.begin(), LANGUAGES.end(), code);
    // The position follows the order of LANGUAGES, so "pt" gives 3.
    return found == LANGUAGES.end() ? -1 : static_cast<int>(found - LANGUAGES.begin());
}

bool SC_Localization::HasSavedLanguage()
{
    return engine::Preferences::HasKey(PREFS_KEY);
}

void SC_Localization::SetLanguage(std::string_view code)
{
    Load(code);
    // Stores what Load settled on, not what was asked for: an unlisted code such as "de" ends up
    // saved as "en".
    engine::Preferences::SetString(PREFS_KEY, *language_);
    onLanguageChanged.Invoke();
}

void SC_Localization::SetLanguage(int index)
{
    if (index < 0 || index >= static_cast<int>(LANGUAGES.size())) {
        return;
    }
    // The explicit view picks the overload that takes a code.
    SetLanguage(std::string_view(LANGUAGES[static_cast<std::size_t>(index)]));
}

void SC_Localization::Reload()
{
    // Without a loaded language there is nothing to refresh; the first look-up will read the files
    // anyway.
    if (!language_.has_value()) {
        return;
    }
    const std::string code = *language_;
    Load(code);
    onLanguageChanged.Invoke();
}

void SC_Localization::AddText(std::string_view text)
{
    // Loading first guarantees that the table exists. Added blocks live only in memory, so the
    // next Load discards them.
    EnsureLoaded();
    for (auto& [name, lines] : Parse(text)) {
        (*texts_)[name] = std::move(lines);
    }
}

// loading

void SC_Localization::Load(std::string_view code)
{
    // Starts from English, so an unlisted code leaves the text unset and takes the fallback below.
    // If the English file is missing too, the table is empty but still counts as loaded, and
    // look-ups return their keys.
    std::string loaded_code(BASE_LANGUAGE);
    std::optional<std::string> text;
    if (HasLanguage(code)) {
        loaded_code = std::string(code);
        text = LoadFile(loaded_code);
    }
    if (!text.has_value() && code != BASE_LANGUAGE) {
        // an unlisted code is treated as a missing file: it never reaches the resource path
        engine::Log::Warning(std::string(CoreTexts::kLocalizationTag) + "Language file '" + std::string(code) +
                             "' not found, 'en' is used.");
        loaded_code = std::string(BASE_LANGUAGE);
        text = LoadFile(loaded_code);
    }
    language_ = loaded_code;
    texts_ = text.has_value() ? Parse(*text) : Table();
    if (loaded_code == BASE_LANGUAGE) {
        // Dropping the second table makes BaseTexts answer with the current one, so English is not
        // held twice.
        base_texts_.reset();
    } else {
        const std::optional<std::string> base = LoadFile(BASE_LANGUAGE);
        base_texts_ = base.has_value() ? Parse(*base) : Table();
    }
    // Keys missing in the old language may exist in the new one, and those still missing deserve a
    // fresh warning.
    missing_.clear();
}

std::optional<std::string> SC_Localization::LoadFile(std::string_view code)
{
    // only listed codes make a path: nothing else of a stored or reported code reaches the resource folder
    if (!HasLanguage(code)) {
        return std::nullopt;
    }
    const std::string path = std::string(RESOURCES_FOLDER) + std::string(code);
    if (!engine::Resources::Exists(path)) {
        return std::nullopt;
    }
    return engine::Resources::LoadText(path);
}

SC_Localization::Table SC_Localization::Parse(std::string_view text)
{
    Table table;
    // Points into the map and stays valid while blocks are added, because std::map does not move
    // its elements. Null means that no header has been read yet.
    std::vector<std::string>* block = nullptr;
    std::size_t start = 0;
    // The "<=" lets a text ending in a newline give one last empty line, which the trimming
    // removes again.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // an editor's byte-order mark before the first header would hide that header
        if (block == nullptr && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        const std::string_view trimmed = TrimSpaces(line);
        const std::size_t close = trimmed.find(']');
        // In "[a]" the closing bracket is at 2 and passes, while in "[]" it is at 1, so that line
        // is kept as ordinary text.
        if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos && close >= 2) {
            // The finished block is trimmed before the pointer moves on; the last one has no
            // header after it and is trimmed after the loop.
            if (block != nullptr) {
                Trim(*block);
            }
            const std::string name(TrimSpaces(trimmed.substr(1, close - 1)));
            block = &table[name];
            // A repeated name finds the existing block, so its earlier lines must go or the two
            // would run together.
            block->clear();
        } else if (block != nullptr) {
            // Stores the line with its leading and trailing spaces; the trimmed form serves only
            // to recognise headers.
            block->emplace_back(line);
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    if (block != nullptr) {
        Trim(*block);
    }
    return table;
}

void SC_Localization::Trim(std::vector<std::string>& block)
{
    while (!block.empty() && IsBlank(block.back())) {
        block.pop_back();
    }
}

bool SC_Localization::HasLanguage(std::string_view code)
{
    return std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
}

// Codes are returned whether or not the game has them, and GetStartLanguage filters the result.
// German gives "de", which is neither listed nor has a fallback, so the game starts in English.
std::string SC_Localization::GetLanguageCode(engine::SystemLanguage system_language)
{
    using engine::SystemLanguage;
    switch (system_language) {
    case SystemLanguage::Arabic:
        return "ar";
    case SystemLanguage::Belarusian:
        return "be";
    case SystemLanguage::Bulgarian:
        return "bg";
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
        return "zh";
    case SystemLanguage::ChineseTraditional:
        return "zh_tw";
    case SystemLanguage::Czech:
        return "cs";
    case SystemLanguage::Danish:
        return "da";
    case SystemLanguage::Dutch:
        return "nl";
    case SystemLanguage::English:
        return "en";
    case SystemLanguage::Estonian:
        return "et";
    case SystemLanguage::Finnish:
        return "fi";
    case SystemLanguage::French:
        return "fr";
    case SystemLanguage::German:
        return "de";
    case SystemLanguage::Greek:
        return "el";
    case SystemLanguage::Hebrew:
        return "he";
    case SystemLanguage::Hungarian:
        return "hu";
    case SystemLanguage::Indonesian:
        return "id";
    case SystemLanguage::Italian:
        return "it";
    case SystemLanguage::Japanese:
        return "ja";
    case SystemLanguage::Korean:
        return "ko";
    case SystemLanguage::Latvian:
        return "lv";
    case SystemLanguage::Lithuanian:
        return "lt";
    case SystemLanguage::Norwegian:
        return "no";
    case SystemLanguage::Polish:
        return "pl";
    case SystemLanguage::Portuguese:
        return "pt";
    case SystemLanguage::Romanian:
        return "ro";
    case SystemLanguage::Russian:
        return "ru";
    case SystemLanguage::SerboCroatian:
        return "sr";
    case SystemLanguage::Slovak:
        return "sk";
    case SystemLanguage::Spanish:
        return "es";
    case SystemLanguage::Swedish:
        return "sv";
    case SystemLanguage::Thai:
        return "th";
    case SystemLanguage::Turkish:
        return "tr";
    case SystemLanguage::Ukrainian:
        return "uk";
    case SystemLanguage::Vietnamese:
        return "vi";
    default:
        // Afrikaans, Basque, Catalan, Faroese, Icelandic, Slovenian, the undetermined value and any added later
        return {};
    }
}

std::string SC_Localization::GetStartLanguage()
{
    if (HasSavedLanguage()) {
        const std::string saved = engine::Preferences::GetString(PREFS_KEY);
        // A saved code that is not listed is passed over, and the device's language decides
        // instead.
        if (HasLanguage(saved)) {
            return saved;
        }
    }
    const std::string code = GetLanguageCode(engine::SystemInfo::system_language);
    if (HasLanguage(code)) {
        return code;
    }
    // Ukrainian arrives here as "uk", is not listed and becomes "ru". An empty code matches
    // nothing and ends as English.
    const auto fallback = LANGUAGE_FALLBACKS.find(code);
    if (fallback != LANGUAGE_FALLBACKS.end() && HasLanguage(fallback->second)) {
        return fallback->second;
    }
    return std::string(BASE_LANGUAGE);
}

void SC_Localization::ResetStatics()
{
    texts_.reset();
    base_texts_.reset();
    // The unset code is what marks the state as unloaded, so the next look-up chooses the start
    // language afresh.
    language_.reset();
    missing_.clear();
    // Listeners are dropped as well, so whoever needs the signal has to subscribe again.
    onLanguageChanged.Clear();
}

void SC_Localization::EnsureLoaded()
{
    // Load does no look-ups of its own, so this cannot call itself in a circle.
    if (!language_.has_value()) {
        Load(GetStartLanguage());
    }
}

} // namespace TQ
