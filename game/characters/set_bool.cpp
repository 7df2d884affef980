/*
 * Writes the stored bool_set to the animator parameter bool_name at one boundary of the state, the
 * one that type selects.
 */
#include "characters/set_bool.hpp"

#include "engine/animation/animator.hpp"

void SetBool::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateEnter) {
        animator.SetBool(bool_name, bool_set);
    }
}

void SetBool::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateExit) {
        animator.SetBool(bool_name, bool_set);
    }
}
