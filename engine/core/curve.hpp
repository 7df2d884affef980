#pragma once
// Animation curves: keys with tangents, evaluated by cubic Hermite interpolation between neighbouring keys.

#include <vector>

namespace engine {

struct Keyframe
{
    float time = 0;
    float value = 0;
    // Slopes (value per second) arriving at and leaving the key. An infinite tangent holds the value (a step).
    float in_tangent = 0;
    float out_tangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_value, float value_value) : time(time_value), value(value_value) {}
    constexpr Keyframe(float time_value, float value_value, float in, float out)
        : time(time_value), value(value_value), in_tangent(in), out_tangent(out)
    {
    }
};

class AnimationCurve
{
public:
    // Sorted by time, no two keys at the same time. Code that writes the list directly calls SetKeys or Sort.
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keyframes);

    // Value at time: Hermite between the keys around it, the first / last key's value outside the key range, the
    // key's value for a single key, 0 for an empty curve.
    float Evaluate(float time) const;

    // Adds a key with smooth tangents (the slope between its neighbours). Returns its index, or -1 when a key
    // already sits at that time.
    int AddKey(float time, float value);
    // Adds the key as given; index or -1 as above.
    int AddKey(const Keyframe& key);
    // Replaces key index by key, keeping the list sorted. Returns the key's new index; -1 (no change) for an index
    // out of range or a time taken by another key.
    int MoveKey(int index, const Keyframe& key);
    // Removes key index; an index out of range is ignored with a warning.
    void RemoveKey(int index);
    int Length() const { return static_cast<int>(keys.size()); }
    const Keyframe& operator[](int index) const;

    void SetKeys(std::vector<Keyframe> keyframes);
    // Restores time order after direct edits of keys.
    void Sort();

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float time_start, float value_start, float time_end, float value_end);
    // A flat line at value from t0 to t1.
    static AnimationCurve Constant(float time_start, float time_end, float value);
    // An S-shaped ease from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float time_start, float value_start, float time_end, float value_end);
};

} // namespace engine
