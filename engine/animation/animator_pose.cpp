// Animator pass, second half: clip curves into bones and parameters, then the IK passes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/core/object.hpp"

namespace engine {

using namespace animation_detail;

namespace {

// Channels run position x, y, z, then Euler x, y, z, then scale x, y, z, so channel 4 reads
// rest_euler[1]. EvaluateCurves starts bindings from this value and fills in components that have
// no curve.
float RestValue(const TargetRuntime& target, CurveChannel channel)
{
    const int c = static_cast<int>(channel);
    if (c < 3) {
        return target.rest_position[c];
    }
    if (c < 6) {
        return target.rest_euler[c - 3];
    }
    return target.rest_scale[c - 6];
}

// The bones of a limb from its root to the goal's end.
struct LimbBones
{
    HumanBodyBones upper;
    HumanBodyBones lower;
    HumanBodyBones end;
};

LimbBones LimbOf(int goal)
{
    switch (static_cast<AvatarIKGoal>(goal)) {
    case AvatarIKGoal::LeftFoot:
        return {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot};
    case AvatarIKGoal::RightFoot:
        return {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot};
    case AvatarIKGoal::LeftHand:
        return {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand};
    case AvatarIKGoal::RightHand:
        return {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand};
    }
    return {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand};
}

// The turn taking direction from toward direction to, limited to max_degrees and then scaled by t.
Quaternion PartialTurn(const Vector3& from, const Vector3& to, float max_degrees, float t)
{
    const float angle = Vector3::Angle(from, to);
    if (angle < 1e-4f || t <= 0.0f) {
        return Quaternion::identity;
    }
    // The limit applies before the scaling: 120 degrees apart with a limit of 90 and t = 0.5 gives
    // 0.75 * 0.5 = 0.375, a turn of 45 degrees.
    const float share = std::min(1.0f, max_degrees / angle) * t;
    return Quaternion::Slerp(Quaternion::identity, Quaternion::FromToRotation(from, to), share);
}

// Exact equality, the sign of zero included (a transform keeps exactly the bits it is given).
bool SameBits(const Vector3& a, const Vector3& b)
{
    // A float comparison would take 0 and -0 as equal and skip a write that changes the stored
    // bits.
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
bool SameBits(const Quaternion& a, const Quaternion& b)
{
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

} // namespace

// Blends the layers into rt.values, one entry per binding, then hands the results to the
// parameters and, with write_pose, to the transforms. Without write_pose the parameters are still
// updated, because transitions read them, while bones and remembered IK rotations stay as they
// are.
void Animator::EvaluateCurves(bool write_pose)
{
    Runtime& rt = *runtime_;
    // Must come before the early return and before any transform is compared: a bone without a
    // rotation curve would otherwise keep its IK turn, and the next IK pass would add to it.
    if (write_pose) {
        RestoreIKPose();
    }
    const AnimatorController& c = *rt.controller;
    const std::vector<AnimatorBinding>& bindings = c.Bindings();
    const std::size_t count = bindings.size();
    if (count == 0) {
        return;
    }

    // start from the rest pose and the parameters' defaults
    for (std::size_t b = 0; b < count; ++b) {
        // Nothing carries over from the last pass, so a parameter driven by a curve falls back to
        // its default when no playing clip covers it.
        const AnimatorBinding& binding = bindings[b];
        rt.values[b] = binding.target < 0 ? c.Parameters()[binding.parameter].default_float
                                          : RestValue(rt.targets[binding.target], binding.channel);
    }

    for (std::size_t l = 0; l < rt.layers.size(); ++l) {
        const LayerRuntime& lr = rt.layers[l];
        const AnimatorControllerLayer& layer = c.Layers()[l];
        // The base layer ignores its stored weight and counts fully. Each later layer works on the
        // values left by the layers below it.
        const float weight = l == 0 ? 1.0f : lr.weight;
        if (weight <= 0.0f || lr.current.state < 0) {
            continue;
        }
        std::fill(rt.layer_values.begin(), rt.layer_values.end(), 0.0f);
        std::fill(rt.layer_weights.begin(), rt.layer_weights.end(), 0.0f);
        std::fill(rt.layer_references.begin(), rt.layer_references.end(), 0.0f);

        const auto accumulate = [&rt, &c](const Playback& p, float state_weight) {
            if (state_weight <= 0.0f) {
                return;
            }
            // Called for its side effect of filling rt.samples. Nothing inside the loop may call
            // it again, since it clears that same vector.
            SummarizeMotion(rt, p.state);
            for (const MotionSample& sample : rt.samples) {
                const float w = state_weight * sample.weight;
                if (w <= 0.0f) {
                    continue;
                }
                const AnimationClip& clip = c.Clips()[sample.clip];
                const float time = clip.ClipTime(p.time);
                for (const ClipCurve& curve : clip.curves) {
                    if (curve.binding < 0) {
                        continue;
                    }
                    // The reference sum below reads the first key of constant and moving curves
                    // alike, so a curve with a binding must have at least one key.
                    const float v = curve.constant ? curve.curve.keys.front().value : curve.curve.Evaluate(time);
                    rt.layer_values[curve.binding] += w * v;
                    rt.layer_weights[curve.binding] += w;
                    rt.layer_references[curve.binding] += w * curve.curve.keys.front().value;
                }
            }
        };
        // At 0.1 s into a 0.4 s fade, current counts 0.75 and next 0.25. The duration test keeps
        // zero out of the division.
        const float blend = lr.in_transition && lr.transition_duration > 0.0
                                ? static_cast<float>(std::min(1.0, lr.transition_elapsed / lr.transition_duration))
                                : 0.0f;
        accumulate(lr.current, 1.0f - blend);
        if (lr.in_transition) {
            accumulate(lr.next, blend);
        }

        const bool additive = layer.blending_mode == AnimatorLayerBlendingMode::Additive;
        for (std::size_t b = 0; b < count; ++b) {
            const float covered = rt.layer_weights[b];
            if (covered <= 0.0f || !layer.affects[b]) {
                continue;
            }
            // An additive layer adds only the difference from each clip's first key, so a clip
            // that holds still adds nothing. A blended value of 12 with reference 10 and weight
            // 0.5 adds 1.
            if (additive) {
                rt.values[b] += weight * (rt.layer_values[b] - rt.layer_references[b]);
            } else {
                // what the layer's states leave unanimated keeps the pose below
                const float own = rt.layer_values[b] + (1.0f - std::min(covered, 1.0f)) * rt.values[b];
                // With 4 from below, a coverage of 0.5 and a curve value of 10, own is 5 + 0.5 * 4
                // = 7, and a layer weight of 0.5 gives 4 + 0.5 * 3 = 5.5.
                rt.values[b] += weight * (own - rt.values[b]);
            }
        }
    }

    for (std::size_t b = 0; b < count; ++b) {
        if (bindings[b].target < 0) {
            rt.parameters[bindings[b].parameter].f = rt.values[b];
        }
    }
    if (!write_pose) {
        return;
    }
    const auto& channels = c.TargetChannels();
    for (std::size_t t = 0; t < channels.size(); ++t) {
        const auto& ch = channels[t];
        TargetRuntime& target = rt.targets[t];
        // A component without a curve comes from the rest pose, not from the transform: a clip
        // with only a y position curve also sets x and z back to their bound values.
        const auto value = [&rt, &target, &ch](int channel) {
            return ch[channel] >= 0 ? rt.values[ch[channel]] : RestValue(target, static_cast<CurveChannel>(channel));
        };
        const bool position = ch[0] >= 0 || ch[1] >= 0 || ch[2] >= 0;
        const bool rotation = ch[3] >= 0 || ch[4] >= 0 || ch[5] >= 0;
        const bool scale = ch[6] >= 0 || ch[7] >= 0 || ch[8] >= 0;
        if (!position && !rotation && !scale) {
            continue;
        }
        Object* o = target.object.Get();
        if (o == nullptr) {
            continue;
        }
        // a channel whose value is what the transform already holds is not written, so a bone that holds still
        // does not mark its subtree changed; values are compared bit for bit, so the pose is exactly as written
        Transform& tr = o->transform;
        bool write_position = false;
        Vector3 local_position;
        if (position) {
            local_position = {value(0), value(1), value(2)};
            write_position = !SameBits(local_position, tr.LocalPosition());
        }
        bool write_rotation = false;
        Quaternion local_rotation;
        if (rotation) {
            const Vector3 euler{value(3), value(4), value(5)};
            // The flag is needed for the first pass, when a chance match with cached_euler would
            // return a rotation that was never built.
            if (!target.euler_cached || !SameBits(euler, target.cached_euler)) {
                target.euler_cached = true;
                target.cached_euler = euler;
                target.cached_rotation = Quaternion::Euler(euler.x, euler.y, euler.z);
                target.cached_normalized = target.cached_rotation.Normalized();
            }
            local_rotation = target.cached_rotation;
            write_rotation = !SameBits(target.cached_normalized, tr.LocalRotation());
        }
        if (write_position && write_rotation) {
            tr.SetLocalPositionAndRotation(local_position, local_rotation);
        } else if (write_position) {
            tr.SetLocalPosition(local_position);
        } else if (write_rotation) {
            tr.SetLocalRotation(local_rotation);
        }
        if (scale) {
            const Vector3 local_scale{value(6), value(7), value(8)};
            if (!SameBits(local_scale, tr.LocalScale())) {
                tr.SetLocalScale(local_scale);
            }
        }
    }
}

// Puts back the local rotations SolveIK stored and empties the list, so a second call does
// nothing. Rotations are enough, because SolveIK sets no position or scale. Objects that are gone
// are passed over.
void Animator::RestoreIKPose()
{
    Runtime& rt = *runtime_;
    // in reverse, so that a bone changed twice gets the rotation it had before the first change
    for (auto it = rt.ik_restore.rbegin(); it != rt.ik_restore.rend(); ++it) {
        if (Object* o = it->first.Get()) {
            o->transform.SetLocalRotation(it->second);
        }
    }
    rt.ik_restore.clear();
}

// Each layer with ik_pass gets its own round: cleared goals, callbacks that fill them, then
// SolveIK. A later layer starts from the bones as the earlier one left them.
void Animator::RunIKPasses()
{
    Runtime& rt = *runtime_;
    const AnimatorController& c = *rt.controller;
    for (std::size_t l = 0; l < rt.layers.size(); ++l) {
        if (!c.Layers()[l].ik_pass) {
            continue;
        }
        const int layer = static_cast<int>(l);
        // Goals last for one round, so callbacks have to set them again each time. A goal left
        // unset is skipped by SolveIK.
        rt.goals = {};
        rt.look_at = LookAtState();
        rt.bone_overrides.clear();
        rt.in_ik = true;
        for (Component* component : GetObject().AllComponents()) {
            if (component->Enabled()) {
                component->OnAnimatorIK(layer);
            }
        }
        const auto state_ik = [this, &rt, layer](const Playback& p) {
            if (p.state < 0 || rt.behaviours[p.state].empty()) {
                return;
            }
            const AnimatorStateInfo info = StateInfo(rt, p);
            for (const auto& behaviour : rt.behaviours[p.state]) {
                behaviour->OnStateIK(*this, info, layer);
            }
        };
        // Behaviours run after the components and can change the goals those set. In a transition
        // the destination state has the last word.
        state_ik(rt.layers[l].current);
        if (rt.layers[l].in_transition) {
            state_ik(rt.layers[l].next);
        }
        rt.in_ik = false;
        SolveIK();
    }
}

// Limbs are solved last, so that a chest turned by the look-at cannot pull a hand off its goal
// again. Each step reads the bones as the step before left them.
void Animator::SolveIK()
{
    Runtime& rt = *runtime_;
    const auto bone = [&rt](HumanBodyBones b) -> Transform* {
        // Humanoid bones come first in rt.targets, so the enum value is the index. The result is
        // null when there is no object, and callers must check it.
        Object* o = rt.targets[static_cast<int>(b)].object.Get();
        return o ? &o->transform : nullptr;
    };
    // every bone is remembered before its first change, to be put back before the next pose
    const auto remember = [&rt](Transform& t) {
        // The list is not emptied between layers, so the search also finds bones changed by an
        // earlier layer. A second entry would hold a rotation that already contains IK.
        Object* o = &t.GetObject();
        for (const auto& [kept, rotation] : rt.ik_restore) {
            if (kept.Get() == o) {
                return;
            }
        }
        rt.ik_restore.emplace_back(Ref<Object>(o), t.LocalRotation());
    };

    // 1. local rotations set over the animated pose
    for (const auto& [index, rotation] : rt.bone_overrides) {
        if (Transform* t = bone(static_cast<HumanBodyBones>(index))) {
            remember(*t);
            t->SetLocalRotation(rotation);
        }
    }

    // 2. look-at: the chest takes the body's share of the turn, then the head turns the rest of the way
    const LookAtState& look = rt.look_at;
    Transform* head = bone(HumanBodyBones::Head);
    if (look.weight > 0.0f && head != nullptr) {
        // A clamp of 0 allows 180 degrees, 0.5 allows 90, and 1 allows no turn.
        const float max_degrees = 180.0f * (1.0f - look.clamp);
        Transform* chest = bone(HumanBodyBones::Chest);
        if (chest == nullptr) {
            chest = bone(HumanBodyBones::Spine);
        }
        const auto turn = [&](Transform& t, float share) {
            // Facing and position are read on each call, so the head starts from where the chest's
            // turn left it. With the target 80 degrees aside, weight 1 and body 0.5, the chest
            // takes 40 and about 40 remain for the head.
            const Vector3 facing = head->Rotation() * rt.head_forward_local;
            const Quaternion delta = PartialTurn(facing, look.position - head->Position(), max_degrees, share);
            remember(t);
            t.SetRotation(delta * t.Rotation());
        };
        if (chest != nullptr && look.body > 0.0f) {
            turn(*chest, look.weight * look.body);
        }
        if (look.head > 0.0f) {
            turn(*head, look.weight * look.head);
        }
    }

    // 3. limbs: two-bone analytic solve, the middle joint bent in the plane the limb already bends in
    for (int goal = 0; goal < kIKGoalCount; ++goal) {
        const IKGoalState& g = rt.goals[goal];
        const bool reach = g.position_set && g.position_weight > 0.0f;
        const bool turn = g.rotation_set && g.rotation_weight > 0.0f;
        if (!reach && !turn) {
            continue;
        }
        const LimbBones limb = LimbOf(goal);
        Transform* upper = bone(limb.upper);
        Transform* lower = bone(limb.lower);
        Transform* end = bone(limb.end);
        if (upper == nullptr || lower == nullptr || end == nullptr) {
            continue;
        }
        if (reach) {
            const Vector3 a = upper->Position();
            const Vector3 b = lower->Position();
            const Vector3 e = end->Position();
            // The weight moves the target, not the joint angles: at 0.5 the limb is solved for the
            // point half-way between the end's present position and the goal.
            const Vector3 target = Vector3::Lerp(e, g.position, g.position_weight);
            const float upper_length = (b - a).Magnitude();
            const float lower_length = (e - b).Magnitude();
            // Both lengths are divisors below, so a limb with a bone of no length is not bent.
            if (upper_length > 1e-5f && lower_length > 1e-5f) {
                // keep the reach a hair inside the limb's range so the joint never locks straight or folds flat
                const float reach_length =
                    Mathf::Clamp((target - a).Magnitude(), std::abs(upper_length - lower_length) + 1e-4f,
                                 upper_length + lower_length - 1e-4f);
                const Vector3 to_root = (a - b).Normalized();
                const Vector3 to_end = (e - b).Normalized();
                Vector3 axis = Vector3::Cross(to_root, to_end);
                if (axis.SqrMagnitude() < 1e-8f) {
                    // a straight limb: bend about the character's side axis
                    axis = Vector3::Cross(to_root, GetTransform().Forward());
                    // A limb lying along the character's forward direction makes this product
                    // vanish too; the right axis is perpendicular to it.
                    if (axis.SqrMagnitude() < 1e-8f) {
                        axis = GetTransform().Right();
                    }
                }
                axis = axis.Normalized();
                // Law of cosines for the middle joint: lengths 3 and 4 with a reach of 5 give (9 +
                // 16 - 25) / 24 = 0, so 90 degrees are wanted. The clamp below keeps rounding
                // errors out of acos.
                const float cosine =
                    (upper_length * upper_length + lower_length * lower_length - reach_length * reach_length) /
                    (2.0f * upper_length * lower_length);
                const float wanted = std::acos(Mathf::Clamp(cosine, -1.0f, 1.0f)) * Mathf::Rad2Deg;
                const float now = Vector3::Angle(to_root, to_end);
                // turning about root x end by a positive angle opens the joint
                remember(*lower);
                lower->SetRotation(Quaternion::AngleAxis(wanted - now, axis) * lower->Rotation());
                remember(*upper);
                // The end is read again because turning lower moved it. Its distance from the root
                // is now right, and this turn only aims it, so the two steps cannot be swapped. A
                // target out of reach is pointed at, not touched.
                upper->SetRotation(Quaternion::FromToRotation(end->Position() - a, target - a) * upper->Rotation());
            }
        }
        // Comes after the reach, since turning upper and lower carries the end bone along and
        // would spoil a rotation set earlier.
        if (turn) {
            remember(*end);
            end->SetRotation(Quaternion::Slerp(end->Rotation(), g.rotation, g.rotation_weight));
        }
    }
}

} // namespace engine
