// The look area, the toggle, the text mirror and the base element's texts and images.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_base_element.hpp"
#include "player_ui/sc_input_edit_element.hpp"
#include "player_ui/sc_input_toggle.hpp"
#include "player_ui/sc_input_view_area.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace {

using engine::Vector2;

// Checks four small HUD elements, each made alone on the fixture's HUD: the look area, the toggle,
// the base element with its texts and images, and the text mirror. The pointer tests queue mouse
// events, one step a frame, and then run frames to play them, so the number of frames run decides
// which event was the last one seen. The other tests set fields or call methods directly.
class SC_Input_Elements_Test : public kvtest::HudTest
{
};

TEST_F(SC_Input_Elements_Test, The_look_area_gives_a_drag_delta_only_in_the_frame_of_its_drag)
{
    auto* area = Element<TQ::SC_Input_View_Area>("look");
    area->invertYOutputValue = true;
    area->magnitudeMultiplier = 2;
    Frames(1);
    script->MouseDown(0, {150, 150});
    script->NextFrame();
    script->MouseMove({170, 150});
    script->NextFrame();
    script->MouseMove({180, 160});
    script->NextFrame();
    // The press and the first move are played here, and the second move is left for the single
    // frame below.
    Frames(2);
    EXPECT_TRUE(area->pressed);
    Frames(1);
    // the frame of the last drag event: (10, 10), y inverted, doubled
    EXPECT_EQ(area->output, Vector2(20, -20));
    Frames(1);
    // Without a new drag event the output falls back to zero, although the pointer is still down.
    EXPECT_EQ(area->output, Vector2());
    EXPECT_TRUE(area->pressed);
    script->MouseUp(0, {180, 160});
    script->NextFrame();
    Frames(2);
    EXPECT_FALSE(area->pressed);
}

TEST_F(SC_Input_Elements_Test, Hiding_the_look_area_lets_go_of_its_pointer)
{
    auto* area = Element<TQ::SC_Input_View_Area>("fire");
    Frames(1);
    script->MouseDown(0, {150, 150});
    script->NextFrame();
    Frames(2);
    ASSERT_TRUE(area->pressed);
    // No mouse release is sent, so hiding alone has to clear pressed; otherwise the area would
    // still count as held when shown again.
    area->Activate(false);
    EXPECT_FALSE(area->pressed);
    EXPECT_FALSE(area->GetObject().ActiveSelf());
}

TEST_F(SC_Input_Elements_Test, The_toggle_flips_on_each_press_and_switching_it_off_and_on_leaves_it_off)
{
    auto* toggle = Element<TQ::SC_Input_Toggle>("zoom");
    // The pressed colour is set apart from the normal one so that the image shows which state was
    // drawn last.
    toggle->color_pressed = engine::Color(1, 0.5f, 0, 1);
    auto* image = toggle->GetComponent<engine::Image>();
    Frames(1);
    Click({150, 150});
    EXPECT_TRUE(toggle->pressed);
    EXPECT_EQ(image->color, toggle->color_pressed);
    Click({150, 150});
    EXPECT_FALSE(toggle->pressed);
    EXPECT_EQ(image->color, toggle->color_normal);
    // This third press leaves the toggle on, so the switch off and on below has a state to clear.
    Click({150, 150});
    toggle->GetObject().SetActive(false);
    toggle->GetObject().SetActive(true);
    // Only the flag is reset, so after this the flag and the image's colour disagree until
    // something draws the colour again.
    EXPECT_FALSE(toggle->pressed);
    // the colour is not restored
    EXPECT_EQ(image->color, toggle->color_pressed);
}

TEST_F(SC_Input_Elements_Test, Texts_show_when_not_empty_images_when_they_have_a_sprite_and_bad_indices_set_nothing)
{
    auto* element = Element<TQ::SC_Input_Base_Element>("help");
    auto* text = engine::UI::CreateObject("text", &element->GetObject().transform)->AddComponent<engine::Text>();
    auto* image = engine::UI::CreateObject("image", &element->GetObject().transform)->AddComponent<engine::Image>();
    // Each list holds one entry, so 0 is the only valid index and 1 is the first one past the end.
    element->texts = {text};
    element->images = {image};
    element->SetText("Ride to the ranch", 0, true);
    EXPECT_TRUE(text->Enabled());
    EXPECT_EQ(text->text, "Ride to the ranch");
    element->SetText("", 0, false);
    EXPECT_FALSE(text->Enabled());
    const auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect(0, 0, 4, 4));
    element->SetImage(sprite, 0);
    // Setting a sprite or taking it away also switches the image on or off; the caller does not
    // enable it.
    EXPECT_TRUE(image->Enabled());
    element->SetImage(nullptr, 0);
    EXPECT_FALSE(image->Enabled());
    // outside the lists: nothing, and no crash
    element->SetText("x", 1, true);
    element->SetText("x", -1, true);
    element->SetImage(sprite, 3);
    // The getters answer an index outside the list with null, so callers have to check what they
    // get.
    EXPECT_EQ(element->GetText(1), nullptr);
    EXPECT_EQ(element->GetImage(-1), nullptr);
}

TEST_F(SC_Input_Elements_Test, The_text_mirror_shows_its_target_every_frame)
{
    auto* mirror = Element<TQ::SC_Input_Edit_Element>("shadow");
    auto* edit = engine::UI::CreateObject("edit", &mirror->GetObject().transform)->AddComponent<engine::Text>();
    auto* target = engine::UI::CreateObject("target", &mirror->GetObject().transform)->AddComponent<engine::Text>();
    mirror->edit_text.edit = edit;
    mirror->edit_text.target = target;
    target->text = "$ 120";
    // The copy goes from target to edit, and it happens in the frame, not when the target's text
    // is assigned.
    Frames(1);
    EXPECT_EQ(edit->text, "$ 120");
}

} // namespace
