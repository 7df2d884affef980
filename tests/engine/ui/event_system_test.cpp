/*
 * Drives the event system with scripted mouse and touch input and checks which objects receive
 * which pointer events, and in what order. A test places images with a recording component or a
 * button on them, runs a frame so that the layout is in place, then plays clicks, drags or touches
 * and compares the recorded names with a full expected sequence. Coordinates are screen pixels
 * with y pointing up, and an image's position is its lower-left corner, relative to the parent's
 * when it has one.
 */
#include <gtest/gtest.h>

#include "engine/ui/mask.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::EventSystem;
using engine::PointerEventData;
using engine::Vector2;

// Records every pointer event it receives, with the pointer id.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler
{
public:
    // One list for all kinds of event, so that a comparison checks the order between kinds as well
    // as the counts.
    std::vector<std::string> events;
    // Summed in OnDrag alone; the begin and end events add nothing to it.
    Vector2 drag_delta;

    // The id is appended without a separator, so the mouse, whose id is -1, gives "down-1" with a
    // minus sign, while finger 0 gives "down0".
    void Note(const char* what, const PointerEventData& e) { events.push_back(what + std::to_string(e.pointer_id)); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override
    {
        Note("drag", e);
        drag_delta += e.delta;
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
    void OnScroll(PointerEventData& e) override { Note("scroll", e); }
};

class EventSystemTest : public kvtest::UiTest
{
protected:
    // The image gives the object its area on the screen and the recorder sits on the same object,
    // so a hit on the image is reported there.
    Recorder* Target(const char* name, Vector2 position, Vector2 size, engine::RectTransform* parent = nullptr)
    {
        engine::Image* image = ImageAt(name, position, size, parent);
        return image->GetObject().AddComponent<Recorder>();
    }

    static std::vector<std::string> Clicks(const Recorder& r)
    {
        std::vector<std::string> out;
        for (const auto& e : r.events) {
            // rfind with start position 0 can only match at the very beginning, which makes it a
            // prefix test that ignores the id.
            if (e.rfind("click", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST_F(EventSystemTest, The_topmost_target_takes_the_press_across_siblings_and_canvases)
{
    // The areas are back 100 to 300, front 150 to 350 and popup 280 to 330 on both axes, so (120,
    // 120) lies in back alone, (200, 200) in back and front, and (300, 300) under the popup with
    // front behind it.
    Recorder* back = Target("back", {100, 100}, {200, 200});
    Recorder* front = Target("front", {150, 150}, {200, 200});
    engine::Canvas* overlay = engine::UI::CreateCanvas("Overlay", 5);
    Recorder* popup = Target("popup", {280, 280}, {50, 50}, overlay->GetComponent<engine::RectTransform>());
    // the first canvas drawn last would be on top; a higher sort order wins regardless of creation
    canvas->sort_order = 0;
    Frames(1);
    Click({120, 120});
    Click({200, 200});
    Click({300, 300});
    // One click per object also shows that a covered object gets nothing: front lies under the
    // third click and still counts one.
    EXPECT_EQ(Clicks(*back), std::vector<std::string>{"click-1"});
    EXPECT_EQ(Clicks(*front), std::vector<std::string>{"click-1"});
    EXPECT_EQ(Clicks(*popup), std::vector<std::string>{"click-1"});
    std::vector<engine::RaycastResult> hits;
    // (290, 290) is inside all three areas, so the result lists them from the top down: first the
    // higher canvas, then the later sibling before the earlier one.
    EventSystem::RaycastAll({290, 290}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].game_object.Get(), &popup->GetObject());
    EXPECT_EQ(hits[1].game_object.Get(), &front->GetObject());
    EXPECT_EQ(hits[2].game_object.Get(), &back->GetObject());
}

TEST_F(EventSystemTest, A_canvas_group_that_does_not_block_lets_the_pointer_through)
{
    // Both images cover the same square, so only the drawing order and the group decide which one
    // is hit.
    Recorder* under = Target("under", {100, 100}, {200, 200});
    Recorder* over = Target("over", {100, 100}, {200, 200});
    auto* group = over->GetObject().AddComponent<engine::CanvasGroup>();
    group->blocks_raycasts = false;
    Frames(1);
    Click({150, 150});
    EXPECT_TRUE(Clicks(*over).empty());
    EXPECT_EQ(Clicks(*under), std::vector<std::string>{"click-1"});
    group->blocks_raycasts = true;
    Click({150, 150});
    EXPECT_EQ(Clicks(*over), std::vector<std::string>{"click-1"});
    // Still the one click from the first round: once the group blocks again, nothing reaches the
    // object below.
    EXPECT_EQ(Clicks(*under).size(), 1u);
}

TEST_F(EventSystemTest, A_button_in_a_non_interactable_group_takes_the_press_but_does_not_click)
{
    engine::Image* image = ImageAt("button", {100, 100}, {100, 50});
    auto* button = image->GetObject().AddComponent<engine::Button>();
    int clicks = 0;
    // The listener captures the counter by reference, so the same variable counts across both
    // clicks.
    button->on_click.AddListener([&] { ++clicks; });
    auto* group = image->GetObject().AddComponent<engine::CanvasGroup>();
    Frames(1);
    Click({120, 120});
    EXPECT_EQ(clicks, 1);
    group->interactable = false;
    Click({120, 120});
    // The count stays at the 1 from the first click, and the group's flag shows up in the button's
    // own state without the button being touched.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentSelectionState(), engine::Selectable::SelectionState::Disabled);
}

TEST_F(EventSystemTest, Moving_past_the_drag_threshold_begins_a_drag_of_the_pressed_object)
{
    Recorder* target = Target("target", {100, 100}, {300, 300});
    Frames(1);
    // 9 pixels stays a press (threshold 10)
    MouseDrag({{150, 150}, {159, 150}});
    EXPECT_EQ(target->events, (std::vector<std::string>{"enter-1", "down-1", "up-1", "click-1"}));
    // Only the names are cleared. The sum in drag_delta needs no reset, because the first gesture
    // produced no drag event.
    target->events.clear();
    // The step to 155 is 5 pixels from the press and does nothing; at 170 the distance is 20, so
    // begin and the first drag arrive in the same frame. There is no second enter, because the
    // pointer never left the target.
    MouseDrag({{150, 150}, {155, 150}, {170, 150}, {180, 160}});
    // an object that handles both its press and its drag still clicks on release (it sees dragging set)
    EXPECT_EQ(target->events,
              (std::vector<std::string>{"down-1", "begin-1", "drag-1", "drag-1", "up-1", "click-1", "end-1"}));
    // the drag events carry the movement of their frames
    EXPECT_EQ(target->drag_delta, Vector2(25, 10));
}

TEST_F(EventSystemTest, A_drag_that_another_object_handles_releases_the_pressed_one_without_a_click)
{
    Recorder* list = Target("list", {100, 100}, {300, 300});
    // The row covers the bottom 50 pixels of the list, y from 100 to 150, so the press at (150,
    // 120) lands on the button.
    engine::Image* image = ImageAt("row", {0, 0}, {300, 50}, list->GetComponent<engine::RectTransform>());
    auto* button = image->GetObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->on_click.AddListener([&] { ++clicks; });
    Frames(1);
    MouseDrag({{150, 120}, {150, 140}, {150, 170}});
    EXPECT_EQ(clicks, 0);
    // The list sees enter because the pointer is over its child, but no down, since the button
    // takes the press. The button does not handle drags, so the drag goes up to the list.
    EXPECT_EQ(list->events, (std::vector<std::string>{"enter-1", "begin-1", "drag-1", "drag-1", "end-1"}));
    // Selected is what the press leaves behind; losing the click does not undo it.
    EXPECT_EQ(button->CurrentSelectionState(), engine::Selectable::SelectionState::Selected);
}

TEST_F(EventSystemTest, Two_fingers_press_two_targets_at_once)
{
    Recorder* left = Target("left", {0, 0}, {400, 720});
    Recorder* right = Target("right", {880, 0}, {400, 720});
    // With the mouse absent, only the fingers produce events, so no entry with id -1 can mix into
    // the lists.
    script->touch_screen = true;
    script->mouse_present = false;
    Frames(1);
    script->TouchBegin(0, {100, 100});
    script->TouchBegin(1, {1000, 100});
    script->NextFrame();
    // 30 pixels are past the threshold, so finger 1 starts a drag while finger 0 stays a plain
    // press.
    script->TouchMove(1, {1030, 100});
    script->NextFrame();
    script->TouchEnd(0);
    script->TouchEnd(1);
    Frames(1);
    // In the frame of the release both fingers still count as over their targets; the exit follows
    // in the frames after it.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));
    Frames(2);
    EXPECT_EQ(left->events, (std::vector<std::string>{"enter0", "down0", "up0", "click0", "exit0"}));
    EXPECT_EQ(right->events,
              (std::vector<std::string>{"enter1", "down1", "begin1", "drag1", "up1", "click1", "end1", "exit1"}));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

TEST_F(EventSystemTest, Enter_and_exit_follow_the_mouse_and_the_wheel_scrolls_what_it_is_over)
{
    Recorder* panel = Target("panel", {100, 100}, {200, 200});
    Frames(1);
    script->MouseMove({150, 150});
    script->NextFrame();
    // The wheel has no position of its own: it goes to what the pointer was over after the move
    // above.
    script->Scroll({0, 1});
    script->NextFrame();
    script->MouseMove({600, 600});
    Frames(3);
    EXPECT_EQ(panel->events, (std::vector<std::string>{"enter-1", "scroll-1", "exit-1"}));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, A_mask_stops_pointers_outside_its_shape)
{
    engine::Image* window = ImageAt("window", {100, 100}, {100, 100});
    window->GetObject().AddComponent<engine::Mask>();
    // a child reaching out of the window
    Recorder* content = Target("content", {0, 0}, {300, 300}, window->GetComponent<engine::RectTransform>());
    auto* rect_mask = ImageAt("clip", {400, 100}, {100, 100})->GetObject().AddComponent<engine::RectMask2D>();
    Recorder* clipped = Target("clipped", {0, 0}, {300, 300}, rect_mask->GetComponent<engine::RectTransform>());
    Frames(1);
    Click({150, 150});
    Click({250, 250});
    Click({450, 150});
    Click({650, 150});
    EXPECT_EQ(Clicks(*content).size(), 1u);
    EXPECT_EQ(Clicks(*clipped).size(), 1u);
}

} // namespace
