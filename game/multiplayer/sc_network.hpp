#pragma once
// Declared ahead: the network component of a networked unit; the online code gives it its replication. Until then
// its destruction everywhere is a local destruction. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace TQ {

class SC_Network : public engine::Component
{
    KV_COMPONENT(SC_Network, engine::Component)

public:
    // asks the owner to destroy the object on every client and hides it at once
    void Destroy() { engine::Destroy(&GetObject()); }
};

} // namespace TQ
