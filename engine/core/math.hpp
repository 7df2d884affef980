#pragma once
// The engine's math: scalar helpers (Mathf), 2/3/4-vectors, quaternions, 4x4 matrices, colours and the small
// geometric records (Rect, Bounds, Ray, Plane).
//
// Conventions: left-handed, +Y up, +Z forward, +X right. Angles are in degrees at the API, except the plain
// trigonometric helpers of Mathf (Sin, Cos, Atan2, ...) which take radians. A rotation read back as Euler angles has
// each component in [0, 360). Two vectors are equal when their difference is shorter than 1e-5.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
// Logs a warning for an out-of-range component index; the caller then uses its last component.
void ReportBadIndex(const char* type_name, int index);
} // namespace detail

// ---------------------------------------------------------------------------------------------------------------
// Mathf
// ---------------------------------------------------------------------------------------------------------------

namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal); Approximately works in multiples of it near zero.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// clamping: the minimum is tested first, so an empty range (min > max) gives min and never fails
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

// interpolation
float Lerp(float a, float b, float t); // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Interpolates along the shorter way round the circle (degrees).
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float max_delta);
float MoveTowardsAngle(float current, float target, float max_delta);
// Shortest signed difference target - current in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// Hermite ease between from and to; t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target; velocity is carried between calls by the caller.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float max_speed, float delta_time);
float SmoothDampAngle(float current, float target, float& velocity, float smooth_time, float max_speed,
                      float delta_time);

// rounding: halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0)
float Round(float value);
int RoundToInt(float value);
float Floor(float value);
float Ceil(float value);
int FloorToInt(float value);
int CeilToInt(float value);

// comparisons and small helpers
float Sign(float value); // 1 for zero and positive values, -1 for negative ones
bool Approximately(float a, float b);
float Min(float a, float b);
float Max(float a, float b);
int Min(int a, int b);
int Max(int a, int b);
float Min(std::initializer_list<float> values); // 0 for an empty list
float Max(std::initializer_list<float> values); // 0 for an empty list
int Min(std::initializer_list<int> values);     // 0 for an empty list
int Max(std::initializer_list<int> values);     // 0 for an empty list
float Abs(float value);
int Abs(int value);

// elementary functions (radians)
float Sqrt(float value);
float Pow(float value, float power);
float Exp(float power);
float Log(float value);
float Log(float value, float base);
float Log10(float value);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float value);
float Acos(float value);
float Atan(float value);
float Atan2(float y, float x);

// Two-dimensional gradient noise in [0, 1]; smooth, deterministic, 0.5 on the integer lattice.
float PerlinNoise(float x, float y);

// powers of two
int ClosestPowerOfTwo(int value);
int NextPowerOfTwo(int value);
bool IsPowerOfTwo(int value);

} // namespace Mathf

// ---------------------------------------------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------------------------------------------

struct Vector3;

struct Vector2
{
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_value, float y_value) : x(x_value), y(y_value) {}

    float& operator[](int index);
    float operator[](int index) const;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y; }
    // Unit vector of the same direction; a vector shorter than 1e-5 gives zero.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }
    void Scale(const Vector2& scale)
    {
        x *= scale.x;
        y *= scale.y;
    }
    void Set(float x_value, float y_value)
    {
        x = x_value;
        y = y_value;
    }

    // constants
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positive_infinity;
    static const Vector2 negative_infinity;

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t); // t clamped to [0, 1]
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float max_distance_delta);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive when to lies counter-clockwise of from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 ClampMagnitude(const Vector2& vector, float max_length);
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    static Vector2 Perpendicular(const Vector2& direction) { return {-direction.y, direction.x}; }
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smooth_time,
                              float max_speed, float delta_time);
};

struct Vector3
{
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_value, float y_value, float z_value = 0) : x(x_value), y(y_value), z(z_value) {}
    // (x, y) with z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops z.
    constexpr operator Vector2() const { return {x, y}; }

    float& operator[](int index);
    float operator[](int index) const;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector of the same direction; a vector shorter than 1e-5 gives zero.
    Vector3 Normalized() const;
    void Normalize() { *this = Normalized(); }
    void Scale(const Vector3& scale)
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    void Set(float x_value, float y_value, float z_value)
    {
        x = x_value;
        y = y_value;
        z = z_value;
    }

    // constants
    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positive_infinity;
    static const Vector3 negative_infinity;

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t); // t clamped to [0, 1]
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float max_distance_delta);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees, signed by the turn about axis (positive: clockwise seen from the axis tip, left-handed).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 ClampMagnitude(const Vector3& vector, float max_length);
    static Vector3 Project(const Vector3& vector, const Vector3& on_normal);
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& plane_normal);
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    // Interpolates direction by angle and length linearly; t clamped to [0, 1].
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns current towards target by at most max_radians_delta and changes its length by at most
    // max_magnitude_delta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float max_radians_delta,
                                 float max_magnitude_delta);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smooth_time,
                              float max_speed, float delta_time);
    // Makes normal unit length and tangent unit length and perpendicular to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
};

struct Vector4
{
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_value, float y_value, float z_value, float w_value = 0)
        : x(x_value), y(y_value), z(z_value), w(w_value)
    {
    }
    // (x, y, z) with w = 0.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr operator Vector3() const { return {x, y, z}; }

    float& operator[](int index);
    float operator[](int index) const;

    float Magnitude() const;
    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    Vector4 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static const Vector4 zero;
    static const Vector4 one;

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t); // t clamped to [0, 1]
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float max_distance_delta);
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);
};

inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};
inline constexpr Vector2 Vector2::positive_infinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negative_infinity{-Mathf::Infinity, -Mathf::Infinity};

inline constexpr Vector3 Vector3::zero{0, 0, 0};
inline constexpr Vector3 Vector3::one{1, 1, 1};
inline constexpr Vector3 Vector3::up{0, 1, 0};
inline constexpr Vector3 Vector3::down{0, -1, 0};
inline constexpr Vector3 Vector3::left{-1, 0, 0};
inline constexpr Vector3 Vector3::right{1, 0, 0};
inline constexpr Vector3 Vector3::forward{0, 0, 1};
inline constexpr Vector3 Vector3::back{0, 0, -1};
inline constexpr Vector3 Vector3::positive_infinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negative_infinity{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};

inline constexpr Vector4 Vector4::zero{0, 0, 0, 0};
inline constexpr Vector4 Vector4::one{1, 1, 1, 1};

// arithmetic
inline Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator-(const Vector2& a)
{
    return {-a.x, -a.y};
}
inline Vector2 operator*(const Vector2& a, float d)
{
    return {a.x * d, a.y * d};
}
inline Vector2 operator*(float d, const Vector2& a)
{
    return {a.x * d, a.y * d};
}
inline Vector2 operator/(const Vector2& a, float d)
{
    return {a.x / d, a.y / d};
}
// Component-wise, as the game multiplies 2D vectors.
inline Vector2 operator*(const Vector2& a, const Vector2& b)
{
    return {a.x * b.x, a.y * b.y};
}
inline Vector2 operator/(const Vector2& a, const Vector2& b)
{
    return {a.x / b.x, a.y / b.y};
}
inline Vector2& operator+=(Vector2& a, const Vector2& b)
{
    return a = a + b;
}
inline Vector2& operator-=(Vector2& a, const Vector2& b)
{
    return a = a - b;
}
inline Vector2& operator*=(Vector2& a, float d)
{
    return a = a * d;
}
inline Vector2& operator/=(Vector2& a, float d)
{
    return a = a / d;
}

inline Vector3 operator+(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(const Vector3& a)
{
    return {-a.x, -a.y, -a.z};
}
inline Vector3 operator*(const Vector3& a, float d)
{
    return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(float d, const Vector3& a)
{
    return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator/(const Vector3& a, float d)
{
    return {a.x / d, a.y / d, a.z / d};
}
inline Vector3& operator+=(Vector3& a, const Vector3& b)
{
    return a = a + b;
}
inline Vector3& operator-=(Vector3& a, const Vector3& b)
{
    return a = a - b;
}
inline Vector3& operator*=(Vector3& a, float d)
{
    return a = a * d;
}
inline Vector3& operator/=(Vector3& a, float d)
{
    return a = a / d;
}

inline Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 operator-(const Vector4& a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}
inline Vector4 operator*(const Vector4& a, float d)
{
    return {a.x * d, a.y * d, a.z * d, a.w * d};
}
inline Vector4 operator*(float d, const Vector4& a)
{
    return {a.x * d, a.y * d, a.z * d, a.w * d};
}
inline Vector4 operator/(const Vector4& a, float d)
{
    return {a.x / d, a.y / d, a.z / d, a.w / d};
}
inline Vector4& operator+=(Vector4& a, const Vector4& b)
{
    return a = a + b;
}
inline Vector4& operator-=(Vector4& a, const Vector4& b)
{
    return a = a - b;
}
inline Vector4& operator*=(Vector4& a, float d)
{
    return a = a * d;
}
inline Vector4& operator/=(Vector4& a, float d)
{
    return a = a / d;
}

// Equality within 1e-5: the squared length of the difference is below 1e-10.
inline constexpr float kVectorEqualitySqr = 1e-10f;
inline bool operator==(const Vector2& a, const Vector2& b)
{
    return (a - b).SqrMagnitude() < kVectorEqualitySqr;
}
inline bool operator!=(const Vector2& a, const Vector2& b)
{
    return !(a == b);
}
inline bool operator==(const Vector3& a, const Vector3& b)
{
    return (a - b).SqrMagnitude() < kVectorEqualitySqr;
}
inline bool operator!=(const Vector3& a, const Vector3& b)
{
    return !(a == b);
}
inline bool operator==(const Vector4& a, const Vector4& b)
{
    return (a - b).SqrMagnitude() < kVectorEqualitySqr;
}
inline bool operator!=(const Vector4& a, const Vector4& b)
{
    return !(a == b);
}

// Text form "(x, y, z)" with two decimals, for logs.
std::string ToString(const Vector2& v);
std::string ToString(const Vector3& v);
std::string ToString(const Vector4& v);

// ---------------------------------------------------------------------------------------------------------------
// Quaternion
// ---------------------------------------------------------------------------------------------------------------

struct Quaternion
{
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_value, float y_value, float z_value, float w_value)
        : x(x_value), y(y_value), z(z_value), w(w_value)
    {
    }

    float& operator[](int index);
    float operator[](int index) const;

    static const Quaternion identity;

    // Euler angles in degrees, applied z first, then x, then y:
    // Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    static Quaternion Euler(float x_degrees, float y_degrees, float z_degrees);
    static Quaternion Euler(const Vector3& degrees);
    // The Euler angles of this rotation, each in [0, 360).
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

    // Rotation by angle degrees about axis (need not be unit length; a zero axis gives identity).
    static Quaternion AngleAxis(float angle_degrees, const Vector3& axis);
    // Angle in degrees in [0, 360] and unit axis; identity gives 0 about the x axis.
    void ToAngleAxis(float& angle_degrees, Vector3& axis) const;

    // Rotation whose forward is along forward and whose up is as close to up as possible. A zero forward gives
    // identity; an up parallel to forward gives the shortest turn from +Z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation taking direction from to direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::up) { *this = LookRotation(forward, up); }
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    static Quaternion Inverse(const Quaternion& rotation);
    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most max_degrees_delta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float max_degrees_delta);
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Normalize(const Quaternion& q);

    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float x_value, float y_value, float z_value, float w_value)
    {
        x = x_value;
        y = y_value;
        z = z_value;
        w = w_value;
    }
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

// Composition: (a * b) applies b first, then a.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates the point.
inline Vector3 operator*(const Quaternion& q, const Vector3& v)
{
    // v' = v + 2w (q x v) + 2 q x (q x v), with q the vector part.
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

inline Quaternion& operator*=(Quaternion& a, const Quaternion& b)
{
    return a = a * b;
}

// Two rotations are equal when their dot product is within 1e-6 of 1 in size (q and -q are the same rotation).
inline bool operator==(const Quaternion& a, const Quaternion& b)
{
    const float dot = Quaternion::Dot(a, b);
    return (dot < 0.0f ? -dot : dot) > 1.0f - 1e-6f;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b)
{
    return !(a == b);
}

std::string ToString(const Quaternion& q);

// ---------------------------------------------------------------------------------------------------------------
// Matrix4x4
// ---------------------------------------------------------------------------------------------------------------

// A 4x4 matrix, column-major: m[column * 4 + row]. Points are column vectors (M * p). Default-constructed all zero.
struct Matrix4x4
{
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // From four columns.
    Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3);

    // Element at row, column (0..3 each; an index outside reads element 3).
    float& operator()(int row, int column);
    float operator()(int row, int column) const;

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Translation, rotation and scale: M * p = position + rotation * (scale * p).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& position);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // OpenGL-style projection: camera looking down -Z, clip depth -1..1, fov vertical in degrees.
    static Matrix4x4 Perspective(float fov_degrees, float aspect, float z_near, float z_far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float z_near, float z_far);
    // Object-to-world matrix of an object at eye whose +Z looks at target and whose +Y is as close to up as
    // possible (not a view matrix; invert it for one).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    // Inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const;

    Vector4 GetColumn(int index) const;
    void SetColumn(int index, const Vector4& column);
    Vector4 GetRow(int index) const;
    void SetRow(int index, const Vector4& row);

    // Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform of a point (ignores the last row).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Transform of a direction (no translation).
    Vector3 MultiplyVector(const Vector3& vector) const;

    // The translation column.
    Vector3 GetPosition() const;
    // The rotation of an affine TRS matrix (scale removed from the columns).
    Quaternion Rotation() const;
    // Lengths of the first three columns (a negative determinant flips the sign of x).
    Vector3 LossyScale() const;
};

namespace detail {
constexpr Matrix4x4 IdentityMatrix()
{
    Matrix4x4 result;
    result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0f;
    return result;
}
} // namespace detail

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity = detail::IdentityMatrix();

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b); // exact, element by element
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b)
{
    return !(a == b);
}

// ---------------------------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------------------------

struct Color32;

// Linear RGBA colour, each channel nominally in [0, 1].
struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_value, float g_value, float b_value, float a_value = 1)
        : r(r_value), g(g_value), b(b_value), a(a_value)
    {
    }
    // Channels divided by 255.
    Color(const Color32& c);

    float& operator[](int index);
    float operator[](int index) const;

    float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float MaxColorComponent() const;

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    static Color Lerp(const Color& a, const Color& b, float t); // t clamped to [0, 1]
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // Hue, saturation, value in [0, 1].
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// The engine's yellow is slightly warm, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

inline Color operator+(const Color& x, const Color& y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Color operator-(const Color& x, const Color& y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
inline Color operator*(const Color& x, const Color& y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
inline Color operator*(const Color& x, float d)
{
    return {x.r * d, x.g * d, x.b * d, x.a * d};
}
inline Color operator*(float d, const Color& x)
{
    return x * d;
}
inline Color operator/(const Color& x, float d)
{
    return {x.r / d, x.g / d, x.b / d, x.a / d};
}
// Equal when the difference as a 4-vector is shorter than 1e-5, like vectors.
bool operator==(const Color& x, const Color& y);
inline bool operator!=(const Color& x, const Color& y)
{
    return !(x == y);
}

// 8-bit RGBA colour.
struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_value, std::uint8_t g_value, std::uint8_t b_value, std::uint8_t a_value)
        : r(r_value), g(g_value), b(b_value), a(a_value)
    {
    }
    // Channels clamped to [0, 1] and rounded to the nearest of 0..255.
    Color32(const Color& c);

    static Color32 Lerp(const Color32& a, const Color32& b, float t);
};

inline bool operator==(const Color32& x, const Color32& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const Color32& x, const Color32& y)
{
    return !(x == y);
}

// Reads "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex, any case) or one of the names red, green, blue, white,
// black, yellow, cyan, magenta, grey, gray, orange, clear (any case). Names take their HTML values (green is
// #008000, yellow #FFFF00). Returns false and leaves color unchanged for anything else.
bool ParseHtmlColor(std::string_view text, Color& color);
// "RRGGBB" / "RRGGBBAA" in upper-case hex, without '#'.
std::string ToHtmlStringRGB(const Color& color);
std::string ToHtmlStringRGBA(const Color& color);

std::string ToString(const Color& c);

// ---------------------------------------------------------------------------------------------------------------
// Geometry records
// ---------------------------------------------------------------------------------------------------------------

// An axis-aligned 2D rectangle from its minimum corner (x, y) and its size.
struct Rect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_value, float y_value, float width_value, float height_value)
        : x(x_value), y(y_value), width(width_value), height(height_value)
    {
    }
    Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static Rect MinMaxRect(float x_min, float y_min, float x_max, float y_max)
    {
        return {x_min, y_min, x_max - x_min, y_max - y_min};
    }

    float XMin() const { return Mathf::Min(x, x + width); }
    float XMax() const { return Mathf::Max(x, x + width); }
    float YMin() const { return Mathf::Min(y, y + height); }
    float YMax() const { return Mathf::Max(y, y + height); }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Min() const { return {XMin(), YMin()}; }
    Vector2 Max() const { return {XMax(), YMax()}; }
    void SetCenter(const Vector2& center)
    {
        x = center.x - width * 0.5f;
        y = center.y - height * 0.5f;
    }

    // Inside or on the minimum edges, outside on the maximum edges.
    bool Contains(const Vector2& point) const;
    // True when the interiors intersect (touching edges do not overlap).
    bool Overlaps(const Rect& other) const;
};

inline bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b)
{
    return !(a == b);
}

// An axis-aligned box by its centre and half-size (extents).
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Note: the second argument is the full size, as the game builds boxes; extents become size / 2.
    constexpr Bounds(const Vector3& center_value, const Vector3& size)
        : center(center_value), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f)
    {
    }

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Inside or on the surface.
    bool Contains(const Vector3& point) const;
    // Grows to hold the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);
    // True when the boxes touch or overlap.
    bool Intersects(const Bounds& other) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from point to the box (0 inside).
    float SqrDistance(const Vector3& point) const;
};

inline bool operator==(const Bounds& a, const Bounds& b)
{
    return a.center == b.center && a.extents == b.extents;
}
inline bool operator!=(const Bounds& a, const Bounds& b)
{
    return !(a == b);
}

// A half-line; the direction is normalised on construction.
struct Ray
{
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    Ray() = default;
    Ray(const Vector3& origin_value, const Vector3& direction_value)
        : origin(origin_value), direction(direction_value.Normalized())
    {
    }

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane of points p with Dot(normal, p) + distance == 0; normal is unit length.
struct Plane
{
    Vector3 normal = Vector3::up;
    float distance = 0;

    Plane() = default;
    Plane(const Vector3& normal_value, float distance_value);
    Plane(const Vector3& normal_value, const Vector3& point);
    // Through three points, normal by the left-hand winding a -> b -> c (Cross(b - a, c - a)).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const;
    Vector3 ClosestPointOnPlane(const Vector3& point) const;
    void Flip();
    Plane Flipped() const;
    // Distance along the ray to the plane. False when the ray is parallel (enter = 0) or the plane lies behind
    // the origin (enter is then the negative distance).
    bool Raycast(const Ray& ray, float& enter) const;
};

// ---------------------------------------------------------------------------------------------------------------
// Component access (inline so that transforms stay cheap)
// ---------------------------------------------------------------------------------------------------------------

inline float& Vector2::operator[](int index)
{
    if (index == 0) {
        return x;
    }
    if (index != 1) {
        detail::ReportBadIndex("Vector2", index);
    }
    return y;
}

inline float Vector2::operator[](int index) const
{
    return const_cast<Vector2&>(*this)[index];
}

inline float& Vector3::operator[](int index)
{
    if (index == 0) {
        return x;
    }
    if (index == 1) {
        return y;
    }
    if (index != 2) {
        detail::ReportBadIndex("Vector3", index);
    }
    return z;
}

inline float Vector3::operator[](int index) const
{
    return const_cast<Vector3&>(*this)[index];
}

namespace detail {
// Component index of a four-float record (x, y, z, w); an index outside reads w, with a warning.
template <class T>
float& ComponentOfFour(T& value, int index, const char* type_name)
{
    switch (index) {
    case 0:
        return value.x;
    case 1:
        return value.y;
    case 2:
        return value.z;
    case 3:
        return value.w;
    default:
        ReportBadIndex(type_name, index);
        return value.w;
    }
}
} // namespace detail

inline float& Vector4::operator[](int index) { return detail::ComponentOfFour(*this, index, "Vector4"); }

inline float Vector4::operator[](int index) const
{
    return const_cast<Vector4&>(*this)[index];
}

inline float& Quaternion::operator[](int index) { return detail::ComponentOfFour(*this, index, "Quaternion"); }

inline float Quaternion::operator[](int index) const
{
    return const_cast<Quaternion&>(*this)[index];
}

inline float& Matrix4x4::operator()(int row, int column)
{
    if (row < 0 || row > 3 || column < 0 || column > 3) {
        detail::ReportBadIndex("Matrix4x4", row * 4 + column);
        return m[15];
    }
    return m[column * 4 + row];
}

inline float Matrix4x4::operator()(int row, int column) const
{
    return const_cast<Matrix4x4&>(*this)(row, column);
}

} // namespace engine
