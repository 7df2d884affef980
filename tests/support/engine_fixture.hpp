#pragma once
// A fixture that leaves no object, scene, routine or time behind for the next test.

#include <gtest/gtest.h>

#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"

namespace kvtest {

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::Loop::Reset(); }
    void TearDown() override { engine::Loop::Reset(); }

    // Frames of a fixed length (the fixed step by default: one fixed step per frame).
    static void Frames(int count, double seconds = 0.02)
    {
        for (int i = 0; i < count; ++i) {
            engine::Loop::Step(seconds);
        }
    }
};

} // namespace kvtest
