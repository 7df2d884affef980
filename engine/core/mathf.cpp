// Scalar helpers, Perlin noise and the shared index warning.
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

void detail::ReportBadIndex(const char* type_name, int index)
{
    // Only logs. The caller itself has to fall back to the last component for the message to hold.
    Log::Warning(std::string(type_name) + ": component index " + std::to_string(index) +
                 " is out of range; the last component is used");
}

namespace Mathf {

float Clamp(float value, float min, float max)
{
    // The lower bound is tested first, so it wins for a value below both bounds if they are
    // swapped. NaN fails both tests and passes through.
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int Clamp(int value, int min, int max)
{
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value)
{
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 2.5 gives -7.5
    // / -10 = 0.75.
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float LerpAngle(float a, float b, float t)
{
    // Takes the shorter way round and does not wrap the result: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float max_delta)
{
    if (std::fabs(target - current) <= max_delta) {
        return target;
    }
    return current + Sign(target - current) * max_delta;
}

float MoveTowardsAngle(float current, float target, float max_delta)
{
    const float delta = DeltaAngle(current, target);
    // Strictly within reach, the target comes back as given. Otherwise the step heads for current
    // + delta, which may differ from the target by whole turns: 350 towards 10 gives 355 with a
    // max_delta of 5, and 370 with 20.
    if (-max_delta < delta && delta < max_delta) {
        return target;
    }
    return MoveTowards(current, current + delta, max_delta);
}

float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // Brings 0..360 to above -180 and up to 180. From 10 to 350 the difference 340 becomes -20,
    // while exactly 180 stays positive.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Repeat(float t, float length)
{
    if (length == 0.0f) {
        return 0.0f;
    }
    // Floor rather than truncation makes negative values wrap upwards: -30 with length 360 gives
    // 330. The clamp catches rounding at the ends, so the result can equal length.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // Folds the second half of the double period back: 7 with length 5 gives 5 - 2 = 3.
    return length - std::fabs(t - length);
}

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // The cubic 3t² - 2t³ is flat at both ends; 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float max_speed, float delta_time)
{
    // Critically damped spring (the polynomial approximation of exp); omega from the wanted settle time.
    smooth_time = Max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original_target = target;
    const float max_change = max_speed * smooth_time;
    // Caps the distance the spring sees, and with it the speed.
    change = Clamp(change, -max_change, max_change);
    target = current - change;
    const float temp = (velocity + omega * change) * delta_time;
    // The caller keeps velocity between calls. From 0 to 10 at rest, with smooth_time 1,
    // delta_time 0.1 and no speed limit in reach, exp is about 0.819, change -10 and temp -2, so
    // velocity becomes about 3.28 and output about 0.17.
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((original_target - current > 0.0f) == (output > original_target)) {
        output = original_target;
        velocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smooth_time, float max_speed,
                      float delta_time)
{
    // Moves the target to within half a turn of current, so the spring takes the shorter way. The
    // result is not wrapped.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smooth_time, max_speed, delta_time);
}

float Round(float value)
{
    const float floor = std::floor(value);
    // Measured from the floor, the fraction is not negative even for negative values: -2.5 has
    // floor -3 and fraction 0.5, and goes to -2.
    const float fraction = value - floor;
    if (fraction < 0.5f) {
        return floor;
    }
    if (fraction > 0.5f) {
        return floor + 1.0f;
    }
    // Exactly half: the even neighbour.
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int RoundToInt(float value)
{
    return static_cast<int>(Round(value));
}
float Floor(float value)
{
    return std::floor(value);
}
float Ceil(float value)
{
    return std::ceil(value);
}
int FloorToInt(float value)
{
    // The cast alone would cut towards zero and turn -1.5 into -1; floor first gives -2. The
    // result must fit an int.
    return static_cast<int>(std::floor(value));
}
int CeilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

float Sign(float value)
{
    // Zero counts as positive, so the result is never 0; the SignedAngle methods rely on this.
    return value >= 0.0f ? 1.0f : -1.0f;
}

bool Approximately(float a, float b)
{
    // The tolerance grows with the larger value, about 0.001 at 1000. The Epsilon term takes over
    // near zero, where a relative tolerance would vanish.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Min(float a, float b)
{
    return a < b ? a : b;
}
float Max(float a, float b)
{
    return a > b ? a : b;
}
int Min(int a, int b)
{
    return a < b ? a : b;
}
int Max(int a, int b)
{
    return a > b ? a : b;
}

float Min(std::initializer_list<float> values)
{
    // std::min must not be given an empty list.
    return values.size() == 0 ? 0.0f : std::min(values);
}
float Max(std::initializer_list<float> values)
{
    return values.size() == 0 ? 0.0f : std::max(values);
}
int Min(std::initializer_list<int> values)
{
    return values.size() == 0 ? 0 : std::min(values);
}
int Max(std::initializer_list<int> values)
{
    return values.size() == 0 ? 0 : std::max(values);
}

float Abs(float value)
{
    return std::fabs(value);
}
int Abs(int value)
{
    // The lowest int has no positive counterpart, so value must be above it.
    return value < 0 ? -value : value;
}

float Sqrt(float value)
{
    return std::sqrt(value);
}
float Pow(float value, float power)
{
    return std::pow(value, power);
}
float Exp(float power)
{
    return std::exp(power);
}
float Log(float value)
{
    return std::log(value);
}
float Log(float value, float base)
{
    return std::log(value) / std::log(base);
}
float Log10(float value)
{
    return std::log10(value);
}
float Sin(float radians)
{
    return std::sin(radians);
}
float Cos(float radians)
{
    return std::cos(radians);
}
float Tan(float radians)
{
    return std::tan(radians);
}
float Asin(float value)
{
    return std::asin(value);
}
float Acos(float value)
{
    return std::acos(value);
}
float Atan(float value)
{
    return std::atan(value);
}
float Atan2(float y, float x)
{
    return std::atan2(y, x);
}

float PerlinNoise(float x, float y)
{
    // Classic gradient noise is about -1..1 and 0 on the lattice; shifted and scaled to 0..1 around 0.5.
    const float noise = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
    // The clamp holds the 0..1 range should the noise peak slightly past 1 either way.
    return Clamp01(0.5f + 0.5f * noise);
}

int ClosestPowerOfTwo(int value)
{
    if (value <= 1) {
        return 1;
    }
    const int next = NextPowerOfTwo(value);
    const int previous = next == value ? next : next >> 1;
    if (next < 0) {
        // Above 2^30 the next power does not fit an int.
        return 1 << 30;
    }
    // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8, while 5 gives 4.
    return (next - value) <= (value - previous) ? next : previous;
}

int NextPowerOfTwo(int value)
{
    if (value <= 1) {
        return 1;
    }
    // Subtracting one first keeps exact powers as they are. The shifts then copy the highest bit
    // into all lower ones: 20 becomes 19, then 31, and the result is 32. Above 2^30 the unsigned
    // sum is 2^31, which turns negative as an int; ClosestPowerOfTwo tests for that.
    unsigned int v = static_cast<unsigned int>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

bool IsPowerOfTwo(int value)
{
    // value & (value - 1) clears the lowest set bit, so only a single bit leaves 0: 8 & 7 is 0,
    // but 12 & 11 is 8.
    return value > 0 && (value & (value - 1)) == 0;
}

} // namespace Mathf

} // namespace engine
