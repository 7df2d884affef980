#pragma once
// Templates: object trees kept as data and instantiated into scenes. A template file (and a scene file) is
//
//     { "objects": [ { "id": 1, "name": "Door", "tag": "Untagged", "layer": 0, "active": true, "parent": 0,
//                      "position": {...}, "rotation": {...euler degrees...}, "scale": {...},
//                      "components": [ { "type": "SC_Door", "id": 2, "enabled": true, "fields": {...} } ] } ] }
//
// Objects list parents before children; "parent" 0 is a root. A field that refers to an object or component
// of the same file holds its id; a field that refers to an asset holds its resource path or asset key.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/data/json.hpp"

namespace engine {

struct TemplateComponent
{
    std::string type;
    int id = 0;
    bool enabled = true;
    Json fields;
};

struct TemplateObject
{
    int id = 0;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = 0;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3::one;
    std::vector<TemplateComponent> components;
};

// Where the first root of a template goes when it is built.
struct TemplatePlacement
{
    Transform* parent = nullptr;
    bool has_pose = false;
    bool world_space = true;
    Vector3 position;
    Quaternion rotation;
};

class Template
{
public:
    // Parses the object list; nullptr with an error naming the source and the place when it is malformed.
    static std::shared_ptr<Template> Parse(const Json& json, std::string_view source, std::string* error);
    // Captures a live object tree (the components of registered types, with their fields).
    static std::shared_ptr<Template> FromObject(const Object& root);

    Json ToJson() const;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<TemplateObject>& Objects() const { return objects_; }

    // Builds the objects into the scene (the active one by default). Components of unknown types are skipped
    // with an error. The first root is placed under the parent (when given) and at the pose (when given, in
    // world space or local to the parent) before any component wakes. Returns the roots, in file order.
    std::vector<Object*> Build(Scene* scene = nullptr, const TemplatePlacement& placement = TemplatePlacement()) const;

private:
    std::string name_;
    std::string source_;
    std::vector<TemplateObject> objects_;
};

// Instantiation of a template's first root (templates usually have one): at a world pose, optionally under a
// parent; with in_world_space false the pose is taken as local to the parent.
Object* Instantiate(const Template& original);
Object* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
Object* Instantiate(const Template& original, Transform* parent, bool in_world_space = false);
// By resource path ("Prefabs/Man") or by a name registered with TemplateRegistry.
Object* InstantiateByPath(std::string_view path, const Vector3& position = Vector3::zero,
                          const Quaternion& rotation = Quaternion::identity, Transform* parent = nullptr);

// Templates by name, for network instantiation and other lookups by name. Loads by resource path register
// under the template's file name.
class TemplateRegistry
{
public:
    static void Register(std::string name, std::shared_ptr<const Template> original);
    static std::shared_ptr<const Template> Find(std::string_view name);
    static Object* Instantiate(std::string_view name, const Vector3& position = Vector3::zero,
                               const Quaternion& rotation = Quaternion::identity);
    static void Clear();
    static int Count();
};

// Reading and writing references inside a template: ids to live objects and back.
struct TemplateIds
{
    std::map<int, Trackable*> by_id;
    std::map<const Trackable*, int> of;
};

namespace detail {
// The id table of the template being read or written; null outside templates.
TemplateIds*& CurrentTemplateIds();
} // namespace detail

template <class T>
struct JsonCodec<Ref<T>>
{
    static void Write(Json& json, const Ref<T>& ref)
    {
        TemplateIds* ids = detail::CurrentTemplateIds();
        const T* target = ref.Get();
        if (ids == nullptr || target == nullptr) {
            json = 0;
            return;
        }
        const Trackable* t;
        if constexpr (std::is_base_of_v<Trackable, T>) {
            t = target;
        } else {
            t = dynamic_cast<const Trackable*>(target);
        }
        const auto it = ids->of.find(t);
        json = it == ids->of.end() ? 0 : it->second;
    }
    static void Read(const Json& json, Ref<T>& ref, JsonReader& reader)
    {
        if (json.is_null()) {
            return;
        }
        if (!json.is_number_integer()) {
            reader.ExpectedError("an object id", json);
            return;
        }
        const int id = json.get<int>();
        if (id == 0) {
            ref = nullptr;
            return;
        }
        TemplateIds* ids = detail::CurrentTemplateIds();
        if (ids == nullptr) {
            return;
        }
        const auto it = ids->by_id.find(id);
        if (it == ids->by_id.end()) {
            reader.Error("no object or component with id " + std::to_string(id) + " in this file");
            return;
        }
        T* target = dynamic_cast<T*>(it->second);
        if (target == nullptr) {
            reader.Error("id " + std::to_string(id) + " is not of the referenced type");
            return;
        }
        ref = target;
    }
};

// An editor-bound event is written as its persistent calls:
//     [ { "target": <object id>, "component": "SC_Door", "method": "SetState", "dynamic": false,
//         "arguments": [ { "int": 2 }, { "float": 0.5 }, { "string": "Open" }, { "bool": true }, { "object": 7 } ] } ]
// "dynamic" passes the event's own arguments first; "arguments" (one key each, naming its kind; "object" holds an
// object or component id of the same file) follow them. "component" may be left out (the first component whose
// method of that name takes these parameters) or be "GameObject" (SetActive of the object itself). When a
// template loads, a call whose target has no such method is an error naming the file, the object and what the
// method takes, and the call is left out. An older form with one "int", "float", "string" and "bool" value in
// place of "arguments" still reads: the value of the kind the method takes is passed. Listeners added at run time
// are not data.
namespace detail {
void WritePersistentCalls(Json& json, const std::vector<PersistentCall>& calls);
void ReadPersistentCalls(const Json& json, std::vector<PersistentCall>& calls, JsonReader& reader,
                         const std::vector<ParamType>& event_params);
} // namespace detail

template <class... Args>
struct JsonCodec<Event<Args...>>
{
    static void Write(Json& json, const Event<Args...>& event) { detail::WritePersistentCalls(json, event.persistent_calls); }
    static void Read(const Json& json, Event<Args...>& event, JsonReader& reader)
    {
        detail::ReadPersistentCalls(json, event.persistent_calls, reader, Event<Args...>::Params());
    }
};

} // namespace engine
