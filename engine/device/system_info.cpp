/*
 * Answers questions about the machine and its language, and hands links to the desktop's browser.
 * The language comes from environment variables by way of LanguageFromLocale and a table that also
 * serves codes and names. A link has to pass IsOpenableUrl, is then recorded, and goes either to
 * an installed opener or to a new xdg-open process. The id of that process stays in the shared
 * state until ReapFinishedBrowsers collects it, so reaping must be repeated, or finished children
 * remain as zombies.
 */
#include "engine/device/system_info.hpp"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "engine/core/log.hpp"

// POSIX leaves this declaration to the program. SpawnBrowser passes it on so that xdg-open
// inherits the environment, where it finds the desktop session.
extern char** environ;

namespace engine {

SystemLanguage SystemInfo::system_language = SystemLanguage::English;
NetworkReachability SystemInfo::internet_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

namespace {

struct LanguageEntry
{
    SystemLanguage language;
    std::string_view code;
    std::string_view name;
};

// The lookups return the first matching row, so a language needs exactly one row here. The views
// point at string literals and stay valid for the whole run.
constexpr LanguageEntry kLanguages[] = {
    {SystemLanguage::Afrikaans, "af", "Afrikaans"},
    {SystemLanguage::Arabic, "ar", "Arabic"},
    {SystemLanguage::Basque, "eu", "Basque"},
    {SystemLanguage::Belarusian, "be", "Belarusian"},
    {SystemLanguage::Bulgarian, "bg", "Bulgarian"},
    {SystemLanguage::Catalan, "ca", "Catalan"},
    {SystemLanguage::Chinese, "zh", "Chinese"},
    {SystemLanguage::Czech, "cs", "Czech"},
    {SystemLanguage::Danish, "da", "Danish"},
    {SystemLanguage::Dutch, "nl", "Dutch"},
    {SystemLanguage::English, "en", "English"},
    {SystemLanguage::Estonian, "et", "Estonian"},
    {SystemLanguage::Faroese, "fo", "Faroese"},
    {SystemLanguage::Finnish, "fi", "Finnish"},
    {SystemLanguage::French, "fr", "French"},
    {SystemLanguage::German, "de", "German"},
    {SystemLanguage::Greek, "el", "Greek"},
    {SystemLanguage::Hebrew, "he", "Hebrew"},
    {SystemLanguage::Hungarian, "hu", "Hungarian"},
    {SystemLanguage::Icelandic, "is", "Icelandic"},
    {SystemLanguage::Indonesian, "id", "Indonesian"},
    {SystemLanguage::Italian, "it", "Italian"},
    {SystemLanguage::Japanese, "ja", "Japanese"},
    {SystemLanguage::Korean, "ko", "Korean"},
    {SystemLanguage::Latvian, "lv", "Latvian"},
    {SystemLanguage::Lithuanian, "lt", "Lithuanian"},
    {SystemLanguage::Norwegian, "no", "Norwegian"},
    {SystemLanguage::Polish, "pl", "Polish"},
    {SystemLanguage::Portuguese, "pt", "Portuguese"},
    {SystemLanguage::Romanian, "ro", "Romanian"},
    {SystemLanguage::Russian, "ru", "Russian"},
    {SystemLanguage::SerboCroatian, "sh", "SerboCroatian"},
    {SystemLanguage::Slovak, "sk", "Slovak"},
    {SystemLanguage::Slovenian, "sl", "Slovenian"},
    {SystemLanguage::Spanish, "es", "Spanish"},
    {SystemLanguage::Swedish, "sv", "Swedish"},
    {SystemLanguage::Thai, "th", "Thai"},
    {SystemLanguage::Turkish, "tr", "Turkish"},
    {SystemLanguage::Ukrainian, "uk", "Ukrainian"},
    {SystemLanguage::Vietnamese, "vi", "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "zh", "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "zh", "ChineseTraditional"},
    {SystemLanguage::Hindi, "hi", "Hindi"},
    {SystemLanguage::Unknown, "", "Unknown"},
};

// Links longer than this are refused: no store or web link of the game comes near it.
constexpr std::size_t kMaxUrlLength = 2048;

// opener replaces the browser when set, opened lists the accepted links in order, and running
// holds the ids of child processes that have not been collected yet.
struct UrlState
{
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
    std::vector<pid_t> running;
};

UrlState& Urls()
{
    static UrlState state;
    return state;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns true once the process has started, which does not tell whether a page was shown.
bool SpawnBrowser(const std::string& url)
{
    char program[] = "xdg-open";
    // argv needs writable char pointers, hence the copy of the link and the program name held in
    // an array.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // The link travels as a single argument with no shell command line built, so characters such
    // as & or ; need no quoting. The call searches PATH for the program and returns the error
    // number itself rather than setting errno.
    const int result = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (result != 0) {
        Log::Warning("SystemInfo::OpenURL: could not start xdg-open (error " + std::to_string(result) + ")");
        return false;
    }
    Urls().running.push_back(pid);
    return true;
}

} // namespace

// Lower-cases the locale, drops codeset and modifier, then splits language from territory.
// "pt_BR.UTF-8" becomes "pt_br", then "pt" and "br", and the table gives Portuguese. A language
// without a row gives Unknown.
SystemLanguage SystemInfo::LanguageFromLocale(std::string_view locale)
{
    std::string name = Lower(locale);
    // "ru_RU.UTF-8@euro": language, territory, codeset, modifier
    const std::size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos) {
        name.resize(cut);
    }
    if (name.empty() || name == "c" || name == "posix") {
        return SystemLanguage::English;
    }
    std::string language = name.substr(0, name.find_first_of("_-"));
    // Without a separator the language is the whole name and the territory stays empty; the size
    // test keeps substr from starting past the end, which would throw.
    const std::string territory = name.size() > language.size() ? name.substr(language.size() + 1) : "";
    // Chinese is the one language decided by territory: "zh_TW" gives traditional, while "zh_CN"
    // and a plain "zh" give simplified.
    if (language == "zh") {
        return territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant"
                   ? SystemLanguage::ChineseTraditional
                   : SystemLanguage::ChineseSimplified;
    }
    // Norwegian Bokmål and Nynorsk; Serbian and Croatian share one entry
    if (language == "nb" || language == "nn") {
        return SystemLanguage::Norwegian;
    }
    if (language == "sr" || language == "hr" || language == "bs") {
        return SystemLanguage::SerboCroatian;
    }
    // "iw" and "in" are the older ISO codes for Hebrew and Indonesian, and the table holds only
    // "he" and "id".
    if (language == "iw") {
        return SystemLanguage::Hebrew;
    }
    if (language == "in") {
        return SystemLanguage::Indonesian;
    }
    for (const auto& entry : kLanguages) {
        if (!entry.code.empty() && entry.code == language && entry.language != SystemLanguage::ChineseSimplified &&
            entry.language != SystemLanguage::ChineseTraditional) {
            return entry.language;
        }
    }
    return SystemLanguage::Unknown;
}

void SystemInfo::DetectLanguage()
{
    // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable counts as unset
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable with a value decides, even when its language is Unknown; the later
        // ones are not tried then.
        if (value != nullptr && *value != '\0') {
            system_language = LanguageFromLocale(value);
            return;
        }
    }
    system_language = SystemLanguage::English;
}

// The code does not lead back to the same value in every case: all three Chinese entries give
// "zh".
std::string_view SystemInfo::LanguageCode(SystemLanguage language)
{
    for (const auto& entry : kLanguages) {
        if (entry.language == language) {
            return entry.code;
        }
    }
    return "";
}

std::string_view SystemInfo::LanguageName(SystemLanguage language)
{
    for (const auto& entry : kLanguages) {
        if (entry.language == language) {
            return entry.name;
        }
    }
    return "Unknown";
}

// Accepts a link by its length, its bytes and its scheme only; the host and the rest are not
// parsed.
bool SystemInfo::IsOpenableUrl(std::string_view url)
{
    if (url.empty() || url.size() > kMaxUrlLength) {
        return false;
    }
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        // no blanks or control characters; non-ASCII bytes are left to the browser
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
    }
    const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 10)));
    auto has_host = [&](std::size_t prefix) { return url.size() > prefix; };
    if (lower.starts_with("https://")) {
        return has_host(8);
    }
    if (lower.starts_with("http://")) {
        return has_host(7);
    }
    // store links of the game's data ("market://details?id=...")
    if (lower.starts_with("market://")) {
        return has_host(9);
    }
    return false;
}

bool SystemInfo::OpenURL(std::string_view url)
{
    if (!IsOpenableUrl(url)) {
        // shown without its control characters, so that a hostile link cannot forge log lines
        std::string shown(url.substr(0, 200));
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
        Log::Warning("SystemInfo::OpenURL: refused '" + shown +
                     "' (only http, https and market links of printable characters are opened)");
        return false;
    }
    const std::string link(url);
    auto& state = Urls();
    // Recorded before the launch, so OpenedUrls also lists links whose opener or browser failed,
    // but no refused ones.
    state.opened.push_back(link);
    if (state.opener) {
        return state.opener(link);
    }
    // Collects earlier browsers here as well, so the list does not depend on the frame hook alone
    // to shrink.
    ReapFinishedBrowsers();
    return SpawnBrowser(link);
}

void SystemInfo::SetUrlOpener(std::function<bool(const std::string&)> opener)
{
    Urls().opener = std::move(opener);
}

const std::vector<std::string>& SystemInfo::OpenedUrls()
{
    return Urls().opened;
}

void SystemInfo::ReapFinishedBrowsers()
{
    auto& running = Urls().running;
    // Asks about the recorded ids one by one, which leaves the exit status of other child
    // processes to whoever started them.
    std::erase_if(running, [](pid_t pid) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // With WNOHANG a process that still runs returns 0 and stays listed. Its own id means it
        // has ended and is now collected; a negative result means there is no such child to wait
        // for, so keeping the id would serve nothing.
        return done == pid || done < 0;
    });
}

std::string SystemInfo::DeviceModel()
{
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string model;
    // A file that is absent, unreadable or starts with an empty line leads to the fallback name.
    if (product && std::getline(product, model) && !model.empty()) {
        return model;
    }
    return "PC";
}

std::string SystemInfo::OperatingSystem()
{
    utsname name{};
    if (::uname(&name) == 0) {
        return std::string(name.sysname) + " " + name.release;
    }
    return "Linux";
}

int SystemInfo::ProcessorCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library returns 0 when it cannot tell the count, so callers get at least 1.
    return n == 0 ? 1 : static_cast<int>(n);
}

int SystemInfo::SystemMemorySize()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it cannot supply; the result 0 then stands for an unknown
    // size.
    if (pages <= 0 || page_size <= 0) {
        return 0;
    }
    // Mebibytes, multiplied in long long because the byte count can exceed a 32-bit long: 4194304
    // pages of 4096 bytes give 16384.
    return static_cast<int>((static_cast<long long>(pages) * page_size) / (1024 * 1024));
}

void SystemInfo::Reset()
{
    DetectLanguage();
    internet_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    auto& state = Urls();
    // The running list is left alone, since browsers already started still have to be collected
    // after a reset.
    state.opener = nullptr;
    state.opened.clear();
}

} // namespace engine
