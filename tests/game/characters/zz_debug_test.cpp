/*
 * Spawns twenty men and prints joint, body and ragdoll counts while 200 frames pass; it asserts
 * nothing, so the printed lines are its result.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/game/characters/character_fixture.hpp"
namespace {
class DebugTest : public kvtest::CharacterTest {};
TEST_F(DebugTest, Joints)
{
    std::vector<TQ::SC_Man*> men;
    // Ten columns 8 apart, from x = -40 to 32; the integer division i / 10 picks the row.
    for (int i = 0; i < 20; ++i) men.push_back(SpawnMan({(i % 10 - 5) * 8.0f, 0, (i / 10) * 8.0f}));
    for (int f = 0; f < 200; ++f) {
        Frames(1);
        int rag = 0; for (auto* m : men) rag += m->ragdoll;
        if (f < 5 || f % 20 == 0) std::printf("f=%d joints=%d bodies=%d rag=%d y0=%.2f act=%d\n", f, engine::Physics::JointCount(), engine::Physics::BodyCount(), rag, men[0]->GetTransform().Position().y, (int)men[0]->action);
    }
}
}
