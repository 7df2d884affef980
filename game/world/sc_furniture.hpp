#pragma once
// SC_Furniture: a cabinet, chest of drawers or wardrobe whose elements (drawers that slide, doors that turn) a man
// opens and closes one after another; the first opening of an element fires its loot event, the first use of any
// fires the use events. Its elements' open states travel as the object's sync state. Per scene.

#include <string>
#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_use_trigger.hpp"

namespace TQ {

class SC_Furniture : public SC_Object
{
    KV_COMPONENT(SC_Furniture, SC_Object)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(OpenElement),
               KV_METHOD(SyncState))

public:
    // the sound of a toggle reaches this far
    static constexpr int kSoundRange = 30;
    // a turning element settles within this many degrees, a sliding one within this distance
    static constexpr float kSettleAngle = 1.0f;
    static constexpr float kSettleDistance = 0.01f;

    enum class EnumElementType : int
    {
        none = 0,
        box = 1,
    };

    class ClassElementOpen
    {
    public:
        enum class EnumType : int
        {
            move = 0,
            rotate = 1,
        };
        enum class EnumCondition : int
        {
            close = 0,
            open = 1,
        };

        EnumType type = EnumType::move;
        ClassAudioClip sound_open;
        ClassAudioClip sound_close;
        float close_target = 0.0f;
        float open_target = 0.0f;
        float speed = 1.0f;
        engine::Vector3 axis;
        // the settled condition, written when a move ends
        EnumCondition condition = EnumCondition::close;

        KV_FIELDS(ClassElementOpen, type, sound_open, sound_close, close_target, open_target, speed, axis, condition)
    };

    class ClassElement
    {
    public:
        // editor values that no operation reads
        std::string name;
        EnumElementType type = EnumElementType::none;
        // the moving part
        engine::Ref<engine::Object> element;
        engine::Ref<SC_Use_Trigger> trigger;
        // fired at the element's first opening
        engine::Event<> loot_event;
        ClassElementOpen open;
        bool loot_created = false;
        // the element was last toggled to open (it may still be moving)
        bool open_state = false;

        KV_FIELDS(ClassElement, name, type, element, trigger, loot_event, open, loot_created, open_state)

        bool IsOpen() const { return open.condition == ClassElementOpen::EnumCondition::open; }
    };

    std::vector<ClassElement> elements;
    // fired at the first use of any element
    engine::Event<> use_events;
    bool used = false;

    KV_FIELDS(SC_Furniture, elements, use_events, used)

    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    // the option's step condition: 1 when element `option` is settled open, else 0
    void UseActionCondition(int option, const ClassUse::ConditionCallback& callback) const;
    void OpenElement(int index);
    // asked (out given) it reports element `index`'s open state; given a value it opens (above 0) or closes it
    void SyncState(int index, int value, SC_Object_Sync::StateOut* out);

    // one frame of an element's move toward its target; true once it has settled
    static bool MoveStep(ClassElement& element, float delta_time);

private:
    engine::Routine Move(int index);
};

} // namespace TQ
