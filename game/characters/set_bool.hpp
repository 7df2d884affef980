#pragma once
// SetBool: a state behaviour of the animation assets that sets a boolean parameter of the animator when its state is
// entered or left (the other boundary does nothing). Animation data; keeps no run-time state.

#include <string>

#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/data/reflect.hpp"

class SetBool : public engine::StateMachineBehaviour
{
    KV_STATE_BEHAVIOUR(SetBool)

public:
    enum class Type : int
    {
        OnStateEnter = 0,
        OnStateExit = 1,
    };

    Type type = Type::OnStateEnter;
    std::string bool_name;
    bool bool_set = false;

    KV_FIELDS(SetBool, type, bool_name, bool_set)

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state_info, int layer) override;
};
