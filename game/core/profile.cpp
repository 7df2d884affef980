#include "core/profile.hpp"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>

#include "core/core_flow_texts.hpp"
#include "core/save_data_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"

namespace TQ {

namespace {

bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// stored data is not trusted: minutes outside 0..59 and negative hours are mended
void Mend(Profile::Data& data)
{
    data.hours = std::max(data.hours, 0);
    data.minutes = std::clamp(data.minutes, 0, 59);
}

} // namespace

void Profile::Awake()
{
    Instance = this;
    LoadData();
}

void Profile::Update()
{
    UpdateTime();
}

void Profile::OnDestroy()
{
    SaveData();
}

void Profile::LoadData()
{
    // what the key holds whatever its type: a number where the text belongs is kept aside as well
    const std::string stored = engine::Preferences::GetStoredText(CoreFlowTexts::kProfileKey);
    if (IsBlank(stored)) {
        return;
    }
    try {
        Data read = data;
        const std::string json = SaveDataCodec::Decode(engine::Preferences::GetString(CoreFlowTexts::kProfileKey));
        if (!SaveDataCodec::Read(json, read, CoreFlowTexts::kProfileKey)) {
            read = Data{};
        }
        Mend(read);
        data = read;
    } catch (const std::exception& failure) {
        const std::string kept = SaveDataCodec::KeepCorrupted(CoreFlowTexts::kProfileCorruptedKey, stored);
        engine::Log::Warning(std::string(CoreFlowTexts::kLogProfileCorrupted) + kept + "\n" + failure.what());
    }
}

void Profile::SaveData() const
{
    engine::Preferences::SetString(CoreFlowTexts::kProfileKey, SaveDataCodec::Encode(engine::WriteJson(data)));
}

void Profile::UpdateTime()
{
    time += engine::Time::delta_time;
    if (time <= 60.0f) {
        return;
    }
    // the seconds beyond the minute are dropped, as the play time counts whole minutes only
    time = 0.0f;
    ++data.minutes;
    if (data.minutes >= 60) {
        if (data.hours < std::numeric_limits<int>::max()) {
            data.minutes = 0;
            ++data.hours;
        } else {
            // a stored hour count at the end of its range stops there rather than wrapping below zero
            data.minutes = 59;
        }
    }
    SaveData();
}

} // namespace TQ
