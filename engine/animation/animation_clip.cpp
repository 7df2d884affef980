/*
 * Small stateless helpers for clips: they pack an event's values for its call, name a transform
 * channel, test whether a curve is constant and turn a state's normalised time into seconds within
 * the clip.
 */
#include "engine/animation/animation_clip.hpp"

#include <array>
#include <cmath>
#include <cstring>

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

bool ClipCurve::HoldsOneValue(const AnimationCurve& curve)
{
    if (curve.keys.empty()) {
        return false;
    }
    const float value = curve.keys.front().value;
    for (const Keyframe& key : curve.keys) {
        // an infinite tangent is a step, which holds the key's value
        const bool flat_in = key.in_tangent == 0.0f || !std::isfinite(key.in_tangent);
        const bool flat_out = key.out_tangent == 0.0f || !std::isfinite(key.out_tangent);
        // Bits are compared rather than numbers, so 0.0 and -0.0 count as different, and a NaN
        // matches a NaN of the same bits.
        if (std::memcmp(&key.value, &value, sizeof(float)) != 0 || !flat_in || !flat_out) {
            return false;
        }
    }
    return true;
}

float AnimationClip::ClipTime(double normalized_time) const
{
    if (loop) {
        // floor also wraps negative times forward: -0.25 in a 2 s clip leaves the fraction 0.75,
        // so 1.5 s. A whole number such as 1.0 gives 0, the start of the clip and not its end.
        const double fraction = normalized_time - std::floor(normalized_time);
        return static_cast<float>(fraction * length);
    }
    const double held = normalized_time < 0.0 ? 0.0 : (normalized_time > 1.0 ? 1.0 : normalized_time);
    return static_cast<float>(held * length);
}

} // namespace engine
