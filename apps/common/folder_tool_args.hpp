#pragma once
// The command line of the content tools that write into one folder: `--help` (or -h) prints the usage, an unknown
// option or a second folder is refused with the usage, and a single argument replaces the default folder.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace kolvane_tools {

// The exit code to end with, or nothing when the tool is to run with `folder` (left at its default when no folder
// was given). `what` names the folder in the refusal of a second one ("output folder").
inline std::optional<int> ReadFolderArgs(int argc, char** argv, const char* program, const char* usage, const char* what,
                                         std::filesystem::path& folder)
{
    bool folder_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg.empty() || arg.front() == '-') {
            std::cerr << program << ": unknown option '" << arg << "'\n" << usage;
            return 2;
        }
        if (folder_given) {
            std::cerr << program << ": one " << what << " only, not also '" << arg << "'\n" << usage;
            return 2;
        }
        folder = arg;
        folder_given = true;
    }
    return std::nullopt;
}

} // namespace kolvane_tools
