/*
 * Checks field reflection: the KV_FIELDS macros list a class's members, and ForEachField hands a
 * callback the name of each listed member with a reference to it. The sample classes cover a plain
 * struct, a hierarchy with hidden members, a class without a list of its own and a very wide
 * struct. Names() turns one visit into a list of strings, so a single comparison checks order and
 * spelling.
 */
#include "engine/data/reflect.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

struct ClassPlain
{
    int first = 1;
    float second = 2;
    std::string third = "3";
    KV_FIELDS(ClassPlain, first, second, third)
};

// A component-like hierarchy: virtual functions, private and protected fields, the macro in the middle of the body.
class UnitBase
{
public:
    virtual ~UnitBase() = default;
    virtual int Kind() const { return 0; }
    int Health() const { return health; }

protected:
    int health = 100;
    KV_FIELDS(UnitBase, health)

private:
    // Not named in KV_FIELDS, so it is never visited: UnitBase has a field count of 1 although it
    // holds two data members.
    bool alive = true;

public:
    bool Alive() const { return alive; }
};

class UnitMan : public UnitBase
{
public:
    int Kind() const override { return 1; }

private:
    float speed = 4.5f;
    // Naming the base puts its list in front: a visit to a UnitMan gives health, then speed.
    KV_FIELDS_DERIVED(UnitMan, UnitBase, speed)
};

// Derives from a reflected class without declaring fields of its own.
class UnitUnlisted : public UnitMan
{
};

struct ClassWide
{
    int f00, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21,
        f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43,
        f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63;
    KV_FIELDS(ClassWide, f00, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16, f17, f18,
              f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39,
              f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60,
              f61, f62, f63)
};

std::vector<std::string> Names(const auto& object)
{
    std::vector<std::string> names;
    ForEachField(object, [&](std::string_view name, const auto&) { names.emplace_back(name); });
    return names;
}

TEST(Reflect, Fields_are_visited_in_declaration_order_with_their_names)
{
    ClassPlain plain;
    EXPECT_EQ(Names(plain), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(FieldCount<ClassPlain>, 3u);

    // One generic body is compiled for int, float and std::string, so + doubles the numbers but
    // joins the text: 1 becomes 2, 2 becomes 4 and "3" becomes "33".
    ForEachField(plain, [](std::string_view, auto& field) {
        static_assert(!std::is_const_v<std::remove_reference_t<decltype(field)>>);
        field = field + field;
    });
    EXPECT_EQ(plain.first, 2);
    EXPECT_EQ(plain.second, 4.0f);
    EXPECT_EQ(plain.third, "33");

    const ClassPlain& view = plain;
    ForEachField(view, [](std::string_view, auto& field) {
        static_assert(std::is_const_v<std::remove_reference_t<decltype(field)>>);
    });
}

TEST(Reflect, A_derived_class_lists_its_base_fields_first)
{
    UnitMan man;
    EXPECT_EQ(Names(man), (std::vector<std::string>{"health", "speed"}));
    EXPECT_EQ(FieldCount<UnitMan>, 2u);
    EXPECT_EQ(FieldCount<UnitBase>, 1u);

    // The name is compared at run time, so the assignment must compile for both field types, int
    // and float.
    ForEachField(man, [](std::string_view name, auto& field) {
        if (name == "health") {
            field = 40;
        }
    });
    EXPECT_EQ(man.Health(), 40);
    EXPECT_EQ(man.Kind(), 1);
}

TEST(Reflect, Only_types_that_list_their_own_fields_are_reflected)
{
    static_assert(IsReflected<ClassPlain>);
    static_assert(IsReflected<const ClassPlain>);
    static_assert(IsReflected<UnitBase>);
    static_assert(IsReflected<UnitMan>);
    // UnitUnlisted inherits what the macro declared in UnitMan, so the trait has to tell an
    // inherited list from the class's own.
    static_assert(!IsReflected<UnitUnlisted>);
    static_assert(!IsReflected<int>);
    static_assert(!IsReflected<std::string>);
    static_assert(!IsReflected<std::vector<ClassPlain>>);
}

TEST(Reflect, Sixty_four_fields_are_all_visited_in_order)
{
    ClassWide wide{};
    int next = 0;
    // next numbers the fields and counts the calls, so f31 receives 31 and a final 64 means one
    // call per field.
    ForEachField(wide, [&](std::string_view, int& field) { field = next++; });
    EXPECT_EQ(FieldCount<ClassWide>, 64u);
    EXPECT_EQ(next, 64);
    EXPECT_EQ(wide.f00, 0);
    EXPECT_EQ(wide.f31, 31);
    EXPECT_EQ(wide.f63, 63);
    const std::vector<std::string> names = Names(wide);
    ASSERT_EQ(names.size(), 64u);
    EXPECT_EQ(names.front(), "f00");
    EXPECT_EQ(names.back(), "f63");
}

} // namespace
} // namespace engine
