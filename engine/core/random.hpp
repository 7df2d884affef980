#pragma once
// Random numbers with the game's conventions: an integer between a and b never draws b, a real number between a
// and b may draw either end, and an element of a list is drawn by its index the integer way.

#include "engine/core/math.hpp"

#include <cstdint>
#include <random>

namespace engine {

// A seedable generator (32-bit Mersenne twister). The same seed gives the same draws on every machine.
class RandomSource
{
public:
    RandomSource();
    explicit RandomSource(std::uint32_t seed);

    void Seed(std::uint32_t seed);

    // Uniform over [a, b): b is never drawn. Returns a when b <= a.
    int Range(int a, int b);
    // Uniform over [a, b], both ends included (also when b < a: the result lies between them).
    float Range(float a, float b);
    // Uniform over [0, 1], both ends included.
    float Value();
    // An index into a list of count elements, drawn as Range(0, count); -1 when count <= 0.
    int Index(int count);

    // Uniform inside (or on) the unit circle / sphere.
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    // Uniform on the surface of the unit sphere.
    Vector3 OnUnitSphere();
    // A rotation drawn uniformly over all rotations.
    Quaternion RotationUniform();
    // A colour from hue, saturation and value ranges (each in [0, 1]) and alpha 1.
    Color ColorHSV(float hue_min = 0, float hue_max = 1, float saturation_min = 0, float saturation_max = 1,
                   float value_min = 0, float value_max = 1);

private:
    // Uniform over [0, span) for span >= 1, without modulo bias.
    std::uint32_t Below(std::uint32_t span);

    std::mt19937 engine_;
};

// The game's global random source. Seeded from the system at start-up; InitState makes it reproducible.
class Random
{
public:
    static void InitState(std::uint32_t seed);
    // The generator behind the static functions (to save, restore or share it).
    static RandomSource& Source();

    static int Range(int a, int b) { return Source().Range(a, b); }
    static float Range(float a, float b) { return Source().Range(a, b); }
    static float Value() { return Source().Value(); }
    static int Index(int count) { return Source().Index(count); }
    static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Source().OnUnitSphere(); }
    static Quaternion RotationUniform() { return Source().RotationUniform(); }
    static Color ColorHSV(float hue_min = 0, float hue_max = 1, float saturation_min = 0, float saturation_max = 1,
                          float value_min = 0, float value_max = 1)
    {
        return Source().ColorHSV(hue_min, hue_max, saturation_min, saturation_max, value_min, value_max);
    }
};

} // namespace engine
