#pragma once
// ClassDialogSpeech: a mission character's speech as editor data (its text template and one button); ClassDialog:
// the dialog built from a speech and the man who speaks it, which the man offers through SC_Man::dialog and the
// player controller shows in the HUD's dialog box while the player stands next to him. DialogUI: that dialog box;
// Dialog: an empty marker component. Per scene (missions build the dialogs).

#include <memory>
#include <string>

#include "core/loc_text.hpp"
#include "core/text_elements.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace TQ {

class SC_Man;

class ClassDialogSpeech
{
public:
    class Button
    {
    public:
        // an editor note
        std::string description;
        // the caption
        LocText text_loc;
        // an editor note naming the action
        std::string action_name;
        engine::Event<> action;

        KV_FIELDS(Button, description, text_loc, action_name, action)
    };

    // an editor note
    std::string description;
    TextElements text_elements;
    Button button;

    KV_FIELDS(ClassDialogSpeech, description, text_elements, button)
};

class ClassDialog
{
public:
    class Button
    {
    public:
        // the localised caption
        std::string text;
        engine::Event<> action;
    };

    ClassDialog() = default;
    // the speech text of the speech's elements, the button's caption in the current language and its action
    ClassDialog(const ClassDialogSpeech& speech, SC_Man* man);

    std::string speech;
    Button button;
    // the speaker
    engine::Ref<SC_Man> character;
    // set by missions to withhold the dialog
    bool hide = false;
};

// the HUD's dialog box
class DialogUI : public engine::Component
{
    KV_COMPONENT(DialogUI, engine::Component)

public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> button_text;
    engine::Ref<engine::Button> button;

    KV_FIELDS(DialogUI, text, button_text, button)

    // shows the dialog's speech and caption; the button's click runs the dialog's action and nothing else
    void Load(const std::shared_ptr<ClassDialog>& dialog);
};

class Dialog : public engine::Component
{
    KV_COMPONENT(Dialog, engine::Component)

public:
    KV_FIELDS(Dialog)
};

} // namespace TQ
