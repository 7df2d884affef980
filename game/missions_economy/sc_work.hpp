#pragma once
// Declared ahead: a job at a work place; it comes with the economy's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Work : public engine::Component
{
    KV_COMPONENT(SC_Work, engine::Component)

public:
    // Declared ahead: starts (true) or ends (false) the job; no effect until the jobs come
    void Activate(bool activate) { (void)activate; }
};

} // namespace TQ
