#pragma once
// Bezier splines: a list of knots joined by cubic curves, open or closed (the last knot joined back to the first).
//
// A knot holds its position, the tangents of the curves arriving at it and leaving it, and a rotation. The tangents
// are given in the knot's own axes (its rotation turns them), so that turning a knot turns its curves with it; the
// rotation's up axis is the spline's up vector at the knot. Curve i runs from knot i to knot i + 1 through the
// control points knot_i + tangent_out_i and knot_(i+1) + tangent_in_(i+1).
//
// Two ways along a spline:
// - by parameter t in 0 .. 1: every curve takes an equal share (curve i covers i / n .. (i + 1) / n), so equal steps
//   of t are not equal distances where curves differ in length or speed;
// - by distance from the first knot, through an arc-length table (64 samples per curve) that is built on first use
//   and again whenever the knots or the closed flag have changed.
// An open spline clamps t to 0 .. 1 and distances to 0 .. length; a closed one wraps both.
//
// Data form (a record): {"knots": [{"position": {"x", "y", "z"}, "tangent_in": {...}, "tangent_out": {...},
// "rotation": {"x", "y", "z", "w"}}], "closed": false}.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

struct BezierKnot
{
    Vector3 position;
    // toward the previous knot (usually pointing backwards) and toward the next one, in the knot's axes
    Vector3 tangent_in;
    Vector3 tangent_out;
    Quaternion rotation = Quaternion::identity;

    BezierKnot() = default;
    BezierKnot(const Vector3& position_value, const Vector3& in, const Vector3& out,
               const Quaternion& rotation_value = Quaternion::identity)
        : position(position_value), tangent_in(in), tangent_out(out), rotation(rotation_value)
    {
    }

    KV_FIELDS(BezierKnot, position, tangent_in, tangent_out, rotation)
};

// A point of a spline: where it is, the direction it runs (the curve's derivative by its own parameter, not
// normalised) and its up vector (unit length, square to the tangent).
struct SplineSample
{
    Vector3 position;
    Vector3 tangent;
    Vector3 up = Vector3::up;
};

// The point of a spline nearest to another: the point, its parameter t and the distance to it.
struct SplineNearest
{
    Vector3 position;
    float t = 0.0f;
    float distance = 0.0f;
};

class Spline
{
public:
    std::vector<BezierKnot> knots;
    bool closed = false;

    Spline() = default;
    Spline(std::vector<BezierKnot> knot_list, bool is_closed) : knots(std::move(knot_list)), closed(is_closed) {}

    // curves between knots: knots - 1 when open, knots when closed (none below two knots)
    int CurveCount() const;

    // by parameter (see above); an empty spline answers the origin with no tangent and the world's up
    SplineSample Evaluate(float t) const;
    Vector3 EvaluatePosition(float t) const { return Evaluate(t).position; }
    Vector3 EvaluateTangent(float t) const { return Evaluate(t).tangent; }
    Vector3 EvaluateUpVector(float t) const { return Evaluate(t).up; }

    // by distance from the first knot (see above)
    float GetLength() const;
    float DistanceToT(float distance) const;
    float TToDistance(float t) const;
    SplineSample EvaluateAtDistance(float distance) const { return Evaluate(DistanceToT(distance)); }

    // The point of the spline nearest to point (a search over the arc-length samples refined along the curve).
    SplineNearest GetNearestPoint(const Vector3& point) const;

    KV_FIELDS(Spline, knots, closed)

private:
    struct Table
    {
        std::vector<BezierKnot> knots;
        bool closed = false;
        bool built = false;
        // per sample (CurveCount() x kSamplesPerCurve + 1 of them): distance from the first knot, and position
        std::vector<float> distances;
        std::vector<Vector3> positions;
    };
    const Table& ArcTable() const;
    // curve index and the curve's own parameter for t
    void Locate(float t, int& curve, float& u) const;
    SplineSample EvaluateCurve(int curve, float u) const;

    mutable Table table_;
};

} // namespace engine
