/*
 * Translates between KeyCode values and their names by linear search over two tables that are
 * built once, on first use. KeyCodeName reads only the full-name table, so a listed key has one
 * spelling on output. KeyCodeFromName is more lenient: it tries the full names, then the short
 * names, then a single character taken as its own code. The tables hold views rather than strings,
 * so the text behind them has static storage and a name returned by KeyCodeName stays valid until
 * the program exits.
 */
#include "engine/input/key_code.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct NamedKey
{
    KeyCode key;
    // Not owned: whoever fills a row must keep the text alive as long as the table itself.
    std::string_view name;
};

// Keys without a regular numbering are listed by hand; digits, letters, function keys and mouse
// buttons are appended by loops that count up from the first key of the run.
const std::vector<NamedKey>& Names()
{
    static const std::vector<NamedKey> names = [] {
        std::vector<NamedKey> n = {
            {KeyCode::None, "None"},
            {KeyCode::Backspace, "Backspace"},
            {KeyCode::Tab, "Tab"},
            {KeyCode::Clear, "Clear"},
            {KeyCode::Return, "Return"},
            {KeyCode::Pause, "Pause"},
            {KeyCode::Escape, "Escape"},
            {KeyCode::Space, "Space"},
            {KeyCode::Exclaim, "Exclaim"},
            {KeyCode::DoubleQuote, "DoubleQuote"},
            {KeyCode::Hash, "Hash"},
            {KeyCode::Dollar, "Dollar"},
            {KeyCode::Ampersand, "Ampersand"},
            {KeyCode::Quote, "Quote"},
            {KeyCode::LeftParen, "LeftParen"},
            {KeyCode::RightParen, "RightParen"},
            {KeyCode::Asterisk, "Asterisk"},
            {KeyCode::Plus, "Plus"},
            {KeyCode::Comma, "Comma"},
            {KeyCode::Minus, "Minus"},
            {KeyCode::Period, "Period"},
            {KeyCode::Slash, "Slash"},
            {KeyCode::Colon, "Colon"},
            {KeyCode::Semicolon, "Semicolon"},
            {KeyCode::Less, "Less"},
            {KeyCode::Equals, "Equals"},
            {KeyCode::Greater, "Greater"},
            {KeyCode::Question, "Question"},
            {KeyCode::At, "At"},
            {KeyCode::LeftBracket, "LeftBracket"},
            {KeyCode::Backslash, "Backslash"},
            {KeyCode::RightBracket, "RightBracket"},
            {KeyCode::Caret, "Caret"},
            {KeyCode::Underscore, "Underscore"},
            {KeyCode::BackQuote, "BackQuote"},
            {KeyCode::Delete, "Delete"},
            {KeyCode::KeypadPeriod, "KeypadPeriod"},
            {KeyCode::KeypadDivide, "KeypadDivide"},
            {KeyCode::KeypadMultiply, "KeypadMultiply"},
            {KeyCode::KeypadMinus, "KeypadMinus"},
            {KeyCode::KeypadPlus, "KeypadPlus"},
            {KeyCode::KeypadEnter, "KeypadEnter"},
            {KeyCode::KeypadEquals, "KeypadEquals"},
            {KeyCode::UpArrow, "UpArrow"},
            {KeyCode::DownArrow, "DownArrow"},
            {KeyCode::RightArrow, "RightArrow"},
            {KeyCode::LeftArrow, "LeftArrow"},
            {KeyCode::Insert, "Insert"},
            {KeyCode::Home, "Home"},
            {KeyCode::End, "End"},
            {KeyCode::PageUp, "PageUp"},
            {KeyCode::PageDown, "PageDown"},
            {KeyCode::Numlock, "Numlock"},
            {KeyCode::CapsLock, "CapsLock"},
            {KeyCode::ScrollLock, "ScrollLock"},
            {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftShift, "LeftShift"},
            {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftControl, "LeftControl"},
            {KeyCode::RightAlt, "RightAlt"},
            {KeyCode::LeftAlt, "LeftAlt"},
            {KeyCode::LeftCommand, "LeftCommand"},
            {KeyCode::RightCommand, "RightCommand"},
            {KeyCode::Print, "Print"},
            {KeyCode::Menu, "Menu"},
        };
        // Static because the rows keep only views: with ordinary locals the names would dangle
        // once the lambda returns. These arrays are finished before the table is, so they are also
        // destroyed after it.
        static const std::array<std::string, 10> alpha = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                          "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        static const std::array<std::string, 10> keypad = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                                           "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
        for (int i = 0; i < 10; ++i) {
            // Relies on the ten digits having consecutive enum values in ascending order, here and
            // in the keypad run: i = 3 pairs Alpha0 + 3 with "Alpha3".
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), alpha[i]});
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), keypad[i]});
        }
        // The array is complete before the loop below takes views of it. Moving a short string
        // after taking its view could leave the view pointing at the old place.
        static const std::array<std::string, 26> letters = [] {
            std::array<std::string, 26> l;
            for (int i = 0; i < 26; ++i) {
                // i = 2 gives 'A' + 2, the one-letter string "C".
                l[i] = std::string(1, static_cast<char>('A' + i));
            }
            return l;
        }();
        for (int i = 0; i < 26; ++i) {
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]});
        }
        static const std::array<std::string, 12> function = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                             "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i) {
            // The names start at 1 but the index at 0, so i = 11 pairs F1 + 11 with "F12".
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), function[i]});
        }
        static const std::array<std::string, 7> mouse = {"Mouse0", "Mouse1", "Mouse2", "Mouse3",
                                                         "Mouse4", "Mouse5", "Mouse6"};
        for (int i = 0; i < 7; ++i) {
            // Button names count from 0, so index and name agree: i = 2 is "Mouse2". The loop
            // bound must match the array size.
            n.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + i), mouse[i]});
        }
        return n;
    }();
    return names;
}

// The short names of key tables ("left shift", "mouse 0", "a", "[1]").
const std::vector<std::pair<std::string_view, KeyCode>>& ShortNames()
{
    // Several spellings may lead to one key ("enter" and "return" both give Return), so this table
    // serves only the way from name to key. The views refer to string literals and need no extra
    // storage.
    static const std::vector<std::pair<std::string_view, KeyCode>> names = {
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"space", KeyCode::Space},
        {"enter", KeyCode::Return},
        {"return", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"esc", KeyCode::Escape},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete},
        {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift},
        {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl},
        {"left alt", KeyCode::LeftAlt},
        {"right alt", KeyCode::RightAlt},
        {"left cmd", KeyCode::LeftCommand},
        {"right cmd", KeyCode::RightCommand},
        {"mouse 0", KeyCode::Mouse0},
        {"mouse 1", KeyCode::Mouse1},
        {"mouse 2", KeyCode::Mouse2},
        {"mouse 3", KeyCode::Mouse3},
        {"mouse 4", KeyCode::Mouse4},
        {"mouse 5", KeyCode::Mouse5},
        {"mouse 6", KeyCode::Mouse6},
        {"page up", KeyCode::PageUp},
        {"page down", KeyCode::PageDown},
        {"home", KeyCode::Home},
        {"end", KeyCode::End},
        {"insert", KeyCode::Insert},
        {"[0]", KeyCode::Keypad0},
        {"[1]", KeyCode::Keypad1},
        {"[2]", KeyCode::Keypad2},
        {"[3]", KeyCode::Keypad3},
        {"[4]", KeyCode::Keypad4},
        {"[5]", KeyCode::Keypad5},
        {"[6]", KeyCode::Keypad6},
        {"[7]", KeyCode::Keypad7},
        {"[8]", KeyCode::Keypad8},
        {"[9]", KeyCode::Keypad9},
        {"[+]", KeyCode::KeypadPlus},
        {"[-]", KeyCode::KeypadMinus},
        {"[*]", KeyCode::KeypadMultiply},
        {"[/]", KeyCode::KeypadDivide},
        {"[.]", KeyCode::KeypadPeriod},
    };
    return names;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has; a
    // shorter b would be read past its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are required: std::tolower is undefined for a negative char, which a
               // UTF-8 byte can be where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// Gives the full name, never a short one, so the result can be read back with KeyCodeFromName.
std::string_view KeyCodeName(KeyCode key)
{
    for (const auto& n : Names()) {
        if (n.key == key) {
            return n.name;
        }
    }
    // A key missing from the table reads the same as KeyCode::None; callers cannot tell the two
    // apart by the name.
    return "None";
}

// Ignores case in both tables. "None" is a known name and yields KeyCode::None, whereas an unknown
// or empty name yields nullopt, so test the optional and not the key.
std::optional<KeyCode> KeyCodeFromName(std::string_view name)
{
    for (const auto& n : Names()) {
        if (EqualsIgnoreCase(n.name, name)) {
            return n.key;
        }
    }
    for (const auto& [short_name, key] : ShortNames()) {
        if (EqualsIgnoreCase(short_name, name)) {
            return key;
        }
    }
    // single digits and punctuation by their character
    if (name.size() == 1) {
        // Lowercased so that a letter lands in the range 97 to 122 and not in 65 to 90, which the
        // test below leaves out.
        const unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])));
        // Uses the character code directly as the enum value, so KeyCode must keep these keys at
        // their character codes. "5" is in neither table, has code 53, falls in 32 to 64 and
        // becomes KeyCode 53. "{" is 123, beyond the second range, and finds no key.
        if ((c >= 32 && c <= 64) || (c >= 91 && c <= 122)) {
            return static_cast<KeyCode>(c);
        }
    }
    return std::nullopt;
}

} // namespace engine
