#pragma once
// Component types that templates and scenes create by name. Each module registers its types once at start-up
// (engine::RegisterEngineComponents, the game's own registration); a type's fields are the ones it declares
// with KV_FIELDS / KV_FIELDS_DERIVED, read from and written to the "fields" object of the component's data
// (references to objects and components of the same file and editor-bound events included; see template.hpp).
//
//     engine::ComponentTypes::Register<SC_Door>();          // name from KV_COMPONENT
//     engine::ComponentTypes::Register<Light>("Light");     // or given

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

struct ComponentType
{
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::uint8_t callbacks = 0;
    // fields; absent for a type without reflected fields
    void (*read)(Component&, const Json&, JsonReader&) = nullptr;
    void (*write)(const Component&, Json&) = nullptr;
};

class ComponentTypes
{
public:
    template <class T>
    static void Register(std::string_view name = T::kTypeName)
    {
        ComponentType type;
        type.name = std::string(name);
        type.create = [] { return std::make_unique<T>(); };
        type.callbacks = CallbackMaskOf<T>();
        if constexpr (IsReflected<T>) {
            type.read = [](Component& c, const Json& json, JsonReader& reader) {
                JsonCodec<T>::Read(json, static_cast<T&>(c), reader);
            };
            type.write = [](const Component& c, Json& json) { JsonCodec<T>::Write(json, static_cast<const T&>(c)); };
        }
        Add(std::move(type));
    }

    // A reader of scenes for one purpose (the navigation bake, which installs only what it reads) leaves out the
    // types it does not know without an error; otherwise an unknown type in a scene or template is an error.
    static inline bool skip_unknown_quietly = false;

    static void Add(ComponentType type);
    static const ComponentType* Find(std::string_view name);
    // The registered type of a live component (by its type name), or null.
    static const ComponentType* Of(const Component& component);
    // Creates and attaches a component by type name; null (with an error in the log) for an unknown name.
    static Component* AddTo(Object& object, std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace engine
