// The windows' widgets: the texts they show (attribute values, frame bars, ping colours, scoreboard names, prices),
// buttons that are blocked or toggle, lists that clamp their selection and keep its place through a rebuild, item
// cells by select type, the switch sliding while the game is paused, grid cells and the drag sound's rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_windows.hpp"
#include "player_ui/sc_ui_attribute.hpp"
#include "player_ui/sc_ui_button.hpp"
#include "player_ui/sc_ui_element_sound.hpp"
#include "player_ui/sc_ui_grid_layout_cell_size.hpp"
#include "player_ui/sc_ui_inventory_item.hpp"
#include "player_ui/sc_ui_list.hpp"
#include "player_ui/sc_ui_player_info.hpp"
#include "player_ui/sc_ui_progress_bar_frame.hpp"
#include "player_ui/sc_ui_switch.hpp"
#include "tests/support/engine_fixture.hpp"

namespace kvtest {
namespace {

using TQ::SC_UI_Element;

// Checks the window widgets one at a time on small objects built in code, without loading a window
// template. Static helpers such as Format, FrameIndex and CellSize are called with plain values,
// while the stateful widgets are wired by hand, driven through their public calls and read back
// from their fields. Click and selection events are counted by listeners. SetUp installs and
// resets the UI and registers the components before a test builds anything, and tests that depend
// on time advance it with Frames.
class WidgetsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::UI::Install();
        engine::UI::Reset();
        TQ::RegisterHudComponents();
        TQ::RegisterWindowsComponents();
    }

    // Makes an object that already has a RectTransform, which the list and switch tests fetch with
    // GetComponent. Without a parent it is created at the root.
    static engine::Object* Ui(const std::string& name, engine::Object* parent = nullptr)
    {
        engine::Object* object =
            parent != nullptr ? engine::Object::Create(name, parent->transform) : engine::Object::Create(name);
        object->AddComponent<engine::RectTransform>();
        return object;
    }
};

TEST_F(WidgetsTest, Attribute_values_show_their_sign)
{
    // A plus is added for positive values alone: 0 stays bare, and -5 already brings its own sign.
    const std::vector<std::pair<int, std::string>> cases = {{5, "+5"}, {0, "0"}, {-5, "-5"}, {100, "+100"}};
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(TQ::SC_UI_Attribute::Format(value), shown) << value;
    }
}

TEST_F(WidgetsTest, Frame_bars_pick_the_frame_of_the_share_and_clamp_the_value)
{
    struct Case
    {
        int value, max, frames, frame;
    };
    // Values outside the range are clamped: 9 of 4 gives the last frame, 4, and -3 gives frame 0.
    // A maximum of 0 or below also gives frame 0, so it must not be divided by blindly. With a
    // single frame the answer is 0 whatever the share.
    const std::vector<Case> cases = {{1, 4, 5, 1}, {0, 4, 5, 0}, {4, 4, 5, 4}, {2, 4, 5, 2},  {3, 10, 5, 2},
                                     {9, 4, 5, 4}, {-3, 4, 5, 0}, {2, 0, 5, 0}, {2, -1, 5, 0}, {1, 4, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TQ::SC_UI_Progress_Bar_Frame::FrameIndex(c.value, c.max, c.frames), c.frame)
            << c.value << "/" << c.max << " of " << c.frames;
    }
}

TEST_F(WidgetsTest, A_ping_is_green_below_100_yellow_below_200_and_red_from_200)
{
    // The cases sit on both sides of each limit: 99 and 100 for green to yellow, 199 and 200 for
    // yellow to red.
    const std::vector<std::pair<int, std::string>> cases = {
        {99, "<color=green>"}, {100, "<color=yellow>"}, {199, "<color=yellow>"}, {200, "<color=red>"}};
    for (const auto& [ping, colour] : cases) {
        EXPECT_EQ(TQ::SC_UI_Player_Info::PingText(ping), "Ping - " + colour + std::to_string(ping) + "</color>");
    }
}

TEST_F(WidgetsTest, A_scoreboard_name_is_plain_text_of_at_most_20_characters)
{
    const std::string shown = TQ::SC_UI_Player_Info::PlainName("<color=red>Joe</color> and his long name");
    EXPECT_EQ(shown.find("<color"), std::string::npos);
    // The name has 23 letters and 20 remain. Cyrillic letters take two bytes each in UTF-8, so a
    // cut at 20 bytes would leave only 10 of them.
    EXPECT_EQ(TQ::SC_UI_Player_Info::PlainName("Абвгдеёжзийклмнопрстуфх"), "Абвгдеёжзийклмнопрст");
}

TEST_F(WidgetsTest, A_cell_shows_its_price_times_the_factor_with_a_dollar_and_hides_a_price_of_0)
{
    engine::Object* cell_object = Ui("Cell");
    auto* cell = cell_object->AddComponent<TQ::SC_UI_Inventory_Item>();
    cell->text_price = Ui("Price", cell_object)->AddComponent<engine::Text>();
    // price 15 at half price
    cell->SetPrice(TQ::ClassInventory::ClassItem(TQ::LibraryCollection::Object, 0).Price(0.5f));
    // 15 times 0.5 is 7.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(cell->text_price->text, "7$");
    EXPECT_TRUE(cell->text_price->Enabled());
    cell->SetPrice(0);
    EXPECT_FALSE(cell->text_price->Enabled());
}

TEST_F(WidgetsTest, A_cell_of_select_type_unselect_shows_no_mark_and_raises_nothing)
{
    engine::Object* cell_object = Ui("Cell");
    auto* cell = cell_object->AddComponent<TQ::SC_UI_Inventory_Item>();
    auto* mark = Ui("Mark", cell_object)->AddComponent<engine::Image>();
    // The mark starts hidden, so if it shows later, Select must have turned it on.
    mark->SetEnabled(false);
    cell->image_select = mark;
    int clicks = 0;
    cell->click_event.AddListener([&] { ++clicks; });

    cell->select_type = SC_UI_Element::EnumSelectType::Unselect;
    cell->Select(true);
    EXPECT_FALSE(mark->Enabled());
    EXPECT_EQ(clicks, 0);

    cell->select_type = SC_UI_Element::EnumSelectType::Select;
    // The pair ends on a deselection, so the mark is hidden again, yet both calls count as clicks.
    cell->Select(true);
    cell->Select(false);
    EXPECT_FALSE(mark->Enabled());
    EXPECT_EQ(clicks, 2) << "a deselection raises the click too";

    cell->select_type = SC_UI_Element::EnumSelectType::Switch;
    // The cell was left deselected above, so asking for false turns it on.
    cell->Select(false);
    EXPECT_TRUE(mark->Enabled()) << "a switch cell toggles whatever it is asked";
}

TEST_F(WidgetsTest, A_blocked_button_ignores_presses_and_a_toggling_one_deselects_when_pressed_again)
{
    engine::Object* object = Ui("Button");
    auto* button = object->AddComponent<TQ::SC_UI_Button>();
    button->image = Ui("Icon", object)->AddComponent<engine::Image>();
    int clicks = 0;
    button->click_event.AddListener([&] { ++clicks; });
    button->Blocked(true);
    button->Pressed();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->image->color, button->color_blocked);
    button->Blocked(false);
    // With this flag set, a press on a selected button deselects it. Both presses raise the click,
    // and the blocked press before them added nothing, which gives 2.
    button->unselect = true;
    button->Pressed();
    EXPECT_TRUE(button->selected);
    button->Pressed();
    EXPECT_FALSE(button->selected);
    EXPECT_EQ(clicks, 2);
}

// Adds a list with its content holder and a hidden element as template, and records each index the
// list reports as selected, so a test can check both the final selection and how often it was
// announced.
class ListTest : public WidgetsTest
{
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        engine::Object* root = Ui("List");
        list = root->AddComponent<TQ::SC_UI_List>();
        list->content = Ui("Content", root)->GetComponent<engine::RectTransform>();
        engine::Object* element = Ui("Element", root);
        element->AddComponent<SC_UI_Element>();
        element->SetActive(false);
        list->element = element->GetComponent<engine::RectTransform>();
        list->event_selected.AddListener([this](int index) { selections.push_back(index); });
    }

    // Rebuilds the list from empty. A failed ASSERT here leaves only this helper, so the calling
    // test would carry on with a shorter list.
    void Fill(int count)
    {
        list->Clear();
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(list->AddElement(true, 0), nullptr);
        }
    }

    TQ::SC_UI_List* list = nullptr;
    std::vector<int> selections;
};

TEST_F(ListTest, Selecting_past_the_end_selects_the_last_and_an_empty_list_selects_nothing)
{
    // With no elements there is no index to clamp to, so no event may be raised.
    list->SelectElement(3, true);
    EXPECT_TRUE(selections.empty());
    Fill(3);
    list->SelectElement(7, true);
    // Index 7 in a list of 3 is clamped to 2, and the listener hears the clamped index, once.
    EXPECT_EQ(selections, std::vector<int>({2}));
    EXPECT_EQ(list->select_index, 2);
    EXPECT_EQ(list->select_element.Get(), list->At(2));
    list->SelectElement(-4, true);
    EXPECT_EQ(list->select_index, 0);
}

TEST_F(ListTest, A_list_rebuilt_shorter_selects_its_last_element_and_elements_come_from_the_template)
{
    Fill(5);
    list->SelectElement(4, true);
    Fill(2);
    // The index 4 chosen before the rebuild is past the end of two elements, so it is clamped to
    // 1. A selection reset by the rebuild would give 0 instead.
    list->SelectCurrentElement(true);
    EXPECT_EQ(list->select_index, 1);
    EXPECT_EQ(list->select_element.Get(), list->At(1));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_TRUE(list->At(0)->GetObject().ActiveSelf()) << "made from the hidden template, shown";
    EXPECT_EQ(list->At(0)->GetTransform().Parent(), &list->content->GetTransform());
    // Count is already 2 before this frame, but the children are counted only after it, which
    // gives the five cleared objects time to leave the hierarchy.
    Frames(1);
    EXPECT_EQ(list->content->GetObject().transform.ChildCount(), 2) << "the cleared elements are gone";
}

TEST_F(WidgetsTest, A_switch_slides_while_the_game_is_paused)
{
    engine::Object* object = Ui("Switch");
    object->GetComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2(120, 50));
    auto* knob = Ui("Knob", object)->GetComponent<engine::RectTransform>();
    auto* sw = object->AddComponent<TQ::SC_UI_Switch>();
    sw->toggle = knob;
    // The switch needs a frame to take its width, 120, from its own rectangle before it can slide.
    Frames(1);
    ASSERT_FLOAT_EQ(sw->width, 120.0f);
    engine::Time::time_scale = 0.0f;
    sw->Switch();
    Frames(10);
    EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, 20.0f) << "100 units a second for 0.2 s of real time";
    // The 40 frames now make 0.8 s, enough for 80 units at that speed, so the knob must stop at 60
    // and not overshoot.
    Frames(30);
    EXPECT_FLOAT_EQ(knob->AnchoredPosition().x, 60.0f) << "it lands on half the width";
}

TEST_F(WidgetsTest, Grid_cells_fill_the_width_and_the_width_mode_ignores_the_spacing)
{
    engine::Object* object = Ui("Grid");
    auto* grid = object->AddComponent<engine::GridLayoutGroup>();
    grid->constraint_count = 3;
    grid->spacing = engine::Vector2(10, 10);
    grid->padding.left = grid->padding.right = 5;
    grid->cell_size = engine::Vector2(50, 70);
    using Cell = TQ::SC_UI_Grid_Layout_Cell_Size;
    const engine::Vector2 own(330, 400);
    // The width left is 330 less 10 of padding and two gaps of 10, so 300, or 100 for each of 3
    // columns. Fixed derives the height from the ratio, 100 times 0.5, while Free keeps the grid's
    // own 70.
    EXPECT_EQ(Cell::CellSize(Cell::Axis::X, Cell::RatioMode::Fixed, 0.5f, own, 0, *grid), engine::Vector2(100, 50));
    EXPECT_EQ(Cell::CellSize(Cell::Axis::X, Cell::RatioMode::Free, 0.5f, own, 0, *grid), engine::Vector2(100, 70));
    // Here the 310 passed in is used instead of the object's own 330: less 10 of padding it leaves
    // 300, or 100 a column. Taking off the gaps as well would give about 93.
    EXPECT_EQ(Cell::CellSize(Cell::Axis::Width, Cell::RatioMode::Fixed, 1.0f, own, 310, *grid),
              engine::Vector2(100, 100));
}

TEST_F(WidgetsTest, The_drag_sound_plays_once_per_100_pixels_then_skips_10_drag_events)
{
    engine::Object* object = Ui("Slider");
    auto* sound = object->AddComponent<TQ::SC_UI_Element_Sound>();
    EXPECT_FALSE(sound->Drag({80, 0}));
    EXPECT_TRUE(sound->Drag({120, 0}));
    int played = 0;
    for (int i = 0; i < 10; ++i) {
        // Each step is 200 pixels, well over the limit of 100, so only the skip count can keep
        // these ten events silent. The eleventh, at 3000, plays again.
        played += sound->Drag({500.0f + 200.0f * static_cast<float>(i), 0}) ? 1 : 0;
    }
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(sound->Drag({3000, 0}));
}

} // namespace
} // namespace kvtest
