#pragma once
// The pose of an object: local position, rotation and scale relative to its parent, with the world pose
// derived and cached. Every object has exactly one, embedded in it; the hierarchy itself lives in Object.

#include <cstdint>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {

class Object;

enum class Space
{
    World,
    Self
};

class Transform
{
public:
    explicit Transform(Object& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return object_; }

    // world pose
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    // each component in 0..360
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& euler);
    Vector3 LossyScale() const;

    // local pose
    const Vector3& LocalPosition() const { return local_position_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return local_rotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& euler);
    const Vector3& LocalScale() const { return local_scale_; }
    void SetLocalScale(const Vector3& scale);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // axes of the world rotation
    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    // turns the object so that its forward (up) axis points along the direction
    void SetForward(const Vector3& direction);
    void SetUp(const Vector3& direction);

    // hierarchy (kept by the object; these read it)
    Transform* Parent() const;
    // keep_world_pose: the world pose stays and the local pose is recomputed; otherwise the local pose stays
    void SetParent(Transform* parent, bool keep_world_pose = true);
    Transform& Root();
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // a direct child by name, or a path of names separated by '/'
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // conversions between local and world space
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // rotation only
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // rotation and scale
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void LookAt(const Vector3& target, const Vector3& world_up = Vector3::up);
    void LookAt(const Transform& target, const Vector3& world_up = Vector3::up);
    void Rotate(const Vector3& euler, Space relative_to = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relative_to = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void Translate(const Vector3& translation, Space relative_to = Space::Self);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    // Changes whenever the world pose is recomputed (after this transform or a parent changed), so that a cache of
    // something derived from the world pose can tell whether it is still current. Versions are never repeated,
    // across all transforms; 0 is none.
    std::uint64_t WorldVersion() const
    {
        if (world_dirty_) {
            UpdateWorld();
        }
        return world_version_;
    }

    // set whenever this transform or one of its parents changes; whoever watches it clears it
    bool has_changed = true;

private:
    friend class Object;
    void MarkChanged();
    void UpdateWorld() const;

    Object& object_;
    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_ = Vector3::one;

    // world pose cache
    mutable bool world_dirty_ = true;
    mutable std::uint64_t world_version_ = 0;
    mutable Matrix4x4 local_to_world_;
    mutable Quaternion world_rotation_;
};

} // namespace engine
