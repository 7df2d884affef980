/*
 * Keeps one process-wide table of component types, keyed by type name, which scene and template
 * data is resolved against. Add fills it, Find looks a name up, and Of and AddTo go through Find.
 */
#include "engine/assets/component_types.hpp"

#include <map>

#include "engine/core/log.hpp"

namespace engine {

namespace {

std::map<std::string, ComponentType, std::less<>>& Types()
{
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}

} // namespace

void ComponentTypes::Add(ComponentType type)
{
    const std::string name = type.name;
    // A second type under the same name overwrites the first in place, so pointers handed out by
    // Find stay valid but show the new data.
    Types()[name] = std::move(type);
}

const ComponentType* ComponentTypes::Find(std::string_view name)
{
    const auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

const ComponentType* ComponentTypes::Of(const Component& component) { return Find(component.TypeName()); }

Component* ComponentTypes::AddTo(Object& object, std::string_view name)
{
    const ComponentType* type = Find(name);
    if (type == nullptr) {
        Log::Error("ComponentTypes: unknown component type '" + std::string(name) + "'");
        return nullptr;
    }
    return object.AttachComponent(type->create(), type->callbacks);
}

std::vector<std::string> ComponentTypes::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, type] : Types()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
