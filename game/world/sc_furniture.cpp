/*
 * Toggles furniture elements and moves them frame by frame. Use picks an element, OpenElement
 * flips its open_state and starts the Move coroutine, and MoveStep advances the part until it
 * settles. Two states are kept apart: open_state changes at once with the toggle, while
 * open.condition follows only when the move ends. SyncState reports the first and compares
 * incoming values with the second.
 */
#include "world/sc_furniture.hpp"

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

namespace {

bool Valid(const std::vector<SC_Furniture::ClassElement>& elements, int index)
{
    return index >= 0 && index < static_cast<int>(elements.size());
}

} // namespace

void SC_Furniture::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)man;
    (void)state;
    if (record == nullptr) {
        return;
    }
    // A negative index means the element the record currently points at; any other index is stored
    // in the record first.
    if (index < 0) {
        index = record->GetIndex();
    } else {
        record->SetIndex(index);
    }
    if (!Valid(elements, index) || elements[static_cast<std::size_t>(index)].element.Get() == nullptr) {
        return;
    }
    OpenElement(index);
    // Comes after OpenElement, so that SyncState already reports the new open_state.
    SyncChangeState();
    // Points the record at the next element for the following use: with 3 elements, 0, 1, 2 and
    // then 0 again.
    record->SetIndex(index + 1 < static_cast<int>(elements.size()) ? index + 1 : 0);
}

void SC_Furniture::UseActionCondition(int option, const ClassUse::ConditionCallback& callback) const
{
    // An element that is still opening for the first time gives 0, since IsOpen reads the settled
    // condition.
    if (callback) {
        callback(Valid(elements, option) && elements[static_cast<std::size_t>(option)].IsOpen() ? 1 : 0);
    }
}

void SC_Furniture::OpenElement(int index)
{
    if (!Valid(elements, index)) {
        return;
    }
    ClassElement& element = elements[static_cast<std::size_t>(index)];
    element.open_state = !element.open_state;
    StartCoroutine(Move(index));
    const ClassAudioClip& sound = element.open_state ? element.open.sound_open : element.open.sound_close;
    if (sound.HasClip()) {
        Audio::Play(sound, GetTransform().Position(), kSoundRange, 0.0f, 1.0f);
    }
    if (element.open_state && !element.loot_created) {
        // Marked before the event fires, so closing and opening the element again does not create
        // its loot twice.
        element.loot_created = true;
        element.loot_event.Invoke();
    }
    if (!used) {
        used = true;
        use_events.Invoke();
    }
}

bool SC_Furniture::MoveStep(ClassElement& element, float delta_time)
{
    engine::Object* moving = element.element.Get();
    if (moving == nullptr) {
        // Without a moving part there is nothing to wait for, so it counts as settled and Move
        // ends.
        return true;
    }
    engine::Transform& t = moving->transform;
    const ClassElementOpen& open = element.open;
    const engine::Vector3& axis = open.axis;
    const float step = open.speed * delta_time;
    if (open.type == ClassElementOpen::EnumType::rotate) {
        const float to = element.open_state ? open.open_target : open.close_target;
        const engine::Vector3 current = Functions::Angle180(t.LocalEulerAngles());
        // An axis component of 0 keeps the current angle. With axis (0, 1, 0), a target of 90, a
        // current y of 30 and a step of 5, y becomes 35.
        engine::Vector3 target(axis.x != 0.0f ? axis.x * to : current.x, axis.y != 0.0f ? axis.y * to : current.y,
                               axis.z != 0.0f ? axis.z * to : current.z);
        target = Functions::Angle180(target);
        const engine::Vector3 now = engine::Vector3::MoveTowards(current, target, step);
        t.SetLocalEulerAngles(now);
        return Functions::Angle180(now - target).Magnitude() < kSettleAngle;
    }
    // a sliding element heads by its settled condition, so a toggle back before it settles finishes the first move
    const float to = element.IsOpen() ? open.close_target : open.open_target;
    const engine::Vector3 current = t.LocalPosition();
    const engine::Vector3 target(axis.x != 0.0f ? axis.x * to : current.x, axis.y != 0.0f ? axis.y * to : current.y,
                                 axis.z != 0.0f ? axis.z * to : current.z);
    const engine::Vector3 now = engine::Vector3::MoveTowards(current, target, step);
    t.SetLocalPosition(now);
    return engine::Vector3::Distance(now, target) < kSettleDistance;
}

engine::Routine SC_Furniture::Move(int index)
{
    while (Valid(elements, index)) {
        // The element is looked up again each frame, because a reference held across the wait
        // would dangle if the vector were reallocated.
        ClassElement& element = elements[static_cast<std::size_t>(index)];
        if (MoveStep(element, engine::Time::delta_time)) {
            element.open.condition =
                element.open_state ? ClassElementOpen::EnumCondition::open : ClassElementOpen::EnumCondition::close;
            break;
        }
        co_await engine::NextFrame{};
    }
}

void SC_Furniture::SyncState(int index, int value, SC_Object_Sync::StateOut* out)
{
    if (!Valid(elements, index)) {
        return;
    }
    const ClassElement& element = elements[static_cast<std::size_t>(index)];
    if (out != nullptr) {
        out->state = element.open_state ? 1 : 0;
        return;
    }
    // OpenElement only toggles, so it is called just when the value differs from the settled
    // condition: 1 opens a closed element and leaves an open one alone.
    if ((value <= 0 && element.IsOpen()) || (value > 0 && !element.IsOpen())) {
        OpenElement(index);
    }
}

} // namespace TQ
