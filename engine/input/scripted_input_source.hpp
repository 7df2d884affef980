#pragma once
// Input written ahead of time: tests and the headless runner queue what the player does frame by frame.
//
//     auto& script = engine::Input::UseScriptedSource();
//     script.KeyDown(KeyCode::W);          // in the next frame the input reads
//     script.NextFrame();
//     script.Wait(9);                      // nine frames without events
//     script.KeyUp(KeyCode::W);            // W is released in the 11th frame
//
// A timeline can also come from JSON (the headless runner's --input file):
//     { "frames": [ { "frame": 0, "events": [ { "key_down": "W" } ] },
//                   { "frame": 10, "events": [ { "key_up": "W" }, { "touch_begin": 0, "position": [100, 200] } ] } ] }
// Event keys: key_down, key_up (key names as KeyCodeFromName reads them), mouse_move [x, y], mouse_delta
// [dx, dy], mouse_down / mouse_up (button number), scroll [x, y], text "...", touch_begin / touch_move (finger,
// with "position"), touch_end / touch_cancel (finger).

#include <deque>
#include <string>
#include <string_view>

#include "engine/input/input_source.hpp"

namespace engine {

class ScriptedInputSource : public InputSource
{
public:
    void Poll(InputFrame& frame) override;
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }

    // authoring: the calls below add to the frame being written (the first frame not yet read)
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // down in this frame, up in the next
    void Tap(KeyCode key);
    void MouseMove(Vector2 position);
    void MouseDelta(Vector2 delta);
    void MouseDown(int button, Vector2 position);
    void MouseUp(int button, Vector2 position);
    void Scroll(Vector2 notches);
    void Type(std::string text);
    void TouchBegin(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchEnd(int finger);
    void TouchCancel(int finger);
    void Add(InputEvent event);

    // Starts writing the next frame.
    void NextFrame();
    // Adds frames without events (the next call writes the frame after them).
    void Wait(int frames);
    // Frames queued and not yet read.
    int PendingFrames() const { return static_cast<int>(frames_.size()); }
    void Clear();

    // The device the script pretends to be.
    bool touch_screen = false;
    bool mouse_present = true;

    // Reads a timeline (see above); frames are counted from the next frame read. False with a message naming
    // the source and the place on malformed input; events read before the fault stay queued.
    bool LoadTimeline(std::string_view json_text, std::string_view source, std::string* error);

private:
    std::deque<InputFrame>& Frames();
    InputFrame& Current();

    std::deque<InputFrame> frames_;
    // index of the frame being written, from the front
    std::size_t writing_ = 0;
    std::string clipboard_;
};

} // namespace engine
