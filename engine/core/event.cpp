/*
 * Resolves and runs the calls that editor data binds to events. Bind does the matching for both
 * Check and Run: it tries SetActive on the object, then walks the object's components for a method
 * whose parameters fit, and gives back a filled Binding or the reason for a refusal. Run binds
 * anew each time, so it follows changes to the object's components, then lays out the arguments
 * and makes the call. Between runs a call remembers only that it has warned.
 */
#include "engine/core/event.hpp"

#include "engine/core/log.hpp"

namespace engine {

namespace {

// The data kinds of the fixed arguments, as a parameter list for messages.
ParamType FixedParamType(const FixedArgument& argument)
{
    switch (argument.kind) {
    case ParamKind::Bool:
        return ParamTypeOf<bool>();
    case ParamKind::Int:
        return ParamTypeOf<int>();
    case ParamKind::Float:
        return ParamTypeOf<float>();
    case ParamKind::String:
        return ParamTypeOf<std::string>();
    case ParamKind::Reference:
        return {nullptr, ParamKind::Reference, "object"};
    default:
        return {nullptr, ParamKind::None, "none"};
    }
}

// An event argument fills a parameter of its very type; a fixed argument one of its kind.
bool Accepts(const std::vector<ParamType>& params, const std::vector<ParamType>& event_params, bool dynamic,
             const std::vector<FixedArgument>& arguments)
{
    // With a dynamic Event<float> and one fixed string, passed is 1 and a method of (float,
    // std::string) fits: 2 == 1 + 1, the first id matches and the second kind is String. When the
    // call is not dynamic, the event's own parameters count as none.
    const std::size_t passed = dynamic ? event_params.size() : 0;
    if (params.size() != passed + arguments.size()) {
        return false;
    }
    for (std::size_t i = 0; i < passed; ++i) {
        if (params[i].id != event_params[i].id) {
            return false;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (params[passed + i].kind != arguments[i].kind) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<ParamType> PersistentCall::PassedParams(const std::vector<ParamType>& event_params) const
{
    std::vector<ParamType> passed;
    if (dynamic) {
        passed = event_params;
    }
    for (const auto& argument : arguments) {
        passed.push_back(FixedParamType(argument));
    }
    return passed;
}

std::string PersistentCall::Bind(const std::vector<ParamType>& event_params, Binding& binding) const
{
    Object* object = target.Get();
    if (object == nullptr) {
        return "the call has no target";
    }
    if (method.empty()) {
        return "the call names no method";
    }
    // only a refusal names what the call passes: a call that binds builds no text
    const auto passes = [&] { return "; the call passes " + ParamListText(PassedParams(event_params)); };
    // the object's own methods
    if (component.empty() || component == "GameObject") {
        static const std::vector<ParamType> set_active{ParamTypeOf<bool>()};
        // With no component named, a SetActive whose arguments do not fit falls through to the
        // components, which may have a method of that name; with "GameObject" named the search
        // ends here.
        if (method == "SetActive") {
            if (Accepts(set_active, event_params, dynamic, arguments)) {
                binding.set_active = true;
                return {};
            }
            if (component == "GameObject") {
                return "GameObject.SetActive takes (bool)" + passes();
            }
        } else if (component == "GameObject") {
            return "GameObject has no method '" + method + "' callable by name";
        }
    }
    bool has_component = false;
    std::string owner;
    std::string takes;
    for (Component* c : object->AllComponents()) {
        if (!component.empty() && c->TypeName() != component) {
            continue;
        }
        has_component = true;
        // The first component in the object's order with a fitting overload wins.
        for (const MethodEntry* entry : c->GetMethods().FindAll(method)) {
            if (Accepts(entry->params, event_params, dynamic, arguments)) {
                binding.component = c;
                binding.entry = entry;
                return {};
            }
            // Signatures are gathered only from the first component type that has the method, so
            // the message names one owner; the search in takes keeps a second component of that
            // type from listing the same parameters twice.
            if (owner.empty()) {
                owner = std::string(c->TypeName());
            }
            if (owner == c->TypeName()) {
                const std::string list = ParamListText(entry->params);
                if (takes.find(list) == std::string::npos) {
                    takes += (takes.empty() ? "" : " or ") + list;
                }
            }
        }
    }
    // With no component named nothing is skipped above, so this then means that the object has no
    // components at all.
    if (!has_component) {
        return "object '" + object->Name() + "' has no component " +
               (component.empty() ? std::string("with a method '" + method + "'") : component);
    }
    if (owner.empty()) {
        return (component.empty() ? "object '" + object->Name() + "'" : component) + " has no method '" + method +
               "' callable by name";
    }
    return owner + "." + method + " takes " + takes + passes();
}

std::string PersistentCall::Check(const std::vector<ParamType>& event_params) const
{
    Binding binding;
    return Bind(event_params, binding);
}

bool PersistentCall::Run(const std::vector<ParamType>& event_params, const CallArg* event_args) const
{
    Object* object = target.Get();
    if (object == nullptr) {
        return false;
    }
    Binding binding;
    const std::string error = Bind(event_params, binding);
    if (!error.empty()) {
        // The flag is set before logging, so a log sink that invokes the same event again does not
        // warn a second time.
        if (!warned_) {
            warned_ = true;
            Log::Warning("Event: a call on object '" + object->Name() + "' runs nothing: " + error);
        }
        return false;
    }
    // the event's own arguments, then the fixed ones
    const std::size_t passed = dynamic ? event_params.size() : 0;
    // Bind has matched the count, so args lines up one to one with the method's parameters. The
    // fixed entries point into arguments, which must stay unchanged until the call returns.
    std::vector<CallArg> args(event_args, event_args + passed);
    for (const auto& argument : arguments) {
        args.push_back({nullptr, &argument});
    }
    if (binding.set_active) {
        // Accepts let through exactly one bool, so front() exists; the cast holds because a
        // dynamic argument had to match the id of bool.
        const bool active =
            args.front().fixed != nullptr ? args.front().fixed->b : *static_cast<const bool*>(args.front().value);
        object->SetActive(active);
        return true;
    }
    return binding.component->CallMethod(*binding.entry, args.data());
}

} // namespace engine
