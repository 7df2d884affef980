// The widgets the HUD drives: the element base, the base element's texts and images, the progress bar.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_ui_base_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace {

class SC_UI_Widgets_Test : public kvtest::HudTest
{
};

TEST_F(SC_UI_Widgets_Test, The_progress_bar_fills_value_over_max_and_nothing_without_a_maximum)
{
    auto* bar = Element<TQ::SC_UI_Progress_Bar>("health");
    auto* fill = engine::UI::CreateObject("fill", &bar->GetObject().transform)->AddComponent<engine::Image>();
    bar->image = fill;
    struct Case
    {
        int value;
        int max;
        float fill;
    };
    // The fill is value / max held between 0 and 1, and a maximum of 0 or less gives 0 whatever
    // the value. INT_MAX over 1 checks that a huge ratio still ends at 1.
    const std::vector<Case> cases = {
        {50, 100, 0.5f},
        {100, 100, 1.0f},
        {0, 100, 0.0f},
        // an empty record is an empty bar, never a division by zero
        {0, 0, 0.0f},
        {30, 0, 0.0f},
        {5, -1, 0.0f},
        // out of range values stay within the bar
        {150, 100, 1.0f},
        {-20, 100, 0.0f},
        {INT_MAX, 1, 1.0f},
    };
    for (const Case& c : cases) {
        // 0.77 is the result of no row, so a SetValue that leaves the image untouched fails even
        // where 0 is expected.
        fill->fill_amount = 0.77f;
        bar->SetValue(c.value, c.max);
        EXPECT_FLOAT_EQ(fill->fill_amount, c.fill) << c.value << "/" << c.max;
    }
}

TEST_F(SC_UI_Widgets_Test, The_progress_bar_colours_its_image_and_icon_and_skips_missing_ones)
{
    auto* bar = Element<TQ::SC_UI_Progress_Bar>("stamina");
    // Neither image nor icon is set yet: both calls have to pass over the missing ones without
    // failing.
    bar->SetValue(1, 2);
    bar->SetColor(engine::Color::red);
    auto* icon = engine::UI::CreateObject("icon", &bar->GetObject().transform)->AddComponent<engine::Image>();
    // Now only the icon is set, which shows that it is coloured even when the bar has no image.
    bar->icon = icon;
    bar->SetColor(engine::Color(0.45f, 0.85f, 1, 1));
    EXPECT_EQ(icon->color, engine::Color(0.45f, 0.85f, 1, 1));
}

TEST_F(SC_UI_Widgets_Test, Activate_shows_and_hides_and_the_state_event_carries_its_index)
{
    auto* element = Element<TQ::SC_UI_Base_Element>("wanted");
    std::vector<int> states;
    // Collects each index the event passes on. The list must end as just {2}, so Activate may not
    // raise the state event.
    element->state_event.AddListener([&](int index) { states.push_back(index); });
    element->Activate(false);
    EXPECT_FALSE(element->IsActivate());
    element->Activate(true);
    EXPECT_TRUE(element->IsActivate());
    element->SetState(2);
    EXPECT_EQ(states, std::vector<int>{2});
}

TEST_F(SC_UI_Widgets_Test, The_base_element_shows_a_text_only_when_it_is_not_empty)
{
    auto* element = Element<TQ::SC_UI_Base_Element>("label");
    auto* name = engine::UI::CreateObject("name", &element->GetObject().transform)->AddComponent<engine::Text>();
    // A single text, so index 0 is the only valid one and index 4 below lies outside the list.
    element->texts = {name};
    element->SetText("Outlaw", 0);
    EXPECT_TRUE(name->Enabled());
    element->SetText("", 0);
    // An empty string switches off the text component, not the object that holds it.
    EXPECT_FALSE(name->Enabled());
    // An index outside the list is ignored: the one existing text keeps the empty string from the
    // call before.
    element->SetText("Outlaw", 4);
    EXPECT_EQ(name->text, "");
}

} // namespace
