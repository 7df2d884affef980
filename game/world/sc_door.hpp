#pragma once
// SC_Door: a hinged door opened and closed by the spring target of its hinge joint; its use record's handler toggles
// it. Per scene.

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace engine {
class HingeJoint;
}

namespace TQ {

class SC_Door : public engine::Component
{
    KV_COMPONENT(SC_Door, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)),
               KV_METHOD_AS(Use, void(int, SC_Man*)), KV_METHOD(Open), KV_METHOD(SetCondition),
               KV_METHOD(LoadCondition))

public:
    static constexpr const char* kLogOpen = " open";
    static constexpr const char* kLogClosed = " closed";
    static constexpr const char* kLogPrefix = "SC_Door: ";

    enum class EnumCondition : int
    {
        close = 0,
        open = 1,
    };

    // nothing reads it
    engine::Ref<engine::Object> door;
    engine::Ref<engine::HingeJoint> joint;
    int close_angle = 0;
    int open_angle = 90;
    int condition = 0;
    ClassAudioClip sound_open;
    ClassAudioClip sound_close;
    bool open = false;
    ClassUse use;
    engine::Event<> open_event;
    engine::Event<> close_event;

    KV_FIELDS(SC_Door, door, joint, close_angle, open_angle, condition, sound_open, sound_close, open, use, open_event,
              close_event)

    void Awake() override;
    // `send` has no effect: a door's state is not synchronised
    void Open(bool value, bool send);
    void OpenJoint(bool value);
    // stores the condition; 0 or 1 also set the door silently
    void LoadCondition(int value);
    void SetCondition(int value);
    // toggles the door
    void Use(int index, SC_Man* man);
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    ClassUse* UseGetOptions() { return &use; }
    int UseGetIndex() const { return 0; }
};

} // namespace TQ
