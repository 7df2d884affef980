/*
 * Queues input events by frame and gives them out one frame per poll, oldest first. The authoring
 * calls build an InputEvent and pass it to Add, which appends it to the frame at index writing_.
 * NextFrame and Wait move that index forward, while Poll removes the front frame and moves the
 * index back to match. LoadTimeline feeds the same queue from JSON by pointing writing_ at the
 * frame an entry names and restoring it afterwards. Between public calls writing_ is at most
 * frames_.size(), so the frame being written may not exist yet.
 */
#include "engine/input/scripted_input_source.hpp"

#include "engine/data/json.hpp"

namespace engine {

std::deque<InputFrame>& ScriptedInputSource::Frames()
{
    return frames_;
}

// Creates the frame being written on demand, along with any gap before it: with 1 frame queued and
// writing_ at 4, four empty frames are added. The reference is good until that frame is polled or
// cleared.
InputFrame& ScriptedInputSource::Current()
{
    while (frames_.size() <= writing_) {
        frames_.emplace_back();
    }
    return frames_[writing_];
}

void ScriptedInputSource::Poll(InputFrame& frame)
{
    // With nothing queued the caller's events are left as they were; only the device flags below
    // are set.
    if (!frames_.empty()) {
        frame.events = std::move(frames_.front().events);
        frames_.pop_front();
        // Removing the front shifts the later frames down by one, so the index follows: writing_ 2
        // becomes 1 and still means the same frame. At 0 the frame being written was itself handed
        // out, and writing goes on in the one after it.
        if (writing_ > 0) {
            --writing_;
        }
    }
    // The flags come from the script's current settings at the time of the poll, not from when the
    // frame was queued.
    frame.touch_screen = touch_screen;
    frame.mouse_present = mouse_present;
}

void ScriptedInputSource::Add(InputEvent event)
{
    Current().events.push_back(std::move(event));
}

void ScriptedInputSource::KeyDown(KeyCode key)
{
    Add(InputEvent::Key(key, true));
}

void ScriptedInputSource::KeyUp(KeyCode key)
{
    Add(InputEvent::Key(key, false));
}

// Splits press and release over two frames so that the key is held for one read. The index is put
// back, so later calls still write to the frame of the press, but the next frame now exists and
// counts as pending.
void ScriptedInputSource::Tap(KeyCode key)
{
    KeyDown(key);
    ++writing_;
    KeyUp(key);
    --writing_;
}

void ScriptedInputSource::MouseMove(Vector2 position)
{
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.value = position;
    Add(e);
}

void ScriptedInputSource::MouseDelta(Vector2 delta)
{
    InputEvent e;
    e.type = InputEventType::MouseDelta;
    e.value = delta;
    Add(e);
}

void ScriptedInputSource::MouseDown(int button, Vector2 position)
{
    // The button event carries no position, so the move has to be queued ahead of it for the press
    // to happen at the right place.
    MouseMove(position);
    InputEvent e;
    e.type = InputEventType::MouseButtonDown;
    e.button = button;
    Add(e);
}

void ScriptedInputSource::MouseUp(int button, Vector2 position)
{
    MouseMove(position);
    InputEvent e;
    e.type = InputEventType::MouseButtonUp;
    e.button = button;
    Add(e);
}

void ScriptedInputSource::Scroll(Vector2 notches)
{
    InputEvent e;
    e.type = InputEventType::Scroll;
    e.value = notches;
    Add(e);
}

void ScriptedInputSource::Type(std::string text)
{
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = std::move(text);
    Add(std::move(e));
}

void ScriptedInputSource::TouchBegin(int finger, Vector2 position)
{
    InputEvent e;
    e.type = InputEventType::TouchBegin;
    e.finger = finger;
    e.value = position;
    Add(e);
}

void ScriptedInputSource::TouchMove(int finger, Vector2 position)
{
    InputEvent e;
    e.type = InputEventType::TouchMove;
    e.finger = finger;
    e.value = position;
    Add(e);
}

void ScriptedInputSource::TouchEnd(int finger)
{
    InputEvent e;
    e.type = InputEventType::TouchEnd;
    e.finger = finger;
    Add(e);
}

void ScriptedInputSource::TouchCancel(int finger)
{
    InputEvent e;
    e.type = InputEventType::TouchCancel;
    e.finger = finger;
    Add(e);
}

void ScriptedInputSource::NextFrame()
{
    // Makes the frame exist even if nothing was added to it. Otherwise an empty frame would not be
    // pending, and Poll, which moves writing_ back only when it removes a frame, would not count
    // it.
    Current();
    ++writing_;
}

void ScriptedInputSource::Wait(int frames)
{
    // A count of 0 or less adds nothing.
    for (int i = 0; i < frames; ++i) {
        NextFrame();
    }
}

// Drops unread frames and starts again at the front; the clipboard text and the device flags are
// kept.
void ScriptedInputSource::Clear()
{
    frames_.clear();
    writing_ = 0;
}

namespace {

// Accepts exactly two numbers; out is written only on success.
bool ReadVector(const Json& json, Vector2& out)
{
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number()) {
        return false;
    }
    out = {json[0].get<float>(), json[1].get<float>()};
    return true;
}

// A missing member reads as null, so the type checks of the callers reject it like a wrong type.
// The null is static because a reference to it is returned.
const Json& Member(const Json& object, const char* name)
{
    static const Json null_value;
    return object.contains(name) ? object[name] : null_value;
}

} // namespace

// Frame numbers are relative to the frame being written at the call, so a timeline can follow
// calls already made. Entries may come in any order, and two with the same number append to the
// same frame. An entry without events queues nothing.
bool ScriptedInputSource::LoadTimeline(std::string_view json_text, std::string_view source, std::string* error)
{
    const std::string where = source.empty() ? std::string("input timeline") : std::string(source);
    // Returns false so that a check can report and leave in one statement. A message reads like
    // "input timeline: frames[0].events[2].key_up: no key named 'foo'".
    auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = where + ": " + message;
        }
        return false;
    };
    std::string parse_error;
    std::optional<Json> parsed = ParseJson(json_text, &parse_error);
    if (!parsed) {
        // "parse error at line L, column C: ..."
        return fail("not valid JSON: " + parse_error);
    }
    Json& json = *parsed;
    if (!json.is_object() || !json.contains("frames") || !json["frames"].is_array()) {
        return fail("expected an object with a \"frames\" array");
    }
    const std::size_t base = writing_;
    for (std::size_t f = 0; f < json["frames"].size(); ++f) {
        const Json& frame = json["frames"][f];
        const std::string place = "frames[" + std::to_string(f) + "]";
        if (!frame.is_object() || !frame.contains("frame") || !frame["frame"].is_number_integer() ||
            frame["frame"].get<int>() < 0) {
            return fail(place + ": expected a \"frame\" number of 0 or more");
        }
        const std::size_t saved = writing_;
        // With writing_ at 3 on entry, "frame": 10 writes to index 13; the first Add creates the
        // frames in between. Every exit after this line must restore writing_, or later authoring
        // calls would land in the wrong frame.
        writing_ = base + static_cast<std::size_t>(frame["frame"].get<int>());
        // Declared outside the conditional so that the reference below stays valid while the
        // events are read.
        const Json empty = Json::array();
        const Json& events = frame.contains("events") ? frame["events"] : empty;
        if (!events.is_array()) {
            writing_ = saved;
            return fail(place + ".events: expected an array");
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            const std::string at = place + ".events[" + std::to_string(i) + "]";
            auto key_of = [&](const char* name, InputEventType type) -> bool {
                if (!Member(e, name).is_string()) {
                    return fail(at + "." + name + ": expected a key name");
                }
                const auto key = KeyCodeFromName(Member(e, name).get<std::string>());
                if (!key) {
                    return fail(at + "." + name + ": no key named '" + Member(e, name).get<std::string>() + "'");
                }
                Add(InputEvent::Key(*key, type == InputEventType::KeyDown));
                return true;
            };
            auto vector_of = [&](const char* name, Vector2& v) -> bool {
                if (!ReadVector(Member(e, name), v)) {
                    return fail(at + "." + name + ": expected [x, y]");
                }
                return true;
            };
            // Reads a whole number; used for mouse buttons as well as fingers.
            auto finger_of = [&](const char* name, int& finger) -> bool {
                if (!Member(e, name).is_number_integer()) {
                    return fail(at + "." + name + ": expected a finger number");
                }
                finger = Member(e, name).get<int>();
                return true;
            };
            bool ok = true;
            Vector2 v;
            int n = 0;
            // The first key that matches decides the event and the rest are ignored: an object
            // with both key_down and key_up queues only the press.
            if (!e.is_object()) {
                ok = fail(at + ": expected an object");
            } else if (e.contains("key_down")) {
                ok = key_of("key_down", InputEventType::KeyDown);
            } else if (e.contains("key_up")) {
                ok = key_of("key_up", InputEventType::KeyUp);
            } else if (e.contains("mouse_move")) {
                // The comma expression turns the void call into true, and && keeps it from running
                // when the vector was malformed.
                ok = vector_of("mouse_move", v) && (MouseMove(v), true);
            } else if (e.contains("mouse_delta")) {
                ok = vector_of("mouse_delta", v) && (MouseDelta(v), true);
            } else if (e.contains("mouse_down") || e.contains("mouse_up")) {
                const bool down = e.contains("mouse_down");
                const char* name = down ? "mouse_down" : "mouse_up";
                ok = finger_of(name, n);
                if (ok) {
                    // Built by hand rather than through MouseDown or MouseUp, which would also
                    // queue a move; a timeline gives the position in a separate mouse_move event.
                    InputEvent ev;
                    ev.type = down ? InputEventType::MouseButtonDown : InputEventType::MouseButtonUp;
                    ev.button = n;
                    Add(ev);
                }
            } else if (e.contains("scroll")) {
                ok = vector_of("scroll", v) && (Scroll(v), true);
            } else if (e.contains("text")) {
                ok = e["text"].is_string() ? (Type(e["text"].get<std::string>()), true)
                                           : fail(at + ".text: expected a text");
            } else if (e.contains("touch_begin") || e.contains("touch_move")) {
                const bool begin = e.contains("touch_begin");
                ok = finger_of(begin ? "touch_begin" : "touch_move", n) && vector_of("position", v);
                if (ok) {
                    begin ? TouchBegin(n, v) : TouchMove(n, v);
                }
            } else if (e.contains("touch_end")) {
                ok = finger_of("touch_end", n) && (TouchEnd(n), true);
            } else if (e.contains("touch_cancel")) {
                ok = finger_of("touch_cancel", n) && (TouchCancel(n), true);
            } else {
                ok = fail(at + ": no known event key");
            }
            // Stops at the first fault. Events added before it stay in the queue.
            if (!ok) {
                writing_ = saved;
                return false;
            }
        }
        writing_ = saved;
    }
    return true;
}

} // namespace engine
