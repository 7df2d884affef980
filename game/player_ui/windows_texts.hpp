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

// the action buttons' captions: lines of the blocks "use" and "buttons"
inline constexpr std::string_view kUseBlock = "use";
inline constexpr int kUseLine = 0;
inline constexpr int kTakeLine = 4;
inline constexpr int kMoveLine = 5;
inline constexpr int kDropLine = 8;
inline constexpr std::string_view kButtonsBlock = "buttons";
inline constexpr int kBuyLine = 0;
inline constexpr int kSellLine = 1;

} // namespace TQ::WindowsTexts
