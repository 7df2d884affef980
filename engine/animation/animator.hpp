#pragma once
// The animator component: plays an animator controller on its object. It keeps the controller's parameter values,
// the current (and, during a transition, the next) state of every layer, the state behaviours of its states and
// the humanoid bone map, and is evaluated once per frame in the animation phase (after Update, before LateUpdate):
//   1. per layer: a Play or cross-fade asked for since the last pass takes effect; the states advance by
//      delta time x animator speed x state speed; every clip event whose time the pass crosses is raised once
//      (also across a loop, and when one long frame passes several); a transition that ends leaves its source
//      state; a transition whose conditions hold starts;
//   2. clip curves set the bones they drive and the float parameters they drive;
//   3. per layer with an IK pass: OnAnimatorIK(layer) on the object's components, then the goals set there are
//      solved (bone-local overrides, look-at, then two-bone limbs);
//   4. OnAnimatorMove() on the object's components.
// Play and cross-fades take effect at the next pass, so state queries answer for the last pass until then.
// A missing parameter or state name in a call is a warning (once per name), never a crash.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/human_body_bones.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

enum class AnimatorCullingMode
{
    AlwaysAnimate,
    // while not visible: states, events and behaviours run, bones are left alone
    CullUpdateTransforms,
    // while not visible: nothing runs
    CullCompletely
};

enum class AnimatorUpdateMode
{
    // scaled frame time
    Normal,
    // real frame time, whatever the time scale
    UnscaledTime
};

struct AnimatorStateInfo
{
    int full_path_hash = 0;
    int short_name_hash = 0;
    int tag_hash = 0;
    // whole loops done plus the fraction of the current one; a state that does not loop runs past 1
    float normalized_time = 0.0f;
    // seconds of one loop at speed 1
    float length = 0.0f;
    // the state's speed (its own speed times its clip's)
    float speed = 1.0f;
    // the value of the state's speed parameter, 1 without one
    float speed_multiplier = 1.0f;
    bool loop = false;

    // True for the state's full path ("Base.Actions.GetUpFromFace") or its own name ("GetUpFromFace").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo
{
    // 0 at the start of the transition, 1 at its end
    float normalized_time = 0.0f;
    // seconds
    float duration = 0.0f;
    bool any_state = false;
    // the state being blended to
    int next_full_path_hash = 0;
};

namespace animation_detail {
struct Runtime;
}

class Animator : public Component
{
    KV_COMPONENT(Animator, Component)
public:
    Animator();
    ~Animator() override;

    // The hash of a state, layer-state path or parameter name: 32-bit FNV-1a of the UTF-8 bytes, as a signed int.
    // Stable across runs and builds, so hashes may be kept in statics and data.
    static constexpr int StringToHash(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // editor data
    // the controller played; replacing it resets parameters and states at the next use
    std::shared_ptr<const AnimatorController> runtime_animator_controller;
    // multiplies the time of every layer
    float speed = 1.0f;
    AnimatorCullingMode culling_mode = AnimatorCullingMode::AlwaysAnimate;
    AnimatorUpdateMode update_mode = AnimatorUpdateMode::Normal;
    // kept for the game's checks; clips carry no root motion, so the object is never moved by them
    bool apply_root_motion = false;
    KV_FIELDS(Animator, runtime_animator_controller, speed, culling_mode, update_mode, apply_root_motion)

    // parameters (by name or by StringToHash of the name)
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves the parameter toward value as a critically damped spring that takes about damp_time seconds, stepping
    // delta_time seconds (usually the frame time).
    void SetFloat(std::string_view name, float value, float damp_time, float delta_time);
    void SetFloat(int id, float value, float damp_time, float delta_time);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int ParameterCount() const;

    // layers (layer 0 always weighs 1)
    int LayerCount() const;
    std::string GetLayerName(int layer) const;
    // -1 when the controller has no such layer (no warning: callers use it to ask)
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // states
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // the state being blended to; all zero outside a transition
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // by full-path hash or name hash
    bool HasState(int layer, int state_hash) const;

    // Plays a state (full path, "Layer.State" or its own name; or one of their hashes) from normalized_time. Layer
    // -1: the first layer that has the state. The default time keeps a state that is already playing as it is and
    // starts any other at 0.
    void Play(std::string_view state_name, int layer = -1,
              float normalized_time = -std::numeric_limits<float>::infinity());
    void Play(int state_hash, int layer = -1, float normalized_time = -std::numeric_limits<float>::infinity());
    // Blends into a state over a part of the current state's length, starting it at a normalised time.
    void CrossFade(std::string_view state_name, float normalized_transition_duration, int layer = -1,
                   float normalized_time_offset = -std::numeric_limits<float>::infinity());
    void CrossFade(int state_hash, float normalized_transition_duration, int layer = -1,
                   float normalized_time_offset = -std::numeric_limits<float>::infinity());
    // The same with the duration and the start time in seconds.
    void CrossFadeInFixedTime(std::string_view state_name, float fixed_transition_duration, int layer = -1,
                              float fixed_time_offset = 0.0f);
    void CrossFadeInFixedTime(int state_hash, float fixed_transition_duration, int layer = -1,
                              float fixed_time_offset = 0.0f);

    // humanoid skeleton: bones are found by name under the object at first use (Rebind looks again)
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    // the hips were found
    bool IsHuman() const;
    void Rebind();

    // inverse kinematics: only inside OnAnimatorIK (elsewhere a warning, and nothing happens); goals are in world
    // space and are cleared before every IK pass
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    // the goal set in this pass, else where the limb end is
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    // weight of the whole look-at; body turns the chest, head the head; eyes has no bones to move; clamp 0 lets
    // the turn go anywhere and 1 keeps it at 0 (the largest turn is 180 x (1 - clamp) degrees)
    void SetLookAtWeight(float weight, float body_weight = 0.0f, float head_weight = 1.0f, float eyes_weight = 0.0f,
                         float clamp_weight = 0.5f);
    void SetLookAtPosition(const Vector3& position);
    // the bone's local rotation for this pass, over the animated one
    void SetBoneLocalRotation(HumanBodyBones bone, const Quaternion& rotation);

    // Raises an animation event now, exactly as a clip does: the named method on every component of this object
    // that lists it, with the event's argument (a warning when none does).
    void FireEvent(const AnimationEvent& event);

    // the behaviours this animator made for its states, in state order
    const std::vector<StateMachineBehaviour*>& Behaviours() const;
    template <class T> T* GetBehaviour() const
    {
        for (StateMachineBehaviour* b : Behaviours()) {
            if (auto* t = dynamic_cast<T*>(b)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetBehaviours() const
    {
        std::vector<T*> out;
        for (StateMachineBehaviour* b : Behaviours()) {
            if (auto* t = dynamic_cast<T*>(b)) {
                out.push_back(t);
            }
        }
        return out;
    }

    // One pass of delta_time seconds (before the animator's speed), as the frame runs it; for tools and tests that
    // drive an animator by hand. Ignored while a pass of this animator runs.
    void Evaluate(float delta_time);

    // Tells the culling modes whether an animator is seen; without one every animator counts as visible.
    static void SetVisibilityQuery(std::function<bool(const Animator&)> query);

private:
    friend class AnimationSystem;

    animation_detail::Runtime& Rt() const;
    void Bind(animation_detail::Runtime& rt) const;
    std::string Label() const;
    // the parameter for a call, or null after a warning
    int ParameterFor(int id, std::string_view name, AnimatorControllerParameterType type, bool writing) const;
    float ReadFloat(int id, std::string_view name) const;
    void WriteFloat(int id, std::string_view name, float value, float damp_time, float delta_time, bool damped);
    int ReadInt(int id, std::string_view name) const;
    void WriteInt(int id, std::string_view name, int value);
    bool ReadBool(int id, std::string_view name, bool trigger) const;
    void WriteBool(int id, std::string_view name, bool value, bool trigger);
    void Request(int state_hash, std::string_view state_name, int layer, bool cross_fade, bool fixed, float duration,
                 float time);
    void WarnOnce(const std::string& key, const std::string& message) const;
    bool CheckLayer(int layer, std::string_view call) const;
    bool InIK(std::string_view call) const;

    // the pass (animator_states.cpp, animator_pose.cpp)
    void UpdateLayer(int layer, float delta_time);
    void ApplyRequest(int layer);
    void EnterState(int layer, bool next);
    void ExitState(int layer, bool next);
    void CompleteTransition(int layer);
    bool TryTransitions(int layer);
    void StartTransition(int layer, int destination, float duration_seconds, float offset, bool any_state);
    void FireStateEvents(int layer, bool next);
    void EvaluateCurves(bool write_pose);
    void RestoreIKPose();
    void RunIKPasses();
    void SolveIK();

    mutable std::unique_ptr<animation_detail::Runtime> runtime_;
    // position in the system's list of animators
    std::size_t registry_slot_ = 0;
};

} // namespace engine
