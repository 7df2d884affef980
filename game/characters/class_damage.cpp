/*
 * Looks for an IDamage in up to three places around a transform and stops at the first hit.
 */
#include "characters/class_damage.hpp"

#include "characters/i_damage.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

IDamage* ClassDamage::GetDamageComponent(engine::Transform* transform)
{
    if (transform == nullptr) {
        return nullptr;
    }
    if (auto* own = transform->GetObject().GetComponent<IDamage>()) {
        return own;
    }
    if (auto* root = transform->Root().GetObject().GetComponent<IDamage>()) {
        return root;
    }
    // Only the direct parent is asked; objects between it and the root are passed over.
    if (engine::Transform* parent = transform->Parent()) {
        return parent->GetObject().GetComponent<IDamage>();
    }
    return nullptr;
}

} // namespace TQ
