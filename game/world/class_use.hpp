#pragma once
// ClassUse: what a man can do with an object of the world, carried by the object's usable component: an ordered list
// of options, each with the action steps the man plays and the moment the object is told it is being used. Filled
// in the editor data; the man's use executor (SC_Man, sc_man_use.cpp) runs it. Per scene, embedded in its component.

#include <functional>
#include <string>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/loc_text.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/use_state.hpp"

namespace engine {
class Component;
class Object;
class Transform;
} // namespace engine

namespace TQ {

class SC_Inventory;

class SC_Use;

class ClassUse
{
public:
    using EnumState = EnumUseState;

    // (use, option or fixed index, man, state): every use handler of the world has these parameters
    using UseEvent = engine::Event<ClassUse*, int, SC_Man*, EnumState>;
    // answers the step to run next through the callback
    using ConditionCallback = std::function<void(int)>;
    using UseActionConditionEvent = engine::Event<int, ConditionCallback>;

    // where and how the user is placed for the whole use
    class ClassAttach
    {
    public:
        // none: the man is not attached
        engine::Ref<engine::Object> point;
        // how far from the point the man stops; above 0 he also faces the point
        float distance = 0.0f;
        float speed = 1.0f;
        // per axis: above 0 the man takes the point's coordinate, 0 keeps his own
        engine::Vector3 vector = engine::Vector3(1, 1, 1);

        KV_FIELDS(ClassAttach, point, distance, speed, vector)
    };

    class ClassEvent
    {
    public:
        UseEvent Event;
        // -1: pass the index of the option being used; 0 or more: pass this number instead
        int index = -1;

        KV_FIELDS(ClassEvent, Event, index)

        // a handler is bound in the scene data
        bool Exists() const { return Event.PersistentCount() > 0; }
        int IndexFor(int option) const { return index >= 0 ? index : option; }
    };

    // one step of an option
    class ClassAction
    {
    public:
        enum class EnumCondition : int
        {
            none = 0,
            animation_event = 1,
            animation_start = 2,
            animation_end = 3,
            point_distance = 4,
        };

        class ClassAttach
        {
        public:
            // a placing point for this step
            engine::Ref<engine::Object> point;
            float speed = 1.0f;
            // seconds after the step starts before this step's point takes over
            float time = 0.0f;
            // the man is not placed during this step
            bool dont_attach_root = false;
            // stand-off for this step; 0 or less uses the use's distance
            float root_distance = 0.0f;

            KV_FIELDS(ClassAttach, point, speed, time, dont_attach_root, root_distance)
        };

        ClassAttach attach;
        // the state passed when this step fires the use event
        EnumState state = EnumState::Start;
        SC_Man::EnumAnim anim = SC_Man::EnumAnim::none;
        SC_Man::EnumAnimLocal anim_local = SC_Man::EnumAnimLocal::none;
        SC_Man::EnumUseFunction use_function = SC_Man::EnumUseFunction::None;
        EnumCondition action_condition = EnumCondition::none;
        EnumCondition use_condition = EnumCondition::none;
        EnumCondition can_use_condition = EnumCondition::none;
        EnumCondition end_use_condition = EnumCondition::none;

        KV_FIELDS(ClassAction, attach, state, anim, anim_local, use_function, action_condition, use_condition,
                  can_use_condition, end_use_condition)
    };

    class ClassOption
    {
    public:
        enum class EnumWeapon : int
        {
            None = 0,
            Hide = 1,
            Hide_And_Draw = 2,
        };
        enum class EnumPickup : int
        {
            None = 0,
            Drop = 1,
        };

        // title, icon and menu slot
        class ClassVisual
        {
        public:
            class ClassInputButton
            {
            public:
                LocText title;
                std::string icon_reference;

                KV_FIELDS(ClassInputButton, title, icon_reference)
            };

            LocText title;
            // the slot of the option in the use window's radial menu
            int button = -1;
            // scale of the icon on the use button; 0 or less counts as 1
            float icon_scale = 1.0f;
            std::string icon_reference;
            // shown on the use button instead of the option's own when set
            ClassInputButton input_button;

            KV_FIELDS(ClassVisual, title, button, icon_scale, icon_reference, input_button)

            // the use button's text: the input button's title when set, else the title
            const LocText& GetInputButtonText() const;
            float IconScale() const { return icon_scale > 0.0f ? icon_scale : 1.0f; }
        };

        // a redirect: choosing the option runs an option of another usable component
        class ClassUse
        {
        public:
            // the SC_Use (or derived) component to run
            engine::Ref<engine::Component> use;
            int index = 0;

            KV_FIELDS(ClassUse, use, index)

            bool Exists() const { return Target() != nullptr; }
            SC_Use* Target() const;
        };

        std::string name;
        // the option exists for the current state of the object
        bool activate = true;
        // hidden for the current state of the user
        bool hide = false;
        bool dont_reset_player_use = false;
        bool deactivate_use = false;
        bool spine_collider = false;
        // a free number for the handlers
        int option = 0;
        EnumWeapon weapon = EnumWeapon::None;
        EnumPickup pickup = EnumPickup::None;
        ClassVisual visual;
        // only its point is read: replaces the use's point for this option
        TQ::ClassUse::ClassAttach attach;
        ClassUse use;
        ClassEvent Event;
        UseActionConditionEvent condition_event;
        std::vector<ClassAction> actions;
        // an inventory tied to the option (what a skinned body yields)
        engine::Ref<SC_Inventory> inventory;

        KV_FIELDS(ClassOption, name, activate, hide, dont_reset_player_use, deactivate_use, spine_collider, option,
                  weapon, pickup, visual, attach, use, Event, condition_event, actions, inventory)

        bool IsAvailable() const { return activate && !hide; }
        bool IsCondition() const
        {
            return condition_event.PersistentCount() > 0 || condition_event.ListenerCount() > 0;
        }
        // the step to run next: `action` unless the condition event answers another
        int GetConditionIndex(int option_index, int action) const;
    };

    // the pickups' per-carry-state hide list
    class ClassHideButton
    {
    public:
        std::string name;
        bool hide = false;

        KV_FIELDS(ClassHideButton, name, hide)
    };

    int index = 0;
    // false while a user holds the object
    bool can_use = true;
    // another member's man uses the object (set from the network)
    bool busy = false;
    // the object's own transform, set by its usable component
    engine::Ref<engine::Object> owner;
    engine::Ref<SC_Man> user;
    // called at every start, resp. end, of a use
    engine::Event<> OnStartUse;
    engine::Event<> OnEndUse;
    // wins the player's choice over carried, equipped and other objects
    bool priority = false;
    bool dynamic = false;
    // the object is worn: the player's equipment slot is cleared when a use of it finishes
    bool use_equip = false;
    bool switch_use = true;
    // any man may use the object while a user is recorded
    bool dont_check_user = false;
    ClassAttach attach;
    // the body action the user enters for the use
    SC_Man::EnumAction action = SC_Man::EnumAction::none;
    ClassEvent Event;
    ClassEvent EventStart;
    ClassEvent EventReset;
    std::vector<ClassOption> options;
    // the component that embeds the record (set by it when it wakes); the man watches it while he uses the record
    engine::Ref<engine::Component> holder;

    KV_FIELDS(ClassUse, index, priority, dynamic, use_equip, switch_use, dont_check_user, attach, action, Event,
              EventStart, EventReset, options)

    bool CanUse(const SC_Man* man) const;
    void StartUse(SC_Man* man, int option_index);
    void Use(int option_index, SC_Man* man, EnumState state);
    void EndUse();

    void SetIndex(int value) { index = value; }
    int GetIndex() const { return index; }
    bool HasOption(int option_index) const
    {
        return option_index >= 0 && option_index < static_cast<int>(options.size());
    }
    int GetAvailableIndex() const;
    int GetCurrentAvailableIndex() const;
    ClassOption* GetAvailableOption();
    ClassOption* GetCurrentAvailableOption();
    int GetAvailableOptionsLength() const;
    ClassOption* GetOption(int option_index);
    const ClassOption* GetOption(int option_index) const;
    ClassOption* GetOption(std::string_view name);
    // 0 when no option has the name (callers ask GetOption by name first)
    int GetOptionIndex(std::string_view name) const;
};

} // namespace TQ
