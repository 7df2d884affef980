/*
 * Shows at most one help window at a time, with help_window_index naming the open one and 0
 * meaning none. The overloads with texts fill the window first and then go through the plain
 * OpenWindowHelp, which hides the previous window, shows the new one and asks for a layout
 * rebuild. Lookups go through HelpWindow, which returns null for a bad index or a window that is
 * gone.
 */
#include "player_ui/sc_input.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "player_ui/hud_texts.hpp"

namespace TQ {

namespace {

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const char* key, const std::string& value)
{
    if (const std::size_t at = text.find(key); at != std::string::npos) {
        text.replace(at, std::char_traits<char>::length(key), value);
    }
    return text;
}

} // namespace

SC_Input_Base_Element* SC_Input::HelpWindow(int index)
{
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    // An entry in range whose window is gone gives null without a warning.
    if (index >= 0 && static_cast<std::size_t>(index) < help_windows.size()) {
        return help_windows[static_cast<std::size_t>(index)].Get();
    }
    // callers such as the jail timer ask every frame: one warning per index
    if (std::find(warned_help_indices_.begin(), warned_help_indices_.end(), index) == warned_help_indices_.end()) {
        warned_help_indices_.push_back(index);
        std::string text = Replace(HudTexts::kHelpWindowOutside, "{0}", std::to_string(index));
        engine::Log::Warning(Replace(std::move(text), "{1}", std::to_string(help_windows.size())));
    }
    return nullptr;
}

void SC_Input::OpenWindowHelp(int index)
{
    if (index == help_window_index) {
        return;
    }
    // Tested before the open window is hidden, so a request that cannot be met leaves the present
    // window up. Index 0 passes and simply closes it, which means entry 0 of the table is never
    // shown.
    if (index != 0 && HelpWindow(index) == nullptr) {
        // outside the table, or an entry whose window is gone
        return;
    }
    if (help_window_index > 0) {
        if (SC_Input_Base_Element* shown = HelpWindow(help_window_index)) {
            shown->Activate(false);
        }
    }
    help_window_index = index;
    if (index > 0) {
        // Cannot be null here: the lookup for this index succeeded above.
        SC_Input_Base_Element* window = HelpWindow(index);
        window->Activate(true);
        window->ForceRebuildLayoutImmediate();
    }
}

void SC_Input::OpenWindowHelp(int index, const std::string& text)
{
    // Unlike the plain overload, 0 does not close anything here; the call is ignored.
    if (index == 0) {
        return;
    }
    if (SC_Input_Base_Element* window = HelpWindow(index)) {
        window->SetText(text, 0, true);
        // Called after the text is set, so the layout rebuild sees the new text. If this window is
        // already open the call returns at once and only its content changes, which lets callers
        // refresh a text repeatedly.
        OpenWindowHelp(index);
    }
}

void SC_Input::OpenWindowHelp(int index, const std::string& text0, const std::string& text1)
{
    if (index == 0) {
        return;
    }
    if (SC_Input_Base_Element* window = HelpWindow(index)) {
        window->SetText(text0, 0, true);
        window->SetText(text1, 1, true);
        OpenWindowHelp(index);
    }
}

void SC_Input::OpenWindowHelp(int index, const std::string& text, float fill_amount)
{
    if (index == 0) {
        return;
    }
    if (SC_Input_Base_Element* window = HelpWindow(index)) {
        window->SetText(text, 0, true);
        if (engine::Image* image = window->GetImage(0)) {
            // Values outside the range are pulled in: 1.4 fills the image completely and -0.2
            // empties it.
            image->fill_amount = std::clamp(fill_amount, 0.0f, 1.0f);
        }
        OpenWindowHelp(index);
    }
}

void SC_Input::CloseWindowHelp()
{
    if (help_window_index > 0) {
        if (SC_Input_Base_Element* shown = HelpWindow(help_window_index)) {
            shown->Activate(false);
        }
    }
    help_window_index = 0;
}

void SC_Input::SetHelpWindowsBelowWanted(bool below)
{
    engine::RectTransform* root = help_windows_root.Get();
    // Without a root the flag is left as it was, so the same request can still take effect once
    // the root exists.
    if (below == help_windows_below_wanted || root == nullptr) {
        return;
    }
    help_windows_below_wanted = below;
    // Starts from the stored base position, not the current one, so repeated switching does not
    // add up. With a base y of -100, a label 40 high and a spacing of 10, the windows move to -150
    // and later back to -100. Without a label only the spacing is applied.
    engine::Vector2 position = help_windows_position;
    if (below) {
        float height = 0;
        if (SC_UI_Base_Element* label = label_wanted.Get()) {
            if (auto* rect = label->GetComponent<engine::RectTransform>()) {
                height = rect->GetRect().height;
            }
        }
        position.y -= height + help_windows_wanted_spacing;
    }
    root->SetAnchoredPosition(position);
}

} // namespace TQ
