/*
 * Writes the stored int_set to the animator parameter int_name at one boundary of the state, the
 * one that type selects.
 */
#include "characters/set_int.hpp"

#include "engine/animation/animator.hpp"

void SetInt::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateEnter) {
        animator.SetInteger(int_name, int_set);
    }
}

void SetInt::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateExit) {
        animator.SetInteger(int_name, int_set);
    }
}
