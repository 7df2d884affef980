/*
 * Derives a speed level from the input, and a speed from a level. Level changes are written into
 * the input object, so units sharing it change together.
 */
#include "core/class_move.hpp"

#include <algorithm>

namespace TQ {

void ClassMove::SetInput(std::shared_ptr<ClassInput> shared_input)
{
    if (shared_input) {
        input = std::move(shared_input);
    }
}

void ClassMove::ResetInput()
{
    input = std::make_shared<ClassInput>();
}

void ClassMove::NextSpeedLevel()
{
    const int next = input->speed_level + 1;
    input->speed_level = next >= speed_level_max ? 0 : next;
}

void ClassMove::MaxSpeedLevel()
{
    input->speed_level = speed_level_max - 1;
}

int ClassMove::GetSpeedLevel() const
{
    // Tested before accelerate, so sprinting has no effect in reverse.
    if (input->axis.z < 0.0f) {
        // The inner max keeps the bounds ordered for a negative speed_level_back, as std::clamp
        // requires.
        return std::clamp(input->speed_level, 0, std::max(speed_level_back, 0));
    }
    if (input->accelerate) {
        return speed_level_max;
    }
    return input->speed_level;
}

float ClassMove::GetSpeed(int level) const
{
    return speed * static_cast<float>(level + 1);
}

} // namespace TQ
