// The default sound device on a machine that may have no sound: the sound library's own lines stay off the
// terminal (the game prints its one warning), unless the user asked the library to talk with ALSOFT_LOGLEVEL.
// Each case runs in a fresh process (the library reads its settings once), with its error output in a file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_device.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct Opened
{
    bool open = false;
    std::string stderr_text;
};

// Opens and closes the default device with the process's error output going to a file.
Opened OpenDefaultDevice(const std::filesystem::path& file)
{
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* out = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(out), 2);
    std::string error;
    Opened result;
    result.open = engine::detail::AudioDevice::Get().Open(engine::AudioOutput::Default, error);
    engine::detail::AudioDevice::Get().Close();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(out);
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    result.stderr_text = text.str();
    return result;
}

bool HasLibraryLines(const std::string& text)
{
    return text.find("AL lib") != std::string::npos || text.find("ALSA lib") != std::string::npos;
}

class QuietDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QuietDeviceTest, The_default_device_opens_or_fails_without_the_sound_librarys_own_lines)
{
    EXPECT_EXIT(
        {
            kvtest::TempDir dir;
            ::unsetenv("ALSOFT_LOGLEVEL");
            ::unsetenv("ALSOFT_DRIVERS");
            const Opened opened = OpenDefaultDevice(dir.Path() / "stderr.txt");
            std::fputs(opened.stderr_text.c_str(), stdout);
            std::exit(HasLibraryLines(opened.stderr_text) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QuietDeviceTest, A_log_level_the_user_set_is_left_to_the_sound_library)
{
    EXPECT_EXIT(
        {
            kvtest::TempDir dir;
            ::setenv("ALSOFT_LOGLEVEL", "1", 1);
            ::unsetenv("ALSOFT_DRIVERS");
            const Opened opened = OpenDefaultDevice(dir.Path() / "stderr.txt");
            const char* level = std::getenv("ALSOFT_LOGLEVEL");
            const bool kept = level != nullptr && std::string(level) == "1";
            // without a sound device the library says why, as the user asked
            std::exit(kept && (opened.open || opened.stderr_text.find("AL lib") != std::string::npos) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
