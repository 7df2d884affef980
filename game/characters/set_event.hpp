#pragma once
// SetEvent: a state behaviour of the animation assets that calls a named method on the components of the animated
// object when its state is entered or left: the first component, in component order, whose type lists a method of
// that name taking exactly the chosen argument (none, bool, int or float) gets the call. Animation data; keeps no
// run-time state.

#include <string>

#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/data/reflect.hpp"

class SetEvent : public engine::StateMachineBehaviour
{
    KV_STATE_BEHAVIOUR(SetEvent)

public:
    enum class Type : int
    {
        OnStateEnter = 0,
        OnStateExit = 1,
    };
    // the method's single parameter type, or no parameter
    enum class ArgType : int
    {
        None = 0,
        Bool = 1,
        Int = 2,
        Float = 3,
    };

    Type type = Type::OnStateEnter;
    std::string event_name;
    ArgType argumentType = ArgType::None;
    bool value_bool = false;
    int value_int = 0;
    float value_float = 0.0f;

    KV_FIELDS(SetEvent, type, event_name, argumentType, value_bool, value_int, value_float)

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
    // makes the call on the animator's object
    void InvokeEvent(engine::Animator& animator) const;
};
