/*
 * Keeps the player's amount as encoded text and changes it by decoding, computing and encoding
 * again. Add and Check start from Get, which parses data, while Draw reads only money. Set writes
 * both, so a change has to pass through it to keep balance and display in step.
 */
#include "missions_economy/class_money.hpp"

#include <charconv>
#include <limits>
#include <optional>

#include "core/audio.hpp"
#include "core/sounds.hpp"
#include "engine/data/base64.hpp"
#include "engine/data/utf8.hpp"
#include "missions_economy/economy_warnings.hpp"

namespace TQ {

namespace {

std::string_view TrimSpaces(std::string_view text) { return engine::TrimAsciiSpace(text); }

// a purchase or a payout: a random clip of the first set of the interface sounds
void PlayMoneySound()
{
    const std::vector<ClassAudioClipArray>& sets = Sounds::Instance()->interface_sounds;
    if (!sets.empty()) {
        Audio::PlayRandom(sets.front().clips, 0.0f);
    }
}

} // namespace

int ClassMoney::money = 0;
std::string ClassMoney::data;

int ClassMoney::Get()
{
    return ParseData(data);
}

int ClassMoney::ParseData(std::string_view text)
{
    if (TrimSpaces(text).empty()) {
        return 0;
    }
    const std::optional<std::string> bytes = engine::Base64Decode(text);
    if (!bytes.has_value() || !engine::IsValidUtf8(*bytes)) {
        return 0;
    }
    std::string_view digits = TrimSpaces(*bytes);
    // from_chars takes a minus but no plus, so one plus is stripped by hand; a second sign is
    // refused, or "+-5" would read as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            return 0;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The parse must use up the whole text: "12a" gives 0, not 12, and so does a number too large
    // for int.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

std::string ClassMoney::EncodeData(int value)
{
    return engine::Base64Encode(std::to_string(value));
}

void ClassMoney::Set(int value)
{
    money = value;
    data = EncodeData(value);
}

void ClassMoney::SetData(std::string_view text)
{
    // Unreadable text is parsed to 0 first, so it is replaced by an encoded 0 and never stored as
    // it came.
    Set(ParseData(text));
}

void ClassMoney::Add(int value, bool sound)
{
    // a sum beyond the 32-bit range stops at its end rather than wrapping into the other sign
    const long long sum = static_cast<long long>(Get()) + value;
    // A balance of 2147483000 plus 1000 makes 2147484000, which is stored as 2147483647.
    const long long low = std::numeric_limits<int>::min();
    const long long high = std::numeric_limits<int>::max();
    Set(static_cast<int>(sum < low ? low : (sum > high ? high : sum)));
    if (sound) {
        PlayMoneySound();
    }
}

bool ClassMoney::Check(int value)
{
    if (Get() >= value) {
        return true;
    }
    EconomyWarnings::Show(EconomyWarnings::kNotEnoughMoney);
    return false;
}

std::string ClassMoney::Draw()
{
    const std::string text = std::to_string(money);
    if (money < 0) {
        return "<color=red>" + text + "</color>";
    }
    return text;
}

} // namespace TQ
