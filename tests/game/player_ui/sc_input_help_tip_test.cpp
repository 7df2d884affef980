// One-time hints: shown on their button while armed, used up for good by the button's press, remembered under
// "IHT_" and the hint's name in a preference store of the test's own folder.
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/data/preferences.hpp"
#include "player_ui/sc_input_help_tip.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::SC_Input_Help_Tip;

class HelpTipTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::Preferences::Open(folder.Path() / "preferences.sqlite"));
        button = engine::Object::Create("Button_Use");
    }
    void TearDown() override
    {
        engine::Preferences::Close();
        EngineTest::TearDown();
    }

    // a hint object named name on the button, made as the HUD loads
    SC_Input_Help_Tip* Hint(const char* name)
    {
        engine::Object* object = engine::Object::Create(name);
        engine::Object* picture = engine::Object::Create("Visual", object->transform);
        picture->SetActive(false);
        // the fields come before the hint wakes, as a template fills them
        object->SetActive(false);
        auto* hint = object->AddComponent<SC_Input_Help_Tip>();
        hint->visual = picture;
        hint->button = button;
        object->SetActive(true);
        return hint;
    }

    kvtest::TempDir folder;
    engine::Object* button = nullptr;
};

TEST_F(HelpTipTest, The_picture_shows_exactly_while_the_button_is_shown_and_the_hint_is_armed)
{
    SC_Input_Help_Tip* hint = Hint("Hint_Use");
    struct Case
    {
        bool button_shown;
        bool armed;
        bool picture;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        button->SetActive(c.button_shown);
        hint->activate = c.armed;
        Frames(1);
        EXPECT_EQ(hint->visual.Get()->ActiveSelf(), c.picture) << c.button_shown << c.armed;
    }
}

TEST_F(HelpTipTest, A_press_while_armed_uses_the_hint_up_for_good_and_a_press_while_disarmed_does_not)
{
    SC_Input_Help_Tip* hint = Hint("Hint_Use");
    hint->activate = false;
    hint->DeActivate();
    EXPECT_TRUE(hint->GetObject().ActiveSelf());
    EXPECT_FALSE(engine::Preferences::HasKey("IHT_Hint_Use"));

    hint->activate = true;
    hint->DeActivate();
    EXPECT_FALSE(hint->GetObject().ActiveSelf());
    EXPECT_EQ(engine::Preferences::GetInt("IHT_Hint_Use", 0), 1);

    // a new game, a new HUD: the used hint never shows again, another hint still does
    engine::Loop::Reset();
    button = engine::Object::Create("Button_Use");
    EXPECT_FALSE(Hint("Hint_Use")->GetObject().ActiveSelf());
    EXPECT_TRUE(Hint("Hint_Reload")->GetObject().ActiveSelf());
}

} // namespace
