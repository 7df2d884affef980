/*
 * Turns SDL2 events into InputEvents for the engine. HandleEvent translates one event at a time
 * and appends the result to pending_, and Poll hands that queue over with the frame, first
 * draining SDL's own queue when pump_events is set. Three pieces of state steer the translation:
 * the window size turns y over and scales fingers, the cursor lock switches motion from positions
 * to deltas, and the finger table gives SDL's ids small numbers. The size must therefore follow
 * the window, which the size event does before its callback runs.
 */
#include "engine/input/sdl_input_source.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Mouse events SDL makes from touches would press the mouse a second time.
bool FromTouch(Uint32 which)
{
    return which == SDL_TOUCH_MOUSEID;
}

// SDL numbers the buttons left, middle, right, while the engine wants left 0, right 1, middle 2,
// so subtracting one would swap the last two. Buttons SDL has no name for share number 5.
int MouseButtonNumber(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return 5;
    }
}

} // namespace

// The range 65 to 90 is left out because SDL reports letter keys by their lower-case codes: the A
// key arrives as 97 and passes straight through. The remaining named keys go through the switch,
// and two runs of consecutive codes are mapped by offset after it.
KeyCode KeyFromSdlKeycode(int sdl_keycode)
{
    // printable keys share their ASCII codes with KeyCode
    if ((sdl_keycode >= 32 && sdl_keycode <= 64) || (sdl_keycode >= 91 && sdl_keycode <= 122) ||
        sdl_keycode == SDLK_BACKSPACE || sdl_keycode == SDLK_TAB || sdl_keycode == SDLK_RETURN ||
        sdl_keycode == SDLK_ESCAPE || sdl_keycode == SDLK_DELETE) {
        return static_cast<KeyCode>(sdl_keycode);
    }
    switch (sdl_keycode) {
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LGUI:
        return KeyCode::LeftCommand;
    case SDLK_RGUI:
        return KeyCode::RightCommand;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::Numlock;
    case SDLK_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDLK_PAUSE:
        return KeyCode::Pause;
    case SDLK_PRINTSCREEN:
        return KeyCode::Print;
    case SDLK_MENU:
        return KeyCode::Menu;
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
        return KeyCode::KeypadEquals;
    default:
        break;
    }
    // SDL orders the keypad 1 to 9 and then 0, which is why 0 has its own case above. Keypad 4
    // becomes Keypad1 + 3, so KeyCode must keep these nine values consecutive and in the same
    // order.
    if (sdl_keycode >= SDLK_KP_1 && sdl_keycode <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sdl_keycode - SDLK_KP_1));
    }
    // The same offset rule: F5 becomes F1 + 4.
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdl_keycode - SDLK_F1));
    }
    return KeyCode::None;
}

SdlInputSource::SdlInputSource(int window_width, int window_height) : width_(window_width), height_(window_height)
{
}

void SdlInputSource::SetWindowSize(int width, int height)
{
    // A size of zero or less is raised to 1, so finger scaling keeps a positive extent.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

Vector2 SdlInputSource::ToScreen(float x, float y) const
{
    // SDL counts y down from the top: in a window 720 high, y = 20 becomes 700.
    return {x, static_cast<float>(height_) - y};
}

Vector2 SdlInputSource::FingerToScreen(float x, float y) const
{
    // Scales to window units first and turns y over second: (0.25, 0.25) in a 1280 x 720 window
    // becomes (320, 180), then (320, 540).
    return ToScreen(x * static_cast<float>(width_), y * static_cast<float>(height_));
}

// Looks for the id first, so a finger keeps its number from touch down to release. Only an unknown
// id takes a free slot or, failing that, a new one at the end.
int SdlInputSource::FingerNumber(long long sdl_finger)
{
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == sdl_finger) {
            return static_cast<int>(i);
        }
    }
    // a free slot (released fingers leave -1) keeps the numbers small, as touch screens do
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == -1) {
            fingers_[i] = sdl_finger;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(sdl_finger);
    return static_cast<int>(fingers_.size() - 1);
}

void SdlInputSource::ReleaseFinger(long long sdl_finger)
{
    for (auto& f : fingers_) {
        if (f == sdl_finger) {
            // The slot is marked free rather than erased, since erasing would shift the numbers of
            // fingers still on the screen.
            f = -1;
        }
    }
}

bool SdlInputSource::HandleEvent(const void* sdl_event)
{
    if (sdl_event == nullptr) {
        return false;
    }
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
    InputEvent out;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys make SDL repeat the key-down event. The repeats are swallowed here, and the
        // event still counts as handled.
        if (e.key.repeat != 0) {
            return true;
        }
        const KeyCode key = KeyFromSdlKeycode(e.key.keysym.sym);
        if (key == KeyCode::None) {
            return true;
        }
        pending_.push_back(InputEvent::Key(key, e.type == SDL_KEYDOWN));
        return true;
    }
    case SDL_TEXTINPUT:
        out.type = InputEventType::Text;
        out.text = e.text.text;
        pending_.push_back(std::move(out));
        return true;
    case SDL_MOUSEMOTION:
        if (FromTouch(e.motion.which)) {
            return true;
        }
        // While the cursor is locked its position means nothing, so the relative motion is sent
        // instead, with y negated to point up.
        if (locked_) {
            out.type = InputEventType::MouseDelta;
            out.value = {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
        } else {
            out.type = InputEventType::MouseMove;
            out.value = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        }
        pending_.push_back(out);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (FromTouch(e.button.which)) {
            return true;
        }
        // The position goes in before the button, so a reader taking events in order sees the
        // press where it happened. A locked cursor has no useful position to send.
        if (!locked_) {
            InputEvent move;
            move.type = InputEventType::MouseMove;
            move.value = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pending_.push_back(move);
        }
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
        out.button = MouseButtonNumber(e.button.button);
        pending_.push_back(out);
        return true;
    case SDL_MOUSEWHEEL: {
        if (FromTouch(e.wheel.which)) {
            return true;
        }
        // With a flipped direction SDL reports both axes negated, and the factor turns them back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.type = InputEventType::Scroll;
        out.value = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
        pending_.push_back(out);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        touch_seen_ = true;
        out.finger = FingerNumber(static_cast<long long>(e.tfinger.fingerId));
        out.value = FingerToScreen(e.tfinger.x, e.tfinger.y);
        out.type = e.type == SDL_FINGERDOWN     ? InputEventType::TouchBegin
                   : e.type == SDL_FINGERMOTION ? InputEventType::TouchMove
                                                : InputEventType::TouchEnd;
        // The number was looked up above, before the slot is freed, so the TouchEnd carries the
        // same number as its TouchBegin and the next new finger can reuse it.
        if (e.type == SDL_FINGERUP) {
            ReleaseFinger(static_cast<long long>(e.tfinger.fingerId));
        }
        pending_.push_back(out);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (window.focus_changed) {
                window.focus_changed(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            }
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SetWindowSize(e.window.data1, e.window.data2);
            if (window.resized) {
                // Passes on the stored size, after the clamp to 1, not the raw event data.
                window.resized(width_, height_);
            }
            return true;
        default:
            return false;
        }
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        if (window.background_changed) {
            window.background_changed(e.type == SDL_APP_WILLENTERBACKGROUND);
        }
        return true;
    case SDL_QUIT:
        if (window.quit_requested) {
            window.quit_requested();
        }
        return true;
    default:
        return false;
    }
}

void SdlInputSource::Poll(InputFrame& frame)
{
    if (pump_events) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            HandleEvent(&e);
        }
    }
    // Events handed to HandleEvent since the last Poll leave here too, in arrival order. A
    // moved-from vector has no promised content, so the clear makes sure the next frame starts
    // empty.
    frame.events = std::move(pending_);
    pending_.clear();
    // One touch event is enough to keep this true from then on, even if SDL lists no touch device.
    frame.touch_screen = touch_seen_ || SDL_GetNumTouchDevices() > 0;
    frame.mouse_present = true;
}

std::string SdlInputSource::ClipboardText()
{
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    // SDL allocates the text and the caller must release it with SDL_free, so it is copied into
    // the result first.
    SDL_free(text);
    return result;
}

void SdlInputSource::SetClipboardText(const std::string& text)
{
    SDL_SetClipboardText(text.c_str());
}

void SdlInputSource::ApplyCursor(bool locked, bool visible)
{
    // HandleEvent reads this flag to choose between MouseDelta and MouseMove, so it has to change
    // together with SDL's relative mode.
    locked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace engine
