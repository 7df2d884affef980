/*
 * Copies the target's string on each update, but assigns only on a difference and idles while
 * either text is missing.
 */
#include "player_ui/sc_input_edit_element.hpp"

namespace TQ {

void SC_Input_Edit_Element::Update()
{
    engine::Text* edit = edit_text.edit.Get();
    const engine::Text* target = edit_text.target.Get();
    if (edit != nullptr && target != nullptr && edit->text != target->text) {
        edit->text = target->text;
    }
}

} // namespace TQ
