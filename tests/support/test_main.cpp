// Test entry: every suite keeps per-user data (the preference store among it) in a temporary folder, never in
// the real user's data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-data-XXXXXX").string();
    const char* folder = ::mkdtemp(pattern.data());
    if (folder != nullptr) {
        ::setenv("XDG_DATA_HOME", folder, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (folder != nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return result;
}
