#pragma once
// SC_Man_AI_Citizen: the brain of the role Citizen, townspeople and travellers: they walk the pedestrian graph or
// follow, fight when armed and run from a target when not. Its frame calls the toolbox's operations. Per scene.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Man_AI_Citizen : public SC_Man_AI
{
    KV_COMPONENT(SC_Man_AI_Citizen, SC_Man_AI)

public:
    KV_FIELDS_DERIVED(SC_Man_AI_Citizen, SC_Man_AI)

    EnumType Type() const override { return EnumType::Citizen; }
    void Update() override;
};

} // namespace TQ
