/*
 * Looks up a text or image by index and hands it to the shared HUD helpers, which set the content
 * and its visibility together.
 */
#include "player_ui/sc_input_base_element.hpp"

#include "player_ui/hud_shared.hpp"

namespace TQ {

void SC_Input_Base_Element::SetText(const std::string& text, int index, bool rebuild_layout)
{
    engine::Text* target = GetText(index);
    if (target == nullptr) {
        return;
    }
    // The comparison needs the old text, so it comes before ShowText; setting the same text again
    // costs no layout rebuild.
    if (rebuild_layout && target->text != text) {
        ForceRebuildLayoutImmediate();
    }
    Hud::ShowText(target, text);
}

void SC_Input_Base_Element::SetImage(const std::shared_ptr<engine::Sprite>& sprite, int index)
{
    Hud::ShowImage(GetImage(index), sprite);
}

engine::Text* SC_Input_Base_Element::GetText(int index) const
{
    return Hud::At(texts, index);
}

engine::Image* SC_Input_Base_Element::GetImage(int index) const
{
    return Hud::At(images, index);
}

} // namespace TQ
