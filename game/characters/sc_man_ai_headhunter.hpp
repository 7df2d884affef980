#pragma once
// SC_Man_AI_Headhunter: the brain of the role Head_Hunter, a pursuer of wanted men like the sheriff, who fights with
// the best weapon he started with. Its frame calls the toolbox's operations. Per scene.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Man_AI_Headhunter : public SC_Man_AI
{
    KV_COMPONENT(SC_Man_AI_Headhunter, SC_Man_AI)

public:
    KV_FIELDS_DERIVED(SC_Man_AI_Headhunter, SC_Man_AI)

    EnumType Type() const override { return EnumType::Head_Hunter; }
    // selects the best weapon
    void Start() override;
    void Update() override;
};

} // namespace TQ
