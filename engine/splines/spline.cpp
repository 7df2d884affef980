// Bezier splines: evaluation by parameter and by distance, arc length and nearest points.
#include "engine/splines/spline.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The samples are evenly spaced in each curve's own parameter, so a sample's index divided by the
// last index is directly its t; DistanceToT, TToDistance and GetNearestPoint all rely on this.
constexpr int kSamplesPerCurve = 64;

// Exact comparison without a tolerance, so even the smallest edit of a knot makes ArcTable
// rebuild. A NaN component never equals itself and forces a rebuild on every call.
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Same(const BezierKnot& a, const BezierKnot& b)
{
    return Same(a.position, b.position) && Same(a.tangent_in, b.tangent_in) && Same(a.tangent_out, b.tangent_out) &&
           a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}

// A knot's rotation as a unit quaternion; a zero one (unset data) is no rotation.
Quaternion KnotRotation(const BezierKnot& knot)
{
    const Quaternion& q = knot.rotation;
    // Tested before normalising, which would otherwise divide by a length of nearly zero.
    if (Quaternion::Dot(q, q) < 1e-12f) {
        return Quaternion::identity;
    }
    return Quaternion::Normalize(q);
}

Vector3 Bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u)
{
    const float v = 1.0f - u;
    return p0 * (v * v * v) + p1 * (3.0f * v * v * u) + p2 * (3.0f * v * u * u) + p3 * (u * u * u);
}

Vector3 BezierDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u)
{
    const float v = 1.0f - u;
    return (p1 - p0) * (3.0f * v * v) + (p2 - p1) * (6.0f * v * u) + (p3 - p2) * (3.0f * u * u);
}

// Takes off the whole part, also below zero: 1.25 gives 0.25 and -0.25 gives 0.75. Exactly 1 gives
// 0, so the end of a closed spline is its start.
float Wrap01(float t)
{
    return t - std::floor(t);
}

} // namespace

int Spline::CurveCount() const
{
    const int count = static_cast<int>(knots.size());
    if (count < 2) {
        return 0;
    }
    return closed ? count : count - 1;
}

// Scales t by the number of curves and splits it into whole part and remainder: with 4 curves, t =
// 0.625 gives 2.5, which is curve 2 at u = 0.5. There must be at least one curve; Evaluate checks
// this first.
void Spline::Locate(float t, int& curve, float& u) const
{
    const int curves = CurveCount();
    if (!std::isfinite(t)) {
        t = 0.0f;
    }
    t = closed ? Wrap01(t) : std::clamp(t, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(curves);
    // t = 1 scales to the curve count itself, one past the last index; the cap turns it into the
    // last curve at u = 1.
    curve = std::min(static_cast<int>(scaled), curves - 1);
    u = std::clamp(scaled - static_cast<float>(curve), 0.0f, 1.0f);
}

SplineSample Spline::EvaluateCurve(int curve, float u) const
{
    const BezierKnot& k0 = knots[static_cast<std::size_t>(curve)];
    // The remainder matters for the closing curve only: with 4 knots, curve 3 runs from knot 3 to
    // knot 0.
    const BezierKnot& k1 = knots[static_cast<std::size_t>(curve + 1) % knots.size()];
    const Quaternion r0 = KnotRotation(k0);
    const Quaternion r1 = KnotRotation(k1);
    const Vector3 p0 = k0.position;
    const Vector3 p1 = k0.position + r0 * k0.tangent_out;
    const Vector3 p2 = k1.position + r1 * k1.tangent_in;
    const Vector3 p3 = k1.position;

    SplineSample sample;
    sample.position = Bezier(p0, p1, p2, p3, u);
    sample.tangent = BezierDerivative(p0, p1, p2, p3, u);
    if (sample.tangent.SqrMagnitude() < 1e-12f) {
        // a knot without tangents: the curve still leaves it toward its control points
        const float a = std::max(0.0f, u - 1e-3f);
        // At an end of the curve only one side is left to step to, so the difference is divided by
        // the actual b - a: 0.001 at u = 0, 0.002 in the middle. With u in 0..1 it is not zero.
        const float b = std::min(1.0f, u + 1e-3f);
        sample.tangent = (Bezier(p0, p1, p2, p3, b) - Bezier(p0, p1, p2, p3, a)) / (b - a);
    }
    // the knots' up vectors, turned from one to the other along the curve and made square to the tangent
    const Vector3 up = Vector3::Slerp(r0 * Vector3::up, r1 * Vector3::up, u);
    const Vector3 direction = sample.tangent.Normalized();
    const Vector3 square = up - direction * Vector3::Dot(up, direction);
    // Where up runs along the tangent almost nothing is left after the projection; the blended up
    // is then kept, although it is not square to the tangent.
    sample.up = square.SqrMagnitude() > 1e-10f ? square.Normalized() : up.Normalized();
    return sample;
}

SplineSample Spline::Evaluate(float t) const
{
    if (knots.empty()) {
        return {};
    }
    // A single knot has no curve for Locate to find, so its position and up are answered directly
    // and the tangent stays at its default.
    if (CurveCount() == 0) {
        SplineSample sample;
        sample.position = knots.front().position;
        sample.up = KnotRotation(knots.front()) * Vector3::up;
        return sample;
    }
    int curve = 0;
    float u = 0.0f;
    Locate(t, curve, u);
    return EvaluateCurve(curve, u);
}

// Returns the cached samples, rebuilding them first when the knots or the closed flag differ from
// the copy taken at the last build. The members are public and can change without notice, hence
// the comparison on every call. The table is mutable, so const queries can write to it, and a
// later call can change what an earlier reference shows.
const Spline::Table& Spline::ArcTable() const
{
    bool current = table_.built && table_.closed == closed && table_.knots.size() == knots.size();
    for (std::size_t i = 0; current && i < knots.size(); ++i) {
        current = Same(table_.knots[i], knots[i]);
    }
    if (current) {
        return table_;
    }
    table_.knots = knots;
    table_.closed = closed;
    table_.built = true;
    table_.distances.clear();
    table_.positions.clear();
    const int curves = CurveCount();
    // Both lists stay empty here, and callers test for that before using them.
    if (curves == 0) {
        return table_;
    }
    // One more than the intervals, for the starting point: 3 curves give 193 samples.
    const std::size_t samples = static_cast<std::size_t>(curves) * kSamplesPerCurve + 1;
    table_.distances.reserve(samples);
    table_.positions.reserve(samples);
    table_.distances.push_back(0.0f);
    table_.positions.push_back(EvaluateCurve(0, 0.0f).position);
    for (int curve = 0; curve < curves; ++curve) {
        // Starts at 1 because u = 0 is the point already stored as the end of the previous curve.
        for (int s = 1; s <= kSamplesPerCurve; ++s) {
            const Vector3 p = EvaluateCurve(curve, static_cast<float>(s) / kSamplesPerCurve).position;
            // Adds up straight chords between samples, so the length is an approximation. The sums
            // never decrease for finite points, which the binary search in DistanceToT needs.
            table_.distances.push_back(table_.distances.back() + Vector3::Distance(table_.positions.back(), p));
            table_.positions.push_back(p);
        }
    }
    return table_;
}

float Spline::GetLength() const
{
    const Table& table = ArcTable();
    return table.distances.empty() ? 0.0f : table.distances.back();
}

// Inverse of TToDistance: finds the table interval around the distance and interpolates t linearly
// within it.
float Spline::DistanceToT(float distance) const
{
    const Table& table = ArcTable();
    if (table.distances.size() < 2 || !std::isfinite(distance)) {
        return 0.0f;
    }
    const float length = table.distances.back();
    // All samples coincide, so there is no distance to divide up, and fmod below would get a zero
    // divisor.
    if (length <= 0.0f) {
        return 0.0f;
    }
    if (closed) {
        // fmod keeps the sign of its first argument: on a length of 10, -3 stays -3 and becomes 7
        // by the addition.
        distance = std::fmod(distance, length);
        if (distance < 0.0f) {
            distance += length;
        }
    } else {
        distance = std::clamp(distance, 0.0f, length);
    }
    // the sample interval that holds the distance, and the share of it
    const auto above = std::upper_bound(table.distances.begin(), table.distances.end(), distance);
    // The first entry is 0 and the distance is not below it, so the search ends at index 1 or
    // later and hi - 1 cannot underflow. A distance equal to the length finds nothing above it and
    // is capped to the last sample.
    const std::size_t hi =
        std::min<std::size_t>(static_cast<std::size_t>(above - table.distances.begin()), table.distances.size() - 1);
    const std::size_t lo = hi - 1;
    const float span = table.distances[hi] - table.distances[lo];
    // Samples at the same place give an interval of zero length; its start is taken instead of
    // dividing by zero.
    const float share = span > 0.0f ? std::clamp((distance - table.distances[lo]) / span, 0.0f, 1.0f) : 0.0f;
    const float steps = static_cast<float>(table.distances.size() - 1);
    // With 2 curves there are 128 steps, so halfway through interval 32 is 32.5 / 128, about
    // 0.254.
    return (static_cast<float>(lo) + share) / steps;
}

float Spline::TToDistance(float t) const
{
    const Table& table = ArcTable();
    if (table.distances.size() < 2 || !std::isfinite(t)) {
        return 0.0f;
    }
    t = closed ? Wrap01(t) : std::clamp(t, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(table.distances.size() - 1);
    // Capped so that lo + 1 exists: on an open spline t = 1 gives the last interval with a share
    // of 1. On a closed one t = 1 has wrapped to 0 and gives distance 0, not the length.
    const std::size_t lo = std::min(static_cast<std::size_t>(scaled), table.distances.size() - 2);
    const float share = scaled - static_cast<float>(lo);
    return table.distances[lo] + (table.distances[lo + 1] - table.distances[lo]) * share;
}

SplineNearest Spline::GetNearestPoint(const Vector3& point) const
{
    SplineNearest nearest;
    if (knots.empty()) {
        // Measured to the origin, the point Evaluate answers for an empty spline.
        nearest.distance = Vector3::Distance(point, Vector3::zero);
        return nearest;
    }
    const Table& table = ArcTable();
    if (table.positions.empty()) {
        nearest.position = knots.front().position;
        nearest.distance = Vector3::Distance(point, nearest.position);
        return nearest;
    }
    // the nearest sample, then a golden-section search over the intervals on both sides of it
    std::size_t best = 0;
    // Squared distances order the samples just as true ones do, without the square roots.
    float best_distance = (table.positions[0] - point).SqrMagnitude();
    for (std::size_t i = 1; i < table.positions.size(); ++i) {
        const float d = (table.positions[i] - point).SqrMagnitude();
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    const float steps = static_cast<float>(table.positions.size() - 1);
    // On a closed spline a may fall below 0 or b rise above 1; Evaluate wraps them, so the search
    // can cross the seam.
    float a = (static_cast<float>(best) - 1.0f) / steps;
    float b = (static_cast<float>(best) + 1.0f) / steps;
    if (!closed) {
        a = std::max(a, 0.0f);
        b = std::min(b, 1.0f);
    }
    const auto distance_at = [&](float t) { return (Evaluate(t).position - point).SqrMagnitude(); };
    // With this ratio one inner point of each interval is reused in the next, so a round costs one
    // evaluation. Forty rounds shrink the interval to about 4e-9 of its width, beyond float
    // precision.
    constexpr float kGolden = 0.618034f;
    float c = b - (b - a) * kGolden;
    float d = a + (b - a) * kGolden;
    float fc = distance_at(c);
    float fd = distance_at(d);
    for (int i = 0; i < 40; ++i) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - (b - a) * kGolden;
            fc = distance_at(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + (b - a) * kGolden;
            fd = distance_at(d);
        }
    }
    float t = 0.5f * (a + b);
    // The search assumes a single minimum between a and b. If it settled somewhere worse than the
    // best sample, that sample is taken.
    if (distance_at(t) > best_distance) {
        t = static_cast<float>(best) / steps;
    }
    if (closed) {
        t = Wrap01(t);
    }
    nearest.t = t;
    // Evaluated from the final t, so that position and t agree after the fallback and the wrap.
    nearest.position = Evaluate(t).position;
    nearest.distance = Vector3::Distance(point, nearest.position);
    return nearest;
}

} // namespace engine
