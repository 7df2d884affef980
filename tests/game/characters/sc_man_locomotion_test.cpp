// Locomotion under physics: the ground test, speed levels and their caps, stamina, turning, jumping and falling.
#include <gtest/gtest.h>

#include "tests/game/characters/character_fixture.hpp"

namespace {

using TQ::SC_Man;

class LocomotionTest : public kvtest::CharacterTest
{
protected:
    SC_Man* Walker(const engine::Vector3& position = engine::Vector3::zero)
    {
        SC_Man* man = SpawnMan(position);
        Frames(5);
        return man;
    }
};

TEST_F(LocomotionTest, A_man_on_the_ground_stands_grounded_and_still)
{
    SC_Man* man = Walker();
    Frames(25);
    EXPECT_TRUE(man->IsGrounded());
    EXPECT_FALSE(man->IsRagdoll());
    EXPECT_NEAR(man->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_LT(man->magnitude, 0.05f);
}

TEST_F(LocomotionTest, Walking_reaches_the_speed_of_the_level_and_a_diagonal_input_is_no_faster)
{
    struct Case
    {
        engine::Vector3 axis;
        int level;
        float speed;
    };
    // the speed step of the template is 1.5: level n walks at 1.5 * (n + 1)
    const Case cases[] = {{{0, 0, 1}, 0, 1.5f}, {{1, 0, 1}, 0, 1.5f}, {{0, 0, 1}, 1, 3.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SC_Man* man = Walker({x, 0, 0});
        x += 20.0f;
        man->move.input->axis = c.axis;
        man->move.input->speed_level = c.level;
        Frames(75);
        EXPECT_NEAR(HorizontalSpeed(*man), c.speed, 0.1f) << c.axis.x << " " << c.level;
        EXPECT_EQ(man->move.input->speed_level_current, c.level);
        EXPECT_TRUE(man->IsGrounded());
    }
}

TEST_F(LocomotionTest, The_speed_grows_by_the_force_each_frame_up_to_the_level)
{
    SC_Man* man = Walker();
    man->move.input->axis = {0, 0, 1};
    man->move.input->speed_level = 1;
    Frames(3);
    // 0.2 per frame: after three frames the wanted speed is at most 0.6 (3.0 is the level's)
    EXPECT_LE(HorizontalSpeed(*man), 0.6f + 0.05f);
    EXPECT_GT(HorizontalSpeed(*man), 0.2f);
}

TEST_F(LocomotionTest, Stamina_caps_the_speed_level)
{
    struct Case
    {
        float stamina;
        bool exhausted;
        int level;
    };
    // a sprint asks for level 2; the cap is speed_factor 1 + stamina / 25, or speed_min 0 while exhausted
    const Case cases[] = {{60.0f, false, 2}, {20.0f, false, 1}, {60.0f, true, 0}};
    for (const Case& c : cases) {
        SC_Man* man = Walker();
        man->stamina.value = c.stamina;
        man->stamina.set_speed_min = c.exhausted;
        man->move.input->accelerate = true;
        EXPECT_EQ(man->ClampSpeed(), c.level) << c.stamina;
    }
}

TEST_F(LocomotionTest, Running_spends_stamina_and_standing_regenerates_only_up_to_a_third)
{
    SC_Man* runner = Walker();
    runner->move.input->axis = {0, 0, 1};
    runner->move.input->speed_level = 1;
    Frames(100);
    EXPECT_LT(runner->stamina.value, 100.0f - 1.0f);

    SC_Man* rested = Walker({10, 0, 0});
    rested->stamina.value = 50.0f;
    SC_Man* tired = Walker({-10, 0, 0});
    tired->stamina.value = 20.0f;
    Frames(1000);
    EXPECT_FLOAT_EQ(rested->stamina.value, 50.0f);
    EXPECT_GE(tired->stamina.value, 33.0f);
    EXPECT_LT(tired->stamina.value, 33.1f);
}

TEST_F(LocomotionTest, A_walking_man_turns_toward_the_requested_yaw)
{
    SC_Man* man = Walker();
    man->move.input->axis = {0, 0, 1};
    man->SetRotate(0.0f, 90.0f);
    Frames(100);
    const engine::Vector3 forward = man->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 0.05f);
    EXPECT_GT(man->GetTransform().Position().x, 1.0f);
}

TEST_F(LocomotionTest, A_jump_leaves_the_ground_and_a_second_jump_within_a_second_is_refused)
{
    SC_Man* man = Walker();
    Frames(10);
    man->Jump();
    EXPECT_TRUE(man->jump);
    Frames(10);
    const float height = man->GetTransform().Position().y;
    EXPECT_GT(height, 0.5f);
    const float vertical = man->velocity.y;
    man->Jump();
    Frames(1);
    EXPECT_LT(man->velocity.y, vertical);
    Frames(100);
    EXPECT_FALSE(man->jump);
    EXPECT_TRUE(man->IsGrounded());
    EXPECT_NEAR(man->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_FALSE(man->IsRagdoll());
}

TEST_F(LocomotionTest, Falls_hurt_by_impact_speed_and_a_drop_beyond_the_long_ray_ragdolls_at_once)
{
    struct Case
    {
        float height;
        bool hurt;
        bool ragdoll;
    };
    // landing faster than 10 hurts by 5 per unit of speed and pushes with the velocity: from 5.5 the landing speed
    // is about 10.4, so the man loses about 52 and is knocked down; with nothing within 6 units below he goes into
    // the ragdoll as he leaves the ledge (his bones may still be hurt where they hit the ground)
    const Case cases[] = {{2.0f, false, false}, {5.5f, true, true}, {9.0f, false, true}};
    float x = 0.0f;
    for (const Case& c : cases) {
        Box("Ledge", {x, c.height - 0.5f, 0}, {4, 1, 4});
        SC_Man* man = Walker({x, c.height, 1.0f});
        x += 30.0f;
        man->move.input->axis = {0, 0, 1};
        man->move.input->speed_level = 1;
        bool went_down_on_the_ledge = false;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            went_down_on_the_ledge = went_down_on_the_ledge || (man->IsRagdoll() && man->health == 100);
        }
        man->move.input->axis = engine::Vector3::zero;
        Frames(100);
        EXPECT_EQ(man->IsRagdoll(), c.ragdoll) << c.height;
        EXPECT_EQ(went_down_on_the_ledge, c.ragdoll && !c.hurt) << c.height;
        if (c.hurt) {
            EXPECT_LE(man->health, 100 - 45) << c.height;
            EXPECT_GT(man->health, 0) << c.height;
        } else if (!c.ragdoll) {
            EXPECT_EQ(man->health, 100) << c.height;
            EXPECT_TRUE(man->IsGrounded()) << c.height;
        }
        EXPECT_FALSE(man->IsFall()) << c.height;
    }
}

TEST_F(LocomotionTest, A_frozen_man_counts_as_grounded_without_ground)
{
    SC_Man* man = SpawnMan({0, 50, 0});
    man->FreezePhysics(true);
    Frames(30);
    EXPECT_TRUE(man->IsGrounded());
    EXPECT_FALSE(man->IsRagdoll());
    EXPECT_NEAR(man->GetTransform().Position().y, 50.0f, 0.01f);
}

} // namespace
