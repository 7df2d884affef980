/*
 * Checks how the play-time profile is read from the preferences, counted up and written back. A
 * test that needs a stored profile writes it under Profile_Data before creating the component,
 * because the profile reads it on creation. It then steps frames and looks at the live data, or
 * decodes the stored text again to see what was really saved. Text that cannot be read gives the
 * initial record, and the original is kept under a separate key.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/profile.hpp"
#include "core/save_data_codec.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"
#include "tests/game/core/core_flow_fixture.hpp"

namespace {

using engine::Preferences;
using TQ::Profile;

class ProfileTest : public kvtest::CoreFlowTest
{
protected:
    // Encodes the record in the form the profile itself reads, with no range check, so tests can
    // also store values that the game would not reach.
    static void Store(int hours, int minutes)
    {
        Profile::Data data;
        data.hours = hours;
        data.minutes = minutes;
        Preferences::SetString("Profile_Data", TQ::SaveDataCodec::Encode(engine::WriteJson(data)));
    }
    // Reads from the preferences and not from the component, so it shows only what has been saved.
    static Profile::Data Stored()
    {
        Profile::Data data;
        TQ::SaveDataCodec::Read(TQ::SaveDataCodec::Decode(Preferences::GetString("Profile_Data")), data, "profile");
        return data;
    }
    // The profile's data is already loaded when this returns; the tests check it without stepping
    // a frame.
    static Profile& Make() { return *engine::Object::Create("Profile")->AddComponent<Profile>(); }
};

TEST_F(ProfileTest, The_play_time_passes_from_59_minutes_to_the_next_hour_and_is_saved)
{
    Store(0, 59);
    Profile& profile = Make();
    EXPECT_EQ(Profile::Instance.Get(), &profile);
    ASSERT_EQ(profile.data.minutes, 59);

    // a minute counts once more than 60 s have passed
    Frames(240, 0.25);
    // 240 steps of 0.25 s make exactly 60 s, with no rounding error since 0.25 is exact in binary,
    // and 60 is not yet more than 60.
    EXPECT_EQ(profile.data.minutes, 59);
    // The 241st step reaches 60.25 s: minute 59 wraps to 0, the hour goes up, and the new time is
    // saved at once.
    Frames(1, 0.25);
    EXPECT_EQ(profile.data.hours, 1);
    EXPECT_EQ(profile.data.minutes, 0);
    EXPECT_EQ(Stored().hours, 1);
    EXPECT_EQ(Stored().minutes, 0);
}

TEST_F(ProfileTest, A_paused_game_adds_no_play_time)
{
    Profile& profile = Make();
    engine::Time::time_scale = 0.0f;
    // 400 steps of 0.25 s would be 100 s, enough for a minute, if the time scale were not 0.
    Frames(400, 0.25);
    EXPECT_EQ(profile.time, 0.0f);
    EXPECT_EQ(profile.data.minutes, 0);
}

TEST_F(ProfileTest, Stored_text_that_is_blank_or_broken_keeps_the_initial_record)
{
    struct Case
    {
        const char* name;
        std::string stored;
        bool corrupted;
    };
    // Blank text counts as no profile, so nothing is kept aside. The others fail at successive
    // stages: decoding, finding an object, and reading a field of the right type.
    const std::vector<Case> cases = {
        {"white space", " \t\n ", false},
        {"not Base64", "??", true},
        {"not a record", TQ::SaveDataCodec::Encode("[3]"), true},
        {"wrong type", TQ::SaveDataCodec::Encode(R"({"hours": "many"})"), true},
    };
    for (const Case& c : cases) {
        // Each case needs empty preferences: a copy left by the case before would send the next
        // one to a numbered key.
        SetUp();
        Preferences::SetString("Profile_Data", c.stored);
        engine::LogCapture log;
        Profile& profile = Make();
        EXPECT_EQ(profile.data.hours, 0) << c.name;
        EXPECT_EQ(profile.data.minutes, 0) << c.name;
        EXPECT_EQ(Preferences::HasKey("Profile_Data_Corrupted"), c.corrupted) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            "Profile.LoadData: profile data is corrupted, the default data is used, the original is "
                            "kept in Profile_Data_Corrupted\n"),
                  c.corrupted ? 1 : 0)
            << c.name;
        if (c.corrupted) {
            EXPECT_EQ(Preferences::GetString("Profile_Data_Corrupted"), c.stored) << c.name;
        }
    }
}

TEST_F(ProfileTest, A_later_failed_read_keeps_the_first_corrupted_copy)
{
    const std::string original = TQ::SaveDataCodec::Encode(R"({"hours": "many"})");
    Preferences::SetString("Profile_Data", original);
    // Destroying the profile saves the initial record over Profile_Data, so the second broken text
    // can be written only after this frame.
    engine::Destroy(&Make().GetObject());
    Frames(1);
    ASSERT_EQ(Preferences::GetString("Profile_Data_Corrupted"), original);

    Preferences::SetString("Profile_Data", "??");
    Make();
    EXPECT_EQ(Preferences::GetString("Profile_Data_Corrupted"), original);
}

TEST_F(ProfileTest, A_profile_lacking_a_key_or_stored_as_a_number_is_kept_aside_and_later_ones_beside_it)
{
    // With minutes missing the whole record is refused, so even the readable hours value 3 is not
    // taken over.
    const std::string lacking = TQ::SaveDataCodec::Encode(R"({"hours": 3})");
    Preferences::SetString("Profile_Data", lacking);
    engine::LogCapture log;
    engine::Destroy(&Make().GetObject());
    Frames(1);
    EXPECT_EQ(Preferences::GetString("Profile_Data_Corrupted"), lacking);
    EXPECT_EQ(Stored().hours, 0) << "the initial record, saved when the profile went";

    // The value is stored as an integer, not as text; it is kept as the text 42, under _1 because
    // the first key is taken.
    Preferences::SetInt("Profile_Data", 42);
    Profile& profile = Make();
    EXPECT_EQ(profile.data.hours, 0);
    EXPECT_EQ(Preferences::GetString("Profile_Data_Corrupted"), lacking);
    EXPECT_EQ(Preferences::GetString("Profile_Data_Corrupted_1"), "42");
    // The line break after the key keeps this count from including the message about the _1 key.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "kept in Profile_Data_Corrupted\n"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "kept in Profile_Data_Corrupted_1\n"), 1);
}

TEST_F(ProfileTest, A_stored_hour_count_at_the_end_of_its_range_stops_there)
{
    Store(std::numeric_limits<int>::max(), 59);
    Profile& profile = Make();
    // 62.5 s would turn minute 59 into a new hour, but the hour is already the largest int. Both
    // values stay, so the hour does not overflow.
    Frames(250, 0.25);
    EXPECT_EQ(profile.data.hours, std::numeric_limits<int>::max());
    EXPECT_EQ(profile.data.minutes, 59);
}

TEST_F(ProfileTest, Stored_minutes_out_of_range_are_mended_and_the_profile_saves_when_destroyed)
{
    // 75 minutes are cut to 59 and not carried over into 4 hours 15.
    Store(3, 75);
    Profile& profile = Make();
    EXPECT_EQ(profile.data.hours, 3);
    EXPECT_EQ(profile.data.minutes, 59);
    // No minute passes after this change, so finding 12 in the store proves that destruction
    // itself saves.
    profile.data.minutes = 12;
    engine::Destroy(&profile.GetObject());
    Frames(1);
    EXPECT_EQ(Profile::Instance.Get(), nullptr);
    EXPECT_EQ(Stored().minutes, 12);
}

} // namespace
