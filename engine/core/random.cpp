// The seedable random source and the game's global one.
#include "engine/core/random.hpp"

#include <cmath>

namespace engine {

namespace {

// 2^24 + 1 equally spaced values from 0 to 1: a float's full precision at 1, both ends reachable.
constexpr std::uint32_t kValueSteps = 1u << 24;

} // namespace

RandomSource::RandomSource() : RandomSource(std::random_device{}())
{
}

RandomSource::RandomSource(std::uint32_t seed) : engine_(seed)
{
}

void RandomSource::Seed(std::uint32_t seed)
{
    engine_.seed(seed);
}

std::uint32_t RandomSource::Below(std::uint32_t span)
{
    // Multiply-shift with rejection of the short first stretch (Lemire), so every value is equally likely.
    std::uint64_t product = static_cast<std::uint64_t>(engine_()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(engine_()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int RandomSource::Range(int a, int b)
{
    if (b <= a) {
        return a;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
    return static_cast<int>(static_cast<std::int64_t>(a) + Below(span));
}

float RandomSource::Value()
{
    return static_cast<float>(Below(kValueSteps + 1)) / static_cast<float>(kValueSteps);
}

float RandomSource::Range(float a, float b)
{
    const float result = a + (b - a) * Value();
    // Rounding of a + (b - a) may step just past the far end.
    return Mathf::Clamp(result, Mathf::Min(a, b), Mathf::Max(a, b));
}

int RandomSource::Index(int count)
{
    return count <= 0 ? -1 : Range(0, count);
}

Vector2 RandomSource::InsideUnitCircle()
{
    while (true) {
        const Vector2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

Vector3 RandomSource::InsideUnitSphere()
{
    while (true) {
        const Vector3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

Vector3 RandomSource::OnUnitSphere()
{
    while (true) {
        const Vector3 point = InsideUnitSphere();
        const float sqr = point.SqrMagnitude();
        // Points very near the centre have an unreliable direction.
        if (sqr > 1e-4f) {
            return point / std::sqrt(sqr);
        }
    }
}

Quaternion RandomSource::RotationUniform()
{
    // Uniform over the rotation group from three uniform numbers.
    const float u1 = Value();
    const float u2 = Value() * 2.0f * Mathf::PI;
    const float u3 = Value() * 2.0f * Mathf::PI;
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).Normalized();
}

Color RandomSource::ColorHSV(float hue_min, float hue_max, float saturation_min, float saturation_max, float value_min,
                             float value_max)
{
    const float h = Mathf::Lerp(hue_min, hue_max, Value());
    const float s = Mathf::Lerp(saturation_min, saturation_max, Value());
    const float v = Mathf::Lerp(value_min, value_max, Value());
    return Color::HSVToRGB(h, s, v);
}

void Random::InitState(std::uint32_t seed)
{
    Source().Seed(seed);
}

RandomSource& Random::Source()
{
    static RandomSource source;
    return source;
}

} // namespace engine
