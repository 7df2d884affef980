/*
 * Shows queued notices one after another with two widgets: one brings the current notice in, the
 * other takes the previous one out. Add only queues; Update takes the front element when none is
 * current, eases both widgets and runs their timers. Enter sets up the first widget, and Leave
 * copies its content and pose to the second and frees current_element for the next notice. The
 * widgets can thus overlap, one leaving while the next arrives.
 */
#include "player_ui/sc_input_info_events.hpp"

#include <algorithm>

#include "core/audio.hpp"
#include "core/library.hpp"
#include "core/so_object_info.hpp"
#include "core/sounds.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

namespace {

// The widget's text 0 and image 0: each enabled exactly when it has something to show.
void Fill(engine::Object& widget, const SC_Input_Info_Events::ClassElement& element)
{
    if (auto* label = widget.GetComponentInChildren<engine::Text>(true)) {
        label->SetEnabled(!element.name.empty());
        label->text = element.name;
    }
    if (auto* image = widget.GetComponentInChildren<engine::Image>(true)) {
        image->SetEnabled(element.icon != nullptr);
        image->sprite = element.icon;
    }
}

void SetAlpha(engine::Object& widget, float alpha)
{
    if (auto* group = widget.GetComponent<engine::CanvasGroup>()) {
        group->alpha = alpha;
    }
}

// moves the widget by the fraction t toward its pose and opacity
void Ease(engine::Object& widget, const engine::Vector3& position, float scale, float alpha, float t)
{
    // Each call covers a share of the distance that is left, so movement slows toward the end: at
    // t = 0.25 a gap of 100 becomes 75, then 56.25.
    engine::Transform& transform = widget.transform;
    const engine::Vector3 target(position.x, position.y, 0.0f);
    transform.SetLocalPosition(engine::Vector3::Lerp(transform.LocalPosition(), target, t));
    transform.SetLocalScale(engine::Vector3::Lerp(transform.LocalScale(), engine::Vector3(scale, scale, scale), t));
    if (auto* group = widget.GetComponent<engine::CanvasGroup>()) {
        group->alpha = engine::Mathf::Lerp(group->alpha, alpha, t);
    }
}

void PlaySound(int index)
{
    const Sounds* sounds = Sounds::Instance();
    // A missing sound table, group or clip just means silence; the notice is shown regardless.
    if (sounds == nullptr ||
        static_cast<std::size_t>(SC_Input_Info_Events::kSoundGroup) >= sounds->interface_sounds.size()) {
        return;
    }
    const auto& clips = sounds->interface_sounds[SC_Input_Info_Events::kSoundGroup].clips;
    if (index >= 0 && index < static_cast<int>(clips.size())) {
        Audio::Play(clips[static_cast<std::size_t>(index)], 0.0f);
    }
}

} // namespace

void SC_Input_Info_Events::Add(const std::string& name, std::shared_ptr<engine::Sprite> icon, int sound)
{
    elements.push_back(ClassElement{name, std::move(icon), sound});
}

void SC_Input_Info_Events::Add(const ClassInventory::ClassItem* item)
{
    // A lookup that finds nothing is harmless, as the overload for object infos ignores null.
    Add(Library::Get(item));
}

void SC_Input_Info_Events::Add(SO_Object_Info* info)
{
    if (info != nullptr) {
        Add(info->Name(), info->Icon(), kItemSound);
    }
}

void SC_Input_Info_Events::Update()
{
    const float dt = engine::Time::delta_time;
    if (!elements.empty() && !current_element.has_value()) {
        // Moved out and erased before Enter runs, so the queue no longer holds this element when
        // add_event fires.
        ClassElement next = std::move(elements.front());
        elements.erase(elements.begin());
        Enter(std::move(next));
    }

    // Capped at 1 so that a long frame lands on the target instead of shooting past it: a frame of
    // 0.5 s at a speed of 8 would give 4.
    const float t = std::clamp(dt * transformation_speed, 0.0f, 1.0f);
    if (engine::Object* widget = add_element.Get(); widget != nullptr && widget->ActiveSelf()) {
        Ease(*widget, normal_position, scale_max, 1.0f, t);
    }
    if (engine::Object* widget = remove_element.Get(); widget != nullptr && widget->ActiveSelf()) {
        Ease(*widget, offset_position, scale_min, 0.0f, t);
    }

    if (add_timer > 0.0f) {
        add_timer -= dt;
        // A notice leaves when its time is up, or earlier when others wait. If time were 4 and
        // kCutShare 0.5, a waiting notice would take over once less than 2 seconds remained. The
        // test for a current element is needed because the timer can still be positive after an
        // early leave.
        if (current_element.has_value() && (add_timer < 0.0f || (!elements.empty() && add_timer < time * kCutShare))) {
            Leave();
        }
    }

    if (remove_timer > 0.0f) {
        remove_timer -= dt;
        if (remove_timer < 0.0f) {
            if (engine::Object* widget = remove_element.Get(); widget != nullptr && widget->ActiveSelf()) {
                // Also ends the easing, which runs only for an active widget.
                widget->SetActive(false);
            }
        }
    }
}

void SC_Input_Info_Events::Enter(ClassElement element)
{
    add_timer = time;
    if (engine::Object* widget = add_element.Get()) {
        widget->SetActive(true);
        Fill(*widget, element);
        // Starts on the side opposite to the exit: with an offset of (-200, 0), the widget comes
        // in from (200, 0), rests at normal_position and leaves toward (-200, 0).
        widget->transform.SetLocalPosition(offset_position * -1.0f);
        widget->transform.SetLocalScale(engine::Vector3(scale_min, scale_min, scale_min));
        SetAlpha(*widget, 0.0f);
    }
    PlaySound(element.sound);
    // Comes after the filling and the sound, because the move empties element, and before the
    // event, so listeners already find the new notice current.
    current_element = std::move(element);
    add_event.Invoke();
}

void SC_Input_Info_Events::Leave()
{
    engine::Object* entering = add_element.Get();
    if (engine::Object* widget = remove_element.Get()) {
        widget->SetActive(true);
        // Needs a current element, which Update checks before calling. If the widget is still
        // taking out an earlier notice, that one is replaced at once.
        Fill(*widget, *current_element);
        if (entering != nullptr) {
            // Taking over the pose reached so far keeps the notice from jumping when it is cut
            // short in mid-movement.
            widget->transform.SetLocalPosition(entering->transform.LocalPosition());
            widget->transform.SetLocalScale(entering->transform.LocalScale());
        }
        SetAlpha(*widget, 1.0f);
    }
    if (entering != nullptr) {
        entering->SetActive(false);
    }
    // The time until the widget is switched off grows with the path: from (0, 0) to (300, 400) is
    // 500 units, so a speed of 1000 would give half a second.
    remove_timer = (normal_position - offset_position).Magnitude() / kLeaveSpeed;
    // Reset last, as the content was read from it above; this is what lets the next update take
    // another notice from the queue.
    current_element.reset();
}

} // namespace TQ
