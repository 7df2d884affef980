#pragma once
// Pointer events. Every frame, after the input phase has read the touches and the mouse, the event system hits
// each pointer's position against the UI's raycast targets in drawing order (the topmost first: later in the
// hierarchy of a canvas, canvases of higher sort order above lower) and sends the events to the components that
// handle them, looking from the object hit up through its parents:
//
//   enter / exit   as the pointer moves over and off objects (touches: from press to release)
//   down / up      on press and release, to the object that handled the press
//   click          on release over the object that handled the press, unless a drag took it over
//   begin drag / drag / end drag
//                  once the pointer moved pixel_drag_threshold pixels from where it was pressed, then each
//                  frame it moves, then on release
//   scroll         the mouse wheel over an object
//
// Touches are pointers of their own (the finger id), so several at once work independently; without touches
// the mouse buttons are pointers -1 (left), -2 (right) and -3 (middle). Canvas groups that do not block
// raycasts let the pointer through; masks stop it outside their shape.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Graphic;
class Object;

struct RaycastResult
{
    Ref<Object> game_object;
    // valid during the frame it was found in
    Graphic* graphic = nullptr;
    int sorting_order = 0;
    // drawing order within its canvas
    int depth = 0;
    Vector2 screen_position;

    bool IsValid() const { return game_object.Get() != nullptr; }
};

class PointerEventData
{
public:
    enum class InputButton
    {
        Left,
        Right,
        Middle,
    };

    int pointer_id = -1;
    Vector2 position;
    // movement since the last frame
    Vector2 delta;
    Vector2 press_position;
    Vector2 scroll_delta;
    InputButton button = InputButton::Left;
    int click_count = 0;
    // unscaled seconds of the last press
    float click_time = 0;
    bool dragging = false;
    // a drag begins only past the drag threshold
    bool use_drag_threshold = true;
    // a release now would click
    bool eligible_for_click = false;

    // the object the pointer is over (the handler of enter/exit), the one that took the press, the object hit
    // at the press, and the one being dragged
    Ref<Object> pointer_enter;
    Ref<Object> pointer_press;
    Ref<Object> raw_pointer_press;
    Ref<Object> pointer_drag;
    Ref<Object> last_press;
    RaycastResult pointer_current_raycast;
    RaycastResult pointer_press_raycast;
    // every object entered and not yet exited, innermost first
    std::vector<Ref<Object>> hovered;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scroll_delta.SqrMagnitude() > 0; }
    // handlers may mark the event used
    bool used = false;
    void Use() { used = true; }
};

// handler interfaces: a component implements the ones it wants
class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event_data) = 0;
};
class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event_data) = 0;
};
class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event_data) = 0;
};
class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event_data) = 0;
};
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event_data) = 0;
};
class IInitializePotentialDragHandler
{
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event_data) = 0;
};
class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event_data) = 0;
};
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event_data) = 0;
};
class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event_data) = 0;
};
class IDropHandler
{
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& event_data) = 0;
};
class IScrollHandler
{
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event_data) = 0;
};
class ISelectHandler
{
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler
{
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem
{
public:
    // no pointer events while false
    static bool enabled;
    // pixels a pressed pointer moves before a drag begins
    static int pixel_drag_threshold;
    // the event hook's order in FramePhase::Input (after the input hook)
    static constexpr int kHookOrder = 0;

    // Routes this frame's pointers (the UI's input hook calls it).
    static void Process();
    // The pointer is over a UI object (the mouse, -1, by default; a touch by its finger id).
    static bool IsPointerOverGameObject(int pointer_id = -1);
    // Everything under a screen point, topmost first.
    static void RaycastAll(const Vector2& screen_position, std::vector<RaycastResult>& results);
    // The state of a pointer this frame; null when the pointer is not down or known.
    static const PointerEventData* GetPointerData(int pointer_id);

    // keyboard focus (text input)
    static Object* CurrentSelectedGameObject();
    static void SetSelectedGameObject(Object* object);

    // Forgets every pointer and the selection.
    static void Reset();
};

// Sends an event to handler components (enabled ones on active objects).
namespace ExecuteEvents {

// Calls the handler on every component of the object that implements T; true when one did.
template <class T, class F> bool Execute(Object* target, F&& call);
// The first object, from this one up through its parents, with a component that implements T.
template <class T> Object* GetEventHandler(Object* from);
// Execute on GetEventHandler<T>(from); returns the object that handled it, or null.
template <class T, class F> Object* ExecuteHierarchy(Object* from, F&& call);

} // namespace ExecuteEvents

} // namespace engine

#include "engine/core/object.hpp"

namespace engine::ExecuteEvents {

template <class T> bool HasHandler(const Object& object)
{
    for (Component* c : object.AllComponents()) {
        if (dynamic_cast<T*>(c) != nullptr && c->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

template <class T, class F> bool Execute(Object* target, F&& call)
{
    if (target == nullptr) {
        return false;
    }
    bool handled = false;
    // a snapshot: handlers may add components
    for (Component* c : target->AllComponents()) {
        T* handler = dynamic_cast<T*>(c);
        if (handler == nullptr || !c->IsActiveAndEnabled()) {
            continue;
        }
        call(*handler);
        handled = true;
    }
    return handled;
}

template <class T> Object* GetEventHandler(Object* from)
{
    for (Object* o = from; o != nullptr; o = o->Parent()) {
        if (HasHandler<T>(*o)) {
            return o;
        }
    }
    return nullptr;
}

template <class T, class F> Object* ExecuteHierarchy(Object* from, F&& call)
{
    Object* handler = GetEventHandler<T>(from);
    if (handler != nullptr) {
        Execute<T>(handler, std::forward<F>(call));
    }
    return handler;
}

} // namespace engine::ExecuteEvents
