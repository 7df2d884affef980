// The keyboard map of the animal test mode.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/key_code.hpp"
#include "player_ui/sc_input_animal_test.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace {

using Animal = TQ::SC_Input_Animal_Test;
using engine::KeyCode;

// Plays scripted keys through engine frames and checks which commands the animal test mode reads
// from them. Press sends a key down, runs one frame and reads the commands while that press is
// fresh, then sends the key up and runs another frame, so that the next Press of the same key
// counts as a new one. The read has to come before the release, because a command belongs to the
// frame in which its key goes down.
class SC_Input_Animal_Test_Test : public kvtest::HudTest
{
protected:
    Animal::ClassCommands Press(KeyCode key, int attack_variants)
    {
        script->KeyDown(key);
        script->NextFrame();
        Frames(1);
        const Animal::ClassCommands commands = Animal::Read(attack_variants);
        script->KeyUp(key);
        script->NextFrame();
        Frames(1);
        return commands;
    }
};

TEST_F(SC_Input_Animal_Test_Test, Each_key_gives_its_command_once)
{
    EXPECT_TRUE(Press(KeyCode::V, 3).next_camera);
    EXPECT_TRUE(Press(KeyCode::LeftShift, 3).next_speed_level);
    EXPECT_TRUE(Press(KeyCode::R, 3).ragdoll);
    const std::vector<std::pair<KeyCode, Animal::EnumDoing>> doings = {{KeyCode::Alpha1, Animal::EnumDoing::Sleep},
                                                                       {KeyCode::Alpha2, Animal::EnumDoing::Eat},
                                                                       {KeyCode::Alpha3, Animal::EnumDoing::Rest},
                                                                       {KeyCode::Alpha4, Animal::EnumDoing::Roar}};
    for (const auto& [key, doing] : doings) {
        EXPECT_EQ(Press(key, 3).doing, doing);
    }
    // held, not pressed again: nothing
    script->KeyDown(KeyCode::V);
    // The press falls in the first of the two frames below, so by the second V is only held.
    script->NextFrame();
    Frames(2);
    EXPECT_FALSE(Animal::Read(3).next_camera);
}

TEST_F(SC_Input_Animal_Test_Test, An_attack_draws_a_variant_from_1_below_the_number_of_variants)
{
    // The variant is drawn anew on each press, so forty presses make a value out of range likely
    // to show. With 3 variants only 1 and 2 may come, as 0 means no attack.
    for (int i = 0; i < 40; ++i) {
        const int attack = Press(KeyCode::Alpha5, 3).attack;
        EXPECT_TRUE(attack == 1 || attack == 2) << attack;
    }
    // a record with no variant beyond none gives no attack
    EXPECT_EQ(Press(KeyCode::Alpha5, 1).attack, 0);
    EXPECT_EQ(Press(KeyCode::Alpha5, 0).attack, 0);
}

TEST_F(SC_Input_Animal_Test_Test, The_movement_axes_become_the_animals_input_axis)
{
    script->KeyDown(KeyCode::W);
    script->NextFrame();
    Frames(30);
    // W is still down at the read and must show on z alone.
    const Animal::ClassCommands commands = Animal::Read(3);
    EXPECT_FLOAT_EQ(commands.axis.x, 0);
    EXPECT_FLOAT_EQ(commands.axis.y, 0);
    EXPECT_GT(commands.axis.z, 0.9f);
}

} // namespace
