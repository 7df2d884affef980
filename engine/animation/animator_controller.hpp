#pragma once
// Animator controllers: the asset an animator plays. Parameters with defaults, clips, and layers of state machines
// whose states play a clip (or a blend of clips) and move to other states through transitions. A controller is
// read-only once loaded and shared by every animator that plays it; each animator keeps its own parameter values,
// states and behaviours.
//
// File format (JSON; every key but the names is optional):
//
//     { "name": "Man",
//       "bone_names": { "Hips": "pelvis" },                  // humanoid bone -> transform name; default: its own name
//       "parameters": [ { "name": "direction_x", "type": "float", "default": 0 },   // float | int | bool | trigger
//                       { "name": "grounded", "type": "bool", "default": true } ],
//       "clips": [ { "name": "Walk", "length": 1.0, "loop": true, "speed": 1,
//                    "curves": [ { "target": "Spine", "channel": "rotation.x", "keys": [[0, 0], [0.5, 10], [1, 0]] },
//                                { "parameter": "sr_weight", "keys": [[0, 1, 0, 0]] } ],
//                    "events": [ { "time": 0.5, "function": "PlaySound", "int": 3, "float": 0, "string": "" } ] } ],
//       "layers": [ { "name": "Base", "weight": 1, "blending": "override",   // override | additive
//                     "mask": ["Spine", "Chest"], "ik_pass": true,           // mask: targets the layer may move
//                     "default_state": "Idle",                               // a path below the layer
//                     "states": [ { "name": "Idle", "clip": "Idle", "speed": 1, "speed_parameter": "", "tag": "",
//                                   "behaviours": [ { "type": "SetBool", "fields": { ... } } ],
//                                   "transitions": [ ... ] },
//                                 { "name": "Move", "blend_tree": { "type": "2d",   // 1d | 2d
//                                       "parameters": ["direction_x", "direction_y"],
//                                       "children": [ { "clip": "Walk", "position": [0, 1] } ] } } ],
//                     "machines": [ { "name": "Actions", "states": [ ... ], "machines": [ ... ] } ],
//                     "any_state_transitions": [ ... ] } ] }
//
// A transition: { "to": "Actions.GetUp" (or "exit": true, back to the layer's default state),
//                 "conditions": [ { "parameter": "anim", "mode": "equals", "threshold": 3 } ],
//                 "exit_time": 0.9, "duration": 0.25, "fixed_duration": true, "offset": 0,
//                 "can_transition_to_self": true }
// Condition modes: "if" and "if_not" for bool and trigger parameters; "greater" and "less" for float and int ones;
// "equals" and "not_equals" for int ones. A transition fires when all its conditions hold and, with an exit time,
// when the exit time is reached: in a looping state an exit time below 1 is passed at that point of every loop (and
// only in the pass that crosses it); otherwise the state's normalised time must have reached it. Without
// "exit_time" a transition needs at least one condition. Any-state transitions are tried before the state's own,
// each list in file order, and no transition starts while one is running. "duration" is in seconds with
// "fixed_duration" (the default), else in units of the source state's length.
//
// A state's full path is its layer name, the names of the sub-machines it is in and its own name, joined by dots
// ("Base.Actions.GetUpFromFace"); its hash is Animator::StringToHash of that path. Curve keys are [time, value]
// (straight lines between keys) or [time, value, in_tangent, out_tangent]. A state without clip or blend tree plays
// nothing for one second per loop.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/human_body_bones.hpp"
#include "engine/core/math.hpp"
#include "engine/data/json.hpp"

namespace engine {

enum class AnimatorControllerParameterType
{
    Float,
    Int,
    Bool,
    // a bool that a transition using it sets back to false
    Trigger
};

struct AnimatorControllerParameter
{
    std::string name;
    int name_hash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float default_float = 0.0f;
    int default_int = 0;
    bool default_bool = false;
    // a clip curve writes it on every pass; code only reads it
    bool driven_by_curve = false;
};

enum class AnimatorConditionMode
{
    If,
    IfNot,
    Greater,
    Less,
    Equals,
    NotEqual
};

struct AnimatorCondition
{
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    // index into the controller's parameters
    int parameter = -1;
    float threshold = 0.0f;
};

struct AnimatorStateTransition
{
    // index into the controller's states; the layer's default state for an exit
    int destination = -1;
    bool is_exit = false;
    std::vector<AnimatorCondition> conditions;
    bool has_exit_time = false;
    // in units of the source state's normalised time
    float exit_time = 1.0f;
    // duration in seconds, else in units of the source state's length
    bool has_fixed_duration = true;
    float duration = 0.25f;
    // normalised time the destination starts at
    float offset = 0.0f;
    // any-state transitions only: may restart the state that is playing
    bool can_transition_to_self = true;
};

enum class BlendTreeType
{
    // one parameter; weights between the two children whose thresholds surround its value
    Simple1D,
    // two parameters; gradient-band weights of the children's positions
    FreeformCartesian2D
};

struct ChildMotion
{
    // index into the controller's clips
    int clip = -1;
    float threshold = 0.0f;
    Vector2 position;
};

struct BlendTree
{
    BlendTreeType type = BlendTreeType::Simple1D;
    // indices into the controller's parameters (float parameters); y only for 2D
    int parameter_x = -1;
    int parameter_y = -1;
    // for 1D ordered by threshold
    std::vector<ChildMotion> children;
};

// A behaviour as the file names it; each animator makes its own instance (state_machine_behaviour.hpp).
struct StateBehaviourSpec
{
    std::string type;
    Json fields;
    // where the file declares it ("layers[0].states[2].behaviours[0]"), for messages
    std::string place;
};

struct AnimatorState
{
    std::string name;
    // "Base.Actions.GetUpFromFace"
    std::string full_path;
    std::string tag;
    int name_hash = 0;
    int full_path_hash = 0;
    int tag_hash = 0;
    int layer = 0;
    // index into the controller's clips; -1 with a blend tree or for an empty state
    int clip = -1;
    std::optional<BlendTree> blend_tree;
    float speed = 1.0f;
    // a float parameter multiplying the speed; -1 for none
    int speed_parameter = -1;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<StateBehaviourSpec> behaviours;
};

enum class AnimatorLayerBlendingMode
{
    // the layer's pose replaces the pose below it, by the layer's weight
    Override,
    // the layer's change from each clip's first key is added to the pose below it, by the layer's weight
    Additive
};

struct AnimatorControllerLayer
{
    std::string name;
    float default_weight = 1.0f;
    AnimatorLayerBlendingMode blending_mode = AnimatorLayerBlendingMode::Override;
    // targets the layer may move; empty for all
    std::vector<std::string> mask;
    // raise OnAnimatorIK(layer) for this layer
    bool ik_pass = false;
    // index into the controller's states; -1 for a layer without states
    int default_state = -1;
    // the layer's states are states[first_state .. first_state + state_count)
    int first_state = 0;
    int state_count = 0;
    std::vector<AnimatorStateTransition> any_state_transitions;
    // per binding: the mask lets this layer move it
    std::vector<bool> affects;
};

// One animated property: a channel of a target (humanoid bone or other transform) or a float parameter.
struct AnimatorBinding
{
    // 0..19 a humanoid bone, kHumanBoneCount + i the controller's generic target i; -1 for a parameter
    int target = -1;
    CurveChannel channel = CurveChannel::PositionX;
    // index into the controller's parameters for a Parameter channel
    int parameter = -1;
};

class AnimatorController
{
public:
    // By resource path under content/Resources ("Animators/Man"), cached; null with an error in the log naming the
    // file and the place when it fails to load.
    static std::shared_ptr<const AnimatorController> Load(std::string_view resource_path);
    // A file anywhere; null with *error set ("file: layers[0].states[1].clip: no clip 'Run'") when it fails.
    static std::shared_ptr<AnimatorController> LoadFile(const std::filesystem::path& file, std::string* error);
    static std::shared_ptr<AnimatorController> Parse(const Json& json, std::string_view source, std::string* error);
    static std::shared_ptr<AnimatorController> ParseText(std::string_view text, std::string_view source,
                                                         std::string* error);
    // Forgets the cached controllers (animators keep the ones they hold).
    static void ClearCache();

    const std::string& Name() const { return name_; }
    // the resource path it was loaded by, else the source it was read from
    const std::string& Key() const { return key_; }

    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& Layers() const { return layers_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<AnimationClip>& Clips() const { return clips_; }
    const std::vector<AnimatorBinding>& Bindings() const { return bindings_; }
    // names or paths of the non-humanoid transforms the clips animate
    const std::vector<std::string>& GenericTargets() const { return generic_targets_; }
    // per target (humanoid bones first, then generic targets): the binding of each transform channel, or -1
    const std::vector<std::array<int, kTransformChannelCount>>& TargetChannels() const { return target_channels_; }
    // the transform name each humanoid bone is found by
    const std::array<std::string, kHumanBoneCount>& BoneNames() const { return bone_names_; }

    // -1 when absent
    int FindParameter(int name_hash) const;
    int FindLayer(std::string_view name) const;
    int FindClip(std::string_view name) const;
    // A state of the layer by full-path hash or, failing that, by name hash; -1 when absent.
    int FindState(int layer, int hash) const;

private:
    friend class ControllerReader;

    std::string name_;
    std::string key_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::unordered_map<int, int> parameter_by_hash_;
    std::vector<AnimatorControllerLayer> layers_;
    std::vector<AnimatorState> states_;
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorBinding> bindings_;
    std::vector<std::string> generic_targets_;
    std::vector<std::array<int, kTransformChannelCount>> target_channels_;
    std::array<std::string, kHumanBoneCount> bone_names_;
};

// A controller field in templates and scenes is written as its key and read by loading that resource path.
template <> struct JsonCodec<std::shared_ptr<const AnimatorController>>
{
    static void Write(Json& json, const std::shared_ptr<const AnimatorController>& value);
    static void Read(const Json& json, std::shared_ptr<const AnimatorController>& value, JsonReader& reader);
};

} // namespace engine
