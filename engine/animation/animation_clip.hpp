#pragma once
// Clips: timelines of a fixed length that animate bone channels and float parameters with curves and raise
// animation events at times. Clips live in their controller (animator_controller.hpp) and are read from its file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/method.hpp"

namespace engine {

// A call by name that a clip makes when its time passes the event's time. The receiving method takes no argument
// or the one parameter its type asks for (int, float or text); the other values are ignored.
struct AnimationEvent
{
    // seconds from the start of the clip, 0..length
    float time = 0.0f;
    std::string function_name;
    int int_parameter = 0;
    float float_parameter = 0.0f;
    std::string string_parameter;

    // The argument of the call: every value of the event (the bool reads int_parameter != 0).
    MethodArg Argument() const;
};

// What a curve drives: one local channel of a bone or transform, or a float parameter of the animator.
enum class CurveChannel : std::uint8_t
{
    PositionX,
    PositionY,
    PositionZ,
    // local Euler angles in degrees; clips that blend into each other keep their angles continuous (-10, not 350)
    // because channels blend value by value
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Parameter
};

inline constexpr int kTransformChannelCount = 9;

// "position.x" .. "scale.z"; empty for Parameter.
std::string_view CurveChannelName(CurveChannel channel);

struct ClipCurve
{
    // a humanoid bone name, or the name (or "a/b" path under the animator) of any transform; empty for a parameter
    std::string target;
    CurveChannel channel = CurveChannel::PositionX;
    // the float parameter driven by the curve, when channel is Parameter
    std::string parameter;
    AnimationCurve curve;
    // index into the controller's bindings, set when the controller is loaded
    int binding = -1;
    // every key holds the same value and no tangent leaves it: the curve is its first key's value at every time
    // (set when the controller is loaded)
    bool constant = false;

    // Whether the keys make a constant curve as above.
    static bool HoldsOneValue(const AnimationCurve& curve);
};

struct AnimationClip
{
    std::string name;
    // seconds, above 0
    float length = 1.0f;
    bool loop = false;
    // playback rate of the clip, multiplied with its state's speed
    float speed = 1.0f;
    std::vector<ClipCurve> curves;
    // ordered by time
    std::vector<AnimationEvent> events;

    // The clip's time in seconds at a state's normalised time: wrapped for a looping clip, held at the ends for one
    // that does not loop.
    float ClipTime(double normalized_time) const;
};

} // namespace engine
