#pragma once
// SC_Interior: on the root of a building's interior asset; it knows the building it was placed over, and forwards
// the work switch of the interior's events to it. Per scene (made and dropped by its building).

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Build;

class SC_Interior : public engine::Component
{
    KV_COMPONENT(SC_Interior, engine::Component)
    KV_METHODS(KV_METHOD(ActivateWork))

public:
    engine::Ref<SC_Build> build;

    void Load(SC_Build* owner);
    // bound to events of the interior
    void ActivateWork(bool value);
};

} // namespace TQ
