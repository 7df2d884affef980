/*
 * Drives buttons, sliders, dropdowns, toggles and input fields through their setters and through
 * scripted pointer and keyboard input, then checks values, visuals and notifications. Scripted
 * events queue up and take effect only when engine frames run; Click and MouseDrag run enough of
 * them by themselves, while hand-written sequences must call Frames. Listeners append to local
 * vectors, so both the number and the order of calls can be compared. Positions are screen pixels
 * from the bottom left, with y growing upward.
 */
#include <gtest/gtest.h>

#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/slider.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Vector2;

// Adds builders for the widgets that need several parts or are made repeatedly; the other tests
// assemble theirs in place.
class WidgetsTest : public kvtest::UiTest
{
protected:
    // a 200-wide slider at (100, 100) whose handle area is its whole rectangle
    engine::Slider* MakeSlider()
    {
        // ImageAt puts the pivot in the lower left corner, so the track covers x 100 to 300 and y
        // 100 to 120. The pointer tests count on these numbers.
        engine::Image* track = ImageAt("slider", {100, 100}, {200, 20});
        auto* slider = track->GetObject().AddComponent<engine::Slider>();
        engine::RectTransform* area =
            MakeRect("handle area", {0, 0}, {0, 0}, {0, 0}, track->GetComponent<engine::RectTransform>());
        // MakeRect sets both anchors to one point. Spreading them to the corners with no extra
        // size makes the area follow the track exactly.
        area->SetAnchors({0, 0}, {1, 1});
        area->SetSizeDelta({0, 0});
        engine::RectTransform* handle = MakeRect("handle", {0, 0}, {0, 0}, {10, 20}, area);
        slider->handle_rect = handle;
        engine::RectTransform* fill = MakeRect("fill", {0, 0}, {0, 0}, {0, 0}, area);
        slider->fill_rect = fill;
        return slider;
    }

    // A field without a label and without focus, enough for tests that call Insert or SetText
    // directly.
    engine::InputField* MakeField()
    {
        return MakeRect("field", {0, 0}, {0, 0}, {10, 10})->GetObject().AddComponent<engine::InputField>();
    }
};

TEST_F(WidgetsTest, Button_listeners_are_added_removed_and_removed_all)
{
    engine::Image* image = ImageAt("button", {0, 0}, {100, 100});
    auto* button = image->GetObject().AddComponent<engine::Button>();
    std::vector<std::string> calls;
    // The returned id is what RemoveListener takes later; the second listener needs none because
    // it goes with RemoveAllListeners.
    const int a = button->on_click.AddListener([&] { calls.push_back("a"); });
    button->on_click.AddListener([&] { calls.push_back("b"); });
    Frames(1);
    Click({50, 50});
    button->on_click.RemoveListener(a);
    Click({50, 50});
    button->on_click.RemoveAllListeners();
    Click({50, 50});
    // The first click calls a and b, the second only b, and the third nobody.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    // the right button does not click
    script->MouseDown(1, {50, 50});
    script->NextFrame();
    script->MouseUp(1, {50, 50});
    // Added while the right press and release are still queued, so the listener is in place when
    // Frames plays them and would record a click.
    button->on_click.AddListener([&] { calls.push_back("right"); });
    Frames(2);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(WidgetsTest, A_slider_notifies_only_changes_made_with_notification)
{
    engine::Slider* slider = MakeSlider();
    slider->min_value = 0;
    slider->max_value = 10;
    std::vector<float> seen;
    slider->on_value_changed.AddListener([&](float v) { seen.push_back(v); });
    // Setting 4 is silent, 5 is reported, the second 5 changes nothing, and 99 is clamped to 10
    // before it is reported. That leaves 5 and 10.
    slider->SetValueWithoutNotify(4);
    slider->SetValue(5);
    slider->SetValue(5);
    slider->SetValue(99);
    EXPECT_EQ(seen, (std::vector<float>{5, 10}));
    EXPECT_EQ(slider->Value(), 10);
    slider->whole_numbers = true;
    // Rounded to 3, which is 0.3 of the range from 0 to 10. The fill and the handle use that
    // fraction as an anchor in their area.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->Value(), 3);
    EXPECT_NEAR(slider->NormalizedValue(), 0.3f, 1e-6);
    // the fill reaches the value, the handle sits on it
    EXPECT_NEAR(slider->fill_rect->AnchorMax().x, 0.3f, 1e-6);
    EXPECT_NEAR(slider->handle_rect->AnchorMin().x, 0.3f, 1e-6);
}

TEST_F(WidgetsTest, Pressing_and_dragging_a_slider_sets_its_value_from_the_pointer)
{
    engine::Slider* slider = MakeSlider();
    slider->max_value = 100;
    Frames(1);
    // a press beside the handle jumps there; the drag follows from the first pixel
    MouseDrag({{150, 110}, {250, 110}});
    // The drag ends 150 pixels into the 200 wide area, which is 0.75 of the range.
    EXPECT_NEAR(slider->Value(), 75, 1e-3);
    slider->direction = engine::Slider::Direction::RightToLeft;
    // This is 20 pixels from the left, a fraction of 0.1; counted from the right it becomes 0.9,
    // hence 90.
    Click({120, 110});
    EXPECT_NEAR(slider->Value(), 90, 1e-3);
}

TEST_F(WidgetsTest, A_dropdown_clamps_and_notifies_only_when_asked)
{
    engine::Image* box = ImageAt("dropdown", {100, 500}, {200, 30});
    auto* dropdown = box->GetObject().AddComponent<engine::Dropdown>();
    auto* caption = MakeRect("caption", {0.5f, 0.5f}, {0, 0}, {200, 30}, box->GetComponent<engine::RectTransform>())
                        ->GetObject()
                        .AddComponent<engine::Text>();
    dropdown->caption_text = caption;
    dropdown->AddOptions({"Low", "Medium", "High"});
    std::vector<int> seen;
    dropdown->on_value_changed.AddListener([&](int v) { seen.push_back(v); });
    // Silent for listeners, yet the caption still has to follow the value.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Medium");
    // With three options the valid indices are 0 to 2, so 7 becomes 2 and -2 becomes 0. Listeners
    // get the clamped values.
    dropdown->SetValue(7);
    dropdown->SetValue(-2);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(caption->text, "Low");
    Frames(1);
    // opening shows the list below; choosing the third row sets it
    Click({150, 515});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The rows are as tall as the box, 30, and hang down from its lower edge at 500. The third one
    // spans 410 to 440, and 425 is its middle.
    Click({150, 500 - 30 * 2 - 15});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(seen.back(), 2);
    // a click outside closes it without a change
    Click({150, 515});
    Click({900, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    // The two setter calls and the chosen row make three; closing by a click outside adds none.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WidgetsTest, Toggles_in_a_group_turn_each_other_off)
{
    auto* group = MakeRect("group", {0, 0}, {0, 0}, {10, 10})->GetObject().AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The toggles stand 100 apart and are 50 wide, so the second covers x 100 to 150 and a
        // click at 125 hits its middle.
        auto* t = ImageAt("toggle", {100.0f * i, 0}, {50, 50})->GetObject().AddComponent<engine::Toggle>();
        t->group = group;
        // The group starts with exactly one toggle on, set without telling listeners.
        t->SetIsOnWithoutNotify(i == 0);
        toggles.push_back(t);
    }
    Frames(1);
    Click({125, 25});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
    // the last one on stays on unless the group allows none
    Click({125, 25});
    EXPECT_TRUE(toggles[1]->IsOn());
    group->allow_switch_off = true;
    Click({125, 25});
    // With switching off allowed, the same click that was refused before leaves the group with
    // none on.
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, Text_input_keeps_its_limit_for_typed_and_pasted_text)
{
    engine::Image* box = ImageAt("input", {100, 100}, {300, 40});
    auto* field = box->GetObject().AddComponent<engine::InputField>();
    auto* label = MakeRect("label", {0.5f, 0.5f}, {0, 0}, {300, 40}, box->GetComponent<engine::RectTransform>())
                      ->GetObject()
                      .AddComponent<engine::Text>();
    field->text_component = label;
    // Typing gives 4 characters, so only the first 4 of the pasted text still fit and the rest,
    // tag included, is dropped. That makes "Приветми", and Backspace takes the last letter.
    field->character_limit = 8;
    std::vector<std::string> submitted;
    std::vector<std::string> ended;
    field->on_submit.AddListener([&](std::string t) { submitted.push_back(t); });
    field->on_end_edit.AddListener([&](std::string t) { ended.push_back(t); });
    Frames(1);
    Click({150, 120});
    ASSERT_TRUE(field->IsFocused());
    script->Type("Прив");
    script->NextFrame();
    script->SetClipboardText("етмир<b>!");
    script->KeyDown(engine::KeyCode::LeftControl);
    // Control is already down when V arrives in the same frame, which makes it a paste. Both are
    // released before Backspace goes down.
    script->KeyDown(engine::KeyCode::V);
    script->NextFrame();
    script->KeyUp(engine::KeyCode::V);
    script->KeyUp(engine::KeyCode::LeftControl);
    script->KeyDown(engine::KeyCode::Backspace);
    script->NextFrame();
    script->KeyUp(engine::KeyCode::Backspace);
    script->KeyDown(engine::KeyCode::Return);
    // Three NextFrame calls divide the script into four batches: typing, paste, deletion and
    // Return. Each needs its own engine frame.
    Frames(4);
    // 8 characters (not bytes) went in, one was deleted
    EXPECT_EQ(field->GetText(), "Приветм");
    EXPECT_EQ(label->text, "Приветм");
    // Return both submits and ends the edit, so each event fires once with the final text and the
    // focus is gone.
    EXPECT_EQ(submitted, std::vector<std::string>{"Приветм"});
    EXPECT_EQ(ended, std::vector<std::string>{"Приветм"});
    EXPECT_FALSE(field->IsFocused());
    // Text set from code is cut to the limit too, from ten digits to eight.
    field->SetText("0123456789");
    EXPECT_EQ(field->GetText(), "01234567");
}

TEST_F(WidgetsTest, Content_types_filter_what_goes_in)
{
    using CT = engine::InputField::ContentType;
    struct Case
    {
        CT type;
        const char* typed;
        const char* kept;
    };
    // Filters look at what is already in the field, not just at the single character: a minus
    // counts only at the start of an integer, a second point or @ is dropped, and a name loses
    // leading and doubled spaces and gets a capital at the start of each word. Standard text drops
    // the line break and the control character.
    const std::vector<Case> cases = {
        {CT::IntegerNumber, "-12-3a4", "-1234"},
        {CT::DecimalNumber, "3.1.4", "3.14"},
        {CT::Pin, "-12ab3", "123"},
        {CT::Alphanumeric, "a_b-c 1!", "abc1"},
        {CT::Name, "  john  o'neil", "John O'neil"},
        {CT::EmailAddress, "me@@mail..com", "me@mail.com"},
        {CT::Standard, "line\nbreak\x01", "linebreak"},
    };
    for (const Case& c : cases) {
        // A new field for every case, so that no text left from the one before affects the filter.
        auto* field = MakeField();
        field->content_type = c.type;
        field->Insert(c.typed);
        EXPECT_EQ(field->GetText(), c.kept) << c.typed;
    }
    auto* password = MakeField();
    password->content_type = CT::Password;
    auto* label = password->GetObject().AddComponent<engine::Text>();
    password->text_component = label;
    password->SetText("секрет");
    // One star for each character: the word has six letters but takes twelve bytes in UTF-8.
    EXPECT_EQ(label->text, "******");
}

} // namespace
