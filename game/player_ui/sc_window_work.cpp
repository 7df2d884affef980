/*
 * The job comes from the building the player is in, while the header and the permission to take
 * the job come from the window manager's data. Activate reads these once and keeps the job in
 * work, which the frame update and the button then use. Only the caption is followed from frame to
 * frame, since it depends on whether the job is running.
 */
#include "player_ui/sc_window_work.hpp"

#include <string>

#include "core/game.hpp"
#include "core/sc_localization.hpp"
#include "player_ui/windows.hpp"
#include "world/sc_build.hpp"

namespace TQ {

namespace {

// "interface" line 0: the salary's caption; "buttons" lines 3 and 4: start and end the job
constexpr const char* kInterfaceBlock = "interface";
constexpr int kSalaryLine = 0;
constexpr const char* kButtonsBlock = "buttons";
constexpr int kStartLine = 3;
constexpr int kEndLine = 4;

} // namespace

void SC_Window_Work::Activate()
{
    const SC_Build* build = Game::GetBuild();
    work = build != nullptr ? build->GetWork() : nullptr;
    const Windows* manager = Windows::Instance.Get();
    const Windows::ClassWindowData* data = manager != nullptr ? &manager->window_data : nullptr;
    if (engine::Text* header = text_header.Get()) {
        // Entry 0 of the texts is the header; a missing manager or an empty list clears the text
        // so that no earlier header remains.
        header->text = data != nullptr && !data->texts.empty() ? Windows::FirstLetterColorText(data->texts[0]) : "";
    }
    const SC_Work* job = work.Get();
    if (engine::Text* salary = text_salary.Get()) {
        // A profit of 50 reads as the caption followed by " - 50$".
        salary->text = job != nullptr ? SC_Localization::Get(kInterfaceBlock, kSalaryLine) + " - " +
                                            std::to_string(job->Profit()) + "$"
                                      : "";
    }
    // offered when the player holds the necessary items, and only for a job that exists
    const bool offered = job != nullptr && data != nullptr && !data->bools.empty() && data->bools[0];
    if (SC_UI_Button* button = button_work.Get()) {
        button->GetObject().SetActive(offered);
    }
    UpdateInventories();
    // Sets the caption at once instead of leaving it to the next frame; work must already be
    // assigned.
    Update();
}

void SC_Window_Work::Update()
{
    SC_UI_Button* button = button_work.Get();
    const SC_Work* job = work.Get();
    if (button == nullptr || job == nullptr) {
        return;
    }
    const std::string caption = SC_Localization::Get(kButtonsBlock, job->IsActivate() ? kEndLine : kStartLine);
    // Comparing first avoids setting the same text every frame; a button without a text object
    // still gets the call.
    if (const engine::Text* text = button->text.Get(); text == nullptr || text->text != caption) {
        button->SetText(caption);
    }
}

void SC_Window_Work::ButtonWork()
{
    SC_Work* job = work.Get();
    if (job == nullptr) {
        return;
    }
    // Flips the job's state: an idle job is started and a running one is ended.
    job->Activate(!job->IsActivate());
    Back();
}

void SC_Window_Work::UpdateInventories()
{
    SC_UI_Inventory* panel = necessary_items.Get();
    LoadInventory(panel, true, SC_UI_Element::EnumSelectType::Unselect);
    if (panel != nullptr) {
        panel->CheckEmptyList();
    }
}

} // namespace TQ
