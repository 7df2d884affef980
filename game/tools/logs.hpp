#pragma once
// Logging wrapper of the development tools: the game's error lines go through it so that the tools can watch them.

#include <string_view>

#include "engine/core/log.hpp"

namespace M_Tools {

class Logs
{
public:
    // writes the message to the engine's log as an error, unchanged
    static void LogError(std::string_view message) { engine::Log::Error(message); }
};

} // namespace M_Tools
