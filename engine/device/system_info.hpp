#pragma once
// Facts about the device and the services the game asks of it: the system language (from the locale), internet
// reachability (a setting; nothing here ever contacts a network) and opening a link in the browser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage
{
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

enum class NetworkReachability
{
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

class SystemInfo
{
public:
    // The language of the user's locale: LC_ALL, then LC_MESSAGES, then LANG ("ru_RU.UTF-8" is Russian);
    // "C", "POSIX" or nothing set read as English. Settable (tests, a command-line override).
    static SystemLanguage system_language;
    // Reads the locale variables again into system_language.
    static void DetectLanguage();
    // The language of a locale name such as "pt_BR.UTF-8", "uk", "zh_TW"; Unknown for names no language has.
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    // The two-letter code of a language ("en", "ru", "uk", "be", "pt"...); "" for Unknown.
    static std::string_view LanguageCode(SystemLanguage language);
    static std::string_view LanguageName(SystemLanguage language);

    // Whether the game may reach the internet. A setting, reachable through the local network unless changed;
    // the device is never probed.
    static NetworkReachability internet_reachability;

    // Opens a link in the user's browser: runs xdg-open with the URL as its one argument (no shell between).
    // Only http and https links (and market: store links) of printable characters are opened; anything else is
    // refused with a warning. Returns whether the link was handed on.
    static bool OpenURL(std::string_view url);
    // The check OpenURL makes.
    static bool IsOpenableUrl(std::string_view url);
    // Replaces the browser (tests, the headless runner): the URL goes to the opener instead of xdg-open.
    // An empty opener restores xdg-open.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    // Every URL handed on since start-up (or Reset), in order.
    static const std::vector<std::string>& OpenedUrls();
    // Collects browser processes that have finished (the device hook calls it every frame).
    static void ReapFinishedBrowsers();

    // device facts
    static std::string DeviceModel();
    static std::string OperatingSystem();
    static int ProcessorCount();
    // megabytes of memory, 0 when unknown
    static int SystemMemorySize();

    // Language from the locale, reachable, xdg-open, no recorded links.
    static void Reset();
};

} // namespace engine
