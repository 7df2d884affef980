#pragma once
// SC_Object_Usable: the base of objects used in place whose use handler a derived kind fills (a work tool). Per
// scene.

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"
#include "world/class_use.hpp"

namespace TQ {

class SC_Man;

class SC_Object_Usable : public engine::Component
{
    KV_COMPONENT(SC_Object_Usable, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)))

public:
    // the use handler bound to the object's use events; empty here
    virtual void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
    {
        (void)record, (void)index, (void)man, (void)state;
    }

    KV_FIELDS(SC_Object_Usable)
};

} // namespace TQ
