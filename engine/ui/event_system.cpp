/*
 * Turns touches and mouse input into events on UI objects. Process() collects the raycast targets,
 * then handles either touches or the mouse: for each pointer it finds the topmost hit and passes
 * it through press, release, hover and drag. What a pointer pressed, hovers or drags is kept
 * between frames in its PointerEventData, so the steps depend on what earlier ones left there. The
 * selected object is shared by all pointers and changes only through SetSelectedGameObject() and
 * Reset().
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <map>

#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_internal.hpp"

namespace engine {

bool EventSystem::enabled = true;
// Distance in screen pixels that a pressed pointer must move before a drag begins.
int EventSystem::pixel_drag_threshold = 10;

namespace {

// Two presses on one object this close in time count as a double click.
constexpr float kDoubleClickSeconds = 0.3f;

// Mouse buttons have negative ids and fingers ids from 0 up, so both fit in one map; the tests for
// id >= 0 rely on this.
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;

struct EventState
{
    // A map keeps references to its entries valid while others are added, which the code holding a
    // PointerEventData& needs.
    std::map<int, PointerEventData> pointers;
    Ref<Object> selected;
    // Snapshot of what can be hit, refilled by Process() and RaycastAll(); Raycast() itself
    // doesn't refresh it.
    ui_detail::RaycastTargets targets;
    // the mouse position last frame (mouse pointer deltas)
    bool mouse_seen = false;
    // Means something only once mouse_seen is set; until then the delta is zero, so the first
    // frame doesn't report a jump.
    Vector2 last_mouse;
};

EventState& E()
{
    static EventState state;
    return state;
}

// Walks the targets backwards, so the one collected last comes first in the results. FirstHit()
// takes that one as the topmost.
void Raycast(const Vector2& position, std::vector<RaycastResult>& results)
{
    results.clear();
    const auto& all = E().targets;
    for (auto it = all.targets.rbegin(); it != all.targets.rend(); ++it) {
        if (!ui_detail::HitsTarget(all, *it, position)) {
            continue;
        }
        RaycastResult r;
        r.game_object = &it->graphic->GetObject();
        r.graphic = it->graphic;
        r.sorting_order = it->sort_order;
        r.depth = it->depth;
        r.screen_position = position;
        results.push_back(r);
    }
}

// The vector is static to reuse its memory; the result is returned by value. With no hit it has no
// object, which callers treat as "over nothing".
RaycastResult FirstHit(const Vector2& position)
{
    static std::vector<RaycastResult> results;
    Raycast(position, results);
    return results.empty() ? RaycastResult{} : results.front();
}

// Finds the nearest common ancestor, counting the objects themselves: for a button and its label
// it is the button. Null if either is null or they share no ancestor.
Object* CommonRoot(Object* a, Object* b)
{
    for (Object* x = a; x != nullptr; x = x->Parent()) {
        for (Object* y = b; y != nullptr; y = y->Parent()) {
            if (x == y) {
                return x;
            }
        }
    }
    return nullptr;
}

// Sends exits from the old object up to the common ancestor and enters from the new one up to it;
// the shared ancestors get neither. Moving from a label in button A to button B in the same panel
// exits the label and A and enters B, while the panel stays hovered.
void HandlePointerExitAndEnter(PointerEventData& data, Object* new_enter)
{
    // leaving everything: exit all hovered, innermost first
    if (new_enter == nullptr || data.pointer_enter.Get() == nullptr) {
        // Iterates over a copy, because a handler gets the data and may change the list. With a
        // new object but no old one left, this also clears out what was still listed as hovered.
        const auto hovered = data.hovered;
        for (const auto& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(),
                                                        [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        }
        data.hovered.clear();
        if (new_enter == nullptr) {
            data.pointer_enter = nullptr;
            return;
        }
    }
    if (data.pointer_enter.Get() == new_enter && new_enter != nullptr) {
        return;
    }
    Object* const old = data.pointer_enter.Get();
    Object* const root = CommonRoot(old, new_enter);
    if (old != nullptr) {
        for (Object* t = old; t != nullptr && t != root; t = t->Parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            // Drops references whose object no longer exists along with the one just exited.
            std::erase_if(data.hovered, [t](const Ref<Object>& h) { return h.Get() == t || h.Get() == nullptr; });
        }
    }
    // Set before the enter handlers run, so they already see the new object in the data.
    data.pointer_enter = new_enter;
    // The chain is gathered before any handler runs, so a handler that changes parents can't alter
    // the walk.
    std::vector<Object*> entered;
    for (Object* t = new_enter; t != nullptr && t != root; t = t->Parent()) {
        entered.push_back(t);
    }
    for (Object* t : entered) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(t);
    }
}

// Clears the selection when the press lands on anything but the selected object or its children,
// empty space included. Selecting something new is not done here.
void DeselectIfSelectionChanged(Object* current_over)
{
    Object* select_handler = ExecuteEvents::GetEventHandler<ISelectHandler>(current_over);
    if (select_handler != E().selected.Get()) {
        EventSystem::SetSelectedGameObject(nullptr);
    }
}

// Records everything that Drag() and Release() later compare against. The selection is cleared and
// the hover updated before OnPointerDown, so a handler that selects its object isn't undone and
// has already had its enter event.
void Press(PointerEventData& data)
{
    Object* const over = data.pointer_current_raycast.game_object.Get();
    data.eligible_for_click = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.use_drag_threshold = true;
    data.press_position = data.position;
    data.pointer_press_raycast = data.pointer_current_raycast;
    DeselectIfSelectionChanged(over);
    if (data.pointer_enter.Get() != over) {
        HandlePointerExitAndEnter(data, over);
    }
    // The press climbs from the hit object to its parents until one handles it; that object, not
    // the one hit, is remembered as pressed.
    Object* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // an object that only clicks still takes the press
    if (pressed == nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    }
    // Unscaled time keeps double clicks working while the game is paused or slowed.
    const float now = Time::unscaled_time;
    // Each press is compared with the one before it: presses on one object at 1.0, 1.2 and 1.4 s
    // count 1, 2 and 3.
    if (pressed != nullptr && pressed == data.last_press.Get() && now - data.click_time < kDoubleClickSeconds) {
        ++data.click_count;
    } else {
        data.click_count = 1;
    }
    data.click_time = now;
    data.pointer_press = pressed;
    data.raw_pointer_press = over;
    data.last_press = pressed;
    // The drag handler is looked up separately and may be a parent of what was pressed, such as a
    // scrolling area around a button.
    data.pointer_drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (Object* drag = data.pointer_drag.Get()) {
        // Sent at the press, before any movement, so the handler can still clear
        // use_drag_threshold.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

// The order is up, then click or drop, then end of drag, then hover. The press and drag fields are
// cleared only after the handlers that may read them.
void Release(PointerEventData& data, bool exit_after)
{
    Object* const over = data.pointer_current_raycast.game_object.Get();
    if (Object* press = data.pointer_press.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // A click needs the release to lead to the same handler that took the press: pressed on A and
    // released on B gives A its up event but no click.
    Object* const click_handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointer_press.Get() != nullptr && data.pointer_press.Get() == click_handler && data.eligible_for_click) {
        ExecuteEvents::Execute<IPointerClickHandler>(click_handler,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointer_drag.Get() != nullptr && data.dragging) {
        // A drop goes to what lies under the pointer, not to the dragged object, and comes before
        // OnEndDrag.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligible_for_click = false;
    data.pointer_press = nullptr;
    data.raw_pointer_press = nullptr;
    if (Object* drag = data.pointer_drag.Get(); drag != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointer_drag = nullptr;
    if (exit_after) {
        // a lifted finger is over nothing
        HandlePointerExitAndEnter(data, nullptr);
    } else if (over != data.pointer_enter.Get()) {
        // the mouse: enter what it is over now (it may have been ignored while another object held the press)
        HandlePointerExitAndEnter(data, nullptr);
        // The call with null emptied the hover state, so this one enters the whole chain above the
        // object, ancestors included.
        HandlePointerExitAndEnter(data, over);
    }
}

// Acts only in frames where the pointer moved. The first frame past the threshold sends
// OnBeginDrag and OnDrag together.
void Drag(PointerEventData& data, bool cursor_locked)
{
    if (!data.IsPointerMoving() || cursor_locked || data.pointer_drag.Get() == nullptr) {
        return;
    }
    Object* const drag = data.pointer_drag.Get();
    if (!data.dragging) {
        const float threshold = static_cast<float>(EventSystem::pixel_drag_threshold);
        // Compares squares to save a root: with a threshold of 10, a move of 6 across and 8 down
        // gives 36 + 64 = 100 and just starts the drag.
        if (!data.use_drag_threshold || (data.press_position - data.position).SqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) {
        return;
    }
    // the drag takes over: whatever took the press is released without a click
    if (data.pointer_press.Get() != drag) {
        if (Object* press = data.pointer_press.Get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        }
        data.eligible_for_click = false;
        data.pointer_press = nullptr;
        data.raw_pointer_press = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Gives each finger its own pointer from its first touch until it ends, is cancelled or is no
// longer reported.
void ProcessTouches()
{
    auto& pointers = E().pointers;
    for (const Touch& touch : Input::Touches()) {
        const bool pressed = touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        auto [it, created] = pointers.try_emplace(touch.finger_id);
        PointerEventData& data = it->second;
        if (created) {
            data.pointer_id = touch.finger_id;
            data.position = touch.position;
        }
        // Has to be worked out before position is overwritten below. A new touch starts at zero
        // even if an old entry existed.
        data.delta = pressed ? Vector2::zero : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        data.scroll_delta = Vector2::zero;
        data.used = false;
        // A cancelled touch counts as over nothing, so Release() sends the up event but finds no
        // object to click.
        data.pointer_current_raycast = touch.phase == TouchPhase::Canceled ? RaycastResult{} : FirstHit(touch.position);
        if (pressed) {
            Press(data);
        }
        if (released) {
            Release(data, true);
            // data refers into the erased entry, so the loop must move on at once. The next touch
            // with this id starts from scratch.
            pointers.erase(it);
            continue;
        }
        HandlePointerExitAndEnter(data, data.pointer_current_raycast.game_object.Get());
        Drag(data, false);
    }
    // fingers that vanished without an end (a source reset) let go too
    for (auto it = pointers.begin(); it != pointers.end();) {
        const int id = it->first;
        // The id test spares the mouse's entries, which no touch will ever match.
        const bool present = id >= 0 && std::any_of(Input::Touches().begin(), Input::Touches().end(),
                                                    [id](const Touch& t) { return t.finger_id == id; });
        if (id >= 0 && !present) {
            Release(it->second, true);
            it = pointers.erase(it);
        } else {
            ++it;
        }
    }
}

// Handles three buttons as three pointers that share position, delta and hit, each with its own
// press and drag.
void ProcessMouse()
{
    auto& e = E();
    const bool locked = Cursor::lock_state == CursorLockMode::Locked;
    // A locked cursor is taken to be at the screen's centre, so presses still hit what is there,
    // while hover and drag are switched off below.
    const Vector2 position =
        locked ? Vector2(static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f)
               : Input::MousePosition();
    const Vector2 delta = e.mouse_seen ? position - e.last_mouse : Vector2::zero;
    e.mouse_seen = true;
    e.last_mouse = position;
    const RaycastResult hit = FirstHit(position);

    // Refreshes the fields that change every frame and leaves the press, hover and drag state
    // alone.
    auto button_data = [&](int id, PointerEventData::InputButton button) -> PointerEventData& {
        PointerEventData& data = e.pointers[id];
        data.pointer_id = id;
        data.position = position;
        data.delta = delta;
        data.button = button;
        // Only the left pointer carries the wheel, so one turn is reported once and not three
        // times.
        data.scroll_delta = id == kMouseLeft ? Input::MouseScrollDelta() : Vector2::zero;
        data.used = false;
        data.pointer_current_raycast = hit;
        return data;
    };
    struct Button
    {
        int id;
        PointerEventData::InputButton button;
        int mouse;
    };
    const Button buttons[] = {{kMouseLeft, PointerEventData::InputButton::Left, 0},
                              {kMouseRight, PointerEventData::InputButton::Right, 1},
                              {kMouseMiddle, PointerEventData::InputButton::Middle, 2}};
    for (const Button& b : buttons) {
        PointerEventData& data = button_data(b.id, b.button);
        // Down is handled before up, so a press and release within one frame still make a full
        // click.
        if (Input::GetMouseButtonDown(b.mouse)) {
            Press(data);
        }
        if (Input::GetMouseButtonUp(b.mouse)) {
            Release(data, false);
        }
        // Hover follows the left pointer; the other two change theirs only on a press or release.
        // Otherwise an object would get three enter events for one mouse.
        if (b.id == kMouseLeft) {
            HandlePointerExitAndEnter(data, locked ? nullptr : hit.game_object.Get());
        }
        Drag(data, locked);
    }
    PointerEventData& left = e.pointers[kMouseLeft];
    if (!Mathf::Approximately(left.scroll_delta.SqrMagnitude(), 0.0f)) {
        // The wheel climbs to the nearest parent that scrolls, so it works over a button inside a
        // scrolling area.
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit.game_object.Get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(left); });
    }
}

} // namespace

// Targets are collected first, since all hit tests of the frame use them.
void EventSystem::Process()
{
    if (!enabled) {
        return;
    }
    auto& e = E();
    ui_detail::CollectRaycastTargets(e.targets);
    // Touches go on being processed while any finger has an entry, even with no touch left, so a
    // vanished finger is still released. The mouse is ignored until then.
    if (Input::TouchCount() > 0 ||
        std::any_of(e.pointers.begin(), e.pointers.end(), [](const auto& p) { return p.first >= 0; })) {
        ProcessTouches();
    } else if (Input::MousePresent()) {
        ProcessMouse();
    }
}

// Takes a finger id, or a negative mouse id such as -1 for the left button; a pointer not seen yet
// is over nothing.
bool EventSystem::IsPointerOverGameObject(int pointer_id)
{
    const auto& pointers = E().pointers;
    const auto it = pointers.find(pointer_id);
    return it != pointers.end() && it->second.pointer_enter.Get() != nullptr;
}

// Collects the targets anew, so it can be called outside Process() and sees the current layout.
void EventSystem::RaycastAll(const Vector2& screen_position, std::vector<RaycastResult>& results)
{
    ui_detail::CollectRaycastTargets(E().targets);
    Raycast(screen_position, results);
}

// The result points into the live entry: it is gone once that finger is released or Reset() runs,
// so don't keep it across frames.
const PointerEventData* EventSystem::GetPointerData(int pointer_id)
{
    const auto& pointers = E().pointers;
    const auto it = pointers.find(pointer_id);
    return it == pointers.end() ? nullptr : &it->second;
}

Object* EventSystem::CurrentSelectedGameObject()
{
    return E().selected.Get();
}

// The new selection is stored before OnDeselect runs, so the old object's handler already sees it
// as current.
void EventSystem::SetSelectedGameObject(Object* object)
{
    auto& e = E();
    Object* const old = e.selected.Get();
    if (old == object) {
        return;
    }
    e.selected = object;
    if (old != nullptr) {
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    // OnDeselect may have selected something else; in that case this object is no longer current
    // and must not be told it was selected.
    if (object != nullptr && e.selected.Get() == object) {
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

// Forgets all state without sending any exit, up or deselect event.
void EventSystem::Reset()
{
    auto& e = E();
    e.pointers.clear();
    e.selected = nullptr;
    e.targets = {};
    e.mouse_seen = false;
    enabled = true;
    pixel_drag_threshold = 10;
}

} // namespace engine
