// Matrix4x4: TRS, projections, inverse and point transforms. Column-major, like glm, so glm does the inverse.
#include "engine/core/math.hpp"

#include <cmath>
#include <cstring>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

glm::mat4 ToGlm(const Matrix4x4& matrix)
{
    glm::mat4 result;
    // Copying the 16 floats in one go works because both types store them column after column.
    std::memcpy(&result[0][0], matrix.m, sizeof matrix.m);
    return result;
}

Matrix4x4 FromGlm(const glm::mat4& matrix)
{
    Matrix4x4 result;
    std::memcpy(result.m, &matrix[0][0], sizeof result.m);
    return result;
}

} // namespace

Matrix4x4::Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
{
    SetColumn(0, column0);
    SetColumn(1, column1);
    SetColumn(2, column2);
    SetColumn(3, column3);
}

// Builds the matrix that scales first, then rotates, then moves. Its first three columns are the
// rotated axes, each stretched by its scale, and the fourth is the position.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    // Normalizing keeps a quaternion that has drifted from unit length from adding its own scale
    // to the axes.
    const Quaternion q = rotation.Normalized();
    const Vector3 right = q * Vector3::right * scale.x;
    const Vector3 up = q * Vector3::up * scale.y;
    const Vector3 forward = q * Vector3::forward * scale.z;
    return {Vector4(right), Vector4(up), Vector4(forward), Vector4(position.x, position.y, position.z, 1.0f)};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& position)
{
    return TRS(position, Quaternion::identity, Vector3::one);
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation)
{
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale)
{
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

// Maps a view space looking down -z to clip space with depth from -1 to 1. The angle is the
// vertical one, in degrees. Near and far must differ, and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fov_degrees, float aspect, float z_near, float z_far)
{
    // Five elements are written below; the projection needs zeros in the others, so it relies on
    // what the default constructor leaves there.
    Matrix4x4 result;
    const float f = 1.0f / std::tan(fov_degrees * Mathf::Deg2Rad * 0.5f);
    const float depth = z_near - z_far;
    result(0, 0) = f / aspect;
    result(1, 1) = f;
    // With near 1 and far 3, depth is -2 and this row holds -2 and -3. A point at z = -1 gets -1 /
    // 1 = -1, and one at z = -3 gets 3 / 3 = 1.
    result(2, 2) = (z_far + z_near) / depth;
    result(2, 3) = 2.0f * z_far * z_near / depth;
    // Puts -z into w, which makes the division in MultiplyPoint shrink distant points.
    result(3, 2) = -1.0f;
    return result;
}

// Maps the box to -1 to 1 on each axis, so opposite sides must differ. With left 0 and right 10,
// the x scale is 0.2 and the offset -1, so x = 10 lands on 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float z_near, float z_far)
{
    Matrix4x4 result = identity;
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(2, 2) = -2.0f / (z_far - z_near);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(z_far + z_near) / (z_far - z_near);
    return result;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    // Gives the matrix that places an object at eye with its forward axis towards target. A view
    // matrix would be the inverse of this.
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Inverse() const
{
    const float determinant = Determinant();
    // A singular or non-finite matrix gives the zero matrix instead of infinities or NaN, so
    // callers can test for zero.
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return zero;
    }
    return FromGlm(glm::inverse(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::Transpose() const
{
    return FromGlm(glm::transpose(ToGlm(*this)));
}

float Matrix4x4::Determinant() const
{
    return glm::determinant(ToGlm(*this));
}

bool Matrix4x4::IsIdentity() const
{
    // The comparison is exact, so a product that differs from identity by rounding fails it.
    return *this == identity;
}

Vector4 Matrix4x4::GetColumn(int index) const
{
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column)
{
    (*this)(0, index) = column.x;
    (*this)(1, index) = column.y;
    (*this)(2, index) = column.z;
    (*this)(3, index) = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const
{
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetRow(int index, const Vector4& row)
{
    (*this)(index, 0) = row.x;
    (*this)(index, 1) = row.y;
    (*this)(index, 2) = row.z;
    (*this)(index, 3) = row.w;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const
{
    const Vector4 result = *this * Vector4(point.x, point.y, point.z, 1.0f);
    // A w of 0 would divide by zero, so the coordinates are then returned undivided.
    const float w = result.w == 0.0f ? 1.0f : result.w;
    return {result.x / w, result.y / w, result.z / w};
}

// Skips the bottom row and the division by w, so it matches MultiplyPoint just for matrices whose
// last row is (0, 0, 0, 1), such as those from TRS, not Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& point) const
{
    return {m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]};
}

// Leaves out m[12] to m[14], so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(const Vector3& vector) const
{
    return {m[0] * vector.x + m[4] * vector.y + m[8] * vector.z, m[1] * vector.x + m[5] * vector.y + m[9] * vector.z,
            m[2] * vector.x + m[6] * vector.y + m[10] * vector.z};
}

Vector3 Matrix4x4::GetPosition() const
{
    return {m[12], m[13], m[14]};
}

Quaternion Matrix4x4::Rotation() const
{
    // Normalizing removes the scale. The right column is not read; LookRotation rebuilds it from
    // the other two, so mirroring on x does not show here.
    const Vector3 forward = Vector3(GetColumn(2)).Normalized();
    const Vector3 up = Vector3(GetColumn(1)).Normalized();
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::LossyScale() const
{
    // A negative determinant means mirroring, but not on which axis, so the sign goes to x. A
    // scale of (1, -2, 3) reads back as (-1, 2, 3), which fits the half turn about z that Rotation
    // then reports.
    const float sign = Determinant() < 0.0f ? -1.0f : 1.0f;
    return {sign * Vector3(GetColumn(0)).Magnitude(), Vector3(GetColumn(1)).Magnitude(),
            Vector3(GetColumn(2)).Magnitude()};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row of a times column of b, so the product applies b to a point first and then
                // a.
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            }
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v)
{
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int i = 0; i < 16; ++i) {
        // Exact comparison without tolerance; a NaN element makes a matrix unequal even to itself.
        if (a.m[i] != b.m[i]) {
            return false;
        }
    }
    return true;
}

} // namespace engine
