/*
 * Ties each collider component to the physics world. Enabling registers the collider, disabling
 * unregisters it and destruction makes the world forget it, while changes of trigger flag or shape
 * are passed on as notices. Queries run the other way: they call Flush or PrepareQueries on the
 * world first, then read the ColliderState that the component owns and the world works on. The
 * geometry itself comes from subclasses through virtual hooks. The hit and collision helpers look
 * up their Ref handles at each call and give null when nothing is there.
 */
#include "engine/physics/collider.hpp"

#include <cmath>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/internal/world.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

using physics_internal::World;

bool IsPositiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

bool IsFinite(const Vector3& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// hits and collisions

Object* RaycastHit::GetObject() const
{
    Collider* c = collider.Get();
    return c != nullptr ? &c->GetObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const
{
    Collider* c = collider.Get();
    return c != nullptr ? &c->GetTransform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const
{
    // With no contacts, last would be -1, and the clamp would turn index 0 into -1, a huge
    // std::size_t.
    if (contacts.empty()) {
        return {};
    }
    const int last = static_cast<int>(contacts.size()) - 1;
    // With three contacts, index -2 gives the first and index 7 the third.
    return contacts[static_cast<std::size_t>(index < 0 ? 0 : (index > last ? last : index))];
}

Object* Collision::GetObject() const
{
    Collider* c = collider.Get();
    return c != nullptr ? &c->GetObject() : nullptr;
}

Transform* Collision::GetTransform() const
{
    // The body comes first, so for a collider on a child of its body this transform belongs to
    // another object than the one GetObject returns.
    if (Rigidbody* body = rigidbody.Get()) {
        return &body->GetTransform();
    }
    Collider* c = collider.Get();
    return c != nullptr ? &c->GetTransform() : nullptr;
}

// collider

Collider::Collider() : state_(std::make_unique<physics_internal::ColliderState>())
{
    // The back pointer leads the world from a state to its component.
    state_->owner = this;
}

Collider::~Collider()
{
    // The world must let go before state_ is freed with the members. A collider the world never
    // saw skips the call.
    if (state_->id >= 0 || state_->registered) {
        World::Get().ForgetCollider(*this);
    }
}

void Collider::OnEnable()
{
    // A material set in code wins over the path. After a failed load the pointer stays null, so
    // the next enable tries again.
    if (!shared_material_ && !material.empty()) {
        if (auto loaded = Resources::Load<PhysicMaterial>(material)) {
            shared_material_ = std::move(loaded);
        } else {
            Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': no physic material at '" +
                         material + "'; the default one is used");
        }
    }
    World::Get().RegisterCollider(*this);
}

void Collider::OnDisable()
{
    World::Get().UnregisterCollider(*this);
}

void Collider::OnDestroy()
{
    World::Get().ForgetCollider(*this);
}

void Collider::SetTrigger(bool trigger)
{
    if (trigger == is_trigger) {
        return;
    }
    is_trigger = trigger;
    World::Get().ColliderTriggerChanged(*this);
}

void Collider::ShapeChanged()
{
    World::Get().ColliderShapeChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const
{
    World& world = World::Get();
    // The state is read only after the flush, as the world may still have changes to work through.
    world.Flush();
    if (state_->body != nullptr) {
        return state_->body->owner;
    }
    // A collider outside the world has no body recorded, so the hierarchy is searched instead. One
    // that is placed without a body is static and gives null.
    if (state_->placement == physics_internal::Placement::None) {
        return GetComponentInParent<Rigidbody>();
    }
    return nullptr;
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> value)
{
    // The check only warns: an odd material is stored all the same, and null is accepted, leaving
    // the collider without a material of its own.
    if (value) {
        const PhysicMaterial& m = *value;
        const bool sane = std::isfinite(m.dynamic_friction) && m.dynamic_friction >= 0.0f &&
                          std::isfinite(m.static_friction) && m.static_friction >= 0.0f &&
                          std::isfinite(m.bounciness) && m.bounciness >= 0.0f && m.bounciness <= 1.0f;
        if (!sane) {
            Log::Warning(std::string(TypeName()) + " on '" + GetObject().Name() + "': physic material '" + m.name +
                         "' has a negative or non-finite friction or a bounciness outside 0..1; contacts clamp them");
        }
    }
    shared_material_ = std::move(value);
    // Clearing the flag makes the next Material() call copy the new material instead of handing
    // out the shared one for editing.
    material_is_instance_ = false;
}

PhysicMaterial& Collider::Material()
{
    // Only the first call copies; later calls return the same instance until SetSharedMaterial
    // replaces it. Without a shared material the default is copied, so edits never reach the
    // default itself.
    if (!material_is_instance_) {
        auto instance =
            std::make_shared<PhysicMaterial>(shared_material_ ? *shared_material_ : PhysicMaterial::Default());
        instance->name = (shared_material_ ? shared_material_->name : PhysicMaterial::Default().name) + " (Instance)";
        shared_material_ = std::move(instance);
        material_is_instance_ = true;
    }
    return *shared_material_;
}

Bounds Collider::GetBounds() const
{
    World::Get().PrepareQueries();
    // A box of zero size at the object's position, which is the answer when there is no shape to
    // measure.
    Bounds bounds(GetTransform().Position(), Vector3::zero);
    physics_internal::BoundsOf(*state_, bounds);
    return bounds;
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const
{
    return GetBounds().ClosestPoint(position);
}

bool Collider::IsInWorld() const
{
    World::Get().Flush();
    return state_->placement != physics_internal::Placement::None;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float max_distance) const
{
    if (!engine::IsFinite(ray.origin) || !engine::IsFinite(ray.direction) || std::isnan(max_distance)) {
        Log::Warning(std::string(TypeName()) + ".Raycast on '" + GetObject().Name() + "': the ray is not finite");
        return false;
    }
    World::Get().PrepareQueries();
    // An infinite distance passes the check above and is cut here, which keeps the end point of
    // the ray finite.
    const float length = std::min(max_distance, 100000.0f);
    if (!(length > 0.0f) || ray.direction.SqrMagnitude() == 0.0f) {
        return false;
    }
    return physics_internal::RaycastCollider(*state_, ray.origin, ray.GetPoint(length), hit);
}

void Collider::AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const
{
    // Vertices before this index may belong to other colliders and are in world space already, so
    // only those appended from here on are transformed.
    const std::size_t first = vertices.size();
    AppendLocalTriangles(vertices, indices);
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    for (std::size_t i = first; i < vertices.size(); ++i) {
        vertices[i] = m.MultiplyPoint3x4(vertices[i]);
    }
}

} // namespace engine
