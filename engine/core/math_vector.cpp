// Vector2, Vector3 and Vector4.
#include "engine/core/math.hpp"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Below this length a vector has no direction.
constexpr float kNormalizeEpsilon = 1e-5f;
// Below this product of squared lengths an angle is not defined and reads 0.
constexpr float kAngleEpsilonSqr = 1e-15f;

} // namespace

// ---- Vector2 ----

float Vector2::Magnitude() const
{
    return std::sqrt(SqrMagnitude());
}

Vector2 Vector2::Normalized() const
{
    const float length = Magnitude();
    // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing.
    // OrthoNormalize tests for that zero to pick a fallback axis.
    return length > kNormalizeEpsilon ? *this / length : zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b)
{
    return (a - b).Magnitude();
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t)
{
    return a + (b - a) * t;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float max_distance_delta)
{
    const Vector2 to_target = target - current;
    const float sqr_distance = to_target.SqrMagnitude();
    // Squared values are compared so that the root is taken only for a real step. The zero test
    // keeps the division below from dividing by zero. A negative max_distance_delta must skip the
    // snap, since squaring would lose its sign, and then moves away from the target. From (0, 0)
    // to (3, 4) with a delta of 2, 25 is above 4 and the result is (1.2, 1.6).
    if (sqr_distance == 0.0f ||
        (max_distance_delta >= 0.0f && sqr_distance <= max_distance_delta * max_distance_delta)) {
        return target;
    }
    return current + to_target / std::sqrt(sqr_distance) * max_distance_delta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // The root is already taken here, so the threshold is compared with the product of the two
    // lengths.
    if (denominator < kAngleEpsilonSqr) {
        return 0.0f;
    }
    // Rounding can push the quotient of parallel vectors just past 1, where acos would return NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to)
{
    // The sign is that of the 2D cross product: from (1, 0) to (0, 1) it is 1, so the result is
    // +90, and the reverse gives -90. Opposite vectors have a cross product of 0, which Sign
    // counts as positive.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float max_length)
{
    const float sqr = vector.SqrMagnitude();
    // A zero vector never passes this test, so the division by its length is not reached.
    if (sqr > max_length * max_length) {
        return vector / std::sqrt(sqr) * max_length;
    }
    return vector;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal)
{
    // The normal must have unit length, or the part along it is scaled wrongly. Direction (1, -1)
    // on normal (0, 1) has a dot product of -1 and gives (1, 1).
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b)
{
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
}
Vector2 Vector2::Max(const Vector2& a, const Vector2& b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smooth_time,
                            float max_speed, float delta_time)
{
    // The 3D version updates its own copy of the velocity, which has to be written back for the
    // caller's next step.
    Vector3 velocity_3d(velocity);
    const Vector3 result =
        Vector3::SmoothDamp(Vector3(current), Vector3(target), velocity_3d, smooth_time, max_speed, delta_time);
    velocity = velocity_3d;
    return result;
}

// ---- Vector3 ----

float Vector3::Magnitude() const
{
    return std::sqrt(SqrMagnitude());
}

Vector3 Vector3::Normalized() const
{
    const float length = Magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t)
{
    return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float max_distance_delta)
{
    const Vector3 to_target = target - current;
    const float sqr_distance = to_target.SqrMagnitude();
    // Same rule as in Vector2: arriving returns the target exactly, and a negative delta never
    // snaps.
    if (sqr_distance == 0.0f ||
        (max_distance_delta >= 0.0f && sqr_distance <= max_distance_delta * max_distance_delta)) {
        return target;
    }
    return current + to_target / std::sqrt(sqr_distance) * max_distance_delta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < kAngleEpsilonSqr) {
        return 0.0f;
    }
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    // The angle is the full one between the vectors, not one measured around the axis. The axis
    // only decides the sign, by the side of the plane of from and to on which it lies, so its
    // length does not matter. An axis within that plane gives a positive result.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float max_length)
{
    const float sqr = vector.SqrMagnitude();
    if (sqr > max_length * max_length) {
        return vector / std::sqrt(sqr) * max_length;
    }
    return vector;
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& on_normal)
{
    const float sqr = Dot(on_normal, on_normal);
    if (sqr < Mathf::Epsilon) {
        return zero;
    }
    // Dividing by the squared length lets on_normal have any length: (3, 4, 0) on (2, 0, 0) gives
    // 6 / 4 = 1.5 and so (3, 0, 0).
    return on_normal * (Dot(vector, on_normal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& plane_normal)
{
    // For a plane normal near zero Project returns zero, so the vector comes back unchanged.
    return vector - Project(vector, plane_normal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal)
{
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

namespace {

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v)
{
    // The helper axis must not be nearly parallel to v, or the cross product would be too short to
    // normalize. Right serves until v lies mostly along x, then up takes over.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Cross(v, other).Normalized();
}

// Unit direction a turned towards unit direction b by angle radians (may pass b when angle exceeds theirs).
Vector3 TurnDirection(const Vector3& a, const Vector3& b, float angle)
{
    Vector3 axis = Vector3::Cross(a, b);
    // For unit vectors this is the squared sine of their angle, so a tiny value means they point
    // the same way or exactly apart. The same way needs no turn; for opposite directions every
    // perpendicular axis is as good, so one is picked.
    if (axis.SqrMagnitude() < 1e-12f) {
        if (Vector3::Dot(a, b) > 0.0f) {
            return a;
        }
        axis = AnyPerpendicular(a);
    }
    return Quaternion::AngleAxis(angle * Mathf::Rad2Deg, axis) * a;
}

} // namespace

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t)
{
    const float length_a = a.Magnitude();
    const float length_b = b.Magnitude();
    // A vector this short has no direction to turn, so the blend becomes a straight line.
    if (length_a < kNormalizeEpsilon || length_b < kNormalizeEpsilon) {
        return LerpUnclamped(a, b, t);
    }
    const Vector3 direction_a = a / length_a;
    const Vector3 direction_b = b / length_b;
    const float angle = Angle(direction_a, direction_b) * Mathf::Deg2Rad;
    // Direction and length are blended separately. Halfway from (1, 0, 0) to (0, 3, 0) the
    // direction has turned 45 degrees and the length is 2, where a straight blend would be
    // shorter.
    const float length = Mathf::LerpUnclamped(length_a, length_b, t);
    return TurnDirection(direction_a, direction_b, angle * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float max_radians_delta,
                               float max_magnitude_delta)
{
    const float length_current = current.Magnitude();
    const float length_target = target.Magnitude();
    // Without a direction only max_magnitude_delta applies, as a straight step.
    if (length_current < kNormalizeEpsilon || length_target < kNormalizeEpsilon) {
        return MoveTowards(current, target, max_magnitude_delta);
    }
    const Vector3 direction_current = current / length_current;
    const Vector3 direction_target = target / length_target;
    const float angle = Angle(direction_current, direction_target) * Mathf::Deg2Rad;
    // TurnDirection does not stop at the target direction, so the turn is limited here. A negative
    // max_radians_delta passes through and turns away from the target.
    const float turn = Mathf::Min(angle, max_radians_delta);
    const float length = Mathf::MoveTowards(length_current, length_target, max_magnitude_delta);
    return TurnDirection(direction_current, direction_target, turn) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smooth_time,
                            float max_speed, float delta_time)
{
    // The scalar spring on the whole vector, its change clamped by length rather than per axis.
    smooth_time = Mathf::Max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    // Approximates e to the power of -x. With a delta_time of 0 it is 1 and temp is zero, so the
    // position and velocity stay as they were.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 original_target = target;
    // Limiting the distance the spring sees is what limits the speed. The spring then aims at
    // clamped_target, while the overshoot test still needs the real target.
    const Vector3 change = ClampMagnitude(current - target, max_speed * smooth_time);
    const Vector3 clamped_target = current - change;
    const Vector3 temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = clamped_target + (change + temp) * exp;
    // Never overshoot the target.
    if (Dot(original_target - current, output - original_target) > 0.0f) {
        // The dot product is positive once the output lies beyond the target as seen from current.
        // The velocity is cleared too, or the next call would carry on past it.
        output = original_target;
        velocity = zero;
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent)
{
    // The normal comes first because the tangent is made perpendicular to it and must see its
    // final unit value. Normal (0, 0, 2) with tangent (1, 0, 1) becomes (0, 0, 1) and (1, 0, 0).
    normal = normal.Normalized();
    if (normal == zero) {
        normal = forward;
    }
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    // A tangent that is zero or parallel to the normal leaves nothing after the projection.
    if (tangent == zero) {
        tangent = AnyPerpendicular(normal);
    }
}

// ---- Vector4 ----

float Vector4::Magnitude() const
{
    return std::sqrt(SqrMagnitude());
}

Vector4 Vector4::Normalized() const
{
    const float length = Magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero;
}

float Vector4::Distance(const Vector4& a, const Vector4& b)
{
    return (a - b).Magnitude();
}

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t)
{
    return a + (b - a) * t;
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float max_distance_delta)
{
    const Vector4 to_target = target - current;
    const float sqr_distance = to_target.SqrMagnitude();
    // The same arrival and negative delta rules as for the shorter vectors, with w counted in the
    // distance.
    if (sqr_distance == 0.0f ||
        (max_distance_delta >= 0.0f && sqr_distance <= max_distance_delta * max_distance_delta)) {
        return target;
    }
    return current + to_target / std::sqrt(sqr_distance) * max_distance_delta;
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b)
{
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

// ---- text ----

std::string ToString(const Vector2& v)
{
    char text[64];
    // snprintf stops at the buffer's size and still terminates the text, so huge components
    // shorten it rather than overrun.
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
    return text;
}

std::string ToString(const Vector3& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

std::string ToString(const Vector4& v)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w);
    return text;
}

} // namespace engine
