/*
 * Sends texts and sprites to widgets by index; the setters pass the getters' result to the shared
 * HUD helpers, so an index outside the list arrives there as null.
 */
#include "player_ui/sc_ui_base_element.hpp"

#include "player_ui/hud_shared.hpp"

namespace TQ {

engine::Text* SC_UI_Base_Element::GetText(int index) const
{
    return Hud::At(texts, index);
}

engine::Image* SC_UI_Base_Element::GetImage(int index) const
{
    return Hud::At(images, index);
}

void SC_UI_Base_Element::SetText(const std::string& text, int index)
{
    Hud::ShowText(GetText(index), text);
}

void SC_UI_Base_Element::SetImage(const std::shared_ptr<engine::Sprite>& sprite, int index)
{
    Hud::ShowImage(GetImage(index), sprite);
}

} // namespace TQ
