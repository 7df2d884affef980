#pragma once
// SC_Man_AI_Sheriff: the brain of the role Sheriff, a pursuer of wanted men: he keeps his target wanted, picks fists or
// gun by how dangerous the man is, chases on foot or by vehicle. Its frame calls the toolbox's operations. Per scene.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Unit;

class SC_Man_AI_Sheriff : public SC_Man_AI
{
    KV_COMPONENT(SC_Man_AI_Sheriff, SC_Man_AI)

public:
    KV_FIELDS_DERIVED(SC_Man_AI_Sheriff, SC_Man_AI)

    EnumType Type() const override { return EnumType::Sheriff; }
    void Update() override;
    // ranged against a dangerous man, melee against any other man, the best weapon against anything else
    void SelectWeapon(SC_Unit* unit);
};

} // namespace TQ
