/*
 * Swings a door by changing the target of its hinge's spring. Open makes the full change with
 * sound, log line and event; both Use overloads and SetCondition go through it, while
 * LoadCondition sets only the state and the joint.
 */
#include "world/sc_door.hpp"

#include "core/functions.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/hinge_joint.hpp"

namespace TQ {

void SC_Door::Awake()
{
    use.owner = &GetObject();
    use.holder = this;
}

void SC_Door::Open(bool value, bool send)
{
    (void)send;
    condition = value ? static_cast<int>(EnumCondition::open) : static_cast<int>(EnumCondition::close);
    open = value;
    // The open field must be set before this call, because OpenJoint reads the field and not its
    // argument.
    OpenJoint(value);
    if (auto* source = GetComponent<engine::AudioSource>()) {
        Functions::PlaySound(source, value ? sound_open : sound_close, true);
    }
    engine::Log::Info(std::string(kLogPrefix) + GetObject().Name() + (value ? kLogOpen : kLogClosed));
    (value ? open_event : close_event).Invoke();
}

void SC_Door::OpenJoint(bool value)
{
    (void)value;
    if (engine::HingeJoint* hinge = joint.Get()) {
        // The spring is read, changed and written back, so its other settings are kept.
        engine::JointSpring spring = hinge->Spring();
        spring.target_position = static_cast<float>(open ? open_angle : close_angle);
        hinge->SetSpring(spring);
    }
}

void SC_Door::LoadCondition(int value)
{
    condition = value;
    // Values other than 0 and 1 are stored but move nothing.
    if (value == 0 || value == 1) {
        open = value == 1;
        OpenJoint(open);
    }
}

void SC_Door::SetCondition(int value)
{
    condition = value;
    if (value == 0 || value == 1) {
        Open(value == 1, false);
    }
}

void SC_Door::Use(int index, SC_Man* man)
{
    (void)index, (void)man;
    Open(!open, false);
}

void SC_Door::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)state;
    Use(index, man);
}

} // namespace TQ
