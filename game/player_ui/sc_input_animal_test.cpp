/*
 * Samples the keyboard once and returns the result as plain values, keeping no state between
 * calls. Key presses count only in the frame they begin, so a frame without a call loses its
 * presses.
 */
#include "player_ui/sc_input_animal_test.hpp"

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_code.hpp"

namespace TQ {

SC_Input_Animal_Test::ClassCommands SC_Input_Animal_Test::Read(int attack_variants)
{
    using engine::Input;
    using engine::KeyCode;
    ClassCommands commands;
    commands.axis = engine::Vector3(Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical"));
    commands.next_camera = Input::GetKeyDown(KeyCode::V);
    commands.next_speed_level = Input::GetKeyDown(KeyCode::LeftShift);
    commands.ragdoll = Input::GetKeyDown(KeyCode::R);
    const KeyCode doings[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4};
    // Key 3 is found at i = 2 and gives 3, Rest. If several keys go down in one frame, the lowest
    // wins.
    for (int i = 0; i < 4; ++i) {
        if (Input::GetKeyDown(doings[i])) {
            commands.doing = static_cast<EnumDoing>(i + 1);
            break;
        }
    }
    // an animal with fewer than two variants has no attack to draw (variant 0 is none)
    if (Input::GetKeyDown(KeyCode::Alpha5) && attack_variants > 1) {
        // The upper bound is excluded: 4 variants draw 1 to 3, and 2 variants give 1.
        commands.attack = engine::Random::Range(1, attack_variants);
    }
    return commands;
}

} // namespace TQ
