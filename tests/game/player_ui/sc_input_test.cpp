// The touch HUD on its own template: handlers passed on as commands, the jail's weapon block, help windows, the
// black screen and the hit cross.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/data/preferences.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_fps.hpp"
#include "tests/game/player_ui/hud_template_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using Command = TQ::SC_Input::EnumCommand;

// counts how often its object is shown
class EnableProbe : public engine::Component
{
    KV_COMPONENT(EnableProbe, engine::Component)

public:
    // Grows by one at each switch from inactive to active, so a restart of an object that was
    // already shown becomes visible to the test.
    int enabled = 0;
    void OnEnable() override { ++enabled; }
};

class SC_Input_Test : public kvtest::HudTemplateTest
{
protected:
    // The base SetUp has to run first because it provides the hud whose commands are subscribed to
    // here. From then on every command lands in received with its argument, in the order sent.
    void SetUp() override
    {
        HudTemplateTest::SetUp();
        hud->commands.Subscribe([this](Command command, int argument) { received.emplace_back(command, argument); });
    }

    // Looks at the whole chain of parents: an object that is active itself still counts as hidden
    // under a hidden parent. The name must exist in the template, since the result of Find is used
    // directly.
    bool Shown(std::string_view name) const { return Find(name)->ActiveInHierarchy(); }

    std::vector<std::pair<Command, int>> received;
};

TEST_F(SC_Input_Test, The_buttons_pass_their_commands_on)
{
    struct Case
    {
        const char* button;
        Command command;
    };
    // The names are those of the objects in the HUD template, which Tap looks up. A renamed object
    // has to be renamed here too.
    const std::vector<Case> cases = {
        {"Jump", Command::Jump},         {"Reload", Command::Reload},       {"Weapon", Command::NextWeapon},
        {"Camera", Command::NextCamera}, {"Inventory", Command::Inventory},
    };
    for (const Case& c : cases) {
        // Emptied before each tap, so that the size check below catches a button that sends
        // nothing as well as one that sends twice.
        received.clear();
        Tap(c.button);
        ASSERT_EQ(received.size(), 1u) << c.button;
        EXPECT_EQ(received[0].first, c.command) << c.button;
    }
}

TEST_F(SC_Input_Test, A_blocked_weapon_ignores_the_weapon_handlers_and_keeps_fire_and_reload_hidden)
{
    hud->BlockedWeapon(true);
    EXPECT_FALSE(Shown("Fire"));
    EXPECT_FALSE(Shown("Reload"));
    EXPECT_FALSE(Shown("Weapon Panel"));
    // the player controller's button rules would show them: the block wins
    hud->ActivateFire(true);
    // Activate calls made during the block must not show anything, because the button rules may
    // ask for these controls again at any time.
    hud->ActivateReload(true);
    hud->ActivateWeaponPanel(true);
    EXPECT_FALSE(Shown("Fire"));
    EXPECT_FALSE(Shown("Reload"));
    EXPECT_FALSE(Shown("Weapon Panel"));
    // These three must send nothing. That is checked further down, where only the two commands of
    // Jump and Run have arrived.
    hud->NextWeapon();
    hud->Reload();
    hud->WeaponMenu();
    // the other commands still work in jail
    hud->Jump();
    hud->Run();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].first, Command::Jump);
    EXPECT_EQ(received[1].first, Command::Run);

    received.clear();
    // Lifting the block brings fire and reload back by itself; no further Activate call is needed.
    hud->BlockedWeapon(false);
    EXPECT_TRUE(Shown("Fire"));
    EXPECT_TRUE(Shown("Reload"));
    // The weapon menu has no command of its own: it arrives as OpenWindow with the window's number
    // as the argument.
    hud->WeaponMenu();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::make_pair(Command::OpenWindow, TQ::SC_Input::kWindowWeapon));
}

TEST_F(SC_Input_Test, The_use_button_is_hidden_when_the_hud_wakes_and_a_blocked_use_ignores_its_handlers)
{
    EXPECT_FALSE(Shown("Use"));
    // The block stops both forms of Use, with and without an index. The same call with index 2
    // goes through once the block is lifted and carries the 2 as its argument.
    hud->BlockedUse(true);
    hud->Use();
    hud->Use(2);
    EXPECT_TRUE(received.empty());
    hud->BlockedUse(false);
    hud->Use(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::make_pair(Command::UseIndex, 2));
}

TEST_F(SC_Input_Test, One_help_window_shows_at_a_time_and_an_index_outside_the_table_does_nothing)
{
    // The type of the third argument chooses where it goes: a number fills image 0 of the window,
    // a string, as in the next call, goes into its text 1.
    hud->OpenWindowHelp(TQ::SC_Input::kHelpJail, "In jail", 0.25f);
    EXPECT_TRUE(Shown("Help 2"));
    EXPECT_EQ(hud->help_windows[2]->GetText(0)->text, "In jail");
    EXPECT_FLOAT_EQ(hud->help_windows[2]->GetImage(0)->fill_amount, 0.25f);
    // Opening another window closes the shown one, so the caller need not call CloseWindowHelp in
    // between.
    hud->OpenWindowHelp(TQ::SC_Input::kHelpMission, "Ride north", "to the ranch");
    EXPECT_FALSE(Shown("Help 2"));
    EXPECT_TRUE(Shown("Help 1"));
    EXPECT_EQ(hud->help_windows[1]->GetText(1)->text, "to the ranch");
    // the shown one again: its text is updated, nothing else changes
    hud->OpenWindowHelp(TQ::SC_Input::kHelpMission, "Ride east");
    EXPECT_EQ(hud->GetWindowHelpIndex(), 1);
    EXPECT_EQ(hud->help_windows[1]->GetText(0)->text, "Ride east");

    // Captures the log from here on, so only the warnings of the bad indexes below are counted.
    engine::LogCapture log;
    // Three rounds with two bad indexes make six calls but may log only two warnings. A caller
    // that repeats its mistake every frame must not flood the log.
    for (int frame = 0; frame < 3; ++frame) {
        hud->OpenWindowHelp(9, "every frame", 0.5f);
        hud->OpenWindowHelp(-1);
    }
    // A bad index leaves the open window as it was; it is neither closed nor replaced.
    EXPECT_EQ(hud->GetWindowHelpIndex(), 1);
    EXPECT_TRUE(Shown("Help 1"));
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.level == engine::LogLevel::Warning ? 1 : 0;
    }
    // one warning for each bad index, not one a call
    EXPECT_EQ(warnings, 2);

    hud->CloseWindowHelp();
    // Index 0 is what the HUD reports when no help window is open.
    EXPECT_EQ(hud->GetWindowHelpIndex(), 0);
    EXPECT_FALSE(Shown("Help 1"));
}

TEST_F(SC_Input_Test, The_help_windows_move_below_the_wanted_label_and_back)
{
    // Both values are read before the first move, because the expected place is worked out from
    // the resting position. A smaller y lies lower on the screen.
    const float start = hud->help_windows_root->AnchoredPosition().y;
    const float label = hud->label_wanted->GetComponent<engine::RectTransform>()->GetRect().height;
    hud->SetHelpWindowsBelowWanted(true);
    EXPECT_FLOAT_EQ(hud->help_windows_root->AnchoredPosition().y, start - label - hud->help_windows_wanted_spacing);
    // Asking twice must not move the windows twice: the offset is taken from the resting place,
    // not from where they are now.
    hud->SetHelpWindowsBelowWanted(true);
    EXPECT_FLOAT_EQ(hud->help_windows_root->AnchoredPosition().y, start - label - hud->help_windows_wanted_spacing);
    hud->SetHelpWindowsBelowWanted(false);
    EXPECT_FLOAT_EQ(hud->help_windows_root->AnchoredPosition().y, start);
}

TEST_F(SC_Input_Test, The_black_screen_holds_then_fades_out_in_about_1_8_seconds)
{
    engine::Image* black = hud->img_black_screen.Get();
    hud->BlackScreen(true);
    // A hundred frames are 2 s at 0.02 s each, longer than the whole fade. A screen that faded
    // while it should hold would be gone by now.
    Frames(100);
    EXPECT_TRUE(black->Enabled());
    EXPECT_FLOAT_EQ(black->color.a, 1.0f);
    // At 1.7 s the fade has taken 0.85 and left an alpha of about 0.15. At 1.9 s about 0.05 would
    // be left, so the image is switched off shortly before it is fully clear.
    hud->BlackScreen(false);
    // 0.5 alpha a second: at 1.7 s it is still there, by 1.9 s it is gone
    Frames(85);
    EXPECT_TRUE(black->Enabled());
    Frames(10);
    EXPECT_FALSE(black->Enabled());
    EXPECT_FALSE(hud->black_screen);
}

TEST_F(SC_Input_Test, A_hit_while_the_cross_is_shown_starts_the_cross_again)
{
    engine::Object* cross = &hud->hit_target_cross->GetObject();
    // The cross is still inactive, so adding the probe does not count as being shown and the
    // counter starts at 0.
    auto* probe = cross->AddComponent<EnableProbe>();
    EXPECT_EQ(probe->enabled, 0);
    hud->HitTarget();
    EXPECT_TRUE(cross->ActiveSelf());
    EXPECT_EQ(probe->enabled, 1);
    // The object is active already, and activating it again would not run OnEnable. The count of 2
    // therefore needs the cross to be switched off and on within this call.
    hud->HitTarget();
    EXPECT_TRUE(cross->ActiveSelf());
    EXPECT_EQ(probe->enabled, 2);
}

TEST_F(SC_Input_Test, The_frame_counter_counts_only_while_the_options_show_it)
{
    engine::Object* counter = &hud->fps_counter->GetObject();
    auto* fps = counter->GetComponent<TQ::SC_Input_Fps>();
    // Works with a template that already carries the counter component as well as with one that
    // does not.
    if (fps == nullptr) {
        fps = counter->AddComponent<TQ::SC_Input_Fps>();
    }
    EXPECT_FALSE(counter->ActiveSelf());
    hud->ActivateFpsCounter(true);
    EXPECT_TRUE(counter->ActiveInHierarchy());
    // The option drives two things together: the object's visibility and the component's own flag.
    EXPECT_TRUE(fps->draw_fps);
    hud->ActivateFpsCounter(false);
    EXPECT_FALSE(counter->ActiveSelf());
    EXPECT_FALSE(fps->draw_fps);
}

TEST_F(SC_Input_Test, The_use_hint_watches_the_use_button_and_a_click_while_armed_uses_it_up)
{
    kvtest::TempDir folder;
    // The tip remembers that it was used in the preferences, so they are opened on a file in a
    // temporary folder before the tip is touched.
    ASSERT_TRUE(engine::Preferences::Open(folder.Path() / "preferences.sqlite"));
    TQ::SC_Input_Help_Tip* tip = hud->help_tips.use.Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->button.Get(), &hud->buttons.use->GetObject());
    engine::Object* glow = tip->visual.Get();
    ASSERT_NE(glow, nullptr);
    // The use button is hidden when the HUD wakes. It has to be shown first, or neither the glow
    // nor the tap would have a visible button to work on.
    hud->buttons.use->GetObject().SetActive(true);
    // Arms the tip; the frame that follows lets it notice the visible button and light its glow.
    tip->activate = true;
    Frames(1);
    EXPECT_TRUE(glow->ActiveInHierarchy());
    Tap("Use");
    EXPECT_FALSE(tip->GetObject().ActiveSelf());
    // The default is 0, so a 1 can only come from the tip having stored its use under this key.
    EXPECT_EQ(engine::Preferences::GetInt("IHT_Use Tip", 0), 1);
    // Closed by hand so that the database is no longer open when the temporary folder goes out of
    // scope at the end of the test.
    engine::Preferences::Close();
}

TEST_F(SC_Input_Test, The_test_panel_switches_its_objects_and_ignores_an_unknown_index)
{
    engine::Object* trees = engine::UI::CreateObject("Trees", nullptr);
    // The same call hides and shows by turns. The second one has to reach an object that is
    // inactive by then.
    hud->TestFunction(3);
    EXPECT_FALSE(trees->ActiveSelf());
    hud->TestFunction(3);
    EXPECT_TRUE(trees->ActiveSelf());
    engine::LogCapture log;
    // One past the end of the ten entries, then one before the start. Each must log one line and
    // leave the list at its size.
    hud->TestFunction(10);
    hud->TestFunction(-1);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(hud->test_functions.size(), 10u);
}

TEST_F(SC_Input_Test, The_test_readout_names_the_graphics_settings_while_shown)
{
    engine::Text* info = hud->test_info.Get();
    Frames(1);
    // While the readout is hidden its text is not even written; it fills only in a frame after it
    // was shown.
    EXPECT_EQ(info->text, "");
    info->GetObject().SetActive(true);
    Frames(1);
    // rfind with position 0 can match only at the very start, so this checks a prefix. The
    // streamed text shows the whole readout on a failure.
    EXPECT_EQ(info->text.rfind("SH-", 0), 0u) << info->text;
    EXPECT_NE(info->text.find(" AA-"), std::string::npos);
    EXPECT_NE(info->text.find(" CDT-None"), std::string::npos);
    EXPECT_NE(info->text.find(" CRT-OFF"), std::string::npos);
}

} // namespace
