/*
 * Keeps each object's local pose as the source of truth and derives the world pose from it on
 * demand. Setters store local values and mark the subtree dirty; the next world read refreshes the
 * parents first, then this transform, and stamps a new version from a counter shared by all
 * transforms. World-space setters convert their input through the parent into local values, so
 * both kinds of write end in the same marking step. Hierarchy queries walk the parent, children
 * and scene root lists that the objects hold.
 */
#include "engine/core/transform.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

// Returns the dividend unchanged for a divisor near zero: 6 / 2 gives 3, but 6 / 0 gives 6, so a
// flattened parent does not put infinities into a local scale.
float SafeDivide(float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; }

// one count for every transform, so that a version is never repeated (not even by another transform)
std::uint64_t last_world_version = 0;

} // namespace

// Must follow every write to a local value, or this transform and its descendants keep serving the
// old cached pose.
void Transform::MarkChanged()
{
    world_dirty_ = true;
    has_changed = true;
    for (const auto& child : object_.children_) {
        // A child already dirty and marked has a subtree that is too: nobody read its world pose since.
        if (!child->transform.world_dirty_ || !child->transform.has_changed) {
            // Both flags are tested because they are cleared separately: a world read clears only
            // the dirty flag, a watcher only has_changed.
            child->transform.MarkChanged();
        }
    }
}

// Const, yet it writes the mutable cache and the shared counter, so even a plain world read can
// modify state.
void Transform::UpdateWorld() const
{
    // A clean transform implies clean ancestors, since refreshing cleans the parents first and
    // marking reaches down to the children. That is why the parents need no check here.
    if (!world_dirty_) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
    if (const Object* parent = object_.parent_) {
        // The parent's matrix and rotation are read directly below, so they have to be current
        // before that.
        parent->transform.UpdateWorld();
        local_to_world_ = parent->transform.local_to_world_ * local;
        // Normalizing at each level keeps rounding errors from building up along a deep hierarchy.
        world_rotation_ = (parent->transform.world_rotation_ * local_rotation_).Normalized();
    } else {
        local_to_world_ = local;
        world_rotation_ = local_rotation_;
    }
    // Incremented before use, so the first version handed out is 1 and 0 stays free to mean none.
    world_version_ = ++last_world_version;
    world_dirty_ = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const
{
    UpdateWorld();
    return local_to_world_;
}

// Inverts the matrix on each call; only the forward matrix is cached. Code converting many points
// should fetch it once.
Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::Position() const { return LocalToWorldMatrix().GetPosition(); }

// Solves for the local position that the parent's matrix maps to the requested world position; for
// a root the two are the same.
void Transform::SetPosition(const Vector3& position)
{
    if (const Object* parent = object_.parent_) {
        local_position_ = parent->transform.InverseTransformPoint(position);
    } else {
        local_position_ = position;
    }
    MarkChanged();
}

Quaternion Transform::Rotation() const
{
    UpdateWorld();
    return world_rotation_;
}

void Transform::SetRotation(const Quaternion& rotation)
{
    if (const Object* parent = object_.parent_) {
        // World rotation is parent * local, so local is inverse(parent) * world.
        local_rotation_ = (Quaternion::Inverse(parent->transform.Rotation()) * rotation).Normalized();
    } else {
        local_rotation_ = rotation.Normalized();
    }
    MarkChanged();
}

// Each call converts through the parent alone, so neither result depends on the other; the subtree
// is marked through both.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    SetRotation(rotation);
    SetPosition(position);
}

Vector3 Transform::EulerAngles() const { return Rotation().EulerAngles(); }
void Transform::SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }

// Multiplies local scales component by component up to the root and ignores rotations, so under a
// rotated, unevenly scaled parent it only approximates the real shape. It is recomputed on each
// call.
Vector3 Transform::LossyScale() const
{
    if (const Object* parent = object_.parent_) {
        return Vector3::Scale(parent->transform.LossyScale(), local_scale_);
    }
    return local_scale_;
}

void Transform::SetLocalPosition(const Vector3& position)
{
    local_position_ = position;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation)
{
    local_rotation_ = rotation.Normalized();
    MarkChanged();
}

Vector3 Transform::LocalEulerAngles() const { return local_rotation_.EulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

void Transform::SetLocalScale(const Vector3& scale)
{
    local_scale_ = scale;
    MarkChanged();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    local_position_ = position;
    local_rotation_ = rotation.Normalized();
    MarkChanged();
}

Vector3 Transform::Forward() const { return Rotation() * Vector3::forward; }
Vector3 Transform::Right() const { return Rotation() * Vector3::right; }
Vector3 Transform::Up() const { return Rotation() * Vector3::up; }

void Transform::SetForward(const Vector3& direction)
{
    SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

void Transform::SetUp(const Vector3& direction)
{
    SetRotation(Quaternion::FromToRotation(Vector3::up, direction));
}

Transform* Transform::Parent() const { return object_.parent_ ? &object_.parent_->transform : nullptr; }

void Transform::SetParent(Transform* parent, bool keep_world_pose)
{
    Object* new_parent = parent ? &parent->object_ : nullptr;
    if (new_parent == object_.parent_) {
        return;
    }
    // Walks up from the new parent; meeting this object there means the move would close a loop,
    // which would make the upward walks in this file endless.
    for (const Object* o = new_parent; o != nullptr; o = o->parent_) {
        if (o == &object_) {
            Log::Warning("Transform.SetParent: cannot parent " + object_.Name() + " under itself or a child of its own");
            return;
        }
    }
    // The world pose has to be captured before the object moves, because afterwards these getters
    // would answer relative to the new parent.
    const Vector3 world_position = Position();
    const Quaternion world_rotation = Rotation();
    const Vector3 world_scale = LossyScale();

    object_.Reparent(new_parent, -1);

    if (keep_world_pose) {
        if (new_parent) {
            const Transform& p = new_parent->transform;
            local_position_ = p.InverseTransformPoint(world_position);
            local_rotation_ = (Quaternion::Inverse(p.Rotation()) * world_rotation).Normalized();
            const Vector3 ps = p.LossyScale();
            // Undoes the new parent's scale per axis: a world scale of 6 under a parent scale of 2
            // becomes a local 3.
            local_scale_ = {SafeDivide(world_scale.x, ps.x), SafeDivide(world_scale.y, ps.y),
                            SafeDivide(world_scale.z, ps.z)};
        } else {
            local_position_ = world_position;
            local_rotation_ = world_rotation;
            local_scale_ = world_scale;
        }
    }
    // Needed even when the local pose is kept, since the same local values now give a different
    // world pose.
    MarkChanged();
}

Transform& Transform::Root()
{
    Object* o = &object_;
    while (o->parent_ != nullptr) {
        o = o->parent_;
    }
    return o->transform;
}

int Transform::ChildCount() const { return static_cast<int>(object_.children_.size()); }

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return &object_.children_[static_cast<std::size_t>(index)]->transform;
}

// Consumes one name per round: "arm/hand" looks for "arm" here, then "hand" below it. The first
// child with a matching name is taken without trying later namesakes. An empty path returns this
// transform, and a missing name gives nullptr.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& child : current->object_.children_) {
            if (child->Name() == name) {
                next = &child->transform;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Starts at this object itself, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Object* o = &object_; o != nullptr; o = o->parent_) {
        if (&o->transform == &ancestor) {
            return true;
        }
    }
    return false;
}

// A linear search through the parent's children, or through the scene's root list for an object
// without a parent.
int Transform::GetSiblingIndex() const
{
    const auto& siblings = object_.parent_ ? object_.parent_->children_ : object_.scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &object_) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The index is clamped to the list and names the final position: moving A to 2 in A B C D first
// leaves B C D, then gives B C A D. Poses do not depend on sibling order, so nothing is marked
// changed.
void Transform::SetSiblingIndex(int index)
{
    auto& siblings = object_.parent_ ? object_.parent_->children_ : object_.scene_->roots_;
    const int current = GetSiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    const int target = index < 0 ? 0 : (index > last ? last : index);
    if (target == current) {
        return;
    }
    auto moving = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(moving));
}

// Relies on the clamp in SetSiblingIndex to turn an oversized index into the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(ChildCount() + 1000000); }

Vector3 Transform::TransformPoint(const Vector3& point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }

Vector3 Transform::InverseTransformPoint(const Vector3& point) const
{
    return WorldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const
{
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }

Vector3 Transform::InverseTransformVector(const Vector3& vector) const
{
    return WorldToLocalMatrix().MultiplyVector(vector);
}

void Transform::LookAt(const Vector3& target, const Vector3& world_up)
{
    const Vector3 direction = target - Position();
    // Compares the squared distance, so targets closer than about 0.00001 units leave the rotation
    // as it is; so short a vector gives no usable direction.
    if (direction.SqrMagnitude() < 1e-10f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, world_up));
}

void Transform::LookAt(const Transform& target, const Vector3& world_up) { LookAt(target.Position(), world_up); }

void Transform::Rotate(const Vector3& euler, Space relative_to)
{
    const Quaternion turn = Quaternion::Euler(euler);
    if (relative_to == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world's.
        SetLocalRotation(local_rotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relative_to)
{
    if (relative_to == Space::Self) {
        SetLocalRotation(local_rotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle)
{
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the pivot, then the object's own rotation gets the same turn, so it
    // keeps facing the pivot the same way.
    const Vector3 position = point + turn * (Position() - point);
    SetRotation(turn * Rotation());
    SetPosition(position);
}

void Transform::Translate(const Vector3& translation, Space relative_to)
{
    if (relative_to == Space::Self) {
        // The offset is rotated but not scaled, so moving by 1 covers one world unit whatever the
        // object's scale.
        SetPosition(Position() + TransformDirection(translation));
    } else {
        SetPosition(Position() + translation);
    }
}

} // namespace engine
