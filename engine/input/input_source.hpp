#pragma once
// Where input comes from. A source turns what its device reports into InputEvents; the Input service asks the
// active source for the events of one frame at the start of every frame and derives the per-frame state from
// them. Two sources exist: the SDL source of the window (sdl_input_source.hpp) and the scripted source of tests
// and the headless runner (scripted_input_source.hpp).
//
// Positions are screen pixels with the origin at the bottom-left corner, y up.

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

enum class InputEventType
{
    KeyDown,
    KeyUp,
    // absolute pointer position
    MouseMove,
    // relative motion while the cursor is locked (the position does not change)
    MouseDelta,
    MouseButtonDown,
    MouseButtonUp,
    // wheel notches: y > 0 away from the user
    Scroll,
    // typed text, UTF-8
    Text,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
};

struct InputEvent
{
    InputEventType type = InputEventType::KeyDown;
    KeyCode key = KeyCode::None;
    // mouse button 0 left, 1 right, 2 middle
    int button = 0;
    // touch finger id
    int finger = 0;
    // position (move, touch) or delta (MouseDelta, Scroll)
    Vector2 value;
    std::string text;

    static InputEvent Key(KeyCode key, bool down)
    {
        InputEvent e;
        e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = key;
        return e;
    }
};

// What a source gathered for one frame, in the order it happened.
struct InputFrame
{
    std::vector<InputEvent> events;
    // the source has a touch screen (touches are real, not made from the mouse)
    bool touch_screen = false;
    // the source has a mouse
    bool mouse_present = true;
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    // Hands over the events since the last call; called once per frame.
    virtual void Poll(InputFrame& frame) = 0;
    // The text a paste inserts.
    virtual std::string ClipboardText() { return {}; }
    virtual void SetClipboardText(const std::string& text) { (void)text; }
    // The cursor state the game asked for; a windowed source applies it (relative mouse mode, visibility).
    virtual void ApplyCursor(bool locked, bool visible)
    {
        (void)locked;
        (void)visible;
    }
};

} // namespace engine
