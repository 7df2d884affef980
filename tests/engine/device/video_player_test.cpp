/*
 * Tests a video player whose clock is the engine's frames: a clip lasts clip_length seconds or the
 * duration in its MP4 header, and its end or an error is raised as an event. Player() creates the
 * component and records those events in the fixture, while Big(), Box() and Mp4() assemble a tiny
 * movie file.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/device/video_player.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::VideoPlayer;

// Writes the low bytes of v with the most significant first, the byte order of MP4: Big(600, 4)
// gives 00 00 02 58.
std::string Big(std::uint64_t v, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return out;
}

// The size field counts itself and the type as well as the body, hence the 8. The type must be
// exactly four characters.
std::string Box(const std::string& type, const std::string& body)
{
    return Big(8 + body.size(), 4) + type + body;
}

// The smallest file with a movie header: 'ftyp', then 'moov' holding 'mvhd' (version 0).
std::string Mp4(std::uint32_t timescale, std::uint32_t duration)
{
    const std::string mvhd =
        Box("mvhd", Big(0, 4) + Big(0, 4) + Big(0, 4) + Big(timescale, 4) + Big(duration, 4) + std::string(80, '\0'));
    return Box("ftyp", "isom" + Big(0, 4)) + Box("moov", mvhd);
}

class VideoTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Device::Install();
    }

    VideoPlayer* Player(const std::string& url, double length)
    {
        engine::CreationBatch batch;
        auto* player = engine::Object::Create("video")->AddComponent<VideoPlayer>();
        player->url = url;
        player->clip_length = length;
        player->loop_point_reached.Subscribe([this](VideoPlayer&) { ++ends; });
        player->error_received.Subscribe([this](VideoPlayer&, const std::string& e) { error = e; });
        return player;
    }

    int ends = 0;
    std::string error;
};

TEST_F(VideoTest, A_clip_plays_for_its_length_and_then_raises_its_end_once)
{
    VideoPlayer* player = Player("intro.mp4", 0.5);
    // 24 frames of 0.02 s make 0.48 s, just short of the end; two more reach 0.52 s and cross it.
    Frames(24, 0.02);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(ends, 0);
    Frames(2, 0.02);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);
    Frames(10, 0.02);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoTest, The_length_is_read_from_the_movie_header_of_the_file)
{
    kvtest::TempDir dir;
    const auto file = dir.Write("clip.mp4", Mp4(600, 1500));
    // 1500 units at 600 units a second are 2.5 s.
    EXPECT_DOUBLE_EQ(VideoPlayer::ReadMp4Duration(file.string()), 2.5);
    VideoPlayer* player = Player(file.string(), 0);
    Frames(1);
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_DOUBLE_EQ(player->Length(), 2.5);
}

TEST_F(VideoTest, A_missing_clip_is_a_warning_and_ends_at_once)
{
    engine::LogCapture log;
    VideoPlayer* player = Player("Videos/none.mp4", 0);
    Frames(1);
    // The end is raised for a missing clip too, so code waiting for that event still goes on.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NE(error.find("Videos/none.mp4"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no video at 'Videos/none.mp4'"), 1);
}

TEST_F(VideoTest, A_looping_clip_raises_its_end_every_lap)
{
    VideoPlayer* player = Player("loop.mp4", 0.1);
    player->is_looping = true;
    // 0.52 s holds five laps of 0.1 s, with one frame to spare against rounding.
    Frames(26, 0.02);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(ends, 5);
}

} // namespace
