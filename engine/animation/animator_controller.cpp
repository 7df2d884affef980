/*
 * Turns a JSON description into an AnimatorController in which names have become indices:
 * transitions hold state numbers, states hold clip and parameter numbers, and curves hold binding
 * numbers. ControllerReader fills the controller in dependency order (parameters, clips, bindings,
 * layers, masks), because each later part looks names up in the earlier ones. It keeps going after
 * most problems so that one run reports many of them, and Parse then rejects the whole controller
 * if the reader holds a single error. Load puts a cache keyed by resource path in front of this,
 * and the field codec saves a controller as that path and reads it back through Load. The Find
 * functions answer -1 for an unknown name or hash, and the reader also uses some of them on the
 * half-built controller.
 */
#include "engine/animation/animator_controller.hpp"

#include <algorithm>
#include <map>

#include "engine/animation/animator.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Reads object[key] into out inside the key's scope; false when absent or wrong.
template <class T> bool Get(const Json& object, const char* key, T& out, JsonReader& reader)
{
    // An absent key leaves out untouched and adds no error, so callers put the default in out
    // beforehand and report a missing key themselves where it is required.
    const auto it = object.find(key);
    if (it == object.end()) {
        return false;
    }
    const JsonReader::Scope scope(reader, std::string_view(key));
    return FromJson(*it, out, reader);
}

// Calls f(item) for every object of the array object[key], each inside its scope.
template <class F> void ForEachItem(const Json& object, const char* key, JsonReader& reader, F&& f)
{
    // An absent key counts as an empty list; a list that must have entries is checked by the
    // caller.
    const auto it = object.find(key);
    if (it == object.end()) {
        return;
    }
    const JsonReader::Scope scope(reader, std::string_view(key));
    if (!reader.ExpectArray(*it)) {
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const JsonReader::Scope item_scope(reader, i);
        const Json& item = (*it)[i];
        // An item that is not an object is skipped and the loop goes on. The two walks over the
        // states rely on this: both skip the same items, so their numbering stays in step.
        if (reader.ExpectObject(item)) {
            f(item);
        }
    }
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// The map is built at the first call. std::less<> lets Load search it with a string_view without
// making a string first. Each entry shares ownership, so a loaded controller stays alive until
// ClearCache even when nothing plays it.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

} // namespace

// Reads a controller file into a controller, reporting every problem with its place through the JsonReader.
class ControllerReader
{
public:
    ControllerReader(AnimatorController& controller, JsonReader& reader) : c_(controller), reader_(reader) {}

    // The order of the calls below matters: curves and conditions look up parameters, states look
    // up clips, and masks are laid over the finished bindings. Moving a step ahead of what it
    // looks up would turn valid names into errors.
    void Read(const Json& json)
    {
        if (!reader_.ExpectObject(json)) {
            return;
        }
        Get(json, "name", c_.name_, reader_);
        // Every bone starts with its standard name, so "bone_names" needs to list only the bones
        // that a skeleton names differently.
        for (int i = 0; i < kHumanBoneCount; ++i) {
            c_.bone_names_[i] = std::string(HumanBoneName(static_cast<HumanBodyBones>(i)));
        }
        ReadBoneNames(json);
        ForEachItem(json, "parameters", reader_, [this](const Json& item) { ReadParameter(item); });
        ForEachItem(json, "clips", reader_, [this](const Json& item) { ReadClip(item); });
        // Needs the curves of all clips, and has to be done before BuildLayerMasks, which makes
        // one entry per binding.
        BuildBindings();
        // a "layers" that is not a list is reported by ForEachItem
        if (const auto layers = json.find("layers"); layers == json.end() || (layers->is_array() && layers->empty())) {
            reader_.Error("a controller needs at least one layer in \"layers\"");
        }
        ForEachItem(json, "layers", reader_, [this](const Json& item) { ReadLayer(item); });
        BuildLayerMasks();
    }

private:
    void ReadBoneNames(const Json& json)
    {
        const auto it = json.find("bone_names");
        if (it == json.end()) {
            return;
        }
        const JsonReader::Scope scope(reader_, std::string_view("bone_names"));
        if (!reader_.ExpectObject(*it)) {
            return;
        }
        for (const auto& [key, value] : it->items()) {
            const JsonReader::Scope key_scope(reader_, std::string_view(key));
            // The key is the engine's name for the bone and the value is the name to look for in
            // the skeleton. An unknown key is reported and the remaining keys are still read.
            const auto bone = HumanBoneFromName(key);
            if (!bone) {
                reader_.Error("no humanoid bone " + Quoted(key));
                continue;
            }
            FromJson(value, c_.bone_names_[static_cast<int>(*bone)], reader_);
        }
    }

    // Gives false after an error for a missing, mistyped or empty name. The callers go on
    // regardless, with the name possibly empty, so that the rest of the item is checked too; they
    // must therefore cope with an empty name.
    bool RequireName(const Json& item, std::string& name)
    {
        if (!item.contains("name")) {
            reader_.Error("missing \"name\"");
            return false;
        }
        if (!Get(item, "name", name, reader_)) {
            return false;
        }
        if (name.empty()) {
            const JsonReader::Scope scope(reader_, std::string_view("name"));
            reader_.Error("the name is empty");
            return false;
        }
        return true;
    }

    // parameters

    void ReadParameter(const Json& item)
    {
        AnimatorControllerParameter p;
        RequireName(item, p.name);
        // Must match the hash that callers of the animator compute from the name, since parameters
        // are found by it.
        p.name_hash = Animator::StringToHash(p.name);
        std::string type = "float";
        if (Get(item, "type", type, reader_)) {
            const JsonReader::Scope scope(reader_, std::string_view("type"));
            if (type == "float") {
                p.type = AnimatorControllerParameterType::Float;
            } else if (type == "int") {
                p.type = AnimatorControllerParameterType::Int;
            } else if (type == "bool") {
                p.type = AnimatorControllerParameterType::Bool;
            } else if (type == "trigger") {
                p.type = AnimatorControllerParameterType::Trigger;
            } else {
                reader_.Error("unknown parameter type " + Quoted(type) + " (float, int, bool or trigger)");
            }
        }
        // The type has to be settled first, because it decides which of the default fields
        // "default" is read into. A trigger keeps its default in the bool field.
        switch (p.type) {
        case AnimatorControllerParameterType::Float:
            Get(item, "default", p.default_float, reader_);
            break;
        case AnimatorControllerParameterType::Int:
            Get(item, "default", p.default_int, reader_);
            break;
        case AnimatorControllerParameterType::Bool:
        case AnimatorControllerParameterType::Trigger:
            Get(item, "default", p.default_bool, reader_);
            break;
        }
        // The index stored is the current size of the list, which is the place the push_back below
        // gives this parameter. emplace never replaces an entry, so on a clash the first parameter
        // keeps the hash.
        if (!p.name.empty()) {
            const auto [it, added] =
                c_.parameter_by_hash_.emplace(p.name_hash, static_cast<int>(c_.parameters_.size()));
            if (!added) {
                // Two different names with one hash are refused as well, because a call that
                // passes only the hash could not tell them apart.
                const std::string& other = c_.parameters_[it->second].name;
                reader_.Error(other == p.name ? "a second parameter " + Quoted(p.name)
                                              : "parameter " + Quoted(p.name) + " has the hash of " + Quoted(other));
            }
        }
        c_.parameters_.push_back(std::move(p));
    }

    // The parameter of a name, of one of the types; -1 after an error in the current scope.
    int ParameterOf(const std::string& name, bool float_only)
    {
        const auto it = c_.parameter_by_hash_.find(Animator::StringToHash(name));
        // The name is compared after the hash is found: an unknown name may share its hash with a
        // known parameter and must not be taken for it.
        if (it == c_.parameter_by_hash_.end() || c_.parameters_[it->second].name != name) {
            reader_.Error("no parameter " + Quoted(name));
            return -1;
        }
        if (float_only && c_.parameters_[it->second].type != AnimatorControllerParameterType::Float) {
            reader_.Error("parameter " + Quoted(name) + " is not a float");
            return -1;
        }
        return it->second;
    }

    // clips

    void ReadClip(const Json& item)
    {
        AnimationClip clip;
        RequireName(item, clip.name);
        // Written as "not above 0" so that a value that cannot be compared fails too. The length
        // becomes 1 after the error, which gives the event times below a usable range to be
        // checked against.
        if (Get(item, "length", clip.length, reader_) && !(clip.length > 0.0f)) {
            const JsonReader::Scope scope(reader_, std::string_view("length"));
            reader_.Error("the length must be above 0");
            clip.length = 1.0f;
        }
        Get(item, "loop", clip.loop, reader_);
        Get(item, "speed", clip.speed, reader_);
        // The clip is stored only at the end of this method, so the search sees just the earlier
        // clips and cannot find the clip itself.
        if (!clip.name.empty() && c_.FindClip(clip.name) >= 0) {
            reader_.Error("a second clip " + Quoted(clip.name));
        }
        ForEachItem(item, "curves", reader_, [&](const Json& curve_json) { ReadCurve(curve_json, clip); });
        ForEachItem(item, "events", reader_, [&](const Json& event_json) { ReadEvent(event_json, clip); });
        // Events are left in time order whatever their order in the file; the stable sort keeps
        // events at the same time in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        c_.clips_.push_back(std::move(clip));
    }

    // A curve drives either a float parameter or one channel of a target. "parameter" decides:
    // when it is present, "target" and "channel" are not looked at.
    void ReadCurve(const Json& item, AnimationClip& clip)
    {
        ClipCurve curve;
        if (item.contains("parameter")) {
            curve.channel = CurveChannel::Parameter;
            if (Get(item, "parameter", curve.parameter, reader_)) {
                const JsonReader::Scope scope(reader_, std::string_view("parameter"));
                const int p = ParameterOf(curve.parameter, true);
                if (p >= 0) {
                    // Marks the parameter itself, so one curve in any clip is enough to set it for
                    // the whole controller.
                    c_.parameters_[p].driven_by_curve = true;
                }
            }
        } else {
            if (!item.contains("target") || !item.contains("channel")) {
                reader_.Error("a curve needs \"target\" and \"channel\", or \"parameter\"");
                return;
            }
            if (Get(item, "target", curve.target, reader_) && curve.target.empty()) {
                const JsonReader::Scope scope(reader_, std::string_view("target"));
                reader_.Error("the target is empty");
            }
            std::string channel;
            if (Get(item, "channel", channel, reader_)) {
                bool found = false;
                // Only the transform channels are compared, by their written names. After an
                // unknown one the keys are still read, so their errors show up in the same run.
                for (int i = 0; i < kTransformChannelCount; ++i) {
                    if (CurveChannelName(static_cast<CurveChannel>(i)) == channel) {
                        curve.channel = static_cast<CurveChannel>(i);
                        found = true;
                    }
                }
                if (!found) {
                    const JsonReader::Scope scope(reader_, std::string_view("channel"));
                    reader_.Error("unknown channel " + Quoted(channel) +
                                  " (position.x|y|z, rotation.x|y|z or scale.x|y|z)");
                }
            }
        }
        ReadKeys(item, curve.curve);
        clip.curves.push_back(std::move(curve));
    }

    // Reads the keys and works out the tangents that were not given. The first bad key ends the
    // reading, and the curve is then left without any of the keys read so far.
    void ReadKeys(const Json& item, AnimationCurve& curve)
    {
        const auto it = item.find("keys");
        if (it == item.end()) {
            reader_.Error("missing \"keys\"");
            return;
        }
        const JsonReader::Scope scope(reader_, std::string_view("keys"));
        if (!reader_.ExpectArray(*it)) {
            return;
        }
        if (it->empty()) {
            reader_.Error("a curve needs at least one key");
            return;
        }
        std::vector<Keyframe> keys;
        std::vector<bool> explicit_tangents;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const JsonReader::Scope key_scope(reader_, i);
            std::vector<float> numbers;
            if (!FromJson((*it)[i], numbers, reader_)) {
                return;
            }
            if (numbers.size() != 2 && numbers.size() != 4) {
                reader_.Error("a key is [time, value] or [time, value, in_tangent, out_tangent]");
                return;
            }
            // Times must strictly grow, not merely stay in order: the slopes below divide by the
            // difference between neighbouring times, and two equal times would divide by zero.
            if (!keys.empty() && !(numbers[0] > keys.back().time)) {
                reader_.Error("key times must grow");
                return;
            }
            Keyframe key(numbers[0], numbers[1]);
            if (numbers.size() == 4) {
                key.in_tangent = numbers[2];
                key.out_tangent = numbers[3];
            }
            keys.push_back(key);
            explicit_tangents.push_back(numbers.size() == 4);
        }
        // [time, value] keys join their neighbours with straight lines
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Keys with four numbers keep their own tangents, even next to keys with two. A
            // segment between the two kinds is therefore shaped by the slope at one end and by the
            // given tangent at the other.
            if (explicit_tangents[i]) {
                continue;
            }
            // Each side gets the slope to its own neighbour. With keys [0, 0], [2, 1] and [3, 5]
            // the middle key gets an in tangent of (1 - 0) / (2 - 0) = 0.5 and an out tangent of
            // (5 - 1) / (3 - 2) = 4. The first key's in tangent and the last key's out tangent
            // have no neighbour and stay as Keyframe set them.
            if (i > 0) {
                keys[i].in_tangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
            }
            if (i + 1 < keys.size()) {
                keys[i].out_tangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
            }
        }
        curve.SetKeys(std::move(keys));
    }

    void ReadEvent(const Json& item, AnimationClip& clip)
    {
        AnimationEvent event;
        // Both ends belong to the clip, so an event may sit exactly at 0 or at the length. The
        // length must have been read before the events for this check to mean anything.
        if (Get(item, "time", event.time, reader_) && (event.time < 0.0f || event.time > clip.length)) {
            const JsonReader::Scope scope(reader_, std::string_view("time"));
            reader_.Error("the time " + std::to_string(event.time) + " is outside the clip (0.." +
                          std::to_string(clip.length) + ")");
        }
        if (!item.contains("function")) {
            reader_.Error("missing \"function\"");
        } else if (Get(item, "function", event.function_name, reader_) && event.function_name.empty()) {
            const JsonReader::Scope scope(reader_, std::string_view("function"));
            reader_.Error("the function name is empty");
        }
        Get(item, "int", event.int_parameter, reader_);
        Get(item, "float", event.float_parameter, reader_);
        Get(item, "string", event.string_parameter, reader_);
        clip.events.push_back(std::move(event));
    }

    // The bindings of every curve: one per target channel and per driven parameter.
    void BuildBindings()
    {
        // Maps what a curve drives to its binding, so that curves of different clips which move
        // the same channel of the same target share one. Two clips that both curve position.x of
        // one bone give a single binding and the same index in both curves.
        std::map<std::pair<int, int>, int> by_key;
        for (AnimationClip& clip : c_.clips_) {
            for (ClipCurve& curve : clip.curves) {
                AnimatorBinding binding;
                binding.channel = curve.channel;
                std::pair<int, int> key;
                if (curve.channel == CurveChannel::Parameter) {
                    const auto it = c_.parameter_by_hash_.find(Animator::StringToHash(curve.parameter));
                    // Happens when the name was already reported as unknown in ReadCurve; the
                    // curve gets no binding, and the controller will be rejected.
                    if (it == c_.parameter_by_hash_.end()) {
                        continue;
                    }
                    binding.parameter = it->second;
                    // Parameter keys are made negative so that they cannot meet target keys, which
                    // start at 0: parameter 0 becomes {-1, 0} and parameter 3 becomes {-4, 0}.
                    key = {-1 - it->second, 0};
                } else {
                    // Targets share one number range: humanoid bones come first under their enum
                    // value, and any other target follows at kHumanBoneCount plus its place in the
                    // generic list. The third generic target is thus kHumanBoneCount + 2.
                    if (const auto bone = HumanBoneFromName(curve.target)) {
                        binding.target = static_cast<int>(*bone);
                    } else {
                        auto& generic = c_.generic_targets_;
                        auto found = std::find(generic.begin(), generic.end(), curve.target);
                        if (found == generic.end()) {
                            generic.push_back(curve.target);
                            // push_back may move the list's storage and make the old iterator
                            // invalid, so the position is taken afresh.
                            found = generic.end() - 1;
                        }
                        binding.target = kHumanBoneCount + static_cast<int>(found - generic.begin());
                    }
                    key = {binding.target, static_cast<int>(curve.channel)};
                }
                // The size of the list is the index a new binding will have. If the key is known,
                // emplace changes nothing and hands back the earlier index, and the new binding is
                // dropped.
                const auto [it, added] = by_key.emplace(key, static_cast<int>(c_.bindings_.size()));
                if (added) {
                    c_.bindings_.push_back(binding);
                }
                curve.binding = it->second;
                curve.constant = ClipCurve::HoldsOneValue(curve.curve);
            }
        }
        // One row per target with the binding of each channel, -1 where no clip drives the
        // channel. The rows can be sized only here, once the loop above has collected all generic
        // targets.
        std::array<int, kTransformChannelCount> none;
        none.fill(-1);
        c_.target_channels_.assign(kHumanBoneCount + c_.generic_targets_.size(), none);
        for (std::size_t b = 0; b < c_.bindings_.size(); ++b) {
            const AnimatorBinding& binding = c_.bindings_[b];
            // Bindings that drive a parameter have no target and so no row.
            if (binding.target >= 0) {
                c_.target_channels_[binding.target][static_cast<int>(binding.channel)] = static_cast<int>(b);
            }
        }
    }

    // layers and states

    void ReadLayer(const Json& item)
    {
        AnimatorControllerLayer layer;
        RequireName(item, layer.name);
        if (!layer.name.empty() && c_.FindLayer(layer.name) >= 0) {
            reader_.Error("a second layer " + Quoted(layer.name));
        }
        // Dots separate the parts of a state path. If names could hold them, layer "A.B" with
        // state "C" and layer "A" with machine "B" and state "C" would both give "A.B.C".
        if (layer.name.find('.') != std::string::npos) {
            const JsonReader::Scope scope(reader_, std::string_view("name"));
            reader_.Error("a layer name has no '.'");
        }
        if (Get(item, "weight", layer.default_weight, reader_) &&
            (layer.default_weight < 0.0f || layer.default_weight > 1.0f)) {
            const JsonReader::Scope scope(reader_, std::string_view("weight"));
            reader_.Error("the weight must be within 0..1");
        }
        std::string blending;
        if (Get(item, "blending", blending, reader_)) {
            if (blending == "override") {
                layer.blending_mode = AnimatorLayerBlendingMode::Override;
            } else if (blending == "additive") {
                layer.blending_mode = AnimatorLayerBlendingMode::Additive;
            } else {
                const JsonReader::Scope scope(reader_, std::string_view("blending"));
                reader_.Error("unknown blending " + Quoted(blending) + " (override or additive)");
            }
        }
        Get(item, "mask", layer.mask, reader_);
        Get(item, "ik_pass", layer.ik_pass, reader_);

        // The states of all layers lie in one list, and each layer owns an unbroken run of it.
        // With 3 states in the first layer and 2 in the second, the runs are 0..2 and 3..4. A
        // layer must therefore be declared completely before the next one begins.
        const int layer_index = static_cast<int>(c_.layers_.size());
        layer.first_state = static_cast<int>(c_.states_.size());
        declaring_first_state_ = layer.first_state;
        DeclareStates(item, layer.name, layer_index);
        layer.state_count = static_cast<int>(c_.states_.size()) - layer.first_state;
        // The layer has to be in the list, with its state range set, before FillStates runs,
        // because Resolve reads both to find the targets of transitions.
        c_.layers_.push_back(layer);

        int next_state = c_.layers_[layer_index].first_state;
        FillStates(item, layer_index, next_state);

        // This reference holds only while no layer is added, which is the case for the rest of
        // this method.
        AnimatorControllerLayer& stored = c_.layers_[layer_index];
        std::string default_state;
        if (Get(item, "default_state", default_state, reader_)) {
            const JsonReader::Scope scope(reader_, std::string_view("default_state"));
            stored.default_state = Resolve(layer_index, default_state);
        } else if (stored.state_count > 0) {
            // Without "default_state" the layer starts in its first declared state. States
            // directly in the layer come before those in nested machines, so a nested state is
            // chosen only when the layer has none of its own.
            stored.default_state = stored.first_state;
        }
        // Read after all states are declared, so these transitions can lead to any state of the
        // layer.
        ForEachItem(item, "any_state_transitions", reader_, [&](const Json& t) {
            AnimatorStateTransition transition;
            if (ReadTransition(t, layer_index, transition)) {
                c_.layers_[layer_index].any_state_transitions.push_back(std::move(transition));
            }
        });
    }

    // First walk of a layer's machines: every state with its full path, so that transitions can name any of them.
    void DeclareStates(const Json& machine, const std::string& path, int layer)
    {
        // A machine's own states are declared before its nested machines are entered. FillStates
        // counts on exactly this order.
        ForEachItem(machine, "states", reader_, [&](const Json& item) {
            AnimatorState state;
            RequireName(item, state.name);
            if (state.name.find('.') != std::string::npos) {
                const JsonReader::Scope scope(reader_, std::string_view("name"));
                reader_.Error("a state name has no '.'");
            }
            state.full_path = path + "." + state.name;
            state.name_hash = Animator::StringToHash(state.name);
            state.full_path_hash = Animator::StringToHash(state.full_path);
            state.layer = layer;
            // Compares within the current layer only, by the hash of the full path. It catches a
            // repeated path and also two different paths with the same hash. The same short name
            // in two machines is allowed, as the full paths differ.
            for (int i = declaring_first_state_; i < static_cast<int>(c_.states_.size()); ++i) {
                if (c_.states_[i].full_path_hash == state.full_path_hash) {
                    reader_.Error("a second state " + Quoted(state.full_path));
                }
            }
            c_.states_.push_back(std::move(state));
        });
        ForEachItem(machine, "machines", reader_, [&](const Json& item) {
            std::string name;
            RequireName(item, name);
            if (name.find('.') != std::string::npos) {
                const JsonReader::Scope scope(reader_, std::string_view("name"));
                reader_.Error("a machine name has no '.'");
            }
            // Machines leave no entry of their own; they live on only as a part of their states'
            // paths. State "Run" in machine "Move" of layer "Base" becomes "Base.Move.Run".
            DeclareStates(item, path + "." + name, layer);
        });
    }

    // Second walk, in the same order: what each state plays and where it goes.
    void FillStates(const Json& machine, int layer, int& next_state)
    {
        ForEachItem(machine, "states", reader_, [&](const Json& item) {
            // The index comes from counting alone, with next_state shared by reference through the
            // recursion. For states A and B plus a machine holding C, both walks give A, B, C the
            // places 0, 1, 2 after the layer's first state. Changing the order in one walk only
            // would put bodies on the wrong states.
            const int index = next_state++;
            ReadStateBody(item, layer, index);
        });
        ForEachItem(machine, "machines", reader_, [&](const Json& item) { FillStates(item, layer, next_state); });
    }

    void ReadStateBody(const Json& item, int layer, int index)
    {
        // The reference stays good because the second walk never adds states.
        AnimatorState& state = c_.states_[index];
        Get(item, "tag", state.tag, reader_);
        // A state without a tag has the tag hash 0, not the hash of an empty text.
        state.tag_hash = state.tag.empty() ? 0 : Animator::StringToHash(state.tag);
        Get(item, "speed", state.speed, reader_);
        std::string speed_parameter;
        // An empty name is taken as no speed parameter, without an error.
        if (Get(item, "speed_parameter", speed_parameter, reader_) && !speed_parameter.empty()) {
            const JsonReader::Scope scope(reader_, std::string_view("speed_parameter"));
            state.speed_parameter = ParameterOf(speed_parameter, true);
        }
        if (item.contains("clip") && item.contains("blend_tree")) {
            reader_.Error("a state plays a clip or a blend tree, not both");
        }
        std::string clip;
        if (Get(item, "clip", clip, reader_)) {
            const JsonReader::Scope scope(reader_, std::string_view("clip"));
            state.clip = ClipOf(clip);
        }
        if (const auto tree = item.find("blend_tree"); tree != item.end()) {
            const JsonReader::Scope scope(reader_, std::string_view("blend_tree"));
            if (reader_.ExpectObject(*tree)) {
                state.blend_tree = ReadBlendTree(*tree);
            }
        }
        // Behaviours keep their order in the file.
        ForEachItem(item, "behaviours", reader_, [&](const Json& b) { ReadBehaviour(b, c_.states_[index]); });
        ForEachItem(item, "transitions", reader_, [&](const Json& t) {
            AnimatorStateTransition transition;
            if (ReadTransition(t, layer, transition)) {
                c_.states_[index].transitions.push_back(std::move(transition));
            }
        });
    }

    int ClipOf(const std::string& name)
    {
        const int clip = c_.FindClip(name);
        if (clip < 0) {
            reader_.Error("no clip " + Quoted(name));
        }
        return clip;
    }

    // Builds a tree blended by one float parameter ("1d", also when no type is given) or by two
    // ("2d"). Even after an error the children are read, so that their problems are reported too.
    BlendTree ReadBlendTree(const Json& item)
    {
        BlendTree tree;
        std::string type = "1d";
        Get(item, "type", type, reader_);
        if (type == "2d") {
            tree.type = BlendTreeType::FreeformCartesian2D;
            std::vector<std::string> names;
            // A missing list, a list of the wrong kind and a list of any length but two all end in
            // this one message.
            if (!Get(item, "parameters", names, reader_) || names.size() != 2) {
                reader_.Error("a 2d blend tree needs \"parameters\": [x, y]");
            } else {
                const JsonReader::Scope scope(reader_, std::string_view("parameters"));
                tree.parameter_x = ParameterOf(names[0], true);
                tree.parameter_y = ParameterOf(names[1], true);
            }
        } else if (type == "1d") {
            tree.type = BlendTreeType::Simple1D;
            std::string name;
            if (!Get(item, "parameter", name, reader_)) {
                reader_.Error("a 1d blend tree needs \"parameter\"");
            } else {
                const JsonReader::Scope scope(reader_, std::string_view("parameter"));
                tree.parameter_x = ParameterOf(name, true);
            }
        } else {
            const JsonReader::Scope scope(reader_, std::string_view("type"));
            reader_.Error("unknown blend tree type " + Quoted(type) + " (1d or 2d)");
        }
        ForEachItem(item, "children", reader_, [&](const Json& child_json) {
            ChildMotion child;
            std::string clip;
            if (!Get(child_json, "clip", clip, reader_)) {
                reader_.Error("missing \"clip\"");
            } else {
                const JsonReader::Scope scope(reader_, std::string_view("clip"));
                child.clip = ClipOf(clip);
            }
            Get(child_json, "threshold", child.threshold, reader_);
            std::vector<float> position;
            if (Get(child_json, "position", position, reader_)) {
                if (position.size() == 2) {
                    child.position = {position[0], position[1]};
                } else {
                    const JsonReader::Scope scope(reader_, std::string_view("position"));
                    reader_.Error("a position is [x, y]");
                }
            }
            tree.children.push_back(child);
        });
        if (tree.children.empty()) {
            reader_.Error("a blend tree needs at least one child in \"children\"");
        }
        // A 1d tree's children are put in order of rising threshold, whatever their order in the
        // file: thresholds 5, 0, 2 become 0, 2, 5, and equal ones keep file order. Children of a
        // 2d tree are placed by position and stay as written.
        if (tree.type == BlendTreeType::Simple1D) {
            std::stable_sort(tree.children.begin(), tree.children.end(),
                             [](const ChildMotion& a, const ChildMotion& b) { return a.threshold < b.threshold; });
        }
        return tree;
    }

    void ReadBehaviour(const Json& item, AnimatorState& state)
    {
        StateBehaviourSpec spec;
        // The path is stored with the spec because a behaviour may be made long after this reader
        // and its scopes are gone, and a problem found then still needs its place in the file.
        spec.place = reader_.Path();
        if (!Get(item, "type", spec.type, reader_) || spec.type.empty()) {
            reader_.Error("a behaviour needs its \"type\"");
            return;
        }
        if (const auto fields = item.find("fields"); fields != item.end()) {
            const JsonReader::Scope scope(reader_, std::string_view("fields"));
            if (reader_.ExpectObject(*fields)) {
                spec.fields = *fields;
                // a type registered already has its fields checked now; others when an animator makes them
                if (StateMachineBehaviours::Has(spec.type)) {
                    // Only the errors this adds to the reader matter here; the object made is
                    // dropped at once.
                    StateMachineBehaviours::Create(spec.type, spec.fields, reader_);
                }
            }
        }
        state.behaviours.push_back(std::move(spec));
    }

    // A state of the layer by full path or by its path below the layer; -1 after an error.
    int Resolve(int layer, const std::string& path)
    {
        const AnimatorControllerLayer& l = c_.layers_[layer];
        const int full = Animator::StringToHash(path);
        // In layer "Base" both "Base.Move.Run" and "Move.Run" find the same state: the first
        // matches as it stands, the second after the layer name is put in front. "Run" alone finds
        // only "Base.Run", not a state inside a machine.
        const int relative = Animator::StringToHash(l.name + "." + path);
        for (int i = l.first_state; i < l.first_state + l.state_count; ++i) {
            if (c_.states_[i].full_path_hash == full || c_.states_[i].full_path_hash == relative) {
                return i;
            }
        }
        reader_.Error("no state " + Quoted(path) + " in layer " + Quoted(l.name));
        return -1;
    }

    bool ReadTransition(const Json& item, int layer, AnimatorStateTransition& t)
    {
        // The count at the start lets this transition be judged by its own errors, whatever was
        // reported earlier in the file.
        const std::size_t errors = reader_.ErrorCount();
        Get(item, "exit", t.is_exit, reader_);
        std::string to;
        if (Get(item, "to", to, reader_)) {
            // "to" is resolved even when "exit" is true, and both are then stored.
            const JsonReader::Scope scope(reader_, std::string_view("to"));
            t.destination = Resolve(layer, to);
        } else if (!t.is_exit) {
            reader_.Error("a transition needs \"to\" or \"exit\": true");
        }
        ForEachItem(item, "conditions", reader_, [&](const Json& c) {
            AnimatorCondition condition;
            if (ReadCondition(c, condition)) {
                t.conditions.push_back(condition);
            }
        });
        if (Get(item, "exit_time", t.exit_time, reader_)) {
            // Giving "exit_time" is what switches it on; an exit time of 0 is therefore different
            // from none.
            t.has_exit_time = true;
            if (t.exit_time < 0.0f) {
                const JsonReader::Scope scope(reader_, std::string_view("exit_time"));
                reader_.Error("the exit time must not be negative");
            }
        }
        Get(item, "fixed_duration", t.has_fixed_duration, reader_);
        if (Get(item, "duration", t.duration, reader_) && t.duration < 0.0f) {
            const JsonReader::Scope scope(reader_, std::string_view("duration"));
            reader_.Error("the duration must not be negative");
        }
        Get(item, "offset", t.offset, reader_);
        Get(item, "can_transition_to_self", t.can_transition_to_self, reader_);
        // Checked only when nothing else went wrong here: rejected conditions are not stored, so
        // the list could be empty just because of an error already reported.
        if (!t.has_exit_time && t.conditions.empty() && reader_.ErrorCount() == errors) {
            reader_.Error("a transition without \"exit_time\" needs at least one condition");
        }
        // False keeps the caller from storing the transition.
        return reader_.ErrorCount() == errors;
    }

    bool ReadCondition(const Json& item, AnimatorCondition& condition)
    {
        std::string parameter;
        std::string mode;
        if (!Get(item, "parameter", parameter, reader_) || !Get(item, "mode", mode, reader_)) {
            reader_.Error("a condition needs \"parameter\" and \"mode\"");
            return false;
        }
        Get(item, "threshold", condition.threshold, reader_);
        {
            const JsonReader::Scope scope(reader_, std::string_view("parameter"));
            condition.parameter = ParameterOf(parameter, false);
        }
        if (condition.parameter < 0) {
            return false;
        }
        static const std::map<std::string, AnimatorConditionMode, std::less<>> kModes = {
            {"if", AnimatorConditionMode::If},           {"if_not", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"not_equals", AnimatorConditionMode::NotEqual},
        };
        const JsonReader::Scope scope(reader_, std::string_view("mode"));
        const auto it = kModes.find(mode);
        if (it == kModes.end()) {
            reader_.Error("unknown mode " + Quoted(mode) + " (if, if_not, greater, less, equals or not_equals)");
            return false;
        }
        condition.mode = it->second;
        const AnimatorControllerParameterType type = c_.parameters_[condition.parameter].type;
        const bool boolean =
            type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
        // "if" and "if_not" need a bool or trigger, "greater" and "less" a float or int, and
        // "equals" and "not_equals" an int. So "greater" on an int passes, while "equals" on a
        // float is an error.
        const bool fits =
            (condition.mode == AnimatorConditionMode::If || condition.mode == AnimatorConditionMode::IfNot) ? boolean
            : (condition.mode == AnimatorConditionMode::Greater || condition.mode == AnimatorConditionMode::Less)
                ? !boolean
                : type == AnimatorControllerParameterType::Int;
        if (!fits) {
            reader_.Error("mode " + Quoted(mode) + " does not fit parameter " + Quoted(parameter));
            return false;
        }
        return true;
    }

    // per layer: which bindings its mask lets it move
    void BuildLayerMasks()
    {
        for (AnimatorControllerLayer& layer : c_.layers_) {
            // A layer without a mask affects every binding.
            layer.affects.assign(c_.bindings_.size(), true);
            if (layer.mask.empty()) {
                continue;
            }
            for (std::size_t b = 0; b < c_.bindings_.size(); ++b) {
                const int target = c_.bindings_[b].target;
                // Bindings that drive parameters are not subject to the mask and stay on.
                if (target < 0) {
                    continue;
                }
                // Mask entries are compared with the engine's bone names, not with those given in
                // "bone_names", and with generic targets as the curves write them. The match is on
                // the exact name, so listing a bone does not bring in the bones below it.
                const std::string_view name = target < kHumanBoneCount
                                                  ? HumanBoneName(static_cast<HumanBodyBones>(target))
                                                  : std::string_view(c_.generic_targets_[target - kHumanBoneCount]);
                layer.affects[b] = std::find(layer.mask.begin(), layer.mask.end(), name) != layer.mask.end();
            }
        }
    }

    // Both are borrowed from Parse and must outlive this reader.
    AnimatorController& c_;
    JsonReader& reader_;
    // the first state of the layer being declared
    int declaring_first_state_ = 0;
};

// loading

std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& json, std::string_view source,
                                                              std::string* error)
{
    auto controller = std::make_shared<AnimatorController>();
    JsonReader reader(source);
    ControllerReader(*controller, reader).Read(json);
    // One error is enough to reject everything. This is why the reading methods may carry on with
    // half-filled items: such a controller never gets out of here.
    if (reader.HasErrors()) {
        if (error) {
            *error = reader.ErrorText();
        }
        return nullptr;
    }
    controller->key_ = std::string(source);
    if (controller->name_.empty()) {
        // Only the last extension is removed: "units/guard.v2.json" gives the name "guard.v2".
        controller->name_ = std::filesystem::path(source).stem().string();
    }
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::ParseText(std::string_view text, std::string_view source,
                                                                  std::string* error)
{
    const std::optional<Json> json = ParseJson(text, error, source);
    if (!json) {
        return nullptr;
    }
    return Parse(*json, source, error);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file, std::string* error)
{
    Json json;
    if (!ReadJsonFile(file, json, error)) {
        return nullptr;
    }
    // The file path serves as the source for error places and as the key; Load replaces the key
    // afterwards.
    return Parse(json, file.string(), error);
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resource_path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(resource_path); it != cache.end()) {
        return it->second;
    }
    const auto file = Resources::Locate(resource_path);
    // Failures are not put in the cache, so a later call for the same path tries again and logs
    // again.
    if (!file) {
        Log::Error("Animator: no animator controller at '" + std::string(resource_path) + "'");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<AnimatorController> controller = LoadFile(*file, &error);
    if (!controller) {
        Log::Error("Animator: " + error);
        return nullptr;
    }
    // LoadFile has set the key to the file's path. It has to be the resource path instead, because
    // the codec writes the key and later passes it back to Load.
    controller->key_ = std::string(resource_path);
    // From now on every Load of this path gives the same object, which its users share and may
    // only read.
    cache.emplace(std::string(resource_path), controller);
    return controller;
}

void AnimatorController::ClearCache()
{
    // Drops only the cache's share: a controller still held elsewhere lives on. The next Load of
    // its path reads the file again and gives a different object.
    Cache().clear();
}

// lookups

int AnimatorController::FindParameter(int name_hash) const
{
    const auto it = parameter_by_hash_.find(name_hash);
    return it == parameter_by_hash_.end() ? -1 : it->second;
}

int AnimatorController::FindLayer(std::string_view name) const
{
    // Compares names one by one, case included. ReadLayer calls this before it adds its own layer,
    // so a hit there means a duplicate.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const
{
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Searches only the given layer's run of states and gives an index into the list of all layers'
// states. A layer out of range is answered with -1.
int AnimatorController::FindState(int layer, int hash) const
{
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        return -1;
    }
    const AnimatorControllerLayer& l = layers_[layer];
    // Full paths are tried over the whole layer before any short name, so a full-path match wins
    // even when an earlier state has the same hash as its short name.
    for (int i = l.first_state; i < l.first_state + l.state_count; ++i) {
        if (states_[i].full_path_hash == hash) {
            return i;
        }
    }
    // Short names may repeat within a layer. With "Base.Idle" and "Base.Combat.Idle", the hash of
    // "Idle" finds the one declared first, here "Base.Idle".
    for (int i = l.first_state; i < l.first_state + l.state_count; ++i) {
        if (states_[i].name_hash == hash) {
            return i;
        }
    }
    return -1;
}

// the field codec

void JsonCodec<std::shared_ptr<const AnimatorController>>::Write(Json& json,
                                                                 const std::shared_ptr<const AnimatorController>& value)
{
    // Only the key is written, never the contents; no controller becomes JSON null.
    json = value ? Json(value->Key()) : Json();
}

void JsonCodec<std::shared_ptr<const AnimatorController>>::Read(const Json& json,
                                                                std::shared_ptr<const AnimatorController>& value,
                                                                JsonReader& reader)
{
    // Null and an empty path both mean no controller and clear the value. The error cases below
    // leave the value as it was.
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        reader.ExpectedError("an animator controller path", json);
        return;
    }
    const std::string& path = json.get_ref<const std::string&>();
    if (path.empty()) {
        value = nullptr;
        return;
    }
    // Goes through the cache, so fields that name the same path share one controller. If loading
    // fails, the cause goes to the log, and the reader gets an error at this field's place.
    auto controller = AnimatorController::Load(path);
    if (!controller) {
        reader.Error("no animator controller '" + path + "'");
        return;
    }
    value = std::move(controller);
}

} // namespace engine
