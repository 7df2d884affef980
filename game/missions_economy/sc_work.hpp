#pragma once
// Declared ahead: a job at a work place; it comes with the economy's own code. Per scene.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Work : public engine::Component
{
    KV_COMPONENT(SC_Work, engine::Component)

public:
    // the job runs
    bool activate = false;
    // money paid per completed cycle
    int profit = 100;

    // starts (true) or ends (false) the job; until the jobs come it only records the state
    void Activate(bool on) { activate = on; }
    int Profit() const { return profit; }
    bool IsActivate() const { return activate; }
};

} // namespace TQ
