/*
 * Turns an animation state boundary into a method call looked up by name at run time. The two
 * state callbacks filter on type and pass on to InvokeEvent, which maps the argument type to a
 * parameter kind, packs the matching stored value and searches the object's components through
 * their method tables. The first match is called and ends the search. When nothing matches, or the
 * argument type is outside the enumeration, a warning is logged instead.
 */
#include "characters/set_event.hpp"

#include <string>
#include <string_view>

#include "characters/characters_texts.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"

namespace {

// Serves the warning text only; the lookup itself goes by the kind from KindOf.
std::string ArgTypeName(SetEvent::ArgType type)
{
    switch (type) {
    case SetEvent::ArgType::None:
        return "None";
    case SetEvent::ArgType::Bool:
        return "Bool";
    case SetEvent::ArgType::Int:
        return "Int";
    case SetEvent::ArgType::Float:
        return "Float";
    }
    // a value outside the enumeration is named by its number
    return std::to_string(static_cast<int>(type));
}

// the parameter kind a method must take for the argument type; false for a type outside None .. Float
bool KindOf(SetEvent::ArgType type, engine::ParamKind& kind)
{
    switch (type) {
    case SetEvent::ArgType::None:
        kind = engine::ParamKind::None;
        return true;
    case SetEvent::ArgType::Bool:
        kind = engine::ParamKind::Bool;
        return true;
    case SetEvent::ArgType::Int:
        kind = engine::ParamKind::Int;
        return true;
    case SetEvent::ArgType::Float:
        kind = engine::ParamKind::Float;
        return true;
    }
    // Reached for a number such as 7: kind keeps the caller's value, and InvokeEvent goes straight
    // to the warning.
    return false;
}

// the entry of that name and kind on the type or one of its bases (a derived type's entry of another kind does not
// hide a base's entry of the right one)
const engine::MethodEntry* FindMethod(const engine::MethodTable& table, std::string_view name, engine::ParamKind kind)
{
    // The walk starts at the component's own type, so a derived entry wins over a base entry with
    // the same name and kind.
    for (const engine::MethodTable* t = &table; t != nullptr; t = t->Base()) {
        for (const engine::MethodEntry& entry : t->Entries()) {
            if (entry.name == name && entry.kind == kind) {
                return &entry;
            }
        }
    }
    return nullptr;
}

std::string Format(std::string_view method, std::string_view argument, std::string_view object)
{
    std::string text(TQ::CharactersTexts::kSetEventNotFound);
    const std::pair<std::string_view, std::string_view> parts[] = {{"{0}", method}, {"{1}", argument}, {"{2}", object}};
    for (const auto& [key, value] : parts) {
        // Replaces the first occurrence of each key; a key absent from the text is skipped.
        if (const std::size_t at = text.find(key); at != std::string::npos) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

} // namespace

void SetEvent::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateEnter) {
        InvokeEvent(animator);
    }
}

void SetEvent::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int)
{
    if (type == Type::OnStateExit) {
        InvokeEvent(animator);
    }
}

void SetEvent::InvokeEvent(engine::Animator& animator) const
{
    engine::ParamKind kind = engine::ParamKind::None;
    if (KindOf(argumentType, kind)) {
        // Stays default-constructed for None, where the method found takes no parameter.
        engine::MethodArg argument;
        if (argumentType == ArgType::Bool) {
            argument = engine::MethodArg::Bool(value_bool);
        } else if (argumentType == ArgType::Int) {
            argument = engine::MethodArg::Int(value_int);
        } else if (argumentType == ArgType::Float) {
            argument = engine::MethodArg::Float(value_float);
        }
        for (engine::Component* component : animator.GetObject().AllComponents()) {
            if (component == nullptr) {
                continue;
            }
            if (const engine::MethodEntry* entry = FindMethod(component->GetMethods(), event_name, kind)) {
                entry->call(*component, argument);
                // Later components listing the same method are not called, so component order
                // decides who gets the event.
                return;
            }
        }
    }
    engine::Log::Warning(Format(event_name, ArgTypeName(argumentType), animator.GetObject().Name()));
}
