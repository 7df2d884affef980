#pragma once
// ClassMoney: the one store of the player's money in a running game (static; lives for the whole run, not cleared
// between scenes). The authoritative amount is the persisted text `data`: Base64 (standard alphabet, "=" padding, no
// line breaks) of the UTF-8 decimal text of the amount; `money` is the display copy written by every Set. The player
// record copies `data` when it saves and hands its text to SetData when it loads.

#include <string>
#include <string_view>

namespace TQ {

class ClassMoney
{
public:
    // display copy of the amount (HUD, scoreboard); never read back by the money operations
    static int money;
    // the persisted form, and the authoritative amount
    static std::string data;

    // the amount: ParseData(data)
    static int Get();
    // a persisted text read back; blank, non-Base64, non-UTF-8 or non-integer text gives 0; never fails
    static int ParseData(std::string_view text);
    // the persisted text of an amount
    static std::string EncodeData(int value);
    static void Set(int value);
    // adopts a persisted text and rewrites it in normal form
    static void SetData(std::string_view text);
    // adds a signed amount (a purchase passes the negated price); with sound, interface sound set 0 plays
    static void Add(int value, bool sound);
    // the amount covers the value; otherwise warning line 0 of "warnings" on warning strip 1 and false
    static bool Check(int value);
    // the decimal text of money, in red colour tags when negative
    static std::string Draw();
};

} // namespace TQ
