#pragma once
// The window manager's log lines.

#include <string_view>

namespace TQ::WindowsTexts {

// followed by the value
inline constexpr std::string_view kOutsideTable = "Windows.OpenWindow: no window ";
// followed by the value
inline constexpr std::string_view kNoTemplate = "Windows.OpenWindow: no template for window ";
// followed by the template's path
inline constexpr std::string_view kTemplateMissing = "Windows.OpenWindow: the window template is not found: ";
// {0} the scene, {1} the number of rows, {2} the number of windows
inline constexpr std::string_view kShortTable =
    "Windows: the window table of scene {0} has {1} rows, fewer than the {2} windows";

} // namespace TQ::WindowsTexts
