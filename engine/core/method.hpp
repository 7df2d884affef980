#pragma once
// Methods callable by name. A component type lists, once, the methods that animation events, delayed
// invocation, editor-bound events and state behaviours may call, each with its parameter list.
//
//     class SC_Door : public engine::Component
//     {
//         KV_COMPONENT(SC_Door, engine::Component)
//         KV_METHODS(KV_METHOD(Open), KV_METHOD(SetLocked),
//                    KV_METHOD_AS(SetState, void(int, int)), KV_METHOD_AS(SetState, void(std::string, int)))
//     public:
//         void Open();
//         void SetLocked(bool locked);
//         void SetState(int index, int value);             // overloads are listed with their signature
//         void SetState(std::string name, int value);
//     };
//
// Animation events, messages and delayed calls pass one value (MethodArg) and reach methods of no parameter or of
// one bool, int, float or text. Editor-bound events pass their whole argument list and reach the method of that
// name whose parameters match it (see event.hpp).

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.hpp"

namespace engine {

class Component;
class Object;
class Transform;

enum class ParamKind
{
    None,
    Bool,
    Int,
    Float,
    String,
    // a pointer to an object, its transform or a component (Object*, Transform*, Component*): data gives it as an
    // object or component id
    Reference,
    // any other type: only an event's own argument of the very same type can fill it
    Value
};

// The argument of a call by name. Like an animation event, it carries one value of each kind and the
// method takes the one its parameter asks for.
struct MethodArg
{
    bool b = false;
    int i = 0;
    float f = 0.0f;
    std::string s;

    static MethodArg Bool(bool v)
    {
        MethodArg a;
        a.b = v;
        a.i = v ? 1 : 0;
        return a;
    }
    static MethodArg Int(int v)
    {
        MethodArg a;
        a.i = v;
        a.b = v != 0;
        return a;
    }
    static MethodArg Float(float v)
    {
        MethodArg a;
        a.f = v;
        return a;
    }
    static MethodArg String(std::string v)
    {
        MethodArg a;
        a.s = std::move(v);
        return a;
    }
};

// One argument written in the data of an editor-bound call: a value of one kind (None means unset).
struct FixedArgument
{
    ParamKind kind = ParamKind::None;
    bool b = false;
    int i = 0;
    float f = 0.0f;
    std::string s;
    // an object or a component
    Ref<Trackable> reference;

    static FixedArgument Bool(bool v);
    static FixedArgument Int(int v);
    static FixedArgument Float(float v);
    static FixedArgument String(std::string v);
    static FixedArgument Reference(Trackable* v);
};

// A type as calls by name compare it: its identity (of the type without const and reference), its kind and a
// readable name. Works for types that are only declared.
struct ParamType
{
    const void* id = nullptr;
    ParamKind kind = ParamKind::None;
    std::string_view name;

    bool operator==(const ParamType& other) const { return id == other.id; }
};

// One argument of a call with an argument list: an event's own value (where it lives for the call) or a value
// from data. The caller has matched the arguments with the method's parameters.
struct CallArg
{
    const void* value = nullptr;
    const FixedArgument* fixed = nullptr;
};

struct MethodEntry
{
    std::string_view name;
    // For calls with one MethodArg: None for a method of no parameter, Bool, Int, Float or String for one such
    // parameter; Value when the method cannot be called that way (more parameters, or another type).
    ParamKind kind = ParamKind::None;
    // the call with one MethodArg; null when kind is Value
    void (*call)(Component&, const MethodArg&) = nullptr;
    // the parameters in order, and the call with one argument per parameter (the caller has matched them)
    std::vector<ParamType> params;
    void (*call_list)(Component&, const CallArg* args) = nullptr;
};

class MethodTable
{
public:
    MethodTable() = default;
    MethodTable(const MethodTable* base, std::vector<MethodEntry> entries)
        : base_(base), entries_(std::move(entries))
    {
    }

    // The entry of the most derived type that lists the name and can be called with one MethodArg.
    const MethodEntry* Find(std::string_view name) const
    {
        for (const auto& e : entries_) {
            if (e.name == name && e.call != nullptr) {
                return &e;
            }
        }
        return base_ ? base_->Find(name) : nullptr;
    }

    // Every entry of the name, the most derived type's first (its overloads in listed order).
    std::vector<const MethodEntry*> FindAll(std::string_view name) const
    {
        std::vector<const MethodEntry*> found;
        for (const MethodTable* t = this; t != nullptr; t = t->base_) {
            for (const auto& e : t->entries_) {
                if (e.name == name) {
                    found.push_back(&e);
                }
            }
        }
        return found;
    }

    const std::vector<MethodEntry>& Entries() const { return entries_; }
    const MethodTable* Base() const { return base_; }

    static const MethodTable& Empty()
    {
        static const MethodTable empty;
        return empty;
    }

private:
    const MethodTable* base_ = nullptr;
    std::vector<MethodEntry> entries_;
};

// The parameter list as text, "(int, string)".
std::string ParamListText(const std::vector<ParamType>& params);

namespace detail {

// What a fixed argument of kind Reference gives to a parameter of each pointer type (null when it is not one).
Object* ReferenceAsObject(Trackable* target);
Transform* ReferenceAsTransform(Trackable* target);
Component* ReferenceAsComponent(Trackable* target);

template <class T>
struct TypeKey
{
    static constexpr char key = 0;
};

template <class T>
constexpr std::string_view PrettyTypeName()
{
    // the compiler's own spelling of the function, "... [with T = Type; ...]" or "... [T = Type]"
    constexpr std::string_view text = __PRETTY_FUNCTION__;
    constexpr std::size_t start = text.find("T = ") + 4;
    constexpr std::size_t end = text.find_first_of(";]", start);
    return text.substr(start, end - start);
}

template <class P>
constexpr ParamKind KindOfParam()
{
    using D = std::remove_cvref_t<P>;
    constexpr bool writable_reference = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
    if constexpr (writable_reference) {
        // the method writes into it: only an event's own argument will do
        return ParamKind::Value;
    } else if constexpr (std::is_same_v<D, bool>) {
        return ParamKind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return ParamKind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ParamKind::Float;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return ParamKind::String;
    } else if constexpr (std::is_pointer_v<D>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_same_v<Pointee, Object> || std::is_same_v<Pointee, Transform> ||
                      std::is_same_v<Pointee, Component>) {
            return ParamKind::Reference;
        } else {
            return ParamKind::Value;
        }
    } else {
        return ParamKind::Value;
    }
}

template <class T>
std::string_view ParamTypeName()
{
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<D, int>) {
        return "int";
    } else if constexpr (std::is_same_v<D, float>) {
        return "float";
    } else if constexpr (std::is_same_v<D, std::string>) {
        return "string";
    } else {
        return PrettyTypeName<D>();
    }
}

// A fixed argument as a parameter of type D (of the kind KindOfParam gives).
template <class D>
D FromFixed(const FixedArgument& fixed)
{
    constexpr ParamKind kind = KindOfParam<D>();
    if constexpr (kind == ParamKind::Bool) {
        return fixed.b;
    } else if constexpr (kind == ParamKind::Int) {
        return static_cast<D>(fixed.i);
    } else if constexpr (kind == ParamKind::Float) {
        return static_cast<D>(fixed.f);
    } else if constexpr (kind == ParamKind::String) {
        return D(fixed.s);
    } else {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        Trackable* target = fixed.reference.Get();
        if constexpr (std::is_same_v<Pointee, Object>) {
            return ReferenceAsObject(target);
        } else if constexpr (std::is_same_v<Pointee, Transform>) {
            return ReferenceAsTransform(target);
        } else {
            return ReferenceAsComponent(target);
        }
    }
}

// Holds one argument for the length of a call and hands it over as the parameter type P.
template <class P, ParamKind Kind = KindOfParam<P>()>
class ArgSlot
{
public:
    using D = std::remove_cvref_t<P>;
    explicit ArgSlot(const CallArg& arg)
    {
        if (arg.fixed != nullptr) {
            own_.emplace(FromFixed<D>(*arg.fixed));
            value_ = &*own_;
        } else {
            value_ = static_cast<const D*>(arg.value);
        }
    }
    ArgSlot(const ArgSlot&) = delete;
    ArgSlot& operator=(const ArgSlot&) = delete;
    const D& Get() const { return *value_; }

private:
    const D* value_ = nullptr;
    std::optional<D> own_;
};

// Arguments that only an event can give: passed on where they live.
template <class P>
class ArgSlot<P, ParamKind::Value>
{
public:
    using D = std::remove_cvref_t<P>;
    explicit ArgSlot(const CallArg& arg) : value_(const_cast<D*>(static_cast<const D*>(arg.value))) {}
    D& Get() const { return *value_; }

private:
    D* value_;
};

template <class M>
struct MethodTraits;

template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)>
{
    using Class = C;
    using Params = std::tuple<A...>;
};

template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const>
{
    using Class = C;
    using Params = std::tuple<A...>;
};

template <class C, class F>
using MemberFunction = F C::*;

template <auto M, class... A, std::size_t... I>
void CallWithList(Component& component, [[maybe_unused]] const CallArg* args, std::tuple<A...>*,
                  std::index_sequence<I...>)
{
    using C = typename MethodTraits<decltype(M)>::Class;
    // each slot is made in place from its argument (a slot may point into itself)
    [[maybe_unused]] const std::tuple<ArgSlot<A>...> slots(args[I]...);
    (static_cast<C&>(component).*M)(std::get<I>(slots).Get()...);
}

template <class... A>
std::vector<ParamType> ParamTypesOf(std::tuple<A...>*)
{
    return {ParamType{&TypeKey<std::remove_cvref_t<A>>::key, KindOfParam<A>(), ParamTypeName<A>()}...};
}

} // namespace detail

// The type of an event argument or parameter as calls by name compare it.
template <class T>
ParamType ParamTypeOf()
{
    return {&detail::TypeKey<std::remove_cvref_t<T>>::key, detail::KindOfParam<T>(), detail::ParamTypeName<T>()};
}

template <auto M>
MethodEntry MakeMethod(std::string_view name)
{
    using Traits = detail::MethodTraits<decltype(M)>;
    using C = typename Traits::Class;
    using Params = typename Traits::Params;
    constexpr std::size_t count = std::tuple_size_v<Params>;
    MethodEntry entry;
    entry.name = name;
    entry.params = detail::ParamTypesOf(static_cast<Params*>(nullptr));
    entry.call_list = [](Component& component, const CallArg* args) {
        detail::CallWithList<M>(component, args, static_cast<Params*>(nullptr), std::make_index_sequence<count>());
    };
    if constexpr (count == 0) {
        entry.kind = ParamKind::None;
        entry.call = [](Component& component, const MethodArg&) { (static_cast<C&>(component).*M)(); };
    } else if constexpr (count == 1) {
        using P = std::tuple_element_t<0, Params>;
        using A = std::remove_cvref_t<P>;
        constexpr ParamKind kind = detail::KindOfParam<P>();
        if constexpr (kind == ParamKind::Bool || kind == ParamKind::Int || kind == ParamKind::Float ||
                      kind == ParamKind::String) {
            entry.kind = kind;
            entry.call = [](Component& component, const MethodArg& arg) {
                C& self = static_cast<C&>(component);
                if constexpr (kind == ParamKind::Bool) {
                    (self.*M)(arg.b);
                } else if constexpr (kind == ParamKind::Int) {
                    (self.*M)(static_cast<A>(arg.i));
                } else if constexpr (kind == ParamKind::Float) {
                    (self.*M)(static_cast<A>(arg.f));
                } else {
                    (self.*M)(A(arg.s));
                }
            };
        } else {
            entry.kind = ParamKind::Value;
        }
    } else {
        entry.kind = ParamKind::Value;
    }
    return entry;
}

} // namespace engine

// Inside a component's body: its type name, its base, and what the macros below need.
#define KV_COMPONENT(Type, BaseType)                                                                                  \
public:                                                                                                               \
    using kv_self = Type;                                                                                             \
    using kv_base = BaseType;                                                                                         \
    static constexpr std::string_view kTypeName = #Type;                                                              \
    std::string_view TypeName() const override { return kTypeName; }                                                 \
    const ::engine::MethodTable& GetMethods() const override { return kv_self::StaticMethods(); }                     \
                                                                                                                      \
private:

// Inside a component's body, after KV_COMPONENT: the methods callable by name.
#define KV_METHODS(...)                                                                                               \
public:                                                                                                               \
    static const ::engine::MethodTable& StaticMethods()                                                               \
    {                                                                                                                 \
        static const ::engine::MethodTable table(&kv_base::StaticMethods(), {__VA_ARGS__});                           \
        return table;                                                                                                 \
    }                                                                                                                 \
                                                                                                                      \
private:

#define KV_METHOD(name) ::engine::MakeMethod<&kv_self::name>(#name)
// One overload of a method, by its signature: KV_METHOD_AS(SetState, void(int, int)).
#define KV_METHOD_AS(name, ...)                                                                                       \
    ::engine::MakeMethod<static_cast<::engine::detail::MemberFunction<kv_self, __VA_ARGS__>>(&kv_self::name)>(#name)
