#include "core/class_input.hpp"

namespace TQ {

namespace {
// the length of axis above which a unit counts as moving
constexpr float kMovingAxis = 0.1f;
} // namespace

void ClassInput::Set(const ClassInput& other)
{
    axis = other.axis;
    speed_level = other.speed_level;
}

void ClassInput::Reset()
{
    axis = engine::Vector3::zero;
    accelerate = false;
}

void ClassInput::ResetThrottle()
{
    axis.z = 0.0f;
    accelerate = false;
}

void ClassInput::ResetSteer()
{
    axis.x = 0.0f;
}

bool ClassInput::IsRunning(int level) const
{
    return axis.Magnitude() > kMovingAxis && speed_level > level;
}

} // namespace TQ
