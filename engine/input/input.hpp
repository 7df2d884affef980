#pragma once
// The input state of the current frame: touches with their phases, keys held / pressed / released this frame,
// the mouse, named axes with gravity and sensitivity, and the cursor. The state is taken from the active
// InputSource once per frame in the input phase (before any Start or Update), so every component of a frame
// reads the same values.
//
// Screen positions are pixels from the bottom-left corner, y up.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/input_source.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

class ScriptedInputSource;

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int finger_id = 0;
    Vector2 position;
    // where the touch began
    Vector2 raw_position;
    // movement since the previous frame
    Vector2 delta_position;
    // seconds since the touch last changed
    float delta_time = 0;
    // taps in quick succession at nearly the same place (1 for a single tap)
    int tap_count = 1;
    TouchPhase phase = TouchPhase::Began;
};

// A named axis. Key axes move toward the pressed direction at `sensitivity` units per second and fall back to
// 0 at `gravity` units per second; mouse axes are the frame's mouse movement (or wheel) times `sensitivity`.
struct InputAxis
{
    enum class Type
    {
        KeyOrMouseButton,
        MouseMovement,
    };

    std::string name;
    Type type = Type::KeyOrMouseButton;
    KeyCode negative_button = KeyCode::None;
    KeyCode positive_button = KeyCode::None;
    KeyCode alt_negative_button = KeyCode::None;
    KeyCode alt_positive_button = KeyCode::None;
    float gravity = 3;
    // values closer to 0 than this read as 0
    float dead = 0.001f;
    float sensitivity = 3;
    // pressing the opposite direction jumps to 0 first instead of sliding through it
    bool snap = true;
    bool invert = false;
    // mouse axes: 0 x movement, 1 y movement, 2 wheel
    int axis = 0;
};

enum class CursorLockMode
{
    None,
    Locked,
    Confined,
};

struct Cursor
{
    static CursorLockMode lock_state;
    static bool visible;
};

class Input
{
public:
    // Adds the input-phase hook once and installs the default axes and an empty scripted source.
    static void Install();
    // Back to the start: nothing held, no touches, the default axes, an empty scripted source, cursor free.
    static void Reset();
    // The input hook's order in FramePhase::Input (runs before the UI's pointer events).
    static constexpr int kHookOrder = -100;

    // sources
    static void SetSource(std::unique_ptr<InputSource> source);
    static InputSource* Source();
    // Makes a new scripted source the active one and returns it (borrowed; Input owns it).
    static ScriptedInputSource& UseScriptedSource();
    // Reads one frame from the source; the hook calls it, tools and tests outside the loop may too.
    static void Update(float delta_seconds);

    // touches
    static int TouchCount();
    // The touch at an index of this frame; an index outside gives a default touch and a warning.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches() { return touches_; }
    static bool TouchSupported() { return touch_supported_; }
    // Makes the left mouse button a touch (finger 0) when the device has no touch screen; with LeftAlt held
    // a second touch (finger 1) mirrors the first about the screen centre, for pinching.
    static bool emulate_touches_with_mouse;
    // Touches also move the mouse and press its left button.
    static bool simulate_mouse_with_touches;
    static bool multi_touch_enabled;
    // The screen size used to mirror emulated touches (the window sets it).
    static Vector2 screen_size;

    // keys and mouse buttons (KeyCode::Mouse0.. for buttons)
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // by name ("a", "left shift", "Space"); an unknown name is a warning and false
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool AnyKey();
    static bool AnyKeyDown();
    // text typed this frame (UTF-8)
    static const std::string& InputString() { return input_string_; }
    static std::string ClipboardText();
    static void SetClipboardText(const std::string& text);

    // mouse (button 0 left, 1 right, 2 middle)
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition() { return mouse_position_; }
    // movement of the mouse this frame (also while the cursor is locked)
    static Vector2 MouseDelta() { return mouse_delta_; }
    // wheel notches this frame; y > 0 away from the user
    static Vector2 MouseScrollDelta() { return scroll_delta_; }
    static bool MousePresent() { return mouse_present_; }

    // axes
    // Smoothed value in [-1, 1] for key axes; an unknown name is a warning (once) and 0.
    static float GetAxis(std::string_view name);
    // -1, 0 or 1 for key axes, without smoothing.
    static float GetAxisRaw(std::string_view name);
    // An axis's positive button (or any of its buttons) as a button: "Fire1", "Jump".
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static void ResetInputAxes();
    static void SetAxes(std::vector<InputAxis> axes);
    static void AddAxis(InputAxis axis);
    static const std::vector<InputAxis>& Axes();
    // Horizontal, Vertical, Fire1..3, Jump, Mouse X, Mouse Y, Mouse ScrollWheel, Submit, Cancel.
    static std::vector<InputAxis> DefaultAxes();

private:
    static std::vector<Touch> touches_;
    static bool touch_supported_;
    static bool mouse_present_;
    static std::string input_string_;
    static Vector2 mouse_position_;
    static Vector2 mouse_delta_;
    static Vector2 scroll_delta_;
};

} // namespace engine
