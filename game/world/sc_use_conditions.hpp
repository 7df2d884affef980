#pragma once
// SC_Use_Conditions: hides options of the usable object beside it that the player's man cannot use in his present
// state (not carrying or wearing the object asked for, an empty cargo). Recomputed every frame. Per scene.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Man;
class SC_Use_Object;

class SC_Use_Conditions : public engine::Component
{
    KV_COMPONENT(SC_Use_Conditions, engine::Component)

public:
    enum class EnumCondition : int
    {
        None = 0,
        Pickup_Object = 1,
        Equip_Object = 2,
        Have_Cargo_Item = 3,
    };
    // EqualsTrue passes when the fact holds; every other comparison when it does not
    enum class EnumConditionCompare : int
    {
        EqualsTrue = 0,
        NotEqualsFalse = 1,
        Less = 2,
        Greater = 3,
    };

    class ClassCondition
    {
    public:
        EnumCondition condition = EnumCondition::None;
        EnumConditionCompare compare = EnumConditionCompare::EqualsTrue;
        // not read
        bool value_bool = false;
        int value_int = 0;
        // the name of the object asked for
        std::string value_string;

        KV_FIELDS(ClassCondition, condition, compare, value_bool, value_int, value_string)
    };

    class ClassOption
    {
    public:
        // the guarded option of the use
        int option = 0;
        std::vector<ClassCondition> conditions;

        KV_FIELDS(ClassOption, option, conditions)
    };

    std::vector<ClassOption> options;
    // the usable object of the same object, found when created
    engine::Ref<SC_Use_Object> use_object;

    KV_FIELDS(SC_Use_Conditions, options)

    void Awake() override;
    void Update() override;

    // one condition for the player's man (null: none); the object's own cargo answers Have_Cargo_Item
    bool Passes(const ClassCondition& condition, const SC_Man* man) const;
};

} // namespace TQ
