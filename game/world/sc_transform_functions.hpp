#pragma once
// SC_Transform_Functions: shows an object exactly while another one's child count meets a comparison. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Transform_Functions : public engine::Component
{
    KV_COMPONENT(SC_Transform_Functions, engine::Component)

public:
    enum class EnumCompare : int
    {
        EqualsTrue = 0,
        NotEqualsFalse = 1,
        Less = 2,
        Greater = 3,
    };

    // shown or hidden
    engine::Ref<engine::Object> AC_edit;
    // whose children are counted
    engine::Ref<engine::Object> AC_target;
    int AC_child_count = 0;
    EnumCompare AC_compare = EnumCompare::EqualsTrue;

    KV_FIELDS(SC_Transform_Functions, AC_edit, AC_target, AC_child_count, AC_compare)

    void Update() override;
    static bool Holds(EnumCompare compare, int count, int against);
};

} // namespace TQ
