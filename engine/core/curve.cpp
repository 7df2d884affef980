// AnimationCurve: Hermite evaluation and key editing.
#include "engine/core/curve.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

// Compares time alone; sorting and AddKey's search share it, so both agree on the order.
bool EarlierKey(const Keyframe& a, const Keyframe& b)
{
    return a.time < b.time;
}

// Cubic Hermite between two keys; an infinite tangent on either side holds the first value (a stepped key).
float Interpolate(const Keyframe& k0, const Keyframe& k1, float time)
{
    const float dt = k1.time - k0.time;
    // Keys at the same time would otherwise divide by zero below.
    if (dt <= 0.0f) {
        return k0.value;
    }
    const float m0 = k0.out_tangent;
    const float m1 = k1.in_tangent;
    // Checked up front because infinity times a zero weight would give NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) {
        return k0.value;
    }
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Tangents are slopes per unit of time while t runs from 0 to 1, hence the factor dt. With
    // flat keys (0, 0) and (2, 10), time 0.5 gives t = 0.25, h01 = 0.15625 and the value 1.5625.
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes)
{
    SetKeys(std::move(keyframes));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keyframes)
{
    keys = std::move(keyframes);
    Sort();
}

void AnimationCurve::Sort()
{
    // Stable, so keys with equal times keep their given order; duplicates are not removed.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty()) {
        return 0.0f;
    }
    if (keys.size() == 1 || time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The first key after time; the one before it starts the segment.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    // The range checks above leave a time between the first and last key, so both neighbours
    // exist. A time exactly on a key starts that key's segment, where t = 0 returns its value.
    return Interpolate(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    // Finds the first key not earlier than the new one, so a key at the same time can only be
    // here.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (at != keys.end() && at->time == key.time) {
        return -1;
    }
    // Taken before the insert, which may invalidate the iterator.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value)
{
    // Inserted with flat tangents first, so that the neighbours can then be read by index.
    const int index = AddKey(Keyframe(time, value));
    if (index < 0) {
        return index;
    }
    // Smooth tangent: the slope through the neighbours (one-sided at the ends, flat when alone).
    const Keyframe& previous = keys[index > 0 ? index - 1 : index];
    // At either end the key stands in for its missing neighbour. Adding (1, 5) between (0, 0) and
    // (4, 8) gives slope 8 / 4 = 2; the neighbours' own tangents stay as they were.
    const Keyframe& following = keys[index + 1 < Length() ? index + 1 : index];
    const float span = following.time - previous.time;
    const float slope = span > 0.0f ? (following.value - previous.value) / span : 0.0f;
    keys[index].in_tangent = slope;
    keys[index].out_tangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= Length()) {
        Log::Warning("AnimationCurve::MoveKey: key index " + std::to_string(index) + " out of range (" +
                     std::to_string(Length()) + " keys)");
        return -1;
    }
    // Runs before the erase so that a refused move changes nothing; skipping index lets a key keep
    // its own time.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys[i].time == key.time) {
            return -1;
        }
    }
    // The result counts positions after the removal: moving key 0 of times 0, 1, 2 to 1.5 returns
    // 1.
    keys.erase(keys.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index)
{
    if (index < 0 || index >= Length()) {
        Log::Warning("AnimationCurve::RemoveKey: key index " + std::to_string(index) + " out of range (" +
                     std::to_string(Length()) + " keys)");
        return;
    }
    keys.erase(keys.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Keyframe none;
    if (index < 0 || index >= Length()) {
        Log::Warning("AnimationCurve: key index " + std::to_string(index) + " out of range (" +
                     std::to_string(Length()) + " keys)");
        return none;
    }
    return keys[index];
}

AnimationCurve AnimationCurve::Linear(float time_start, float value_start, float time_end, float value_end)
{
    if (time_start == time_end) {
        return AnimationCurve({Keyframe(time_start, value_start)});
    }
    // With both tangents equal to the slope the cubic reduces to a straight line: from (0, 0) to
    // (2, 10) the slope is 5 and time 0.5 gives 2.5.
    const float slope = (value_end - value_start) / (time_end - time_start);
    return AnimationCurve(
        {Keyframe(time_start, value_start, slope, slope), Keyframe(time_end, value_end, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float time_start, float time_end, float value)
{
    if (time_start == time_end) {
        return AnimationCurve({Keyframe(time_start, value)});
    }
    // Equal values with zero tangents stay flat, since h00 and h01 add up to 1.
    return AnimationCurve({Keyframe(time_start, value), Keyframe(time_end, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float time_start, float value_start, float time_end, float value_end)
{
    if (time_start == time_end) {
        return AnimationCurve({Keyframe(time_start, value_start)});
    }
    // The default zero tangents make the ease: it starts and ends level and passes the halfway
    // value at the middle time.
    return AnimationCurve({Keyframe(time_start, value_start), Keyframe(time_end, value_end)});
}

} // namespace engine
