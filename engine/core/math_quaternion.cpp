// Quaternion: Euler angles both ways, look and from-to rotations, interpolation.
#include "engine/core/math.hpp"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Rotation matrix (row, column) of a unit quaternion, in double for clean Euler read-back.
struct Basis
{
    double m[3][3];
};

// The formulas hold for unit length only, so EulerAngles normalizes before calling.
Basis ToBasis(const Quaternion& q)
{
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    Basis b{};
    b.m[0][0] = 1 - 2 * (y * y + z * z);
    b.m[0][1] = 2 * (x * y - w * z);
    b.m[0][2] = 2 * (x * z + w * y);
    b.m[1][0] = 2 * (x * y + w * z);
    b.m[1][1] = 1 - 2 * (x * x + z * z);
    b.m[1][2] = 2 * (y * z - w * x);
    b.m[2][0] = 2 * (x * z - w * y);
    b.m[2][1] = 2 * (y * z + w * x);
    b.m[2][2] = 1 - 2 * (x * x + y * y);
    return b;
}

// Quaternion of an orthonormal basis given by its columns (right, up, forward).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward)
{
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    // Each branch takes the root for a component that is not near zero, since the others are
    // divided by it. A half turn about y has diagonal (-1, 1, -1) and trace -1, so the third
    // branch runs with s = 4, giving y = 1 and w = 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion::Normalize(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)});
}

// Degrees folded into [0, 360).
float WrapDegrees(double degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs the 360 added to become 270.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) {
        wrapped += 360.0;
    }
    float result = static_cast<float>(wrapped);
    // A tiny negative angle such as -1e-10 becomes just under 360 in double and rounds to 360 as a
    // float, which would break the half-open range.
    if (result >= 360.0f) {
        result = 0.0f;
    }
    return result;
}

constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

} // namespace

// Applied to a vector, the turn about z comes first, then x, then y. EulerAngles assumes this same
// order, so the two must change together.
Quaternion Quaternion::Euler(float x_degrees, float y_degrees, float z_degrees)
{
    // Built in double: Y * X * Z of the three half-angle rotations.
    const double hx = x_degrees * 0.5 / kRad2DegD, hy = y_degrees * 0.5 / kRad2DegD, hz = z_degrees * 0.5 / kRad2DegD;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    const double w = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Quaternion Quaternion::Euler(const Vector3& degrees)
{
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::EulerAngles() const
{
    // For R = Ry * Rx * Rz: m12 = -sin x, m02 / m22 = tan y, m10 / m11 = tan z.
    const Basis b = ToBasis(Normalized());
    const double sin_x = -b.m[1][2];
    double x, y, z;
    // The limit is reached within about 0.06 degrees of vertical, where m02 and m22 are too close
    // to zero for a stable angle.
    if (std::fabs(sin_x) > 0.9999995) {
        // Looking straight up or down: y and z turn about the same axis; all of it goes to y.
        x = sin_x > 0 ? 90.0 : -90.0;
        // Looking straight down the x turn is 90 and just the difference y - z can be seen:
        // Euler(90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-b.m[2][0], b.m[0][0]) * kRad2DegD;
        z = 0.0;
    } else {
        x = std::asin(sin_x) * kRad2DegD;
        y = std::atan2(b.m[0][2], b.m[2][2]) * kRad2DegD;
        z = std::atan2(b.m[1][0], b.m[1][1]) * kRad2DegD;
    }
    // asin and atan2 can give negative angles, so an x of -30 is returned as 330.
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quaternion Quaternion::AngleAxis(float angle_degrees, const Vector3& axis)
{
    const float length = axis.Magnitude();
    // An axis without a usable direction gives no rotation, and the division below is avoided.
    if (length < 1e-6f) {
        return identity;
    }
    const float half = angle_degrees * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here means the axis need not be normalized.
    const float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle_degrees, Vector3& axis) const
{
    // q and -q are the same rotation; choosing w >= 0 keeps the angle within 0 to 180. A turn of
    // 270 about up comes back as 90 about down.
    const Quaternion q = w < 0 ? Quaternion(-x, -y, -z, -w).Normalized() : Normalized();
    const float w_clamped = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle_degrees = 2.0f * std::acos(w_clamped) * Mathf::Rad2Deg;
    // This is the sine of the half angle, which is also the length of (x, y, z). Near zero the
    // axis is undefined, so right is returned instead.
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - w_clamped * w_clamped));
    if (s < 1e-6f) {
        axis = Vector3::right;
        if (angle_degrees < 1e-3f) {
            angle_degrees = 0.0f;
        }
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = forward.Normalized();
    // A zero forward gives no direction to look in, so the result is identity.
    if (f == Vector3::zero) {
        return identity;
    }
    const Vector3 r = Vector3::Cross(up, f);
    // Happens when up is zero or parallel to forward; the roll is then left to the shortest turn
    // from the default forward.
    if (r.SqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::forward, f);
    }
    const Vector3 right = r.Normalized();
    // up need not be perpendicular to forward; this second cross product makes the basis
    // orthonormal, as FromBasis needs.
    const Vector3 true_up = Vector3::Cross(f, right);
    return FromBasis(right, true_up, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::zero || b == Vector3::zero) {
        return identity;
    }
    const float dot = Vector3::Dot(a, b);
    if (dot < -0.999999f) {
        // Opposite: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        // right is itself along from in this case, so the cross product vanishes and up is tried
        // instead.
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::up, a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the dot product gives the half-angle quaternion without trigonometry once
    // normalized. From x to y it is (0, 0, 1, 1), which becomes 90 degrees about z. Opposite
    // vectors would give all zeros, hence the branch above.
    return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    // Dividing by the squared length makes this the true inverse for non-unit input too: (0, 0, 0,
    // 2) gives (0, 0, 0, 0.5).
    const float norm = Dot(rotation, rotation);
    if (norm < 1e-12f) {
        return identity;
    }
    return {-rotation.x / norm, -rotation.y / norm, -rotation.z / norm, rotation.w / norm};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    float cosine = Dot(a, b);
    Quaternion end = b;
    // Negating b leaves its rotation the same but makes the path take the shorter way round.
    if (cosine < 0.0f) {
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        // Nearly the same rotation: plain interpolation avoids dividing by a vanishing sine.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(cosine);
        const float sine = std::sin(theta);
        // The weights give a constant turning speed. With theta 45 degrees and t = 0.5, both are
        // about 0.541.
        wa = std::sin((1.0f - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Normalize({wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z, wa * a.w + wb * end.w});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    // Same choice of the shorter way as in SlerpUnclamped. The weights are linear, which saves the
    // trigonometry but makes the turning speed uneven.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float max_degrees_delta)
{
    const float angle = Angle(from, to);
    // Returning here avoids dividing by zero. Angle reports 0 for very close rotations, so the
    // result snaps to the target.
    if (angle == 0.0f) {
        return to;
    }
    // The step never passes the target: 30 degrees out of 90 gives t = 1/3. There is no lower
    // bound, so a negative step turns away from it.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, max_degrees_delta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // The absolute value above treats q and -q as equal, so the angle is at most 180. Differences
    // below about 0.16 degrees count as 0, hiding float noise that acos magnifies near 1.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q)
{
    const float length = std::sqrt(Dot(q, q));
    // A near-zero, infinite or NaN length falls back to identity, so the interpolations above get
    // a usable rotation from such sums.
    if (length < Mathf::Epsilon || !std::isfinite(length)) {
        return identity;
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

std::string ToString(const Quaternion& q)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
    return text;
}

} // namespace engine
