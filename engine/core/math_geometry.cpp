// Rect, Bounds and Plane.
#include "engine/core/math.hpp"

#include <cmath>

namespace engine {

// ---- Rect ----

bool Rect::Contains(const Vector2& point) const
{
    // The minimum edges are inside and the maximum edges outside, so a point on the border shared
    // by two adjacent rects belongs to one of them.
    return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
}

bool Rect::Overlaps(const Rect& other) const
{
    // The comparisons are strict, so rects that merely touch along an edge do not overlap.
    return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
}

// ---- Bounds ----

void Bounds::SetMinMax(const Vector3& min, const Vector3& max)
{
    // Extents are half the size, and center is derived from them, so they must be set first. Min 2
    // and max 6 on an axis give extent 2 and center 4.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(const Vector3& point) const
{
    const Vector3 min = Min();
    const Vector3 max = Max();
    // Unlike Rect::Contains, both the minimum and maximum faces count as inside.
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

void Bounds::Encapsulate(const Vector3& point)
{
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other)
{
    // Adding the two opposite corners is enough, because the box is aligned to the axes.
    Encapsulate(other.Min());
    Encapsulate(other.Max());
}

// The amount is added to the full size, so each face moves by half of it: Expand(2) moves each
// face out by 1. The center stays put.
void Bounds::Expand(float amount)
{
    extents += Vector3(amount, amount, amount) * 0.5f;
}

void Bounds::Expand(const Vector3& amount)
{
    extents += amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& other) const
{
    const Vector3 min = Min();
    const Vector3 max = Max();
    const Vector3 other_min = other.Min();
    const Vector3 other_max = other.Max();
    // Boxes are apart as soon as one axis separates them; touching faces count as intersecting.
    return min.x <= other_max.x && max.x >= other_min.x && min.y <= other_max.y && max.y >= other_min.y &&
           min.z <= other_max.z && max.z >= other_min.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const
{
    // Clamps each axis to the box, so a point already inside comes back unchanged and SqrDistance
    // gives 0 for it.
    return Vector3::Min(Vector3::Max(point, Min()), Max());
}

float Bounds::SqrDistance(const Vector3& point) const
{
    return (ClosestPoint(point) - point).SqrMagnitude();
}

// ---- Plane ----

Plane::Plane(const Vector3& normal_value, float distance_value)
    : normal(normal_value.Normalized()), distance(distance_value)
{
}

// The distance is computed from the normalized member, not the argument, so normal must be
// declared before distance in the class. The sign makes Dot(normal, p) + distance zero for points
// on the plane.
Plane::Plane(const Vector3& normal_value, const Vector3& point)
    : normal(normal_value.Normalized()), distance(-Vector3::Dot(normal, point))
{
}

// The order of the points sets the way the normal faces; swapping b and c reverses it. The three
// must not lie on one line, as their cross product is then zero.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a))
{
}

bool Plane::SameSide(const Vector3& a, const Vector3& b) const
{
    const float da = GetDistanceToPoint(a);
    const float db = GetDistanceToPoint(b);
    // A point exactly on the plane is grouped with the negative side.
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const
{
    return point - normal * GetDistanceToPoint(point);
}

void Plane::Flip()
{
    // Both must be negated together, so that the same points stay on the plane while its sides
    // swap.
    normal = -normal;
    distance = -distance;
}

Plane Plane::Flipped() const
{
    Plane result = *this;
    result.Flip();
    return result;
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float along = Vector3::Dot(ray.direction, normal);
    const float to_plane = -Vector3::Dot(ray.origin, normal) - distance;
    // A ray parallel to the plane is turned away before the division, even if it lies in the
    // plane.
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = to_plane / along;
    // For a plane behind the origin the method returns false but enter still holds the negative
    // distance. An origin exactly on the plane also returns false. Enter is measured in lengths of
    // ray.direction.
    return enter > 0.0f;
}

} // namespace engine
