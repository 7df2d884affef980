#pragma once
// SetInt: a state behaviour of the animation assets that sets an integer parameter of the animator when its state is
// entered or left (the other boundary does nothing). Animation data; keeps no run-time state.

#include <string>

#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/data/reflect.hpp"

class SetInt : public engine::StateMachineBehaviour
{
    KV_STATE_BEHAVIOUR(SetInt)

public:
    enum class Type : int
    {
        OnStateEnter = 0,
        OnStateExit = 1,
    };

    Type type = Type::OnStateEnter;
    std::string int_name;
    int int_set = 0;

    KV_FIELDS(SetInt, type, int_name, int_set)

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
};
