// The hub's save slots: "Save_Data_Index" names the current slot, "Save_Data_" + slot holds its envelope (JSON,
// UTF-8, Base64), and "Save_Data_" + slot + "_Corrupted" (then "_Corrupted_1" ...) keeps the stored text of a slot
// that failed to load.

#include <stdexcept>

#include "core/core_flow_texts.hpp"
#include "core/game.hpp"
#include "core/save_data_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

// the envelope as it is read from a slot: a record with its player record present, or a failure
Game::ClassSaveData ParseEnvelope(const std::string& json, const std::string& source)
{
    const engine::Json parsed = SaveDataCodec::Parse(json, source);
    SaveDataCodec::RequireObject(parsed, source);
    const auto member = parsed.find("player_data");
    if (member == parsed.end() || !member->is_object()) {
        throw std::runtime_error(source + ": the envelope has no player record");
    }
    Game::ClassSaveData envelope;
    engine::JsonReader reader(source);
    if (!engine::FromJson(parsed, envelope, reader)) {
        throw std::runtime_error(reader.ErrorText());
    }
    // a record that is used must be whole: a missing key would give an empty player (no money, no character)
    if (!member->contains("saved") || envelope.player_data.saved) {
        SaveDataCodec::RequireKeys<PlayerData::Data>(*member, source, "player_data");
    }
    return envelope;
}

} // namespace

int Game::GetSaveDataIndex()
{
    return engine::Preferences::GetInt(CoreFlowTexts::kSaveDataIndexKey, 0);
}

void Game::SetSaveDataIndex(int index)
{
    engine::Preferences::SetInt(CoreFlowTexts::kSaveDataIndexKey, index);
}

std::string Game::GetSaveDataKey(int index)
{
    return std::string(CoreFlowTexts::kSaveDataKeyPrefix) + std::to_string(index);
}

std::string Game::GetCorruptedSaveDataKey(int index)
{
    return GetSaveDataKey(index) + std::string(CoreFlowTexts::kCorruptedSuffix);
}

bool Game::HasSaveData(int index)
{
    return engine::Preferences::HasKey(GetSaveDataKey(index));
}

std::string Game::GetSaveData(int index)
{
    return DecodeSaveData(engine::Preferences::GetString(GetSaveDataKey(index)));
}

void Game::SetSaveData(int index, const std::string& data)
{
    engine::Preferences::SetString(GetSaveDataKey(index), EncodeSaveData(data));
}

void Game::DelSaveData(int index)
{
    engine::Preferences::DeleteKey(GetSaveDataKey(index));
}

std::string Game::EncodeSaveData(const std::string& text)
{
    return SaveDataCodec::Encode(text);
}

std::string Game::DecodeSaveData(const std::string& text)
{
    return SaveDataCodec::Decode(text);
}

void Game::LoadData()
{
    const int index = GetSaveDataIndex();
    Player* player = Player::Instance.Get();
    if (player == nullptr) {
        // a world scene without a player controller has no record to load into
        save_info.Loaded();
        return;
    }
    PlayerData& record = player->player_data;
    // the scene's initial record, kept for the failure path
    const PlayerData::Data default_data = record.data;

    if (!HasSaveData(index)) {
        record.Default();
        record.Load();
        engine::Log::Info(std::string(CoreFlowTexts::kLogSlotRead) + std::to_string(index) + ": new player");
    } else {
        save_info.Reset();
        try {
            const std::string key = GetSaveDataKey(index);
            save_info = ParseEnvelope(GetSaveData(index), key);
            if (save_info.player_data.saved) {
                record.data = save_info.player_data;
            } else {
                record.Default();
            }
            record.Load();
            engine::Log::Info(std::string(CoreFlowTexts::kLogSlotRead) + std::to_string(index) +
                              (save_info.player_data.saved ? ": saved player" : ": new player"));
        } catch (const std::exception& failure) {
            LoadCorruptedSaveData(index, default_data, failure);
        }
    }
    save_info.Loaded();
}

void Game::LoadCorruptedSaveData(int index, const PlayerData::Data& default_data, const std::exception& failure)
{
    // whatever the slot holds is kept as it was, undecoded (a value that is not text, in decimal); the slot itself
    // is left for the next save to overwrite
    const std::string corrupted_key = SaveDataCodec::KeepCorrupted(
        GetCorruptedSaveDataKey(index), engine::Preferences::GetStoredText(GetSaveDataKey(index)));
    engine::Log::Warning(std::string(CoreFlowTexts::kLogSaveCorruptedBegin) + std::to_string(index) +
                         std::string(CoreFlowTexts::kLogSaveCorruptedMiddle) + corrupted_key + "\n" + failure.what());
    save_info = ClassSaveData();
    if (Player* player = Player::Instance.Get()) {
        player->player_data.data = default_data;
        player->player_data.Default();
        player->player_data.Load();
    }
}

void Game::SaveData()
{
    // a world scene that never finished loading (or lost its room) never overwrites its slot
    if ((Network::Activate && !Network::Connected()) || !save_info.IsLoaded()) {
        return;
    }
    Player* player = Player::Instance.Get();
    if (player == nullptr) {
        return;
    }
    player->player_data.Save();
    save_info.player_data = player->player_data.data;
    const int index = GetSaveDataIndex();
    SetSaveData(index, engine::WriteJson(save_info));
    engine::Log::Info(std::string(CoreFlowTexts::kLogSlotSaved) + std::to_string(index) +
                      std::string(CoreFlowTexts::kLogSavedPlayerAt) +
                      engine::ToString(player->player_data.data.last_position));
}

} // namespace TQ
