// Animator pass, first half: requests, state time, events, transitions and state behaviours, layer by layer.

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/core/object.hpp"

namespace engine {

using namespace animation_detail;

namespace {

// A frame that spans more loops of a state than this raises the events of the last ones only: a short looping
// clip under a huge time step would otherwise flood the receivers.
constexpr double kMaxLoopsPerPass = 16.0;

// Needs at least one child, which SummarizeMotion checks, and thresholds in rising order. Outside
// their range the clip at that end plays alone; inside it two neighbours share a weight of 1.
void BlendWeights1D(const BlendTree& tree, float x, std::vector<MotionSample>& out)
{
    const auto& children = tree.children;
    if (x <= children.front().threshold) {
        out.push_back({children.front().clip, 1.0f});
        return;
    }
    if (x >= children.back().threshold) {
        out.push_back({children.back().clip, 1.0f});
        return;
    }
    // With thresholds 0, 2 and 6 and x = 3 the second span matches: t = 1 / 4, so its clips weigh
    // 0.75 and 0.25. Equal thresholds make an empty span that no x matches.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        const float a = children[i].threshold;
        const float b = children[i + 1].threshold;
        if (x >= a && x < b) {
            const float t = b > a ? (x - a) / (b - a) : 0.0f;
            out.push_back({children[i].clip, 1.0f - t});
            out.push_back({children[i + 1].clip, t});
            return;
        }
    }
}

// Gradient-band interpolation: each child's weight falls from 1 at its position to 0 at the band half-way
// toward every other child, so weights change smoothly and a child exactly on the point gets all of it.
void BlendWeights2D(const BlendTree& tree, const Vector2& p, std::vector<MotionSample>& out)
{
    const auto& children = tree.children;
    // Each child adds one sample, even at weight 0, so out[first + i] belongs to child i. The
    // fallback below relies on that.
    const std::size_t first = out.size();
    float total = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        float h = 1.0f;
        for (std::size_t j = 0; j < children.size(); ++j) {
            if (i == j) {
                continue;
            }
            const Vector2 pij = children[j].position - children[i].position;
            const float length2 = Vector2::Dot(pij, pij);
            // Children on the same point give no direction to measure along and would divide by
            // zero.
            if (length2 < 1e-12f) {
                continue;
            }
            // The quotient is 0 at child i and 1 at child j, and the strictest j decides. For
            // children at (0, 0), (1, 0) and (0, 1) and p = (0.5, 0) the weights are 0.5, 0.5 and
            // 0.
            h = std::min(h, 1.0f - Vector2::Dot(p - children[i].position, pij) / length2);
        }
        h = std::max(h, 0.0f);
        total += h;
        out.push_back({children[i].clip, h});
    }
    if (total > 0.0f) {
        for (std::size_t i = first; i < out.size(); ++i) {
            out[i].weight /= total;
        }
        return;
    }
    // outside every band: the nearest child
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < children.size(); ++i) {
        if ((children[i].position - p).SqrMagnitude() < (children[nearest].position - p).SqrMagnitude()) {
            nearest = i;
        }
    }
    out[first + nearest].weight = 1.0f;
}

// Without looping, or with an exit time of 1 or more, this stays true once the time is reached.
// Otherwise it holds only in the pass that crosses the exit time, so a transition whose conditions
// fail then waits for the next loop.
bool ExitTimeReached(float exit_time, bool loop, double from, double to)
{
    if (!loop || exit_time >= 1.0f) {
        return to >= exit_time;
    }
    // the first crossing of k + exit_time at or after the pass's start
    const double k = std::ceil(from - exit_time);
    // With exit_time 0.75 and a pass from 1.5 to 1.8, k is 1 and 1.75 < 1.8 holds. The next pass
    // starts at 1.8, gets k = 2 and looks for 2.75.
    return k + exit_time < to;
}

// Bools and triggers are both read through v.b. Equals and NotEqual compare integers and drop the
// threshold's fraction, so 2.9 counts as 2.
bool ConditionHolds(const AnimatorCondition& c, const AnimatorControllerParameter& p, const ParameterValue& v)
{
    const bool integer = p.type == AnimatorControllerParameterType::Int;
    const float number = integer ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return v.b;
    case AnimatorConditionMode::IfNot:
        return !v.b;
    case AnimatorConditionMode::Greater:
        return number > c.threshold;
    case AnimatorConditionMode::Less:
        return number < c.threshold;
    case AnimatorConditionMode::Equals:
        return v.i == static_cast<int>(c.threshold);
    case AnimatorConditionMode::NotEqual:
        return v.i != static_cast<int>(c.threshold);
    }
    return false;
}

} // namespace

namespace animation_detail {

// fmod keeps the sign of its input, so both sides need a check: 270 becomes -90 and -270 becomes
// 90. An input of -180 comes out as 180.
float FoldAngle(float degrees)
{
    float folded = std::fmod(degrees, 360.0f);
    if (folded > 180.0f) {
        folded -= 360.0f;
    } else if (folded <= -180.0f) {
        folded += 360.0f;
    }
    return folded;
}

// Fills rt.samples from the state's clip or, without one, from its blend tree at the present
// parameter values, then averages the clips by weight. Each call discards the previous samples, so
// read them before calling this or StateInfo again.
MotionSummary SummarizeMotion(Runtime& rt, int state_index)
{
    MotionSummary summary;
    rt.samples.clear();
    const AnimatorController& c = *rt.controller;
    const AnimatorState& state = c.States()[state_index];
    if (state.clip >= 0) {
        rt.samples.push_back({state.clip, 1.0f});
    } else if (state.blend_tree && !state.blend_tree->children.empty()) {
        const BlendTree& tree = *state.blend_tree;
        const float x = tree.parameter_x >= 0 ? rt.parameters[tree.parameter_x].f : 0.0f;
        if (tree.type == BlendTreeType::Simple1D) {
            BlendWeights1D(tree, x, rt.samples);
        } else {
            const float y = tree.parameter_y >= 0 ? rt.parameters[tree.parameter_y].f : 0.0f;
            BlendWeights2D(tree, {x, y}, rt.samples);
        }
    }
    // A state with nothing to play still runs: its loop counts as 1 s, so exit times work, and
    // heaviest_clip stays -1, so no events fire.
    if (rt.samples.empty()) {
        summary.speed = state.speed;
        return summary;
    }
    double length = 0.0;
    float speed = 0.0f;
    float heaviest = -1.0f;
    for (const MotionSample& s : rt.samples) {
        const AnimationClip& clip = c.Clips()[s.clip];
        // Clips of 1 s and 2 s at weights 0.75 and 0.25 give a loop of 1.25 s.
        length += s.weight * clip.length;
        speed += s.weight * clip.speed;
        // On a tie the earlier clip stays. Looping cannot be averaged, so it follows the heaviest
        // clip.
        if (s.weight > heaviest) {
            heaviest = s.weight;
            summary.heaviest_clip = s.clip;
            summary.loop = clip.loop;
        }
    }
    // UpdateLayer divides by this length, so it must not be near zero.
    summary.length = length > 1e-6 ? length : 1.0;
    summary.speed = state.speed * speed;
    return summary;
}

float SpeedMultiplier(const Runtime& rt, int state)
{
    const int p = rt.controller->States()[state].speed_parameter;
    return p >= 0 ? rt.parameters[p].f : 1.0f;
}

// Gives callbacks a snapshot of the playback, or the default info when there is no state or
// controller. It overwrites rt.samples through SummarizeMotion.
AnimatorStateInfo StateInfo(Runtime& rt, const Playback& playback)
{
    AnimatorStateInfo info;
    if (playback.state < 0 || !rt.controller) {
        return info;
    }
    const AnimatorState& state = rt.controller->States()[playback.state];
    const MotionSummary motion = SummarizeMotion(rt, playback.state);
    info.full_path_hash = state.full_path_hash;
    info.short_name_hash = state.name_hash;
    info.tag_hash = state.tag_hash;
    info.normalized_time = static_cast<float>(playback.time);
    info.length = static_cast<float>(motion.length);
    info.speed = motion.speed;
    info.speed_multiplier = SpeedMultiplier(rt, playback.state);
    info.loop = motion.loop;
    return info;
}

} // namespace animation_detail

// States move first, because EvaluateCurves samples the times and blends they leave, and IK then
// bends the pose the curves wrote. With CullCompletely an invisible animator returns before time
// moves and later resumes where it stopped.
void Animator::Evaluate(float delta_time)
{
    Runtime& rt = Rt();
    // A callback that calls Evaluate during the pass returns here at once.
    if (rt.in_pass || !rt.controller) {
        return;
    }
    const bool visible = IsVisible(*this);
    if (!visible && culling_mode == AnimatorCullingMode::CullCompletely) {
        return;
    }
    // callbacks may replace the controller; this pass finishes with the one it started with
    const std::shared_ptr<const AnimatorController> controller = rt.controller;
    rt.in_pass = true;
    const float dt = delta_time * speed;
    for (int layer = 0; layer < static_cast<int>(rt.layers.size()); ++layer) {
        UpdateLayer(layer, dt);
    }
    // In the remaining culling case a hidden animator still advances its states, fires events and
    // updates parameters, but leaves transforms and IK alone.
    const bool write_pose = visible || culling_mode == AnimatorCullingMode::AlwaysAnimate;
    EvaluateCurves(write_pose);
    if (write_pose) {
        RunIKPasses();
    }
    for (Component* component : GetObject().AllComponents()) {
        if (component->Enabled()) {
            component->OnAnimatorMove();
        }
    }
    rt.in_pass = false;
}

// The order matters: a request is applied first so that it plays in this pass, events and updates
// follow the new time, and transitions are tested last against the span just played.
void Animator::UpdateLayer(int layer, float delta_time)
{
    Runtime& rt = *runtime_;
    LayerRuntime& lr = rt.layers[layer];
    ApplyRequest(layer);
    if (lr.current.state < 0) {
        return;
    }
    if (!lr.entered) {
        lr.entered = true;
        lr.current.fresh = true;
        EnterState(layer, false);
    }

    const auto advance = [&rt, delta_time](Playback& p) {
        const MotionSummary motion = SummarizeMotion(rt, p.state);
        p.previous = p.time;
        // A step of 0.5 s at speed 2 through a 4 s motion adds 0.25. The old time stays in
        // previous, as FireStateEvents and ExitTimeReached need both ends of the span.
        p.time += delta_time * motion.speed * SpeedMultiplier(rt, p.state) / motion.length;
    };
    advance(lr.current);
    if (lr.in_transition) {
        advance(lr.next);
    }
    FireStateEvents(layer, false);
    if (lr.in_transition) {
        FireStateEvents(layer, true);
    }

    const auto update = [this, &rt, layer](const Playback& p) {
        if (p.fresh || rt.behaviours[p.state].empty()) {
            return;
        }
        const AnimatorStateInfo info = StateInfo(rt, p);
        for (const auto& behaviour : rt.behaviours[p.state]) {
            behaviour->OnStateUpdate(*this, info, layer);
        }
    };
    update(lr.current);
    if (lr.in_transition) {
        update(lr.next);
    }

    if (lr.in_transition) {
        // The fade counts up even when the animator runs backward; a negative step would otherwise
        // never finish it.
        lr.transition_elapsed += std::abs(delta_time);
        if (lr.transition_elapsed >= lr.transition_duration) {
            CompleteTransition(layer);
        }
    }
    // Tested anew rather than as an else, so a state whose transition just completed can leave in
    // the same pass. While a transition runs, no other one is tried.
    if (!lr.in_transition) {
        TryTransitions(layer);
    }
    // Cleared after the update callbacks, so a state entered in this pass gets its first update in
    // the next one.
    lr.current.fresh = false;
    lr.next.fresh = false;
}

void Animator::ApplyRequest(int layer)
{
    Runtime& rt = *runtime_;
    LayerRuntime& lr = rt.layers[layer];
    if (!lr.request) {
        return;
    }
    const StateRequest request = *lr.request;
    // Cleared before callbacks run, so a request made from an enter or exit callback is kept for
    // the next pass.
    lr.request.reset();
    const bool keep_time = std::isinf(request.time) && request.time < 0.0f;

    if (request.cross_fade && lr.entered && lr.current.state >= 0) {
        // The layer has room for two playbacks, so a running transition is finished at once and
        // the new fade starts from its destination.
        if (lr.in_transition) {
            CompleteTransition(layer);
        }
        // StartTransition takes seconds for the duration and normalised time for the offset: a
        // fixed start of 1 s in a 4 s motion becomes 0.25, and a normalised duration of 0.25 on a
        // 2 s current state becomes 0.5 s.
        const double destination_length = SummarizeMotion(rt, request.state).length;
        const double offset = keep_time ? 0.0 : (request.fixed ? request.time / destination_length : request.time);
        const double duration =
            request.fixed ? request.duration : request.duration * SummarizeMotion(rt, lr.current.state).length;
        StartTransition(layer, request.state, static_cast<float>(duration), static_cast<float>(offset), false);
        return;
    }

    // The state plays on without exit or enter callbacks. During a transition this does not apply,
    // and the request ends the transition even if it names the current state.
    if (keep_time && lr.entered && lr.current.state == request.state && !lr.in_transition) {
        return;
    }
    double time = keep_time ? 0.0 : request.time;
    if (request.cross_fade && request.fixed && !keep_time) {
        time = request.time / SummarizeMotion(rt, request.state).length;
    }
    // Both states of a transition have been entered, so both get an exit callback, the destination
    // first.
    if (lr.in_transition) {
        ExitState(layer, true);
        lr.next = Playback();
        lr.in_transition = false;
    }
    if (lr.entered && lr.current.state >= 0) {
        ExitState(layer, false);
    }
    // previous equals time, so events before the start time do not fire when UpdateLayer advances
    // the state.
    lr.current = Playback{request.state, time, time, true};
    lr.entered = true;
    EnterState(layer, false);
}

void Animator::EnterState(int layer, bool next)
{
    Runtime& rt = *runtime_;
    const Playback& p = next ? rt.layers[layer].next : rt.layers[layer].current;
    if (p.state < 0 || rt.behaviours[p.state].empty()) {
        return;
    }
    const AnimatorStateInfo info = StateInfo(rt, p);
    for (const auto& behaviour : rt.behaviours[p.state]) {
        behaviour->OnStateEnter(*this, info, layer);
    }
}

// Must run while the playback is still in its slot, so that behaviours see the time at which the
// state was left; callers overwrite current and next afterwards.
void Animator::ExitState(int layer, bool next)
{
    Runtime& rt = *runtime_;
    const Playback& p = next ? rt.layers[layer].next : rt.layers[layer].current;
    if (p.state < 0 || rt.behaviours[p.state].empty()) {
        return;
    }
    const AnimatorStateInfo info = StateInfo(rt, p);
    for (const auto& behaviour : rt.behaviours[p.state]) {
        behaviour->OnStateExit(*this, info, layer);
    }
}

// The destination keeps its time, so playback goes on without a jump. It gets no enter callback
// here, because StartTransition already sent it.
void Animator::CompleteTransition(int layer)
{
    LayerRuntime& lr = runtime_->layers[layer];
    ExitState(layer, false);
    lr.current = lr.next;
    lr.next = Playback();
    lr.in_transition = false;
    lr.transition_elapsed = 0.0;
    lr.transition_duration = 0.0;
}

// Takes at most one transition per call: any-state transitions are tried before the state's own,
// each list in order, and the first that passes wins. Exit transitions lead to the layer's default
// state.
bool Animator::TryTransitions(int layer)
{
    Runtime& rt = *runtime_;
    const AnimatorController& c = *rt.controller;
    const AnimatorControllerLayer& layer_data = c.Layers()[layer];
    LayerRuntime& lr = rt.layers[layer];
    const AnimatorState& state = c.States()[lr.current.state];
    const MotionSummary motion = SummarizeMotion(rt, lr.current.state);

    const auto passes = [&](const AnimatorStateTransition& t) {
        if (t.has_exit_time && !ExitTimeReached(t.exit_time, motion.loop, lr.current.previous, lr.current.time)) {
            return false;
        }
        for (const AnimatorCondition& condition : t.conditions) {
            if (!ConditionHolds(condition, c.Parameters()[condition.parameter], rt.parameters[condition.parameter])) {
                return false;
            }
        }
        return true;
    };
    const auto take = [&](const AnimatorStateTransition& t, int destination, bool any_state) {
        // Triggers are used up only when their transition is taken. Clearing them before
        // StartTransition keeps a trigger that an enter callback sets.
        for (const AnimatorCondition& condition : t.conditions) {
            if (c.Parameters()[condition.parameter].type == AnimatorControllerParameterType::Trigger) {
                rt.parameters[condition.parameter].b = false;
            }
        }
        const float duration = t.has_fixed_duration ? t.duration : t.duration * static_cast<float>(motion.length);
        StartTransition(layer, destination, duration, t.offset, any_state);
    };

    for (const AnimatorStateTransition& t : layer_data.any_state_transitions) {
        const int destination = t.is_exit ? layer_data.default_state : t.destination;
        // Without the self check, a condition that stays true would restart the same state again
        // and again.
        if (destination < 0 || (!t.can_transition_to_self && destination == lr.current.state)) {
            continue;
        }
        if (passes(t)) {
            take(t, destination, true);
            return true;
        }
    }
    for (const AnimatorStateTransition& t : state.transitions) {
        const int destination = t.is_exit ? layer_data.default_state : t.destination;
        if (destination >= 0 && passes(t)) {
            take(t, destination, false);
            return true;
        }
    }
    return false;
}

void Animator::StartTransition(int layer, int destination, float duration_seconds, float offset, bool any_state)
{
    LayerRuntime& lr = runtime_->layers[layer];
    lr.next = Playback{destination, offset, offset, true};
    lr.in_transition = true;
    lr.transition_from_any = any_state;
    lr.transition_elapsed = 0.0;
    lr.transition_duration = std::max(0.0f, duration_seconds);
    EnterState(layer, true);
    // Without a duration the switch happens now, with the new state's enter callback before the
    // old state's exit. The flag is tested again because callbacks ran in between.
    if (lr.in_transition && lr.transition_duration <= 0.0) {
        CompleteTransition(layer);
    }
}

// The playback is copied, so a receiver that changes the layer does not shift the span being
// searched. In a transition both states fire, however small their share of the blend.
void Animator::FireStateEvents(int layer, bool next)
{
    Runtime& rt = *runtime_;
    const Playback p = next ? rt.layers[layer].next : rt.layers[layer].current;
    if (p.time == p.previous) {
        return;
    }
    const MotionSummary motion = SummarizeMotion(rt, p.state);
    if (motion.heaviest_clip < 0) {
        return;
    }
    // the controller outlives the pass, so the clip and its events stay put while receivers run
    const AnimationClip& clip = rt.controller->Clips()[motion.heaviest_clip];
    if (clip.events.empty()) {
        return;
    }
    const double length = clip.length;
    const bool forward = p.time > p.previous;
    const double from = forward ? p.previous : p.time;
    const double to = forward ? p.time : p.previous;
    // A span from 0.9 to 1.3 touches loops 0 and 1. A clip that does not loop has loop 0 only, so
    // time running past its end raises nothing more.
    double first_loop = clip.loop ? std::floor(from) : 0.0;
    const double last_loop = clip.loop ? std::floor(to) : 0.0;
    first_loop = std::max(first_loop, last_loop - kMaxLoopsPerPass);
    // forward the span is [from, to); backward (negative speed) it is (to, from], met in falling time
    const auto inside = [forward, from, to](double t) {
        // One end is left out so that an event exactly on the border between two passes fires
        // once, not twice.
        return forward ? (t >= from && t < to) : (t > from && t <= to);
    };
    if (forward) {
        for (double k = first_loop; k <= last_loop; k += 1.0) {
            for (const AnimationEvent& event : clip.events) {
                // Event times are divided by the clip's own length, not the blend's: 0.5 s in a 2
                // s clip is 0.25, so a span from 0.9 to 1.3 meets it at 1.25.
                if (inside(k + event.time / length)) {
                    FireEvent(event);
                }
            }
        }
    } else {
        // Loops and events are both walked from the back, which gives falling time as long as
        // clip.events is sorted by time.
        for (double k = last_loop; k >= first_loop; k -= 1.0) {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it) {
                if (inside(k + it->time / length)) {
                    FireEvent(*it);
                }
            }
        }
    }
}

} // namespace engine
