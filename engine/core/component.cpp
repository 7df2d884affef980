/*
 * Carries out the parts of a component that need its object, the loop or its method table.
 * SetEnabled reports real changes to the loop's hooks, and the destructor makes the loop forget
 * the component. Calls by name look up the type's table, while the other overload takes an entry
 * already found; both refuse once the component is torn down.
 */
#include "engine/core/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <string>
#include <typeindex>

#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"

namespace engine {

Component::Component() = default;

Component::~Component() { detail::ForgetComponent(*this); }

Transform& Component::GetTransform() const { return object_->transform; }
const std::string& Component::Name() const { return object_->Name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the hooks run, so they see the new state.
    enabled_ = enabled;
    if (enabled) {
        detail::ComponentBecameActive(*this);
    } else {
        detail::ComponentBecameInactive(*this);
    }
}

std::string_view Component::TypeName() const
{
    // Types without KV_COMPONENT: the demangled C++ name, cached per type.
    static std::map<std::type_index, std::string> names;
    const std::type_index key(typeid(*this));
    auto it = names.find(key);
    if (it == names.end()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(key.name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : key.name();
        // The demangler allocates with malloc; name already holds a copy, and freeing null is
        // harmless.
        std::free(demangled);
        // Drops the namespaces: "engine::Door" becomes "Door".
        if (const auto colons = name.rfind("::"); colons != std::string::npos) {
            name = name.substr(colons + 2);
        }
        // Map nodes never move, so views returned earlier stay valid as types are added.
        it = names.emplace(key, std::move(name)).first;
    }
    return it->second;
}

bool Component::CallMethod(std::string_view method, const MethodArg& arg)
{
    const MethodEntry* entry = GetMethods().Find(method);
    if (entry == nullptr || torn_down_) {
        return false;
    }
    entry->call(*this, arg);
    return true;
}

bool Component::CallMethod(const MethodEntry& entry, const CallArg* args)
{
    if (torn_down_ || entry.call_list == nullptr) {
        return false;
    }
    entry.call_list(*this, args);
    return true;
}

} // namespace engine
