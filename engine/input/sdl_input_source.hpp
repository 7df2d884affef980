#pragma once
// Input from the SDL2 window: keyboard, mouse, wheel, text input and touch fingers, translated into InputEvents
// with y measured up from the bottom of the window. SDL's own types stay inside sdl_input_source.cpp: events
// reach HandleEvent as an opaque pointer to an SDL_Event.
//
// The window either lets the source pump SDL's queue (Poll does, when pump_events is set) or pumps it itself
// and hands every event to HandleEvent. Window events that are not input (focus, size, quit) go to the
// callbacks, which the application wires to the screen and the application's life cycle.

#include <functional>
#include <vector>

#include "engine/input/input_source.hpp"

namespace engine {

class SdlInputSource : public InputSource
{
public:
    struct WindowCallbacks
    {
        std::function<void(bool focused)> focus_changed;
        std::function<void(int width, int height)> resized;
        // the application goes to the background (true) or comes back (false)
        std::function<void(bool background)> background_changed;
        std::function<void()> quit_requested;
    };

    SdlInputSource(int window_width, int window_height);

    // Translates one SDL_Event (passed as const SDL_Event*); false for events that are not input or window events.
    bool HandleEvent(const void* sdl_event);
    void Poll(InputFrame& frame) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void ApplyCursor(bool locked, bool visible) override;

    void SetWindowSize(int width, int height);

    // Poll drains SDL's event queue itself
    bool pump_events = true;
    WindowCallbacks window;

private:
    Vector2 ToScreen(float x, float y) const;
    // SDL reports fingers in 0..1 of the window
    Vector2 FingerToScreen(float x, float y) const;
    int FingerNumber(long long sdl_finger);
    void ReleaseFinger(long long sdl_finger);

    int width_;
    int height_;
    bool touch_seen_ = false;
    bool locked_ = false;
    std::vector<InputEvent> pending_;
    // SDL finger ids (64-bit, arbitrary) to small finger numbers reused after release
    std::vector<long long> fingers_;
};

// The key of an SDL keycode (SDL_Keycode value); KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdlKeycode(int sdl_keycode);

} // namespace engine
