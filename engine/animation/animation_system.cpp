/*
 * Keeps one process-wide list of the living animators and evaluates the active ones in each
 * animation pass. An animator joins the list when it is constructed and remembers its slot,
 * through which its destructor sets the entry to null. Entries are not erased while a pass runs,
 * so the loop's indices stay good when a callback creates or destroys animators. The gaps are
 * closed after the pass.
 */
#include "engine/animation/animation_system.hpp"

#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/assets/component_types.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {

struct Registry
{
    // in creation order; null where an animator went (compacted after a pass)
    std::vector<Animator*> animators;
    int live = 0;
    bool passing = false;
    bool installed = false;
    std::function<bool(const Animator&)> visibility;
};

Registry& R()
{
    static Registry registry;
    return registry;
}

} // namespace

namespace animation_detail {

void RegisterAnimator(Animator& animator, std::size_t& slot)
{
    slot = R().animators.size();
    R().animators.push_back(&animator);
    ++R().live;
}

void UnregisterAnimator(std::size_t slot)
{
    if (slot < R().animators.size() && R().animators[slot] != nullptr) {
        R().animators[slot] = nullptr;
        --R().live;
    }
}

bool IsVisible(const Animator& animator)
{
    // With no query set, every animator counts as visible.
    return !R().visibility || R().visibility(animator);
}

} // namespace animation_detail

void Animator::SetVisibilityQuery(std::function<bool(const Animator&)> query)
{
    R().visibility = std::move(query);
}

void AnimationSystem::Install()
{
    if (R().installed) {
        return;
    }
    R().installed = true;
    Loop::AddHook(FramePhase::Animation, [] { UpdateAll(); });
    ComponentTypes::Register<Animator>();
}

void AnimationSystem::Reset()
{
    // The list of animators and the installed flag stay, so a later Install does not add a second
    // hook.
    AnimatorController::ClearCache();
    R().visibility = nullptr;
}

void AnimationSystem::UpdateAll()
{
    Registry& r = R();
    // An evaluation may end up calling UpdateAll again; the nested call returns here, so no
    // animator is evaluated inside another's turn.
    if (r.passing) {
        return;
    }
    r.passing = true;
    // animators made during the pass wait for the next one
    const std::size_t count = r.animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = r.animators[i];
        if (animator == nullptr || !animator->IsActiveAndEnabled()) {
            continue;
        }
        const float dt =
            animator->update_mode == AnimatorUpdateMode::UnscaledTime ? Time::unscaled_delta_time : Time::delta_time;
        animator->Evaluate(dt);
    }
    r.passing = false;

    // Compacts when more than half the entries are null: 3 living of 8 (6 < 8) does, 4 of 8 does
    // not. The slots must be rewritten with the move, or a later unregister would clear another
    // animator's entry.
    if (static_cast<std::size_t>(r.live) * 2 < r.animators.size()) {
        std::size_t kept = 0;
        for (Animator* animator : r.animators) {
            if (animator != nullptr) {
                animator->registry_slot_ = kept;
                r.animators[kept++] = animator;
            }
        }
        r.animators.resize(kept);
    }
}

int AnimationSystem::AnimatorCount()
{
    return R().live;
}

} // namespace engine
