/*
 * Checks how the hub writes the player's record to numbered slots in the preferences and reads it
 * back. A world is a player with the scene's initial record plus a hub; LoadData fills the player
 * from the slot or falls back to that record, and SaveData writes only after a load. Text that
 * cannot be read is copied to a separate key before anything overwrites it. A second scene is
 * simulated in two ways: SetUp also clears the store, while Loop::Reset leaves it alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/game.hpp"
#include "core/save_data_codec.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/data/base64.hpp"
#include "engine/data/preferences.hpp"
#include "missions_economy/class_money.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::Preferences;
using TQ::Game;
using TQ::Player;

// Holds the world of the current scene. Tests that simulate another scene must call MakeWorld
// again, because the pointers below belong to the scene that was made last.
class SaveSlotsTest : public kvtest::CoreFlowTest
{
protected:
    // a world scene's hub and player controller with the scene's initial record
    void MakeWorld()
    {
        player_ = engine::Object::Create("Player")->AddComponent<Player>();
        auto& initial = player_->player_data.data;
        // Two characters mark the initial record: a test that finds two again knows that the
        // scene's defaults were used and not the slot.
        initial.characters = {{3, 100}, {5, 80}};
        initial.vehicles = {{2, 60, {}}};
        hub_ = engine::Object::Create("Hub")->AddComponent<Game>();
        hub_->unit.color_hairs = {engine::Color(0.2f, 0.1f, 0.0f)};
    }
    // the envelope's text as the store holds it
    static std::string Stored(int slot) { return Preferences::GetString(Game::GetSaveDataKey(slot)); }

    Player* player_ = nullptr;
    Game* hub_ = nullptr;
};

TEST_F(SaveSlotsTest, The_slot_keys_are_spelt_as_the_game_stores_them)
{
    // The keys are written out in full because existing saves are found by them; changing the
    // spelling would lose those saves.
    EXPECT_EQ(Game::GetSaveDataKey(0), "Save_Data_0");
    EXPECT_EQ(Game::GetCorruptedSaveDataKey(10), "Save_Data_10_Corrupted");
    EXPECT_EQ(Game::GetSaveDataIndex(), 0);
    Game::SetSaveDataIndex(10);
    // The chosen slot is itself stored, so it lasts beyond the running scene.
    EXPECT_EQ(Preferences::GetInt("Save_Data_Index", -1), 10);
    Game::SetSaveData(0, "{}");
    EXPECT_TRUE(Game::HasSaveData(0));
    EXPECT_EQ(Game::GetSaveData(0), "{}");
    Game::DelSaveData(0);
    EXPECT_FALSE(Game::HasSaveData(0));
}

TEST_F(SaveSlotsTest, A_saved_record_reads_back_in_the_next_world_scene)
{
    MakeWorld();
    hub_->LoadData();
    auto& data = player_->player_data.data;
    // With an empty slot the load gives a new player 500, so the purchase below must leave 500 -
    // 120 = 380.
    EXPECT_EQ(TQ::ClassMoney::Get(), 500);
    TQ::ClassMoney::Add(-120, false);
    data.spawn_index = 4;
    data.current_vehicle = 0;
    data.body.clothes = {3, 0, 5, 0, 9};
    data.inventory->push_back(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Food, 2));
    data.start_hints = {{"Hint_Horse", 12.5f, true}};
    hub_->SaveData();

    const std::string json = Game::GetSaveData(0);
    // Only the beginning and the end of the text are compared, which fixes the order of the outer
    // keys and shows that saving sets both flags.
    EXPECT_EQ(json.rfind(R"({"player_data":{"saved":true)", 0), 0u) << json;
    EXPECT_TRUE(json.ends_with(R"(,"loaded":true})")) << json;

    SetUp();
    // the store survives the scene; the fixture's SetUp cleared it, so write the slot again
    Game::SetSaveData(0, json);
    // The money is held outside the player object, so it is wiped here; the 380 read below can
    // then come only from the slot.
    TQ::ClassMoney::Set(0);
    MakeWorld();
    hub_->LoadData();
    const auto& read = player_->player_data.data;
    EXPECT_TRUE(read.saved);
    EXPECT_EQ(TQ::ClassMoney::Get(), 380);
    EXPECT_EQ(read.spawn_index, 4);
    EXPECT_EQ(read.body.clothes, (std::vector<int>{3, 0, 5, 0, 9}));
    ASSERT_EQ(read.inventory->size(), 1u);
    // Items are held by pointer, so they are compared by content.
    EXPECT_TRUE((*read.inventory)[0]->SameAs({TQ::LibraryCollection::Food, 2}));
    ASSERT_EQ(read.start_hints.size(), 1u);
    EXPECT_EQ(read.start_hints[0].time, 12.5f);
    // Writing the loaded envelope again must give the same text, which catches any field that is
    // lost or altered on the way in.
    EXPECT_EQ(engine::WriteJson(hub_->save_info), json);
}

TEST_F(SaveSlotsTest, A_slot_that_does_not_decode_is_kept_aside_and_play_goes_on_with_a_new_player)
{
    const std::string not_base64 = "%%% not a slot %%%";
    // Each row gets one stage further than the one before: Base64, UTF-8, JSON, the shape of the
    // envelope, the player record in it, and the type of a single value. All must end in the same
    // fallback.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not Base64", not_base64},
        {"not UTF-8", engine::Base64Encode("\xff\xfe{}")},
        {"not JSON", engine::Base64Encode("{\"player_data\": ")},
        {"not a record", engine::Base64Encode("[1, 2]")},
        {"no player record", engine::Base64Encode(R"({"loaded": true})")},
        {"a value of the wrong type", engine::Base64Encode(R"({"player_data": {"spawn_index": "north"}})")},
    };
    for (const auto& [name, stored] : cases) {
        // Clears the store, so that a copy kept in one case cannot pass for the copy of the next.
        SetUp();
        Preferences::SetString("Save_Data_0", stored);
        MakeWorld();
        engine::LogCapture log;
        hub_->LoadData();

        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            "Game.LoadData: save 0 is corrupted, the default data is loaded, the original is kept "
                            "in Save_Data_0_Corrupted\n"),
                  1)
            << name;
        // The copy holds the stored text as it was, not a decoded or repaired form of it.
        EXPECT_EQ(Preferences::GetString("Save_Data_0_Corrupted"), stored) << name;
        EXPECT_EQ(Stored(0), stored) << name << ": the slot stays until the next save";
        EXPECT_EQ(TQ::ClassMoney::Get(), 500) << name;
        EXPECT_EQ(player_->player_data.data.characters.size(), 2u) << name << ": the scene's initial record";
        EXPECT_TRUE(hub_->save_info.IsLoaded()) << name;

        // The fallback counts as loaded, so this save is allowed and replaces the broken slot with
        // a readable one, while the copy must stay.
        hub_->SaveData();
        EXPECT_NO_THROW(Game::GetSaveData(0)) << name;
        EXPECT_NE(Stored(0), stored) << name;
        EXPECT_EQ(Preferences::GetString("Save_Data_0_Corrupted"), stored) << name;
    }
}

TEST_F(SaveSlotsTest, A_later_failed_read_keeps_the_first_corrupted_copy)
{
    // the player's own save breaks; play goes on from the defaults, which are saved over the slot
    const std::string original = engine::Base64Encode(R"({"player_data": {"saved": true, "spawn_index": "north"}})");
    Preferences::SetString("Save_Data_0", original);
    MakeWorld();
    hub_->LoadData();
    hub_->SaveData();
    ASSERT_EQ(Preferences::GetString("Save_Data_0_Corrupted"), original);

    // a later failure (here: a slot holding a value that is not text) must not replace the player's save
    const std::vector<std::pair<std::string, void (*)()>> later = {
        {"broken text", [] { Preferences::SetString("Save_Data_0", "%%%"); }},
        {"not text", [] { Preferences::SetInt("Save_Data_0", 7); }},
    };
    for (const auto& [name, corrupt] : later) {
        corrupt();
        // Drops the old scene but keeps the preferences, so the copy made earlier is still there
        // to be overwritten if the load were to do so.
        engine::Loop::Reset();
        MakeWorld();
        engine::LogCapture log;
        hub_->LoadData();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Game.LoadData: save 0 is corrupted"), 1) << name;
        // The first key must still hold the player's save; the later texts go to numbered keys.
        EXPECT_EQ(Preferences::GetString("Save_Data_0_Corrupted"), original) << name;
        EXPECT_EQ(TQ::ClassMoney::Get(), 500) << name;
    }
}

// a saved record with something in every list, as the game writes it
std::string WholeRecordJson()
{
    // Every list gets at least one element because the missing-key cases erase keys inside
    // elements, such as boosts[0].value, and need something there to erase.
    Game::ClassSaveData envelope;
    auto& record = envelope.player_data;
    record.saved = true;
    // The record holds money in encoded form. 900 differs from the 500 of a new player, so the
    // amount tells which of the two was loaded.
    record.money = TQ::ClassMoney::EncodeData(900);
    record.stats.boosts = {{true, 0, 1, 30, 10}};
    record.weapon.weapon = {1};
    record.weapon.weapon_ammo = {6};
    record.characters = {{3, 100}};
    record.vehicles = {{2, 60,
                        std::make_shared<TQ::ClassInventory::Items>(
                            TQ::ClassInventory::Items{TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Food, 2)})}};
    record.inventory->push_back(TQ::ClassInventory::MakeItem(TQ::LibraryCollection::Food, 4));
    record.start_hints = {{"Hint_Horse", 1.5f, false}};
    envelope.loaded = true;
    return engine::WriteJson(envelope);
}

TEST_F(SaveSlotsTest, A_saved_record_lacking_a_key_the_game_reads_is_kept_aside_and_play_goes_on_with_a_new_player)
{
    struct Case
    {
        const char* missing;
        std::function<void(engine::Json&)> erase;
    };
    // missing is the path of the key below player_data, with list positions in brackets, just as
    // the warning has to print it.
    const std::vector<Case> cases = {
        // everything but saved: the first key missing is named
        {"money",
         [](engine::Json& j) {
             // saved stays true, because a record that was never saved is not checked for its
             // keys.
             j["player_data"] = engine::Json{{"saved", true}};
         }},
        {"saved", [](engine::Json& j) { j["player_data"].erase("saved"); }},
        {"money", [](engine::Json& j) { j["player_data"].erase("money"); }},
        {"characters", [](engine::Json& j) { j["player_data"].erase("characters"); }},
        {"stats.health", [](engine::Json& j) { j["player_data"]["stats"].erase("health"); }},
        {"stats.boosts[0].value", [](engine::Json& j) { j["player_data"]["stats"]["boosts"][0].erase("value"); }},
        {"last_position.y", [](engine::Json& j) { j["player_data"]["last_position"].erase("y"); }},
        {"vehicles[0].inventory[0].index",
         [](engine::Json& j) { j["player_data"]["vehicles"][0]["inventory"][0].erase("index"); }},
        {"inventory[0].collection", [](engine::Json& j) { j["player_data"]["inventory"][0].erase("collection"); }},
        {"objects.items", [](engine::Json& j) { j["player_data"]["objects"].erase("items"); }},
    };
    {
        // the whole record itself loads
        Game::SetSaveData(0, WholeRecordJson());
        // Without this check a fault in the whole record itself would make every case below pass
        // for the wrong reason.
        MakeWorld();
        engine::LogCapture log;
        hub_->LoadData();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_EQ(TQ::ClassMoney::Get(), 900);
    }
    for (const Case& c : cases) {
        SetUp();
        // Each case erases from a freshly built record, so exactly one thing is missing at a time.
        engine::Json json = engine::Json::parse(WholeRecordJson());
        c.erase(json);
        // Encoded here and not through SetSaveData, so that the exact stored text is at hand to
        // compare with the copy.
        const std::string stored = engine::Base64Encode(json.dump());
        Preferences::SetString("Save_Data_0", stored);
        MakeWorld();
        engine::LogCapture log;
        hub_->LoadData();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Game.LoadData: save 0 is corrupted"), 1) << c.missing;
        // The quotes around the path make the match exact, so a longer path that merely contains
        // this one does not count.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, std::string("\"player_data.") + c.missing + "\""), 1)
            << c.missing << ": the warning names the missing key";
        EXPECT_EQ(Preferences::GetString("Save_Data_0_Corrupted"), stored) << c.missing;
        EXPECT_EQ(TQ::ClassMoney::Get(), 500) << c.missing;
        EXPECT_EQ(player_->player_data.data.characters.size(), 2u) << c.missing << ": the scene's initial record";
    }
}

TEST_F(SaveSlotsTest, Every_broken_text_is_kept_in_numbered_copies_of_which_the_last_five_stay)
{
    // seven different broken texts, one a number where the text belongs, and one read twice
    const std::vector<std::pair<std::string, std::function<void()>>> breaks = {
        {"%0%", [] { Preferences::SetString("Save_Data_0", "%0%"); }},
        {"7", [] { Preferences::SetInt("Save_Data_0", 7); }},
        {"%2%", [] { Preferences::SetString("Save_Data_0", "%2%"); }},
        {"%2%", [] { Preferences::SetString("Save_Data_0", "%2%"); }},
        {"%3%", [] { Preferences::SetString("Save_Data_0", "%3%"); }},
        {"%4%", [] { Preferences::SetString("Save_Data_0", "%4%"); }},
        {"%5%", [] { Preferences::SetString("Save_Data_0", "%5%"); }},
        {"%6%", [] { Preferences::SetString("Save_Data_0", "%6%"); }},
    };
    // The first five different texts fill the five keys in order. The repeated %2% matches the
    // newest copy and is not stored again, so its key appears twice. Once all five are full, each
    // new text pushes out the oldest, the rest move down one place and the new one goes to _4: %5%
    // drives out %0%, and %6% drives out 7.
    const char* kept_in[] = {"Save_Data_0_Corrupted",   "Save_Data_0_Corrupted_1", "Save_Data_0_Corrupted_2",
                             "Save_Data_0_Corrupted_2", "Save_Data_0_Corrupted_3", "Save_Data_0_Corrupted_4",
                             "Save_Data_0_Corrupted_4", "Save_Data_0_Corrupted_4"};
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        breaks[i].second();
        engine::Loop::Reset();
        MakeWorld();
        engine::LogCapture log;
        hub_->LoadData();
        // Count looks for a part of the message, so the line end is needed: without it the plain
        // key would also match its numbered variants.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, std::string("the original is kept in ") + kept_in[i] + "\n"), 1)
            << breaks[i].first;
        // For the stored number the copy has to read back as the text 7.
        EXPECT_EQ(Preferences::GetStoredText(kept_in[i]), breaks[i].first);
    }
    // the keys spelt out, as a reader of the store finds them
    const std::pair<const char*, const char*> copies[] = {{"Save_Data_0_Corrupted", "%2%"},
                                                          {"Save_Data_0_Corrupted_1", "%3%"},
                                                          {"Save_Data_0_Corrupted_2", "%4%"},
                                                          {"Save_Data_0_Corrupted_3", "%5%"},
                                                          {"Save_Data_0_Corrupted_4", "%6%"}};
    for (const auto& [key, text] : copies) {
        EXPECT_EQ(Preferences::GetString(key), text) << key;
    }
    EXPECT_FALSE(Preferences::HasKey("Save_Data_0_Corrupted_5"));
}

TEST_F(SaveSlotsTest, An_envelope_whose_record_was_never_saved_loads_as_a_new_player_without_a_warning)
{
    // Most keys are absent, yet there must be no warning: saved is false, so the record is set
    // aside before its keys are checked. The money and spawn_index given here must not reach the
    // player.
    Game::SetSaveData(0, R"({"player_data": {"saved": false, "money": "OTk5OQ==", "spawn_index": 6}, "loaded": true})");
    MakeWorld();
    engine::LogCapture log;
    hub_->LoadData();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_FALSE(Preferences::HasKey("Save_Data_0_Corrupted"));
    EXPECT_EQ(TQ::ClassMoney::Get(), 500);
    EXPECT_EQ(player_->player_data.data.spawn_index, 0);
}

TEST_F(SaveSlotsTest, Online_and_single_player_slots_never_overwrite_each_other)
{
    MakeWorld();
    hub_->LoadData();
    TQ::ClassMoney::Set(111);
    hub_->SaveData();

    // Only the slot index changes; the loaded record is the same, so each save goes to the slot
    // selected at that moment.
    Game::SetSaveDataIndex(10);
    TQ::ClassMoney::Set(222);
    hub_->SaveData();

    TQ::PlayerData::Data slot0;
    TQ::PlayerData::Data slot10;
    // The slots are read with the codec directly, since loading them through the hub would
    // overwrite the player's current data.
    TQ::SaveDataCodec::Read(TQ::SaveDataCodec::Parse(Game::GetSaveData(0), "0")["player_data"].dump(), slot0, "0");
    TQ::SaveDataCodec::Read(TQ::SaveDataCodec::Parse(Game::GetSaveData(10), "10")["player_data"].dump(), slot10, "10");
    EXPECT_EQ(TQ::ClassMoney::ParseData(slot0.money), 111);
    EXPECT_EQ(TQ::ClassMoney::ParseData(slot10.money), 222);
}

TEST_F(SaveSlotsTest, Nothing_is_saved_before_the_slot_was_loaded_or_while_online_without_a_connection)
{
    MakeWorld();
    // Saving before a load would put the scene's defaults over a save that has not been read yet,
    // so it has to do nothing.
    hub_->SaveData();
    EXPECT_FALSE(Game::HasSaveData(0)) << "before the slot was loaded";

    hub_->LoadData();
    // This flag is static and not part of the scene, so it must be false again when the test ends.
    TQ::Network::Activate = true;
    hub_->SaveData();
    EXPECT_FALSE(Game::HasSaveData(0)) << "online, disconnected";

    // The same call now succeeds, which shows that the connection was the only thing holding it
    // back.
    TQ::Network::Activate = false;
    hub_->SaveData();
    EXPECT_TRUE(Game::HasSaveData(0));
}

TEST_F(SaveSlotsTest, A_new_game_starts_from_the_defaults_once_slot_0_is_deleted)
{
    MakeWorld();
    hub_->LoadData();
    TQ::ClassMoney::Set(7);
    hub_->SaveData();
    Game::DelSaveData(0);

    // The money of 7 was saved before the slot was deleted, so finding it again in the new scene
    // would mean that something besides the slot carried it over.
    engine::Loop::Reset();
    MakeWorld();
    hub_->LoadData();
    EXPECT_EQ(TQ::ClassMoney::Get(), 500);
    EXPECT_FALSE(player_->player_data.data.saved);
}

} // namespace

namespace {

TEST_F(SaveSlotsTest, The_record_is_saved_when_the_application_goes_to_the_background_or_quits)
{
    struct Case
    {
        const char* name;
        // Takes only lambdas without captures, which is enough because the events act on the
        // application and not on the test.
        void (*event)();
    };
    const std::vector<Case> cases = {
        {"paused", [] { engine::Application::SetPaused(true); }},
        {"quitting", [] { engine::Application::NotifyQuitting(); }},
    };
    for (const Case& c : cases) {
        // The store is cleared for each event; otherwise the save made on pausing would also
        // satisfy the check for quitting.
        SetUp();
        MakeWorld();
        hub_->LoadData();
        TQ::ClassMoney::Set(321);
        // No test code calls SaveData here, so a filled slot can only come from the hub reacting
        // to the event.
        c.event();
        ASSERT_TRUE(Game::HasSaveData(0)) << c.name;
        // The encoded amount is searched for in the text, which proves that the current money was
        // written and not an earlier state.
        EXPECT_NE(Game::GetSaveData(0).find(TQ::ClassMoney::EncodeData(321)), std::string::npos) << c.name;
    }
    // The pause is lifted and the slot emptied first, so that a save found afterwards could only
    // come from the loss of focus.
    engine::Application::SetPaused(false);
    Game::DelSaveData(0);
    engine::Application::SetFocused(false);
    EXPECT_FALSE(Game::HasSaveData(0)) << "losing the focus alone does not save";
}

} // namespace
