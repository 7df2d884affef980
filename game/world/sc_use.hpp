#pragma once
// SC_Use: the component that holds a use record (ClassUse) of an object of the world. Per scene.

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Use : public engine::Component
{
    KV_COMPONENT(SC_Use, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(int)))

public:
    ClassUse use;

    KV_FIELDS(SC_Use, use)

    void Awake() override;
    // the recorded user runs option `index` of this use (bound with a fixed index, so one option continues another)
    void Use(int index);
};

} // namespace TQ
