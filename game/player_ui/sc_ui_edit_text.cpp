/*
 * Both components share one copy step, which skips missing texts and equal strings; switching
 * set_text off leaves the last copied text in place.
 */
#include "player_ui/sc_ui_edit_text.hpp"

namespace TQ {

namespace {

void Copy(engine::TextGraphic* edit, const engine::TextGraphic* target)
{
    if (edit != nullptr && target != nullptr && edit->text != target->text) {
        edit->text = target->text;
    }
}

} // namespace

void SC_UI_Edit_Text::Update()
{
    if (set_text) {
        Copy(edit.Get(), target.Get());
    }
}

void SC_UI_Edit_Text_Advanced::Update()
{
    if (set_text) {
        Copy(edit.Get(), target.Get());
    }
}

} // namespace TQ
