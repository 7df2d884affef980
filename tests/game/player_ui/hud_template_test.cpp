// The HUD's template as a player sees it on a 1280x720 screen: the controls where thumbs expect them, all inside
// the safe area, and every reference SC_Input holds filled.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_chat.hpp"
#include "player_ui/sc_input_fps.hpp"
#include "tests/game/player_ui/hud_template_fixture.hpp"

namespace {

using engine::Rect;

class HUD_Template_Test : public kvtest::HudTemplateTest
{
};

bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

TEST_F(HUD_Template_Test, Every_control_and_display_is_referenced)
{
    EXPECT_NE(hud->input.Get(), nullptr);
    EXPECT_NE(hud->input_player.Get(), nullptr);
    EXPECT_NE(hud->input_man.Get(), nullptr);
    EXPECT_NE(hud->input_vehicle.Get(), nullptr);
    EXPECT_NE(hud->joystick.Get(), nullptr);
    EXPECT_NE(hud->view_area.Get(), nullptr);
    EXPECT_NE(hud->money.Get(), nullptr);
    EXPECT_NE(hud->label_wanted.Get(), nullptr);
    EXPECT_NE(hud->hit_target_cross.Get(), nullptr);
    EXPECT_NE(hud->img_black_screen.Get(), nullptr);
    EXPECT_NE(hud->weapon.image.Get(), nullptr);
    EXPECT_NE(hud->weapon.ammo.Get(), nullptr);
    const TQ::SC_Input::ClassButtons& b = hud->buttons;
    for (const engine::Component* control : std::vector<const engine::Component*>{
             b.fire.Get(), b.zoom.Get(), b.camera.Get(), b.weapon.Get(), b.run.Get(), b.vehicle_speed.Get(),
             b.reload.Get(), b.call_horse.Get(), b.heal_horse.Get(), b.inventory.Get(), b.chat.Get(), b.players.Get(),
             b.use.Get(), b.use_image.Get()}) {
        EXPECT_NE(control, nullptr);
    }
    for (const auto* bar : {hud->bar_speed_man.Get(), hud->bar_speed_vehicle.Get(), hud->stat_health.Get(),
                            hud->stat_stamina.Get(), hud->stat_horse_health.Get(), hud->stat_horse_stamina.Get()}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->image.Get(), nullptr);
    }
    // help windows 1 to 3, index 0 none
    ASSERT_EQ(hud->help_windows.size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NE(hud->help_windows[static_cast<std::size_t>(i)].Get(), nullptr) << i;
    }
}

TEST_F(HUD_Template_Test, The_extras_stay_hidden_until_they_have_something_to_show)
{
    TQ::SC_Input_Info_Events* info = hud->info_events.Get();
    TQ::SC_Input_Chat* chat = TQ::SC_Input_Chat::Instance.Get();
    TQ::SC_Input_Direction_Arrows* arrows = hud->direction_arrows.Get();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(arrows, nullptr);
    ASSERT_NE(hud->fps_counter->GetObject().GetComponent<TQ::SC_Input_Fps>(), nullptr);
    for (std::string_view name : {"Add", "Remove", "List", "Line", "Input Window", "Direction Arrow", "Fps"}) {
        EXPECT_FALSE(Find(name)->ActiveInHierarchy()) << name;
    }

    // a notification enters with its text
    info->Add("Reward", nullptr, 0);
    Frames(1);
    EXPECT_TRUE(Find("Add")->ActiveInHierarchy());
    EXPECT_EQ(Find("Add")->GetComponentInChildren<engine::Text>(true)->text, "Reward");

    // online the chat button opens the input panel; a received line shows the list
    hud->buttons.chat->GetObject().SetActive(true);
    Frames(1);
    Tap("Chat");
    EXPECT_TRUE(Find("Input Window")->ActiveInHierarchy());
    chat->AddMessage("Rider", "Howdy", TQ::SC_Input_Chat::EnumColor::White);
    EXPECT_TRUE(Find("List")->ActiveInHierarchy());
    EXPECT_EQ(chat->elements.size(), 1u);
    EXPECT_FALSE(chat->list_element->ActiveSelf());
    EXPECT_EQ(&chat->elements[0]->GetObject().transform.Parent()->GetObject(), Find("List"));

    // a mission points the arrow at a target far off, then hides it
    engine::Object* target = engine::Object::Create("Target");
    target->transform.SetPosition(engine::Vector3(0, 0, 500));
    arrows->ActivateArrow(target, arrows->hide_distance);
    Frames(1);
    EXPECT_TRUE(Find("Arrow")->ActiveInHierarchy());
    arrows->DeactivateArrow();
    EXPECT_FALSE(Find("Direction Arrow")->ActiveInHierarchy());
}

TEST_F(HUD_Template_Test, The_controls_sit_where_thumbs_expect_them)
{
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    struct Case
    {
        const char* control;
        // the screen part its centre lies in (pixels, y up)
        Rect part;
    };
    const std::vector<Case> cases = {
        {"Base", {0, 0, w * 0.35f, h * 0.5f}}, // the joystick, bottom left
        {"Run", {0, 0, w * 0.45f, h * 0.5f}},
        {"Fire", {w * 0.65f, 0, w * 0.35f, h * 0.5f}}, // fire and aim, bottom right
        {"Zoom", {w * 0.55f, 0, w * 0.45f, h * 0.6f}},
        {"Reload", {w * 0.55f, 0, w * 0.45f, h * 0.5f}},
        {"Jump", {w * 0.75f, 0, w * 0.25f, h * 0.75f}},
        {"Camera", {w * 0.75f, h * 0.75f, w * 0.25f, h * 0.25f}}, // the top-right row
        {"Health", {0, h * 0.75f, w * 0.4f, h * 0.25f}},          // the bars, top left
        {"Money", {0, h * 0.6f, w * 0.4f, h * 0.4f}},
        {"Hit Cross", {w * 0.45f, h * 0.45f, w * 0.1f, h * 0.1f}},
    };
    for (const Case& c : cases) {
        const engine::Vector2 centre = ScreenRect(c.control).Center();
        EXPECT_TRUE(c.part.Contains(centre)) << c.control << " at " << centre.x << ", " << centre.y;
    }
    // the fire area is the biggest thumb target
    EXPECT_GT(ScreenRect("Fire").width, ScreenRect("Jump").width);
}

TEST_F(HUD_Template_Test, Pressing_a_button_never_grabs_the_joystick)
{
    // the joystick takes a new finger within radius_max x (width + height) / 10 pixels of its resting centre
    struct Case
    {
        int width;
        int height;
    };
    for (const Case& c : std::vector<Case>{{1280, 720}, {2400, 1080}, {1920, 1080}}) {
        engine::Screen::SetSize(c.width, c.height);
        Frames(2);
        const TQ::SC_Input_Joystick& joystick = *hud->joystick;
        const float catch_radius = joystick.radius_max * static_cast<float>((c.width + c.height) / 10);
        // the resting centre, y up
        const engine::Vector2 centre(joystick.position.x * c.width, (1 - joystick.position.y) * c.height);
        std::vector<engine::Object*> buttons;
        for (auto* button : engine::Object::FindObjectsOfType<TQ::SC_Input_Button>(true)) {
            buttons.push_back(&button->GetObject());
        }
        buttons.push_back(&hud->buttons.zoom->GetObject());
        buttons.push_back(&hud->buttons.fire->GetObject());
        buttons.push_back(&hud->buttons.use->GetObject());
        for (engine::Object* button : buttons) {
            const Rect r = ScreenRect(button->Name());
            // the point of the button nearest to the joystick's centre
            const engine::Vector2 nearest(std::clamp(centre.x, r.x, r.x + r.width),
                                          std::clamp(centre.y, r.y, r.y + r.height));
            EXPECT_GT((nearest - centre).Magnitude(), catch_radius)
                << button->Name() << " on " << c.width << "x" << c.height;
        }
    }
}

TEST_F(HUD_Template_Test, With_a_notch_every_control_stays_inside_the_safe_area)
{
    // a notch on the left and rounded corners at the bottom, as the safe-area panel takes them (anchors in screen
    // fractions)
    const Rect safe(90, 30, 1280 - 90 - 40, 720 - 30);
    engine::Screen::SetSafeArea(safe);
    auto* panel = Find("Safe Area")->GetComponent<engine::RectTransform>();
    panel->SetAnchors({safe.x / 1280, safe.y / 720}, {(safe.x + safe.width) / 1280, (safe.y + safe.height) / 720});
    Frames(1);
    for (const char* control : {"Fire", "Zoom", "Reload", "Weapon", "Jump", "Run", "Camera", "Inventory", "Health",
                                "Stamina", "Speed", "Money", "Weapon Panel", "Wanted", "Help Windows", "View Area"}) {
        EXPECT_TRUE(Inside(ScreenRect(control), safe)) << control;
    }
}

TEST_F(HUD_Template_Test, With_the_mouse_as_touch_the_joystick_walks_and_the_look_area_turns)
{
    // as in the window: the mouse is a finger
    engine::Input::emulate_touches_with_mouse = true;
    const engine::Vector2 centre = ScreenRect("Base").Center();
    // the finger lands on the knob (the centre jumps under it), then pushes up
    script->MouseDown(0, centre + engine::Vector2(10, 0));
    script->NextFrame();
    script->MouseMove(centre + engine::Vector2(10, 70));
    script->NextFrame();
    Frames(3);
    EXPECT_GT(hud->joystick->GetDirection().y, 0.6f) << "pushed up: forward";
    script->MouseUp(0, centre + engine::Vector2(10, 70));
    script->NextFrame();
    Frames(3);
    EXPECT_EQ(hud->joystick->GetDirection(), engine::Vector2());

    // a drag in the empty right half turns the view; it is not the fire area
    const engine::Vector2 look(engine::Screen::width * 0.6f, engine::Screen::height * 0.6f);
    bool turned = false;
    script->MouseDown(0, look);
    script->NextFrame();
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        script->MouseMove(look + engine::Vector2(20.0f * i, 0));
        script->NextFrame();
        Frames(1);
        turned = turned || hud->view_area->output.x > 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(hud->view_area->pressed);
    EXPECT_FALSE(hud->buttons.fire->pressed);
    script->MouseUp(0, look + engine::Vector2(80, 0));
    script->NextFrame();
    Frames(2);
    EXPECT_FALSE(hud->view_area->pressed);
}

} // namespace

namespace {

class HUD_Icons_Test : public kvtest::HudTest
{
};

TEST_F(HUD_Icons_Test, The_catalogue_shows_a_picture_for_every_weapon_and_for_money)
{
    engine::App::InstallEngine(true);
    TQ::RegisterCoreAssetLoaders();
    TQ::Library::ResetInstance();
    engine::LogCapture log;
    EXPECT_NE(TQ::Library::GetIcon(1), nullptr) << "general icon 1, money";
    TQ::Library::ClassCollection* weapons = TQ::Library::GetCollection(TQ::Library::EnumCollection::Weapon);
    ASSERT_NE(weapons, nullptr);
    int weapon_count = 0;
    for (int i = 0; weapons->Get(i) != nullptr; ++i) {
        EXPECT_NE(weapons->Get(i)->Icon(), nullptr) << "weapon " << i;
        ++weapon_count;
    }
    EXPECT_GT(weapon_count, 1);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }
}

} // namespace
