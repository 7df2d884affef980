/*
 * Turns object trees into template data and back, and builds that data into live objects. Parse
 * checks a file and keeps it as plain data, FromObject captures a live tree into the same form,
 * and ToJson writes it out. Build creates the objects and components first and reads their fields
 * afterwards, so a field may refer to something later in the list. While fields are read or
 * written, CurrentTemplateIds points at the id table that the reference codecs use to swap ids and
 * pointers. The Instantiate functions wrap Build and return the first root, taking the template
 * directly, from the registry or by resource path.
 */
#include "engine/assets/template.hpp"

#include <set>

#include "engine/assets/component_types.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"

namespace engine {

namespace detail {
// Returns the pointer by reference so that IdScope can set and restore it. There is one pointer
// for the whole process, not one per thread, so templates must be read and written on one thread
// at a time.
TemplateIds*& CurrentTemplateIds()
{
    static TemplateIds* current = nullptr;
    return current;
}

void WritePersistentCalls(Json& json, const std::vector<PersistentCall>& calls)
{
    // Starting from an array makes an event without calls come out as [] and not as null.
    json = Json::array();
    for (const auto& call : calls) {
        Json j;
        // The target becomes its id in the current table, or 0 when no table is set or the target
        // is outside the captured tree.
        JsonCodec<Ref<Object>>::Write(j["target"], call.target);
        j["component"] = call.component;
        j["method"] = call.method;
        j["dynamic"] = call.dynamic;
        Json& arguments = j["arguments"] = Json::array();
        for (const auto& argument : call.arguments) {
            Json a = Json::object();
            // The key records the kind, so these names must match those ReadFixedArgument accepts.
            // An Int argument of 2 becomes {"int": 2}.
            switch (argument.kind) {
            case ParamKind::Bool:
                a["bool"] = argument.b;
                break;
            case ParamKind::Int:
                a["int"] = argument.i;
                break;
            case ParamKind::Float:
                JsonCodec<float>::Write(a["float"], argument.f);
                break;
            case ParamKind::String:
                a["string"] = argument.s;
                break;
            case ParamKind::Reference:
                JsonCodec<Ref<Trackable>>::Write(a["object"], argument.reference);
                break;
            default:
                break;
            }
            arguments.push_back(std::move(a));
        }
        json.push_back(std::move(j));
    }
}

namespace {

// One fixed argument: an object with one key naming its kind.
bool ReadFixedArgument(const Json& json, FixedArgument& argument, JsonReader& reader)
{
    if (!reader.ExpectObject(json)) {
        return false;
    }
    if (json.size() != 1) {
        reader.Error("an argument has one key: \"bool\", \"int\", \"float\", \"string\" or \"object\"");
        return false;
    }
    const auto member = json.begin();
    const std::string& key = member.key();
    const Json& value = member.value();
    JsonReader::Scope scope(reader, key);
    // Comparing counts shows whether this argument itself failed, whatever went wrong before it:
    // with 2 errors before and 2 after, the result is still true.
    const std::size_t errors = reader.ErrorCount();
    if (key == "bool") {
        argument.kind = ParamKind::Bool;
        JsonCodec<bool>::Read(value, argument.b, reader);
    } else if (key == "int") {
        argument.kind = ParamKind::Int;
        JsonCodec<int>::Read(value, argument.i, reader);
    } else if (key == "float") {
        argument.kind = ParamKind::Float;
        JsonCodec<float>::Read(value, argument.f, reader);
    } else if (key == "string") {
        argument.kind = ParamKind::String;
        JsonCodec<std::string>::Read(value, argument.s, reader);
    } else if (key == "object") {
        argument.kind = ParamKind::Reference;
        JsonCodec<Ref<Trackable>>::Read(value, argument.reference, reader);
    } else {
        reader.Error("unknown argument kind '" + key + "'");
    }
    return reader.ErrorCount() == errors;
}

} // namespace

// Replaces the list with the calls that read well. A bad call reports an error and is left out,
// while the ones after it are still read. The event's parameter types are needed for the check
// that runs inside a template.
void ReadPersistentCalls(const Json& json, std::vector<PersistentCall>& calls, JsonReader& reader,
                         const std::vector<ParamType>& event_params)
{
    // Null is accepted without an error. Both early exits come before the clear, so the calls the
    // event already has stay as they are.
    if (json.is_null() || !reader.ExpectArray(json)) {
        return;
    }
    // inside a template the targets exist and each call is checked against them
    const bool in_template = CurrentTemplateIds() != nullptr;
    calls.clear();
    for (std::size_t i = 0; i < json.size(); ++i) {
        JsonReader::Scope scope(reader, i);
        const Json& item = json[i];
        if (!reader.ExpectObject(item)) {
            continue;
        }
        const std::size_t errors = reader.ErrorCount();
        PersistentCall call;
        // Returns whether the key is present, not whether its value read well; failures show in
        // the error count. A missing key leaves the value at its default.
        const auto read = [&](std::string_view key, auto& value) {
            const auto it = item.find(std::string(key));
            if (it != item.end()) {
                JsonReader::Scope member(reader, key);
                JsonCodec<std::remove_reference_t<decltype(value)>>::Read(*it, value, reader);
            }
            return it != item.end();
        };
        read("target", call.target);
        read("component", call.component);
        read("method", call.method);
        read("dynamic", call.dynamic);
        // the older form: one value of each kind, the method taking the one it needs
        std::vector<FixedArgument> legacy;
        // The presence of "arguments" alone selects the newer form. The single-value keys are not
        // looked at then, even if "arguments" turns out not to be an array.
        if (const auto arguments = item.find("arguments"); arguments != item.end()) {
            JsonReader::Scope member(reader, "arguments");
            if (reader.ExpectArray(*arguments)) {
                for (std::size_t k = 0; k < arguments->size(); ++k) {
                    JsonReader::Scope element(reader, k);
                    FixedArgument argument;
                    // A failed argument is not added, and its error also drops the whole call
                    // below, so a call is never kept with its arguments shifted by one.
                    if (ReadFixedArgument((*arguments)[k], argument, reader)) {
                        call.arguments.push_back(std::move(argument));
                    }
                }
            }
        } else if (!call.dynamic) {
            // One object can serve all four reads because each kind has its own field. The order
            // here is the order in which the values are tried later: bool, int, float, string.
            FixedArgument value;
            if (read("bool", value.b)) {
                legacy.push_back(FixedArgument::Bool(value.b));
            }
            if (read("int", value.i)) {
                legacy.push_back(FixedArgument::Int(value.i));
            }
            if (read("float", value.f)) {
                legacy.push_back(FixedArgument::Float(value.f));
            }
            if (read("string", value.s)) {
                legacy.push_back(FixedArgument::String(value.s));
            }
        }
        if (call.method.empty()) {
            reader.Error("a persistent call needs a \"method\"");
            continue;
        }
        // Counted from the start of this call, so an error in an earlier call does not drop this
        // one.
        if (reader.ErrorCount() != errors) {
            continue;
        }
        // Without an id table the target cannot be resolved, so the call is kept without this
        // check.
        if (in_template) {
            if (call.target.Get() == nullptr) {
                reader.Error("the call of '" + call.method + "' needs a \"target\"");
                continue;
            }
            // An empty result means the call is accepted. An older-form call is first checked with
            // no arguments, so a method that needs none wins over the listed values. Otherwise
            // this first reason is kept and reported if no value fits.
            std::string refused = call.Check(event_params);
            // the older form: a method of one parameter takes the value of its kind, else one of none
            for (const FixedArgument& value : legacy) {
                if (refused.empty()) {
                    break;
                }
                // Tries one value at a time and stops at the first that is accepted. With "int": 2
                // and "string": "Open", a method that refuses 2 but takes a string ends up with
                // "Open" as its single argument.
                call.arguments = {value};
                if (call.Check(event_params).empty()) {
                    refused.clear();
                } else {
                    call.arguments.clear();
                }
            }
            if (!refused.empty()) {
                reader.Error("the call of '" + call.method + "' is refused: " + refused);
                continue;
            }
        }
        calls.push_back(std::move(call));
    }
}
} // namespace detail

namespace {

// Sets the id table for the length of a scope.
class IdScope
{
public:
    // Remembers the table that was set before, so nested scopes give it back in reverse order.
    // Just the address is kept, so the table must outlive the scope.
    explicit IdScope(TemplateIds& ids) : previous_(detail::CurrentTemplateIds()) { detail::CurrentTemplateIds() = &ids; }
    ~IdScope() { detail::CurrentTemplateIds() = previous_; }
    // A copy would restore the previous table a second time when it is destroyed.
    IdScope(const IdScope&) = delete;
    IdScope& operator=(const IdScope&) = delete;

private:
    TemplateIds* previous_;
};

// Reads an optional member. A missing key is no error and keeps the value the caller set, which is
// how the defaults of TemplateObject and TemplateComponent apply.
template <class T>
void ReadMember(const Json& object, std::string_view key, T& value, JsonReader& reader)
{
    const auto it = object.find(std::string(key));
    if (it == object.end()) {
        return;
    }
    JsonReader::Scope scope(reader, key);
    JsonCodec<T>::Read(*it, value, reader);
}

} // namespace

// Errors are collected over the whole list so that one run can report several, but a single one
// makes the result null. The error pointer may be null. Component types and the contents of fields
// are not checked here; that happens in Build.
std::shared_ptr<Template> Template::Parse(const Json& json, std::string_view source, std::string* error)
{
    JsonReader reader(source);
    auto result = std::make_shared<Template>();
    result->source_ = std::string(source);
    if (!reader.ExpectObject(json)) {
        if (error) {
            *error = reader.ErrorText();
        }
        return nullptr;
    }
    const auto objects = json.find("objects");
    if (objects == json.end()) {
        reader.Error("no \"objects\" list");
    } else {
        JsonReader::Scope objects_scope(reader, "objects");
        if (reader.ExpectArray(*objects)) {
            // Objects and components share one set because Build puts both in one table by id.
            std::set<int> ids;
            // a parent must be an object, not a component
            std::set<int> object_ids;
            for (std::size_t i = 0; i < objects->size(); ++i) {
                const Json& item = (*objects)[i];
                JsonReader::Scope item_scope(reader, i);
                if (!reader.ExpectObject(item)) {
                    continue;
                }
                TemplateObject o;
                ReadMember(item, "id", o.id, reader);
                ReadMember(item, "name", o.name, reader);
                ReadMember(item, "tag", o.tag, reader);
                ReadMember(item, "layer", o.layer, reader);
                ReadMember(item, "active", o.active, reader);
                ReadMember(item, "parent", o.parent, reader);
                ReadMember(item, "position", o.position, reader);
                ReadMember(item, "rotation", o.rotation, reader);
                ReadMember(item, "scale", o.scale, reader);
                // An id left out stays 0 and is rejected here as well.
                if (o.id <= 0 || !ids.insert(o.id).second) {
                    JsonReader::Scope s(reader, "id");
                    reader.Error("an object needs an id above 0 that no other object or component of the file has");
                }
                // The object's own id is added after this check, so an object with id 5 and parent
                // 5 is refused too. Build relies on this order: a parent is already created when
                // its child needs it.
                if (o.parent != 0 && object_ids.count(o.parent) == 0) {
                    JsonReader::Scope s(reader, "parent");
                    reader.Error("parent " + std::to_string(o.parent) + " is not an object listed before this one");
                }
                // Added even if the object had errors, so its children do not also report a
                // missing parent.
                object_ids.insert(o.id);
                if (o.layer < 0 || o.layer > 31) {
                    JsonReader::Scope s(reader, "layer");
                    reader.Error("layer " + std::to_string(o.layer) + " is outside 0..31");
                }
                const auto components = item.find("components");
                if (components != item.end()) {
                    JsonReader::Scope cs(reader, "components");
                    if (reader.ExpectArray(*components)) {
                        for (std::size_t k = 0; k < components->size(); ++k) {
                            const Json& citem = (*components)[k];
                            JsonReader::Scope c_scope(reader, k);
                            if (!reader.ExpectObject(citem)) {
                                continue;
                            }
                            TemplateComponent c;
                            ReadMember(citem, "type", c.type, reader);
                            ReadMember(citem, "id", c.id, reader);
                            ReadMember(citem, "enabled", c.enabled, reader);
                            // The fields are kept as raw JSON, since references in them can be
                            // resolved only once live objects exist. Without the key they stay
                            // null, and Build then skips reading them.
                            if (const auto fields = citem.find("fields"); fields != citem.end()) {
                                JsonReader::Scope fs(reader, "fields");
                                if (reader.ExpectObject(*fields)) {
                                    c.fields = *fields;
                                }
                            }
                            if (c.type.empty()) {
                                reader.Error("a component needs a \"type\"");
                            }
                            // Id 0 means the component has none and cannot be referred to, so
                            // several may have it. Two components with id 4 are an error at the
                            // second.
                            if (c.id != 0 && !ids.insert(c.id).second) {
                                JsonReader::Scope s(reader, "id");
                                reader.Error("id " + std::to_string(c.id) + " is used twice");
                            }
                            o.components.push_back(std::move(c));
                        }
                    }
                }
                result->objects_.push_back(std::move(o));
            }
        }
    }
    if (reader.HasErrors()) {
        if (error) {
            *error = reader.ErrorText();
        }
        return nullptr;
    }
    return result;
}

// Works in two passes: the first walks the tree and hands out ids, the second copies the data and
// writes the fields with those ids.
std::shared_ptr<Template> Template::FromObject(const Object& root)
{
    auto result = std::make_shared<Template>();
    result->name_ = root.Name();
    TemplateIds ids;
    int next_id = 1;
    // ids first, so that fields can refer to objects later in the list
    std::vector<const Object*> order;
    std::vector<const Object*> stack{&root};
    // Walks depth first with its own stack, which puts parents before children as Parse and Build
    // need. A root with one component and two childless, component-free children gets 1 for
    // itself, 2 for the component, then 3 and 4 for the children.
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        ids.of[o] = next_id++;
        // Components whose type is not registered take a number too, although they are left out
        // later, so the ids in the result may have gaps.
        for (const Component* c : o->AllComponents()) {
            ids.of[c] = next_id++;
        }
        const auto& children = o->Children();
        // Pushed in reverse so that the first child is popped first and siblings keep their order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    // Must be open before the write functions run; without the table, references would be written
    // as 0.
    IdScope scope(ids);
    for (const Object* o : order) {
        TemplateObject data;
        data.id = ids.of[o];
        data.name = o->Name();
        data.tag = o->Tag();
        data.layer = o->Layer();
        data.active = o->ActiveSelf();
        // The captured root gets 0 even when it hangs under another object, because that parent is
        // not part of the tree.
        data.parent = o == &root || o->Parent() == nullptr ? 0 : ids.of[o->Parent()];
        // The root keeps the defaults of TemplateObject, so where it stood and how it was scaled
        // is not captured.
        if (o != &root) {
            data.position = o->transform.LocalPosition();
            data.rotation = o->transform.LocalEulerAngles();
            data.scale = o->transform.LocalScale();
        }
        for (const Component* c : o->AllComponents()) {
            const ComponentType* type = ComponentTypes::Of(*c);
            if (type == nullptr) {
                Log::Warning("Template.FromObject: " + std::string(c->TypeName()) + " on " + o->Name() +
                             " is not a registered component type and is left out");
                continue;
            }
            TemplateComponent cd;
            cd.type = type->name;
            cd.id = ids.of[c];
            cd.enabled = c->Enabled();
            if (type->write) {
                type->write(*c, cd.fields);
            }
            data.components.push_back(std::move(cd));
        }
        result->objects_.push_back(std::move(data));
    }
    return result;
}

// Only the object list is written; the template's name and source are not part of the JSON.
Json Template::ToJson() const
{
    Json objects = Json::array();
    for (const auto& o : objects_) {
        Json j;
        j["id"] = o.id;
        j["name"] = o.name;
        j["tag"] = o.tag;
        j["layer"] = o.layer;
        j["active"] = o.active;
        j["parent"] = o.parent;
        j["position"] = engine::ToJson(o.position);
        j["rotation"] = engine::ToJson(o.rotation);
        j["scale"] = engine::ToJson(o.scale);
        Json components = Json::array();
        for (const auto& c : o.components) {
            Json cj;
            cj["type"] = c.type;
            cj["id"] = c.id;
            cj["enabled"] = c.enabled;
            // Fields that were never filled are written as {}, since Parse expects an object under
            // this key.
            cj["fields"] = c.fields.is_null() ? Json::object() : c.fields;
            components.push_back(std::move(cj));
        }
        j["components"] = std::move(components);
        objects.push_back(std::move(j));
    }
    Json out;
    out["objects"] = std::move(objects);
    return out;
}

// Runs three passes inside one CreationBatch: create and place the objects with their components,
// read the fields, then apply the active flags. Unknown types and bad fields are logged and do not
// stop the build.
std::vector<Object*> Template::Build(Scene* scene, const TemplatePlacement& placement) const
{
    std::vector<Object*> roots;
    TemplateIds ids;
    // Links a live component to its data for the second pass. The data pointers lead into
    // objects_, which does not change during the build.
    struct PendingFields
    {
        Component* component;
        const ComponentType* type;
        const TemplateComponent* data;
        const TemplateObject* object;
    };
    std::vector<PendingFields> pending;
    std::vector<std::pair<Object*, bool>> activation;
    {
        CreationBatch batch;
        for (const auto& data : objects_) {
            Object* object = nullptr;
            if (data.parent != 0) {
                // The table holds objects and components alike. The cast holds because Parse
                // accepts as a parent only the id of an object listed earlier, and FromObject
                // lists parents first.
                auto* parent = static_cast<Object*>(ids.by_id[data.parent]);
                object = Object::Create(data.name, parent->transform);
                object->transform.SetLocalPositionAndRotation(data.position, Quaternion::Euler(data.rotation));
                object->transform.SetLocalScale(data.scale);
            } else {
                // With a parent given, its scene is used and the scene argument is ignored. This
                // applies to later roots too, although they are not put under the parent.
                Scene* target = placement.parent ? placement.parent->GetObject().GetScene() : scene;
                object = Object::Create(data.name, target);
                object->transform.SetLocalScale(data.scale);
                // Only the first root takes the placement; further roots keep the pose from the
                // file.
                if (roots.empty()) {
                    // The parent is set before the pose, because a local pose counts from the
                    // parent and a world pose has to hold with the parent in place.
                    if (placement.parent) {
                        object->transform.SetParent(placement.parent, false);
                    }
                    if (placement.has_pose && placement.world_space) {
                        object->transform.SetPositionAndRotation(placement.position, placement.rotation);
                    } else if (placement.has_pose) {
                        object->transform.SetLocalPositionAndRotation(placement.position, placement.rotation);
                    } else {
                        object->transform.SetLocalPositionAndRotation(data.position, Quaternion::Euler(data.rotation));
                    }
                } else {
                    object->transform.SetLocalPositionAndRotation(data.position, Quaternion::Euler(data.rotation));
                }
                roots.push_back(object);
            }
            object->SetTag(data.tag);
            object->SetLayer(data.layer);
            // Entered at once, so that children further down the list find their parent here.
            ids.by_id[data.id] = object;
            for (const auto& c : data.components) {
                const ComponentType* type = ComponentTypes::Find(c.type);
                // The object itself is still built. The skipped component's id stays out of the
                // table, so a field that refers to it reports an error when it is read.
                if (type == nullptr) {
                    if (!ComponentTypes::skip_unknown_quietly) {
                        Log::Error(source_ + ": object '" + data.name + "': unknown component type '" + c.type +
                                   "'; it is left out");
                    }
                    continue;
                }
                auto component = type->create();
                component->SetEnabled(c.enabled);
                // The object takes ownership here; the raw pointer is kept for the id table and
                // the field pass.
                Component* raw = object->AttachComponent(std::move(component), type->callbacks);
                if (c.id != 0) {
                    ids.by_id[c.id] = raw;
                }
                pending.push_back({raw, type, &c, &data});
            }
            activation.emplace_back(object, data.active);
        }
        {
            // By now the table is complete, so a field on the first object can refer to the last
            // one.
            IdScope scope(ids);
            for (const auto& p : pending) {
                if (!p.type->read || p.data->fields.is_null()) {
                    continue;
                }
                // A new reader for each component makes its errors name the object and the type. A
                // component with errors stays on its object.
                JsonReader reader(source_ + ": object '" + p.object->name + "' component '" + p.data->type + "'");
                p.type->read(*p.component, p.data->fields, reader);
                for (const auto& e : reader.Errors()) {
                    Log::Error(e);
                }
            }
        }
        // Comes after the fields, so anything that activation sets off finds them already read.
        // File order means parents are switched before their children.
        for (const auto& [object, active] : activation) {
            object->SetActive(active);
        }
    }
    return roots;
}

Object* Instantiate(const Template& original)
{
    // All roots are built, but just the first is returned. An empty template gives null.
    const auto roots = original.Build();
    return roots.empty() ? nullptr : roots.front();
}

// The given pose replaces the one in the file, while the root's scale still comes from the file.
// Position and rotation are world values even under a parent.
Object* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    TemplatePlacement placement;
    placement.parent = parent;
    placement.has_pose = true;
    placement.world_space = true;
    placement.position = position;
    placement.rotation = rotation;
    const auto roots = original.Build(nullptr, placement);
    return roots.empty() ? nullptr : roots.front();
}

Object* Instantiate(const Template& original, Transform* parent, bool in_world_space)
{
    TemplatePlacement placement;
    placement.parent = parent;
    // Without a parent the flag makes no difference, as the file's pose is used as it is. For a
    // root at x = 2 and an unrotated, unscaled parent at x = 10, the root ends at world x = 12
    // with the flag off and at 2 with it on.
    if (parent && in_world_space) {
        // the template's own root pose, taken as a world pose
        if (!original.Objects().empty()) {
            placement.has_pose = true;
            placement.world_space = true;
            // The first object is the first root: nothing is listed before it that could be its
            // parent.
            placement.position = original.Objects().front().position;
            placement.rotation = Quaternion::Euler(original.Objects().front().rotation);
        }
    }
    const auto roots = original.Build(nullptr, placement);
    return roots.empty() ? nullptr : roots.front();
}

Object* InstantiateByPath(std::string_view path, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    // A registered name is tried first, so it wins over a resource with the same path. Null comes
    // back when neither is found.
    auto original = TemplateRegistry::Find(path);
    if (!original) {
        original = Resources::LoadTemplate(path);
    }
    if (!original) {
        return nullptr;
    }
    return Instantiate(*original, position, rotation, parent);
}

namespace {
// Created on first use, so it is ready whatever the order of static initialization. The
// transparent comparison lets Find search with a string_view without making a string.
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Registry()
{
    static std::map<std::string, std::shared_ptr<const Template>, std::less<>> registry;
    return registry;
}
} // namespace

void TemplateRegistry::Register(std::string name, std::shared_ptr<const Template> original)
{
    // Registering a name again replaces its template; code that still holds the old one keeps it
    // alive.
    Registry()[std::move(name)] = std::move(original);
}

std::shared_ptr<const Template> TemplateRegistry::Find(std::string_view name)
{
    const auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

Object* TemplateRegistry::Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation)
{
    // This shared pointer keeps the template alive during the build, even if the registry is
    // cleared meanwhile.
    const auto original = Find(name);
    if (!original) {
        Log::Error("TemplateRegistry: no template named '" + std::string(name) + "'");
        return nullptr;
    }
    // The prefix is needed: a plain Instantiate here would find the class's own function, which
    // takes a name.
    return engine::Instantiate(*original, position, rotation);
}

void TemplateRegistry::Clear() { Registry().clear(); }
int TemplateRegistry::Count() { return static_cast<int>(Registry().size()); }

} // namespace engine
