#pragma once
// The per-animator state behind Animator: shared by the animator's sources, not for use outside this module.

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine::animation_detail {

struct ParameterValue
{
    float f = 0.0f;
    int i = 0;
    bool b = false;
    // carried between damped SetFloat calls
    float velocity = 0.0f;
};

// A state playing on a layer.
struct Playback
{
    // index into the controller's states; -1 for none
    int state = -1;
    // normalised time now and at the start of this pass (the span whose events fire)
    double time = 0.0;
    double previous = 0.0;
    // entered in this pass: gets no update callback until the next one
    bool fresh = false;
};

// A Play or cross-fade waiting for the layer's next pass.
struct StateRequest
{
    int state = -1;
    bool cross_fade = false;
    // durations and times in seconds (else normalised)
    bool fixed = false;
    float duration = 0.0f;
    // start time; -infinity: keep a state that already plays, else 0
    float time = 0.0f;
};

struct LayerRuntime
{
    float weight = 1.0f;
    Playback current;
    Playback next;
    bool in_transition = false;
    bool transition_from_any = false;
    double transition_elapsed = 0.0;
    double transition_duration = 0.0;
    // the current state got its enter callback
    bool entered = false;
    std::optional<StateRequest> request;
};

// A transform the clips or the IK move, with the local pose it had when bound.
struct TargetRuntime
{
    Ref<Object> object;
    Vector3 rest_position;
    // folded into -180..180 so that clips blending around 0 do not wrap
    Vector3 rest_euler;
    Vector3 rest_scale = Vector3::one;
    // the last local rotation built from the curves' Euler angles: the angles, the rotation built and the rotation a
    // transform keeps of it (normalised), so that a pose that holds still skips the trigonometry
    bool euler_cached = false;
    Vector3 cached_euler;
    Quaternion cached_rotation;
    Quaternion cached_normalized;
};

struct IKGoalState
{
    Vector3 position;
    Quaternion rotation;
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
    bool position_set = false;
    bool rotation_set = false;
};

struct LookAtState
{
    Vector3 position;
    float weight = 0.0f;
    float body = 0.0f;
    float head = 1.0f;
    float eyes = 0.0f;
    float clamp = 0.5f;
};

// One clip of what a state plays, with its blend weight.
struct MotionSample
{
    int clip = -1;
    float weight = 0.0f;
};

struct Runtime
{
    // what the runtime was built for
    std::shared_ptr<const AnimatorController> controller;
    bool bound = false;
    bool rebind_requested = false;

    // parameters and layers
    std::vector<ParameterValue> parameters;
    std::vector<LayerRuntime> layers;

    // behaviours, per state of the controller
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    std::vector<StateMachineBehaviour*> all_behaviours;

    // targets: the humanoid bones first, then the controller's generic targets
    std::vector<TargetRuntime> targets;
    // the character's forward direction in the head bone's space, for the look-at
    Vector3 head_forward_local = Vector3::forward;

    // pose scratch, one entry per binding
    std::vector<float> values;
    std::vector<float> layer_values;
    std::vector<float> layer_weights;
    std::vector<float> layer_references;

    // inverse kinematics of the pass
    bool in_ik = false;
    std::array<IKGoalState, kIKGoalCount> goals;
    LookAtState look_at;
    std::vector<std::pair<int, Quaternion>> bone_overrides;
    // local rotations the last IK pass changed, restored before the next pose
    std::vector<std::pair<Ref<Object>, Quaternion>> ik_restore;

    // what the state being looked at plays (SummarizeMotion)
    std::vector<MotionSample> samples;

    bool in_pass = false;
    // names already warned about
    std::set<std::string, std::less<>> warned;
};

// What a state plays now (fills rt.samples): one loop's length in seconds at speed 1, the state's speed, whether
// it loops, and the clip that weighs most (whose events fire).
struct MotionSummary
{
    double length = 1.0;
    float speed = 1.0f;
    bool loop = false;
    int heaviest_clip = -1;
};
MotionSummary SummarizeMotion(Runtime& rt, int state);
// the value of the state's speed parameter, 1 without one
float SpeedMultiplier(const Runtime& rt, int state);
AnimatorStateInfo StateInfo(Runtime& rt, const Playback& playback);

// Folds an angle into -180..180.
float FoldAngle(float degrees);

// the list of animators the frame evaluates (animation_system.cpp)
void RegisterAnimator(Animator& animator, std::size_t& slot);
void UnregisterAnimator(std::size_t slot);
bool IsVisible(const Animator& animator);

} // namespace engine::animation_detail
