// Animator: binding to its controller and skeleton, parameters, layers, state queries and requests, IK goals.
// The pass itself is in animator_states.cpp (states, events, behaviours) and animator_pose.cpp (curves, IK).

#include "engine/animation/animator.hpp"

#include <cmath>

#include "engine/animation/animator_runtime.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

using namespace animation_detail;

namespace {

// The first transform at or below root (depth first, root excluded) with the name.
Object* FindDescendant(const Object& root, std::string_view name)
{
    for (const auto& child : root.Children()) {
        if (child->Name() == name) {
            return child.get();
        }
        if (Object* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A target as curves name it: a path with '/' from the animator's object, else a name anywhere below it.
Object* FindTarget(const Object& root, std::string_view name)
{
    // A path that leads nowhere gives null; it is not tried again as a plain name.
    if (name.find('/') != std::string_view::npos) {
        Transform* found = root.transform.Find(name);
        return found ? &found->GetObject() : nullptr;
    }
    return FindDescendant(root, name);
}

const char* ParameterTypeName(AnimatorControllerParameterType type)
{
    switch (type) {
    case AnimatorControllerParameterType::Float:
        return "float";
    case AnimatorControllerParameterType::Int:
        return "int";
    case AnimatorControllerParameterType::Bool:
        return "bool";
    case AnimatorControllerParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// What a warning calls the parameter or state. Calls made by hash have no name to show, so id 42
// appears as "#42".
std::string CallLabel(int id, std::string_view name)
{
    if (!name.empty()) {
        return std::string(name);
    }
    std::string label = "#";
    label += std::to_string(id);
    return label;
}

} // namespace

// state info

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    // Either hash will do, so a caller may give the state's short name or its full path.
    const int hash = Animator::StringToHash(name);
    return hash == full_path_hash || hash == short_name_hash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const
{
    return Animator::StringToHash(tag) == tag_hash;
}

// life

Animator::Animator()
{
    // The registry writes the slot through this reference and changes it again when it compacts
    // its list, so the destructor has to pass the member's value of that moment, not a copy taken
    // earlier.
    RegisterAnimator(*this, registry_slot_);
}

Animator::~Animator()
{
    UnregisterAnimator(registry_slot_);
}

std::string Animator::Label() const
{
    return "Animator '" + GetObject().Name() + "'";
}

void Animator::WarnOnce(const std::string& key, const std::string& message) const
{
    // The runtime is made here without binding it, so a warning can be given before the first
    // Rt(). The keys seen live in the runtime and Bind leaves them alone, so a rebind does not
    // repeat old warnings.
    if (!runtime_) {
        runtime_ = std::make_unique<Runtime>();
    }
    // The key decides, not the message: a second warning under the same key is dropped even when
    // its text differs.
    if (runtime_->warned.insert(key).second) {
        Log::Warning(message);
    }
}

Runtime& Animator::Rt() const
{
    // Creates the runtime on first use and binds it when it was never bound, when Rebind asked for
    // it or when the controller was swapped. While in_pass is set the binding is left as it is,
    // because Bind clears the layers, parameters and behaviours that the pass is working on; the
    // change then waits for the first call after it.
    if (!runtime_) {
        runtime_ = std::make_unique<Runtime>();
    }
    Runtime& rt = *runtime_;
    if (!rt.in_pass && (!rt.bound || rt.rebind_requested || rt.controller != runtime_animator_controller)) {
        Bind(rt);
    }
    return rt;
}

// Rebuilds everything taken from the controller and the skeleton. Parameters return to their
// defaults and layers to their default states, so values set before a rebind are lost. The order
// matters: the rotations that IK replaced are put back first, so that the rest pose read further
// down does not include them.
void Animator::Bind(Runtime& rt) const
{
    // IK left on the bones belongs to the old binding
    for (auto& [bone, rotation] : rt.ik_restore) {
        if (Object* o = bone.Get()) {
            o->transform.SetLocalRotation(rotation);
        }
    }
    rt.ik_restore.clear();

    // Taken out before the list is refilled, so that rest poses recorded by an earlier binding can
    // be carried over.
    std::vector<TargetRuntime> old_targets = std::move(rt.targets);
    rt.controller = runtime_animator_controller;
    rt.bound = true;
    rt.rebind_requested = false;
    const AnimatorController* c = rt.controller.get();

    rt.parameters.clear();
    rt.layers.clear();
    rt.behaviours.clear();
    rt.all_behaviours.clear();
    if (c) {
        for (const AnimatorControllerParameter& p : c->Parameters()) {
            ParameterValue v;
            v.f = p.default_float;
            v.i = p.default_int;
            v.b = p.default_bool;
            rt.parameters.push_back(v);
        }
        for (std::size_t i = 0; i < c->Layers().size(); ++i) {
            LayerRuntime layer;
            // The base layer starts at full weight whatever its default_weight says, in line with
            // SetLayerWeight, which refuses to change it.
            layer.weight = i == 0 ? 1.0f : c->Layers()[i].default_weight;
            layer.current.state = c->Layers()[i].default_state;
            rt.layers.push_back(layer);
        }
        // One list per state, indexed like the controller's states. These lists own the
        // behaviours, while all_behaviours holds plain pointers to the same objects, which is why
        // both are cleared together above.
        rt.behaviours.resize(c->States().size());
        for (std::size_t s = 0; s < c->States().size(); ++s) {
            for (const StateBehaviourSpec& spec : c->States()[s].behaviours) {
                JsonReader reader(c->Key());
                auto behaviour = StateMachineBehaviours::Create(spec.type, spec.fields, reader);
                if (!behaviour) {
                    Log::Warning(Label() + ": " + c->Key() + ": " + spec.place + ": no state behaviour type '" +
                                 spec.type + "'");
                    continue;
                }
                // Errors in the fields are reported, but the behaviour is still kept; an unknown
                // type is the case that gets skipped.
                for (const std::string& error : reader.Errors()) {
                    Log::Warning(Label() + ": " + spec.place + ": " + error);
                }
                // The plain pointer has to be taken before the move on the next line empties the
                // owner.
                rt.all_behaviours.push_back(behaviour.get());
                rt.behaviours[s].push_back(std::move(behaviour));
            }
        }
    }

    // the skeleton, keeping the rest pose of transforms bound before
    const Object& root = GetObject();
    // Human bones take the indices 0 to kHumanBoneCount - 1 and the generic targets follow, so
    // index kHumanBoneCount is generic target 0. Without a controller the bones are still looked
    // up by their standard names, which lets GetBoneTransform work on a bare skeleton.
    const std::size_t target_count = c ? c->TargetChannels().size() : kHumanBoneCount;
    rt.targets.assign(target_count, TargetRuntime());
    for (std::size_t t = 0; t < target_count; ++t) {
        Object* found = nullptr;
        if (t < kHumanBoneCount) {
            found = FindDescendant(root, c ? std::string_view(c->BoneNames()[t])
                                           : HumanBoneName(static_cast<HumanBodyBones>(t)));
        } else {
            found = FindTarget(root, c->GenericTargets()[t - kHumanBoneCount]);
        }
        // A target that is not found keeps its empty entry, so the indices of the others do not
        // shift.
        if (found == nullptr) {
            continue;
        }
        TargetRuntime& target = rt.targets[t];
        target.object = found;
        bool reused = false;
        // Matched by object and not by index, since another controller may list the same transform
        // elsewhere. Reading the transform again instead would take whatever pose the animation
        // left on it as its rest pose.
        for (const TargetRuntime& old : old_targets) {
            if (old.object.Get() == found) {
                target = old;
                reused = true;
                break;
            }
        }
        if (!reused) {
            const Transform& tr = found->transform;
            const Vector3 euler = tr.LocalEulerAngles();
            target.rest_position = tr.LocalPosition();
            target.rest_euler = {FoldAngle(euler.x), FoldAngle(euler.y), FoldAngle(euler.z)};
            target.rest_scale = tr.LocalScale();
        }
    }
    if (Object* head = rt.targets[static_cast<int>(HumanBodyBones::Head)].object.Get()) {
        // The root's forward direction expressed in the head bone's own axes, so that turning it
        // by the head's rotation tells where the face points, however the bone's axes lie. It
        // takes the head to face along the root at the moment of binding.
        rt.head_forward_local = Quaternion::Inverse(head->transform.Rotation()) * root.transform.Forward();
    }

    // One slot for each binding of the controller, the same index that ClipCurve::binding holds,
    // so these must be resized whenever the controller changes.
    const std::size_t bindings = c ? c->Bindings().size() : 0;
    rt.values.assign(bindings, 0.0f);
    rt.layer_values.assign(bindings, 0.0f);
    rt.layer_weights.assign(bindings, 0.0f);
    rt.layer_references.assign(bindings, 0.0f);
}

void Animator::Rebind()
{
    // Only leaves a mark; the next Rt() outside a pass does the work. Without a runtime there is
    // nothing to mark, as the first Rt() binds anyway.
    if (runtime_) {
        runtime_->rebind_requested = true;
    }
}

const std::vector<StateMachineBehaviour*>& Animator::Behaviours() const
{
    return Rt().all_behaviours;
}

// parameters

int Animator::ParameterFor(int id, std::string_view name, AnimatorControllerParameterType type, bool writing) const
{
    // Turns an id into an index, or -1 after a warning. Bind adds one value per controller
    // parameter in the same order, so the index fits both lists. As Rt() has run here, callers
    // holding a valid index may use runtime_ directly.
    Runtime& rt = Rt();
    const AnimatorController* c = rt.controller.get();
    if (c == nullptr) {
        // Request uses the same key, so an animator without a controller warns once in all and not
        // once per parameter or state.
        WarnOnce("no controller",
                 Label() + ": no animator controller, parameter '" + CallLabel(id, name) + "' is not there");
        return -1;
    }
    const int index = c->FindParameter(id);
    if (index < 0) {
        WarnOnce("parameter:" + CallLabel(id, name),
                 Label() + ": controller '" + c->Key() + "' has no parameter '" + CallLabel(id, name) + "'");
        return -1;
    }
    const AnimatorControllerParameter& p = c->Parameters()[index];
    // A call for a bool accepts a trigger too, but not the other way round: GetBool works on a
    // trigger, while SetTrigger on a plain bool is refused with a warning.
    const bool boolean =
        p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger;
    const bool fits = type == AnimatorControllerParameterType::Bool ? boolean : p.type == type;
    if (!fits) {
        WarnOnce("type:" + p.name, Label() + ": parameter '" + p.name + "' is a " + ParameterTypeName(p.type) +
                                       ", not a " + ParameterTypeName(type));
        return -1;
    }
    // Checked for writes alone, so a parameter driven by a curve can still be read.
    if (writing && p.driven_by_curve) {
        WarnOnce("curve:" + p.name, Label() + ": parameter '" + p.name + "' is driven by a clip curve");
        return -1;
    }
    return index;
}

float Animator::ReadFloat(int id, std::string_view name) const
{
    const int p = ParameterFor(id, name, AnimatorControllerParameterType::Float, false);
    return p < 0 ? 0.0f : runtime_->parameters[p].f;
}

void Animator::WriteFloat(int id, std::string_view name, float value, float damp_time, float delta_time, bool damped)
{
    const int p = ParameterFor(id, name, AnimatorControllerParameterType::Float, true);
    if (p < 0) {
        return;
    }
    ParameterValue& v = runtime_->parameters[p];
    // A plain write, or a damping time of 0 or less, jumps to the value and clears the velocity,
    // so that a later damped write starts from rest. A damped write with no time passed changes
    // neither the value nor the velocity.
    if (!damped || damp_time <= 0.0f) {
        v.f = value;
        v.velocity = 0.0f;
    } else if (delta_time > 0.0f) {
        // The velocity is kept in the parameter between calls. One call moves the value by one
        // time step, so the caller repeats it each frame until the target is reached.
        v.f = Mathf::SmoothDamp(v.f, value, v.velocity, damp_time, Mathf::Infinity, delta_time);
    }
}

int Animator::ReadInt(int id, std::string_view name) const
{
    const int p = ParameterFor(id, name, AnimatorControllerParameterType::Int, false);
    return p < 0 ? 0 : runtime_->parameters[p].i;
}

void Animator::WriteInt(int id, std::string_view name, int value)
{
    const int p = ParameterFor(id, name, AnimatorControllerParameterType::Int, true);
    if (p >= 0) {
        runtime_->parameters[p].i = value;
    }
}

bool Animator::ReadBool(int id, std::string_view name, bool trigger) const
{
    const int p = ParameterFor(
        id, name, trigger ? AnimatorControllerParameterType::Trigger : AnimatorControllerParameterType::Bool, false);
    return p >= 0 && runtime_->parameters[p].b;
}

// Triggers are stored in the same field as bools: SetTrigger writes true and ResetTrigger false.
// The flag just picks the type that ParameterFor checks against.
void Animator::WriteBool(int id, std::string_view name, bool value, bool trigger)
{
    const int p = ParameterFor(
        id, name, trigger ? AnimatorControllerParameterType::Trigger : AnimatorControllerParameterType::Bool, true);
    if (p >= 0) {
        runtime_->parameters[p].b = value;
    }
}

float Animator::GetFloat(std::string_view name) const
{
    // The name versions of these getters and setters hash the name and pass it on for the warnings
    // alone; the lookup goes by the hash. The id versions pass an empty name.
    return ReadFloat(StringToHash(name), name);
}
float Animator::GetFloat(int id) const
{
    return ReadFloat(id, {});
}
void Animator::SetFloat(std::string_view name, float value)
{
    WriteFloat(StringToHash(name), name, value, 0, 0, false);
}
void Animator::SetFloat(int id, float value)
{
    WriteFloat(id, {}, value, 0, 0, false);
}
void Animator::SetFloat(std::string_view name, float value, float damp_time, float delta_time)
{
    WriteFloat(StringToHash(name), name, value, damp_time, delta_time, true);
}
void Animator::SetFloat(int id, float value, float damp_time, float delta_time)
{
    WriteFloat(id, {}, value, damp_time, delta_time, true);
}
int Animator::GetInteger(std::string_view name) const
{
    return ReadInt(StringToHash(name), name);
}
int Animator::GetInteger(int id) const
{
    return ReadInt(id, {});
}
void Animator::SetInteger(std::string_view name, int value)
{
    WriteInt(StringToHash(name), name, value);
}
void Animator::SetInteger(int id, int value)
{
    WriteInt(id, {}, value);
}
bool Animator::GetBool(std::string_view name) const
{
    return ReadBool(StringToHash(name), name, false);
}
bool Animator::GetBool(int id) const
{
    return ReadBool(id, {}, false);
}
void Animator::SetBool(std::string_view name, bool value)
{
    WriteBool(StringToHash(name), name, value, false);
}
void Animator::SetBool(int id, bool value)
{
    WriteBool(id, {}, value, false);
}
void Animator::SetTrigger(std::string_view name)
{
    WriteBool(StringToHash(name), name, true, true);
}
void Animator::SetTrigger(int id)
{
    WriteBool(id, {}, true, true);
}
void Animator::ResetTrigger(std::string_view name)
{
    WriteBool(StringToHash(name), name, false, true);
}
void Animator::ResetTrigger(int id)
{
    WriteBool(id, {}, false, true);
}

int Animator::ParameterCount() const
{
    return static_cast<int>(Rt().parameters.size());
}

// layers

bool Animator::CheckLayer(int layer, std::string_view call) const
{
    // Success means more than a valid index: Rt() has run, so runtime_ exists, and a controller is
    // bound, because without one there are no layers. Callers rely on this when they read runtime_
    // and its controller without further checks.
    const Runtime& rt = Rt();
    if (layer >= 0 && layer < static_cast<int>(rt.layers.size())) {
        return true;
    }
    // The key joins the call and the layer number, so each call warns once for each wrong layer.
    WarnOnce("layer:" + std::string(call) + std::to_string(layer), Label() + ": " + std::string(call) + ": no layer " +
                                                                       std::to_string(layer) + " (the controller has " +
                                                                       std::to_string(rt.layers.size()) + ")");
    return false;
}

int Animator::LayerCount() const
{
    return static_cast<int>(Rt().layers.size());
}

std::string Animator::GetLayerName(int layer) const
{
    return CheckLayer(layer, "GetLayerName") ? runtime_->controller->Layers()[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const
{
    const Runtime& rt = Rt();
    // An unknown name is answered without a warning, as is a missing controller (-1).
    return rt.controller ? rt.controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const
{
    return CheckLayer(layer, "GetLayerWeight") ? runtime_->layers[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    // the base layer always weighs 1
    if (CheckLayer(layer, "SetLayerWeight") && layer > 0) {
        // Out-of-range weights are clamped, so 1.5 is stored as 1. A call for layer 0 ends without
        // a warning, since that layer exists.
        runtime_->layers[layer].weight = Mathf::Clamp01(weight);
    }
}

// states

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) {
        return {};
    }
    return StateInfo(*runtime_, runtime_->layers[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    // Outside a transition there is no next state, and the default info comes back without a
    // warning. The layer check has to come first, as the second test indexes the layers.
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo") || !runtime_->layers[layer].in_transition) {
        return {};
    }
    return StateInfo(*runtime_, runtime_->layers[layer].next);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const
{
    AnimatorTransitionInfo info;
    if (!CheckLayer(layer, "GetAnimatorTransitionInfo")) {
        return info;
    }
    const LayerRuntime& lr = runtime_->layers[layer];
    if (!lr.in_transition) {
        return info;
    }
    info.duration = static_cast<float>(lr.transition_duration);
    // The share of the transition that has passed: 0.1 s of 0.4 s gives 0.25. One without a
    // duration counts as complete, which also avoids dividing by zero.
    info.normalized_time =
        lr.transition_duration > 0.0 ? static_cast<float>(lr.transition_elapsed / lr.transition_duration) : 1.0f;
    info.any_state = lr.transition_from_any;
    info.next_full_path_hash = runtime_->controller->States()[lr.next.state].full_path_hash;
    return info;
}

bool Animator::IsInTransition(int layer) const
{
    return CheckLayer(layer, "IsInTransition") && runtime_->layers[layer].in_transition;
}

bool Animator::HasState(int layer, int state_hash) const
{
    const Runtime& rt = Rt();
    // Gives no warning, so it can be used to probe for a state before playing it. The hash is
    // taken as it stands, without the second try under the layer's name that Request makes for
    // names.
    return rt.controller && rt.controller->FindState(layer, state_hash) >= 0;
}

// The common end of Play, CrossFade and CrossFadeInFixedTime. It only stores a request on the
// layer and leaves the layer's current state untouched, so the change is not visible right after
// the call. A second request for the same layer replaces one still stored there.
void Animator::Request(int state_hash, std::string_view state_name, int layer, bool cross_fade, bool fixed,
                       float duration, float time)
{
    Runtime& rt = Rt();
    const AnimatorController* c = rt.controller.get();
    const std::string label = CallLabel(state_hash, state_name);
    if (c == nullptr) {
        WarnOnce("no controller", Label() + ": no animator controller to play '" + label + "'");
        return;
    }
    if (layer != -1 && !CheckLayer(layer, "Play")) {
        return;
    }
    // Layer -1 means a search from the base layer upwards that stops at the first layer with the
    // state. Three layers give the range 0 to 2; none gives 0 to -1, so the loop is skipped and
    // the warning below follows.
    const int first = layer == -1 ? 0 : layer;
    const int last = layer == -1 ? static_cast<int>(rt.layers.size()) - 1 : layer;
    for (int l = first; l <= last; ++l) {
        int state = c->FindState(l, state_hash);
        // Possible for calls by name alone, since a hash cannot be turned back into text. On a
        // layer "Base", the name "Move.Run" is tried again as "Base.Move.Run".
        if (state < 0 && !state_name.empty()) {
            // "State" below the layer given as "Machine.State"
            state = c->FindState(l, StringToHash(c->Layers()[l].name + "." + std::string(state_name)));
        }
        if (state >= 0) {
            StateRequest request;
            request.state = state;
            request.cross_fade = cross_fade;
            // Tells how duration and time are meant: CrossFadeInFixedTime passes true with fixed
            // times, the other calls pass false with normalised ones. Code that takes the request
            // has to look at this flag before using either number.
            request.fixed = fixed;
            request.duration = duration;
            request.time = time;
            rt.layers[l].request = request;
            return;
        }
    }
    WarnOnce("state:" + label, Label() + ": controller '" + c->Key() + "' has no state '" + label + "'" +
                                   (layer == -1 ? std::string() : " on layer " + std::to_string(layer)));
}

void Animator::Play(std::string_view state_name, int layer, float normalized_time)
{
    Request(StringToHash(state_name), state_name, layer, false, false, 0.0f, normalized_time);
}

void Animator::Play(int state_hash, int layer, float normalized_time)
{
    Request(state_hash, {}, layer, false, false, 0.0f, normalized_time);
}

void Animator::CrossFade(std::string_view state_name, float normalized_transition_duration, int layer,
                         float normalized_time_offset)
{
    Request(StringToHash(state_name), state_name, layer, true, false, normalized_transition_duration,
            normalized_time_offset);
}

void Animator::CrossFade(int state_hash, float normalized_transition_duration, int layer, float normalized_time_offset)
{
    Request(state_hash, {}, layer, true, false, normalized_transition_duration, normalized_time_offset);
}

void Animator::CrossFadeInFixedTime(std::string_view state_name, float fixed_transition_duration, int layer,
                                    float fixed_time_offset)
{
    Request(StringToHash(state_name), state_name, layer, true, true, fixed_transition_duration, fixed_time_offset);
}

void Animator::CrossFadeInFixedTime(int state_hash, float fixed_transition_duration, int layer, float fixed_time_offset)
{
    Request(state_hash, {}, layer, true, true, fixed_transition_duration, fixed_time_offset);
}

// humanoid skeleton

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const
{
    const int index = static_cast<int>(bone);
    // The enum may hold a number cast from elsewhere, so it is checked before it is used as an
    // index.
    if (index < 0 || index >= kHumanBoneCount) {
        WarnOnce("bone" + std::to_string(index),
                 Label() + ": GetBoneTransform: no humanoid bone " + std::to_string(index));
        return nullptr;
    }
    // Null here, without a warning, means that Bind found no bone of that name or that its object
    // no longer exists.
    Object* o = Rt().targets[index].object.Get();
    return o ? &o->transform : nullptr;
}

bool Animator::IsHuman() const
{
    // Finding the hips is enough to count as humanoid; other bones may still be missing, so their
    // results need their own null check.
    return GetBoneTransform(HumanBodyBones::Hips) != nullptr;
}

// inverse kinematics

bool Animator::InIK(std::string_view call) const
{
    // Guards the IK setters. A true result also means that runtime_ exists, which the setters
    // depend on.
    if (Rt().in_ik) {
        return true;
    }
    WarnOnce("ik:" + std::string(call), Label() + ": " + std::string(call) + " works only inside OnAnimatorIK");
    return false;
}

namespace {

bool ValidGoal(AvatarIKGoal goal)
{
    return static_cast<int>(goal) >= 0 && static_cast<int>(goal) < kIKGoalCount;
}

} // namespace

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position)
{
    // InIK comes first, so a call at the wrong time warns even with a bad goal. Inside the
    // callback a bad goal is dropped silently.
    if (InIK("SetIKPosition") && ValidGoal(goal)) {
        IKGoalState& g = runtime_->goals[static_cast<int>(goal)];
        g.position = position;
        // From here on GetIKPosition answers with this position and not with that of the limb. The
        // flag is needed because any position, zero included, is a valid goal.
        g.position_set = true;
    }
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation)
{
    if (InIK("SetIKRotation") && ValidGoal(goal)) {
        IKGoalState& g = runtime_->goals[static_cast<int>(goal)];
        g.rotation = rotation;
        g.rotation_set = true;
    }
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight)
{
    if (InIK("SetIKPositionWeight") && ValidGoal(goal)) {
        // Weight and target are stored apart and neither setter touches the other's value, so they
        // may be called in any order.
        runtime_->goals[static_cast<int>(goal)].position_weight = Mathf::Clamp01(weight);
    }
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight)
{
    if (InIK("SetIKRotationWeight") && ValidGoal(goal)) {
        runtime_->goals[static_cast<int>(goal)].rotation_weight = Mathf::Clamp01(weight);
    }
}

namespace {

HumanBodyBones LimbEnd(AvatarIKGoal goal)
{
    switch (goal) {
    case AvatarIKGoal::LeftFoot:
        return HumanBodyBones::LeftFoot;
    case AvatarIKGoal::RightFoot:
        return HumanBodyBones::RightFoot;
    case AvatarIKGoal::LeftHand:
        return HumanBodyBones::LeftHand;
    case AvatarIKGoal::RightHand:
        return HumanBodyBones::RightHand;
    }
    // For numbers outside the enum, which both callers have already turned away with ValidGoal.
    return HumanBodyBones::LeftHand;
}

} // namespace

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const
{
    if (!ValidGoal(goal)) {
        return Vector3::zero;
    }
    // Unlike the setters, this may be called outside OnAnimatorIK. Until a goal position is set it
    // gives the present position of the hand or foot, and zero when the skeleton lacks that bone.
    const IKGoalState& g = Rt().goals[static_cast<int>(goal)];
    if (g.position_set) {
        return g.position;
    }
    const Transform* end = GetBoneTransform(LimbEnd(goal));
    return end ? end->Position() : Vector3::zero;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const
{
    if (!ValidGoal(goal)) {
        return Quaternion::identity;
    }
    // The same fallback as for the position: the goal if set, then the bone's rotation, then
    // identity.
    const IKGoalState& g = Rt().goals[static_cast<int>(goal)];
    if (g.rotation_set) {
        return g.rotation;
    }
    const Transform* end = GetBoneTransform(LimbEnd(goal));
    return end ? end->Rotation() : Quaternion::identity;
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const
{
    return ValidGoal(goal) ? Rt().goals[static_cast<int>(goal)].position_weight : 0.0f;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const
{
    return ValidGoal(goal) ? Rt().goals[static_cast<int>(goal)].rotation_weight : 0.0f;
}

void Animator::SetLookAtWeight(float weight, float body_weight, float head_weight, float eyes_weight,
                               float clamp_weight)
{
    if (InIK("SetLookAtWeight")) {
        // The overall weight and those of the parts are each clamped to 0..1 and stored
        // unmultiplied. The point to look at comes from SetLookAtPosition, before or after this
        // call.
        LookAtState& look = runtime_->look_at;
        look.weight = Mathf::Clamp01(weight);
        look.body = Mathf::Clamp01(body_weight);
        look.head = Mathf::Clamp01(head_weight);
        look.eyes = Mathf::Clamp01(eyes_weight);
        look.clamp = Mathf::Clamp01(clamp_weight);
    }
}

void Animator::SetLookAtPosition(const Vector3& position)
{
    if (InIK("SetLookAtPosition")) {
        runtime_->look_at.position = position;
    }
}

void Animator::SetBoneLocalRotation(HumanBodyBones bone, const Quaternion& rotation)
{
    const int index = static_cast<int>(bone);
    if (!InIK("SetBoneLocalRotation") || index < 0 || index >= kHumanBoneCount) {
        return;
    }
    // One entry per bone: a repeated call replaces the earlier rotation, so the last one counts
    // and the list cannot grow beyond the number of bones.
    for (auto& [b, q] : runtime_->bone_overrides) {
        if (b == index) {
            q = rotation;
            return;
        }
    }
    runtime_->bone_overrides.emplace_back(index, rotation);
}

// events

void Animator::FireEvent(const AnimationEvent& event)
{
    // The method is looked up by name on the animator's object. The warning's key is the function
    // name, so a looping clip with no receiver reports it once and not on each round.
    if (!GetObject().SendMessage(event.function_name, event.Argument())) {
        WarnOnce("event:" + event.function_name,
                 Label() + ": animation event '" + event.function_name + "' has no receiver on the object");
    }
}

} // namespace engine
