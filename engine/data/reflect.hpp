#pragma once
// Reflection of plain records: a record lists its fields once, in declaration order, and every reader and writer
// (JSON, saves, editor data) walks that list.
//
//     struct ClassStamina
//     {
//         int max = 100;
//         float value = 100;
//         KV_FIELDS(ClassStamina, max, value)
//     };
//
//     class SC_Man : public SC_Unit
//     {
//         ...
//         KV_FIELDS_DERIVED(SC_Man, SC_Unit, speed, health)   // SC_Unit's fields first, then these
//     };
//
// The macro adds only static members and a friend declaration, so it fits any class (virtual functions, private
// fields) and does not change the access of the members that follow it. A class that derives from a reflected class
// without a KV_FIELDS_DERIVED of its own is not reflected: it would otherwise be read and written as its base.

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace engine {

// The one door through which the engine reaches the members the macros add; records befriend it.
struct ReflectAccess
{
    template <class T> static constexpr bool IsReflected()
    {
        if constexpr (requires { typename T::KvReflectedSelf; }) {
            return std::is_same_v<typename T::KvReflectedSelf, T>;
        } else {
            return false;
        }
    }

    template <class T> static constexpr std::size_t FieldCount() { return T::kv_field_count; }

    template <class T, class F> static void Visit(T& object, F& visitor)
    {
        std::remove_const_t<T>::KvVisitFields(object, visitor);
    }
};

// True for a type that declares its fields with KV_FIELDS or KV_FIELDS_DERIVED.
template <class T>
concept IsReflected = ReflectAccess::IsReflected<std::remove_cv_t<T>>();

// Number of fields of a reflected type, its bases' included.
template <IsReflected T> inline constexpr std::size_t FieldCount = ReflectAccess::FieldCount<std::remove_cv_t<T>>();

// Calls visitor(std::string_view name, auto& field) for every field in declaration order (a derived record's base
// fields first). The field is const when the object is.
template <class T, class F>
requires IsReflected<T>
void ForEachField(T& object, F&& visitor)
{
    ReflectAccess::Visit(object, visitor);
}

} // namespace engine

// Applies a macro to each argument (up to 256 of them); the rescans below are what let the list recurse.
#define KV_PARENS ()
#define KV_EXPAND(...) KV_EXPAND4(KV_EXPAND4(KV_EXPAND4(KV_EXPAND4(__VA_ARGS__))))
#define KV_EXPAND4(...) KV_EXPAND3(KV_EXPAND3(KV_EXPAND3(KV_EXPAND3(__VA_ARGS__))))
#define KV_EXPAND3(...) KV_EXPAND2(KV_EXPAND2(KV_EXPAND2(KV_EXPAND2(__VA_ARGS__))))
#define KV_EXPAND2(...) KV_EXPAND1(KV_EXPAND1(KV_EXPAND1(KV_EXPAND1(__VA_ARGS__))))
#define KV_EXPAND1(...) __VA_ARGS__
#define KV_FOR_EACH(macro, ...) __VA_OPT__(KV_EXPAND(KV_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define KV_FOR_EACH_STEP(macro, first, ...) macro(first) __VA_OPT__(KV_FOR_EACH_AGAIN KV_PARENS(macro, __VA_ARGS__))
#define KV_FOR_EACH_AGAIN() KV_FOR_EACH_STEP

#define KV_FIELD_VISIT(field) kv_visitor(::std::string_view(#field), kv_self.field);
#define KV_FIELD_ONE(field) +1

#define KV_FIELDS(Type, ...)                                                                                           \
    friend struct ::engine::ReflectAccess;                                                                             \
    using KvReflectedSelf = Type;                                                                                      \
    static constexpr ::std::size_t kv_field_count = 0 KV_FOR_EACH(KV_FIELD_ONE, __VA_ARGS__);                          \
    template <class KvSelf, class KvVisitor>                                                                           \
    static void KvVisitFields([[maybe_unused]] KvSelf& kv_self, [[maybe_unused]] KvVisitor& kv_visitor)                \
    {                                                                                                                  \
        static_assert(::std::is_same_v<::std::remove_const_t<KvSelf>, Type>);                                          \
        KV_FOR_EACH(KV_FIELD_VISIT, __VA_ARGS__)                                                                       \
    }

#define KV_FIELDS_DERIVED(Type, Base, ...)                                                                             \
    static_assert(::engine::IsReflected<Base>, "KV_FIELDS_DERIVED: the base must be reflected");                       \
    friend struct ::engine::ReflectAccess;                                                                             \
    using KvReflectedSelf = Type;                                                                                      \
    static constexpr ::std::size_t kv_field_count = ::engine::FieldCount<Base> KV_FOR_EACH(KV_FIELD_ONE, __VA_ARGS__); \
    template <class KvSelf, class KvVisitor>                                                                           \
    static void KvVisitFields([[maybe_unused]] KvSelf& kv_self, [[maybe_unused]] KvVisitor& kv_visitor)                \
    {                                                                                                                  \
        static_assert(::std::is_same_v<::std::remove_const_t<KvSelf>, Type>);                                          \
        using KvBase = ::std::conditional_t<::std::is_const_v<KvSelf>, const Base, Base>;                              \
        ::engine::ReflectAccess::Visit(static_cast<KvBase&>(kv_self), kv_visitor);                                     \
        KV_FOR_EACH(KV_FIELD_VISIT, __VA_ARGS__)                                                                       \
    }
