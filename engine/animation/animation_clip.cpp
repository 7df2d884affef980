#include "engine/animation/animation_clip.hpp"

#include <array>
#include <cmath>

namespace engine {

MethodArg AnimationEvent::Argument() const
{
    MethodArg arg;
    arg.b = int_parameter != 0;
    arg.i = int_parameter;
    arg.f = float_parameter;
    arg.s = string_parameter;
    return arg;
}

std::string_view CurveChannelName(CurveChannel channel)
{
    static constexpr std::array<std::string_view, kTransformChannelCount> kNames = {
        "position.x", "position.y", "position.z", "rotation.x", "rotation.y",
        "rotation.z", "scale.x",    "scale.y",    "scale.z",
    };
    const int index = static_cast<int>(channel);
    return index >= 0 && index < kTransformChannelCount ? kNames[index] : std::string_view();
}

float AnimationClip::ClipTime(double normalized_time) const
{
    if (loop) {
        const double fraction = normalized_time - std::floor(normalized_time);
        return static_cast<float>(fraction * length);
    }
    const double held = normalized_time < 0.0 ? 0.0 : (normalized_time > 1.0 ? 1.0 : normalized_time);
    return static_cast<float>(held * length);
}

} // namespace engine
