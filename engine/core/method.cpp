/*
 * Builds the fixed arguments of calls by name and turns their references into the pointer type a
 * parameter asks for. Each factory sets the kind together with the one value field that belongs to
 * it. FromFixed later picks the field by the parameter's type without looking at the kind, so the
 * two must be matched beforehand.
 */
#include "engine/core/method.hpp"

#include "engine/core/object.hpp"

namespace engine {

FixedArgument FixedArgument::Bool(bool v)
{
    FixedArgument a;
    a.kind = ParamKind::Bool;
    a.b = v;
    return a;
}

FixedArgument FixedArgument::Int(int v)
{
    FixedArgument a;
    a.kind = ParamKind::Int;
    a.i = v;
    return a;
}

FixedArgument FixedArgument::Float(float v)
{
    FixedArgument a;
    a.kind = ParamKind::Float;
    a.f = v;
    return a;
}

FixedArgument FixedArgument::String(std::string v)
{
    FixedArgument a;
    a.kind = ParamKind::String;
    a.s = std::move(v);
    return a;
}

FixedArgument FixedArgument::Reference(Trackable* v)
{
    FixedArgument a;
    a.kind = ParamKind::Reference;
    a.reference = v;
    return a;
}

std::string ParamListText(const std::vector<ParamType>& params)
{
    std::string text = "(";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += params[i].name;
    }
    return text + ")";
}

namespace detail {

Object* ReferenceAsObject(Trackable* target)
{
    if (auto* object = dynamic_cast<Object*>(target)) {
        return object;
    }
    auto* component = dynamic_cast<Component*>(target);
    return component != nullptr ? &component->GetObject() : nullptr;
}

Transform* ReferenceAsTransform(Trackable* target)
{
    // Going through the object lets a component reference give its object's transform; a target
    // that is neither gives null.
    Object* object = ReferenceAsObject(target);
    return object != nullptr ? &object->transform : nullptr;
}

Component* ReferenceAsComponent(Trackable* target)
{
    return dynamic_cast<Component*>(target);
}

} // namespace detail

} // namespace engine
