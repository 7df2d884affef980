/*
 * Turns the raw events of an InputSource into state that game code can query during a frame: keys
 * with their edges, touches with phases, mouse motion and smoothed axes. Install resets everything
 * and hooks Update into the input phase of the loop. Each Update clears last frame's edges, polls
 * the source, applies its events in order, then derives touch phases, axis values and cursor
 * changes. Mouse and touch can each stand in for the other. Queries read the results, mostly from
 * the single State behind S().
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"
#include "engine/input/scripted_input_source.hpp"

namespace engine {

CursorLockMode Cursor::lock_state = CursorLockMode::None;
bool Cursor::visible = true;

bool Input::emulate_touches_with_mouse = false;
bool Input::simulate_mouse_with_touches = true;
bool Input::multi_touch_enabled = true;
Vector2 Input::screen_size{1280, 720};

std::vector<Touch> Input::touches_;
bool Input::touch_supported_ = false;
bool Input::mouse_present_ = true;
std::string Input::input_string_;
Vector2 Input::mouse_position_;
Vector2 Input::mouse_delta_;
Vector2 Input::scroll_delta_;

namespace {

// Two taps count as one multi-tap when the second begins this soon after the first ended, this near it.
constexpr float kMultiTapSeconds = 0.5f;
constexpr float kMultiTapPixels = 50.0f;

// The lasting record of one finger. Update copies it into the public touches_ list each frame with
// phase and deltas filled in.
struct TouchState
{
    Touch touch;
    Vector2 previous_position;
    // Clock value of the last frame whose phase was not Stationary; delta_time counts from here.
    float last_change_time = 0;
    bool began_this_frame = false;
    // lifted: reported Ended / Canceled this frame, gone the next
    bool ending = false;
    bool canceled = false;
    // lifted in the frame it began: Began is reported first, the end in the next frame
    bool pending_end = false;
    bool pending_cancel = false;
};

struct LastTap
{
    Vector2 position;
    // Far enough in the past that a first touch at clock 0 falls outside the multi-tap window.
    float time = -100;
    int count = 0;
};

struct State
{
    std::unique_ptr<InputSource> source;
    std::array<bool, kKeyCodeCount> held{};
    std::array<bool, kKeyCodeCount> down{};
    std::array<bool, kKeyCodeCount> up{};
    std::vector<TouchState> touches;
    LastTap last_tap;
    // Seconds summed from the Update deltas since Reset; all tap and touch timing uses it.
    float clock = 0;
    std::vector<InputAxis> axes;
    // Runs parallel to axes: entry i is the smoothed value of axes[i], before inversion and dead
    // zone.
    std::vector<float> axis_values;
    // Shared by axis, button and key lookups, so a name is warned about once, whichever lookup
    // misses it first.
    std::set<std::string, std::less<>> warned_names;
    bool installed = false;
    // mouse-made touches
    bool emulating = false;
    bool emulating_pinch = false;
    CursorLockMode applied_lock = CursorLockMode::None;
    bool applied_visible = true;
    bool cursor_applied = false;
};

State& S()
{
    // Built on the first call, so it is ready even if another static object asks for it during
    // start-up.
    static State state;
    return state;
}

// Guards the indexing of held, down and up; code 0 is refused too.
bool ValidKey(KeyCode key)
{
    const int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeCount;
}

// Relies on the seven mouse codes being consecutive. Out-of-range buttons are clamped, so an event
// for button 9 counts as button 6.
KeyCode MouseKey(int button)
{
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + std::clamp(button, 0, 6));
}

// Edges are set only when the held state changes, so repeated KeyDown events do not fire again. A
// press and release within one frame leave both edges set and held false.
void SetKey(KeyCode key, bool pressed)
{
    if (!ValidKey(key)) {
        return;
    }
    auto& s = S();
    const int k = static_cast<int>(key);
    if (pressed) {
        if (!s.held[k]) {
            s.down[k] = true;
        }
        s.held[k] = true;
    } else {
        if (s.held[k]) {
            s.up[k] = true;
        }
        s.held[k] = false;
    }
}

// Skips touches that are ending, so a finger number can start a new touch while its old one is
// still being reported. The pointer is good only until the touches vector changes.
TouchState* FindTouch(int finger)
{
    for (auto& t : S().touches) {
        if (t.touch.finger_id == finger && !t.ending) {
            return &t;
        }
    }
    return nullptr;
}

void BeginTouch(int finger, Vector2 position)
{
    auto& s = S();
    // A second begin for a finger already down only moves it, keeping one active record per
    // finger.
    if (TouchState* existing = FindTouch(finger)) {
        existing->touch.position = position;
        return;
    }
    TouchState t;
    t.touch.finger_id = finger;
    t.touch.position = position;
    t.touch.raw_position = position;
    t.previous_position = position;
    t.touch.phase = TouchPhase::Began;
    t.began_this_frame = true;
    t.last_change_time = s.clock;
    // With the last tap lifted at clock 2.0, a touch at 2.3 and 20 pixels away gets a count of 2;
    // at 2.6 it starts again at 1.
    const bool repeat = s.clock - s.last_tap.time <= kMultiTapSeconds &&
                        Vector2::Distance(s.last_tap.position, position) <= kMultiTapPixels;
    t.touch.tap_count = repeat ? s.last_tap.count + 1 : 1;
    s.touches.push_back(t);
}

void MoveTouch(int finger, Vector2 position)
{
    if (TouchState* t = FindTouch(finger)) {
        t->touch.position = position;
    }
}

void EndTouch(int finger, bool canceled)
{
    TouchState* t = FindTouch(finger);
    if (t == nullptr) {
        return;
    }
    // Only noted here; the next Update turns the note into the actual end.
    if (t->began_this_frame) {
        t->pending_end = true;
        t->pending_cancel = canceled;
        return;
    }
    t->ending = true;
    t->canceled = canceled;
}

// Reflects a point through the screen centre: on 1280 by 720, (300, 200) gives (980, 520). The
// second emulated finger thus moves opposite to the first, which makes a pinch.
Vector2 Mirrored(Vector2 p)
{
    return {Input::screen_size.x - p.x, Input::screen_size.y - p.y};
}

// Gives -1, 0 or 1: the main and alternative keys count once together, and opposite directions
// cancel out.
float AxisTarget(const InputAxis& axis)
{
    float v = 0;
    if (Input::GetKey(axis.positive_button) || Input::GetKey(axis.alt_positive_button)) {
        v += 1;
    }
    if (Input::GetKey(axis.negative_button) || Input::GetKey(axis.alt_negative_button)) {
        v -= 1;
    }
    return v;
}

// Axis 0 is horizontal motion, 1 vertical, and any other number the wheel. The value is already
// the motion of one frame, so it is not multiplied by the frame time.
float MouseAxisValue(const InputAxis& axis)
{
    const float raw = axis.axis == 0   ? Input::MouseDelta().x
                      : axis.axis == 1 ? Input::MouseDelta().y
                                       : Input::MouseScrollDelta().y;
    return raw * axis.sensitivity;
}

void UpdateAxes(float dt)
{
    auto& s = S();
    s.axis_values.resize(s.axes.size(), 0.0f);
    for (std::size_t i = 0; i < s.axes.size(); ++i) {
        const InputAxis& axis = s.axes[i];
        float& value = s.axis_values[i];
        if (axis.type == InputAxis::Type::MouseMovement) {
            value = MouseAxisValue(axis);
            continue;
        }
        const float target = AxisTarget(axis);
        if (target != 0) {
            // With snap, reversing direction drops the old value first: at 0.6 with a target of
            // -1, the axis starts from 0 instead of easing back through it.
            if (axis.snap && value != 0 && (value > 0) != (target > 0)) {
                value = 0;
            }
            // Sensitivity is the rise per second and gravity the fall: a sensitivity of 3 over 0.1
            // seconds moves the value by 0.3.
            value = Mathf::MoveTowards(value, target, axis.sensitivity * dt);
        } else {
            value = Mathf::MoveTowards(value, 0, axis.gravity * dt);
        }
    }
}

// All definitions of a name; the one with the largest magnitude wins.
template <class F> float ReadAxis(std::string_view name, F&& read)
{
    auto& s = S();
    bool found = false;
    float best = 0;
    for (std::size_t i = 0; i < s.axes.size(); ++i) {
        if (s.axes[i].name != name) {
            continue;
        }
        found = true;
        float v = read(i);
        if (s.axes[i].invert) {
            v = -v;
        }
        // Inversion comes before this comparison and the sign is kept: -0.4 beats 0.3. On equal
        // magnitudes the earlier definition stays.
        if (std::abs(v) > std::abs(best)) {
            best = v;
        }
    }
    if (!found && s.warned_names.insert(std::string(name)).second) {
        Log::Warning("Input: no axis named '" + std::string(name) + "'");
    }
    return best;
}

// True when any key of any definition with this name passes the test. Negative keys count as well,
// so with the default axes "Horizontal" is a pressed button while A is held.
template <class F> bool ReadButton(std::string_view name, F&& test)
{
    auto& s = S();
    bool found = false;
    for (const auto& axis : s.axes) {
        if (axis.name != name) {
            continue;
        }
        found = true;
        for (const KeyCode k :
             {axis.positive_button, axis.alt_positive_button, axis.negative_button, axis.alt_negative_button}) {
            if (k != KeyCode::None && test(k)) {
                return true;
            }
        }
    }
    if (!found && s.warned_names.insert(std::string(name)).second) {
        Log::Warning("Input: no button named '" + std::string(name) + "'");
    }
    return false;
}

std::optional<KeyCode> NamedKey(std::string_view name)
{
    const auto key = KeyCodeFromName(name);
    if (!key) {
        auto& s = S();
        if (s.warned_names.insert(std::string(name)).second) {
            Log::Warning("Input: no key named '" + std::string(name) + "'");
        }
    }
    return key;
}

// Game code just assigns the Cursor fields; the source hears of it at the end of the next Update,
// and only if something changed. Only Locked is passed on as a lock.
void ApplyCursor()
{
    auto& s = S();
    if (s.source == nullptr) {
        return;
    }
    if (!s.cursor_applied || s.applied_lock != Cursor::lock_state || s.applied_visible != Cursor::visible) {
        s.source->ApplyCursor(Cursor::lock_state == CursorLockMode::Locked, Cursor::visible);
        s.applied_lock = Cursor::lock_state;
        s.applied_visible = Cursor::visible;
        s.cursor_applied = true;
    }
}

} // namespace

void Input::Install()
{
    auto& s = S();
    if (s.installed) {
        return;
    }
    s.installed = true;
    // Reset replaces the source, so a custom one has to be set after the first Install. It leaves
    // the installed flag alone, which keeps the hook from being added twice.
    Reset();
    // Unscaled time keeps taps and axes running while game time is slowed or stopped.
    Loop::AddHook(
        FramePhase::Input, [] { Update(Time::unscaled_delta_time); }, kHookOrder);
}

// Returns to default axes and an empty scripted source, dropping any source set before. Screen
// size is kept.
void Input::Reset()
{
    auto& s = S();
    s.source = std::make_unique<ScriptedInputSource>();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.touches.clear();
    s.last_tap = LastTap{};
    s.clock = 0;
    s.axes = DefaultAxes();
    s.axis_values.assign(s.axes.size(), 0.0f);
    s.warned_names.clear();
    s.emulating = false;
    s.emulating_pinch = false;
    s.cursor_applied = false;
    touches_.clear();
    touch_supported_ = false;
    mouse_present_ = true;
    input_string_.clear();
    mouse_position_ = Vector2::zero;
    mouse_delta_ = Vector2::zero;
    scroll_delta_ = Vector2::zero;
    emulate_touches_with_mouse = false;
    simulate_mouse_with_touches = true;
    multi_touch_enabled = true;
    Cursor::lock_state = CursorLockMode::None;
    Cursor::visible = true;
}

// Destroys the previous source, so pointers and references to it become invalid. Held keys carry
// over, and clearing cursor_applied makes the new source receive the cursor state at the next
// Update.
void Input::SetSource(std::unique_ptr<InputSource> source)
{
    S().source = std::move(source);
    S().cursor_applied = false;
}

InputSource* Input::Source()
{
    return S().source.get();
}

ScriptedInputSource& Input::UseScriptedSource()
{
    auto source = std::make_unique<ScriptedInputSource>();
    // Taken before the move; the object itself stays where it is when ownership passes on. The
    // reference lasts until the source is replaced or Reset runs.
    ScriptedInputSource& raw = *source;
    SetSource(std::move(source));
    return raw;
}

void Input::Update(float delta_seconds)
{
    auto& s = S();
    // A negative step would turn the clock back and upset tap timing.
    const float dt = std::max(delta_seconds, 0.0f);
    s.clock += dt;
    s.down.fill(false);
    s.up.fill(false);
    input_string_.clear();
    scroll_delta_ = Vector2::zero;
    // Saved before any event is applied, so the frame's motion can be measured against it below.
    const Vector2 previous_mouse = mouse_position_;
    Vector2 locked_motion;

    // touches lifted last frame are gone; the rest start the frame stationary
    std::erase_if(s.touches, [](const TouchState& t) { return t.ending; });
    for (auto& t : s.touches) {
        t.previous_position = t.touch.position;
        t.began_this_frame = false;
        // The touch was reported as Began last frame, so its end can be shown now.
        if (t.pending_end) {
            t.ending = true;
            t.canceled = t.pending_cancel;
            t.pending_end = false;
        }
    }

    InputFrame frame;
    if (s.source != nullptr) {
        s.source->Poll(frame);
    }
    touch_supported_ = frame.touch_screen;
    mouse_present_ = frame.mouse_present;
    // A real touch screen turns emulation off, so the two kinds of touch do not mix when a press
    // begins.
    const bool emulate = emulate_touches_with_mouse && !frame.touch_screen;

    for (const InputEvent& e : frame.events) {
        switch (e.type) {
        case InputEventType::KeyDown:
            SetKey(e.key, true);
            break;
        case InputEventType::KeyUp:
            SetKey(e.key, false);
            break;
        case InputEventType::MouseMove:
            mouse_position_ = e.value;
            if (s.emulating) {
                MoveTouch(0, e.value);
                if (s.emulating_pinch) {
                    MoveTouch(1, Mirrored(e.value));
                }
            }
            break;
        // Relative motion adds to the delta without moving mouse_position_.
        case InputEventType::MouseDelta:
            locked_motion += e.value;
            break;
        case InputEventType::MouseButtonDown:
            SetKey(MouseKey(e.button), true);
            if (emulate && e.button == 0 && !s.emulating) {
                s.emulating = true;
                BeginTouch(0, mouse_position_);
                // Alt is checked only at the press: letting go of it later does not end the pinch,
                // and pressing it later does not start one.
                s.emulating_pinch = multi_touch_enabled && GetKey(KeyCode::LeftAlt);
                if (s.emulating_pinch) {
                    BeginTouch(1, Mirrored(mouse_position_));
                }
            }
            break;
        case InputEventType::MouseButtonUp:
            SetKey(MouseKey(e.button), false);
            if (s.emulating && e.button == 0) {
                EndTouch(0, false);
                if (s.emulating_pinch) {
                    EndTouch(1, false);
                }
                s.emulating = false;
                s.emulating_pinch = false;
            }
            break;
        case InputEventType::Scroll:
            scroll_delta_ += e.value;
            break;
        case InputEventType::Text:
            input_string_ += e.text;
            break;
        case InputEventType::TouchBegin:
            // With multi-touch off, a new finger is accepted only when no touch is left in the
            // list, including one whose end is reported this frame.
            if (multi_touch_enabled || FindTouch(e.finger) != nullptr || s.touches.empty()) {
                BeginTouch(e.finger, e.value);
            }
            // Only a touch that is alone in the list presses the simulated mouse button; further
            // fingers leave the mouse alone.
            if (simulate_mouse_with_touches && s.touches.size() == 1 && s.touches[0].touch.finger_id == e.finger) {
                mouse_position_ = e.value;
                SetKey(KeyCode::Mouse0, true);
            }
            break;
        case InputEventType::TouchMove:
            MoveTouch(e.finger, e.value);
            if (simulate_mouse_with_touches && !s.touches.empty() && s.touches[0].touch.finger_id == e.finger) {
                mouse_position_ = e.value;
            }
            break;
        case InputEventType::TouchEnd:
        case InputEventType::TouchCancel: {
            const bool first = !s.touches.empty() && s.touches[0].touch.finger_id == e.finger;
            EndTouch(e.finger, e.type == InputEventType::TouchCancel);
            // The button is released at once even if the touch also began this frame, so a quick
            // tap shows both mouse edges now while its Ended phase follows a frame later.
            if (simulate_mouse_with_touches && first) {
                SetKey(KeyCode::Mouse0, false);
            }
            break;
        }
        }
    }

    // a lifted touch remembers its tap for the next one
    for (auto& t : s.touches) {
        // A canceled touch does not count as a tap. The next tap's distance is measured from where
        // this one was lifted.
        if (t.ending && !t.canceled) {
            s.last_tap = {t.touch.position, s.clock, t.touch.tap_count};
        }
    }

    // Absolute and relative motion add up: a pointer going from x 100 to 110 plus a relative 5
    // gives 15.
    mouse_delta_ = (mouse_position_ - previous_mouse) + locked_motion;

    // phases and deltas of this frame
    touches_.clear();
    // By reference, because the phase and last_change_time must survive into the next frame.
    for (auto& t : s.touches) {
        Touch touch = t.touch;
        touch.delta_position = t.began_this_frame ? Vector2::zero : t.touch.position - t.previous_position;
        // Began is tested first so that each touch is announced before any other phase.
        if (t.began_this_frame) {
            touch.phase = TouchPhase::Began;
        } else if (t.ending) {
            touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else if (touch.delta_position.SqrMagnitude() > 0) {
            touch.phase = TouchPhase::Moved;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        if (touch.phase != TouchPhase::Stationary) {
            touch.delta_time = s.clock - t.last_change_time;
            t.last_change_time = s.clock;
        } else {
            // Grows while the finger rests: three still frames of 0.02 seconds report 0.02, 0.04
            // and 0.06, since last_change_time is left as it was.
            touch.delta_time = s.clock - t.last_change_time;
        }
        t.touch.phase = touch.phase;
        touches_.push_back(touch);
    }

    // Has to follow the events and the mouse delta, since the axes read this frame's keys and
    // motion.
    UpdateAxes(dt);
    ApplyCursor();
}

int Input::TouchCount()
{
    return static_cast<int>(touches_.size());
}

// An index out of range gives a default Touch and a warning on every such call, so loop up to
// TouchCount.
Touch Input::GetTouch(int index)
{
    if (index < 0 || index >= TouchCount()) {
        Log::Warning("Input::GetTouch: index " + std::to_string(index) + " outside the " +
                     std::to_string(TouchCount()) + " touches of this frame");
        return Touch{};
    }
    return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKey(KeyCode key)
{
    return ValidKey(key) && S().held[static_cast<int>(key)];
}

bool Input::GetKeyDown(KeyCode key)
{
    return ValidKey(key) && S().down[static_cast<int>(key)];
}

bool Input::GetKeyUp(KeyCode key)
{
    return ValidKey(key) && S().up[static_cast<int>(key)];
}

// Unknown names read as not pressed; NamedKey warns about them.
bool Input::GetKey(std::string_view name)
{
    const auto key = NamedKey(name);
    return key && GetKey(*key);
}

bool Input::GetKeyDown(std::string_view name)
{
    const auto key = NamedKey(name);
    return key && GetKeyDown(*key);
}

bool Input::GetKeyUp(std::string_view name)
{
    const auto key = NamedKey(name);
    return key && GetKeyUp(*key);
}

// Mouse buttons live in the same array as keys, so they count here too, as does a simulated press
// from a touch.
bool Input::AnyKey()
{
    const auto& held = S().held;
    return std::any_of(held.begin(), held.end(), [](bool b) { return b; });
}

bool Input::AnyKeyDown()
{
    const auto& down = S().down;
    return std::any_of(down.begin(), down.end(), [](bool b) { return b; });
}

std::string Input::ClipboardText()
{
    return S().source ? S().source->ClipboardText() : std::string();
}

void Input::SetClipboardText(const std::string& text)
{
    if (S().source) {
        S().source->SetClipboardText(text);
    }
}

bool Input::GetMouseButton(int button)
{
    // The range is checked here because MouseKey clamps: otherwise asking for button 9 would
    // answer for button 6.
    return button >= 0 && button <= 6 && GetKey(MouseKey(button));
}

bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button <= 6 && GetKeyDown(MouseKey(button));
}

bool Input::GetMouseButtonUp(int button)
{
    return button >= 0 && button <= 6 && GetKeyUp(MouseKey(button));
}

float Input::GetAxis(std::string_view name)
{
    auto& s = S();
    return ReadAxis(name, [&s](std::size_t i) {
        const float v = i < s.axis_values.size() ? s.axis_values[i] : 0.0f;
        // The dead zone hides small key values only from the caller; the stored value keeps easing
        // underneath. With a dead zone of 0.1, a stored 0.05 reads as 0. Mouse axes skip it.
        return s.axes[i].type == InputAxis::Type::KeyOrMouseButton && std::abs(v) < s.axes[i].dead ? 0.0f : v;
    });
}

// Bypasses the smoothing and the dead zone: key axes answer -1, 0 or 1 from the keys held now.
float Input::GetAxisRaw(std::string_view name)
{
    auto& s = S();
    return ReadAxis(name, [&s](std::size_t i) {
        const InputAxis& axis = s.axes[i];
        return axis.type == InputAxis::Type::MouseMovement ? MouseAxisValue(axis) : AxisTarget(axis);
    });
}

bool Input::GetButton(std::string_view name)
{
    return ReadButton(name, [](KeyCode k) { return GetKey(k); });
}

bool Input::GetButtonDown(std::string_view name)
{
    return ReadButton(name, [](KeyCode k) { return GetKeyDown(k); });
}

bool Input::GetButtonUp(std::string_view name)
{
    return ReadButton(name, [](KeyCode k) { return GetKeyUp(k); });
}

// Keys still physically down count as released until a new KeyDown arrives, and letting go of them
// sets no up edge. Edges already set this frame remain until the next Update.
void Input::ResetInputAxes()
{
    auto& s = S();
    std::fill(s.axis_values.begin(), s.axis_values.end(), 0.0f);
    s.held.fill(false);
}

void Input::SetAxes(std::vector<InputAxis> axes)
{
    S().axes = std::move(axes);
    // Values eased under the old definitions would belong to the wrong axes, so all start at 0.
    S().axis_values.assign(S().axes.size(), 0.0f);
}

// Adding a name that already exists gives it another definition, as ReadAxis and ReadButton look
// through all of them.
void Input::AddAxis(InputAxis axis)
{
    S().axes.push_back(std::move(axis));
    S().axis_values.push_back(0.0f);
}

const std::vector<InputAxis>& Input::Axes()
{
    return S().axes;
}

std::vector<InputAxis> Input::DefaultAxes()
{
    auto keys = [](std::string name, KeyCode negative, KeyCode positive, KeyCode alt_negative, KeyCode alt_positive) {
        InputAxis a;
        a.name = std::move(name);
        a.negative_button = negative;
        a.positive_button = positive;
        a.alt_negative_button = alt_negative;
        a.alt_positive_button = alt_positive;
        return a;
    };
    auto button = [](std::string name, KeyCode key, KeyCode alt) {
        InputAxis a;
        a.name = std::move(name);
        a.positive_button = key;
        a.alt_positive_button = alt;
        // High enough to act as a switch: at 0.016 seconds a frame the step is 16, so the value
        // reaches 0 or 1 within one frame.
        a.gravity = 1000;
        a.sensitivity = 1000;
        a.snap = false;
        return a;
    };
    auto mouse = [](std::string name, int axis) {
        InputAxis a;
        a.name = std::move(name);
        a.type = InputAxis::Type::MouseMovement;
        a.axis = axis;
        a.gravity = 0;
        a.dead = 0;
        // pixels (and wheel notches) become tenths, as the game's look speeds expect
        a.sensitivity = 0.1f;
        a.snap = false;
        return a;
    };
    // Fire1 includes the left mouse button, so a touch simulating the mouse triggers it as well.
    return {
        keys("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
        keys("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
        button("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
        button("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
        button("Fire3", KeyCode::LeftShift, KeyCode::Mouse2),
        button("Jump", KeyCode::Space, KeyCode::None),
        mouse("Mouse X", 0),
        mouse("Mouse Y", 1),
        mouse("Mouse ScrollWheel", 2),
        button("Submit", KeyCode::Return, KeyCode::KeypadEnter),
        button("Cancel", KeyCode::Escape, KeyCode::None),
    };
}

} // namespace engine
