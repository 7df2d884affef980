#pragma once
// Methods callable by name. A component type lists, once, the methods that animation events, delayed
// invocation, editor-bound events and state behaviours may call, each with its parameter kind.
//
//     class SC_Door : public engine::Component
//     {
//         KV_COMPONENT(SC_Door, engine::Component)
//         KV_METHODS(KV_METHOD(Open), KV_METHOD(SetLocked))
//     public:
//         void Open();
//         void SetLocked(bool locked);
//     };

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

enum class ParamKind
{
    None,
    Bool,
    Int,
    Float,
    String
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

struct MethodEntry
{
    std::string_view name;
    ParamKind kind = ParamKind::None;
    void (*call)(Component&, const MethodArg&) = nullptr;
};

class MethodTable
{
public:
    MethodTable() = default;
    MethodTable(const MethodTable* base, std::vector<MethodEntry> entries)
        : base_(base), entries_(std::move(entries))
    {
    }

    // The entry of the most derived type that lists the name.
    const MethodEntry* Find(std::string_view name) const
    {
        for (const auto& e : entries_) {
            if (e.name == name) {
                return &e;
            }
        }
        return base_ ? base_->Find(name) : nullptr;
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

namespace detail {

template <class M>
struct MethodTraits;

template <class C, class R>
struct MethodTraits<R (C::*)()>
{
    using Class = C;
    static constexpr ParamKind kind = ParamKind::None;
};

template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)>
{
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
    static constexpr ParamKind kind = std::is_same_v<Arg, bool>                                          ? ParamKind::Bool
                                      : std::is_integral_v<Arg> || std::is_enum_v<Arg>                   ? ParamKind::Int
                                      : std::is_floating_point_v<Arg>                                    ? ParamKind::Float
                                      : std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::string_view> ? ParamKind::String
                                                                                                         : ParamKind::None;
    static_assert(kind != ParamKind::None, "a method callable by name takes no argument or one bool, int, float or text");
};

} // namespace detail

template <auto M>
MethodEntry MakeMethod(std::string_view name)
{
    using Traits = detail::MethodTraits<decltype(M)>;
    using C = typename Traits::Class;
    MethodEntry entry;
    entry.name = name;
    entry.kind = Traits::kind;
    entry.call = [](Component& component, const MethodArg& arg) {
        C& self = static_cast<C&>(component);
        if constexpr (Traits::kind == ParamKind::None) {
            (void)arg;
            (self.*M)();
        } else {
            using A = typename Traits::Arg;
            if constexpr (Traits::kind == ParamKind::Bool) {
                (self.*M)(arg.b);
            } else if constexpr (Traits::kind == ParamKind::Int) {
                (self.*M)(static_cast<A>(arg.i));
            } else if constexpr (Traits::kind == ParamKind::Float) {
                (self.*M)(static_cast<A>(arg.f));
            } else {
                (self.*M)(A(arg.s));
            }
        }
    };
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
