#pragma once
// SC_Man_AI_Bandit: the brain of the role Bandit, an outlaw who keeps to his stand (`target_point`), and attacks whom
// his conditions name, keeping a target up to twice his view range. Its frame calls the toolbox's operations. Per
// scene.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Man_AI_Bandit : public SC_Man_AI
{
    KV_COMPONENT(SC_Man_AI_Bandit, SC_Man_AI)

public:
    KV_FIELDS_DERIVED(SC_Man_AI_Bandit, SC_Man_AI)

    EnumType Type() const override { return EnumType::Bandit; }
    // selects the best weapon
    void Start() override;
    void Update() override;
};

} // namespace TQ
