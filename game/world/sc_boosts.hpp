#pragma once
// SC_Boosts: food and drink: its use strengthens the man with its boosts and effects, then the object is consumed.
// SC_Food: a marker of food objects. Per scene.

#include <vector>

#include "core/class_boost.hpp"
#include "core/class_boost_effect.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Boosts : public engine::Component
{
    KV_COMPONENT(SC_Boosts, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    std::vector<ClassBoost> boosts;
    std::vector<ClassBoostEffect> effects;

    KV_FIELDS(SC_Boosts, boosts, effects)

    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
};

// a marker without fields or behaviour
class SC_Food : public engine::Component
{
    KV_COMPONENT(SC_Food, engine::Component)
};

} // namespace TQ
