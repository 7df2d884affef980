#include "player_ui/class_dialog.hpp"

#include "characters/sc_man.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

ClassDialog::ClassDialog(const ClassDialogSpeech& source, SC_Man* man)
    : speech(source.text_elements.GetText()), character(man)
{
    button.text = source.button.text_loc.Text();
    button.action = source.button.action;
}

void DialogUI::Load(const std::shared_ptr<ClassDialog>& dialog)
{
    if (dialog == nullptr) {
        return;
    }
    if (engine::Text* speech_text = text.Get()) {
        speech_text->text = dialog->speech;
    }
    if (engine::Text* caption = button_text.Get()) {
        caption->text = dialog->button.text;
    }
    if (engine::Button* box_button = button.Get()) {
        box_button->on_click.RemoveAllListeners();
        // the listener keeps the dialog alive, so a click after the speaker is gone still reaches its action
        box_button->on_click.AddListener([dialog] { dialog->button.action.Invoke(); });
    }
}

} // namespace TQ
