#pragma once
// Declared ahead: the brain of a man of the role Bandit; its behaviour comes with the role brains. Per scene.

#include "characters/sc_man_ai.hpp"

namespace TQ {

class SC_Man_AI_Bandit : public SC_Man_AI
{
    KV_COMPONENT(SC_Man_AI_Bandit, SC_Man_AI)

public:
    KV_FIELDS_DERIVED(SC_Man_AI_Bandit, SC_Man_AI)

    EnumType Type() const override { return EnumType::Bandit; }
};

} // namespace TQ
