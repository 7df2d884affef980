/*
 * Runs a delayed fade in two phases: Restart arms it, then Update counts the delay down and moves
 * the opacity until it is close enough to switch itself off.
 */
#include "player_ui/sc_ui_visual_action.hpp"

#include <cmath>

#include "engine/core/time.hpp"

void SC_UI_Visual_Action::OnEnable()
{
    Restart();
}

void SC_UI_Visual_Action::Restart()
{
    activate = true;
    timer = time;
    if (engine::CanvasGroup* group = alpha.canvas_group.Get(); group != nullptr && alpha.start_alpha >= 0.0f) {
        group->alpha = alpha.start_alpha;
    }
}

void SC_UI_Visual_Action::Update()
{
    if (!activate) {
        return;
    }
    if (timer > 0.0f) {
        // The frame that uses up the delay returns too, so the opacity first moves in the next
        // one.
        timer -= engine::Time::delta_time;
        return;
    }
    engine::CanvasGroup* group = alpha.canvas_group.Get();
    if (group == nullptr) {
        return;
    }
    group->alpha = engine::Mathf::MoveTowards(group->alpha, alpha.target_alpha, alpha.speed * engine::Time::delta_time);
    if (std::fabs(group->alpha - alpha.target_alpha) < kArrived) {
        activate = false;
    }
}
