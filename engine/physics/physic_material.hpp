#pragma once
// Physic materials: how two touching colliders rub and bounce. A material is shared by every collider that
// holds it (Collider::SetSharedMaterial) or copied for one collider (Collider::Material). Contacts read the values
// each physics step, so a change takes effect at the next step.

#include <string>

#include "engine/data/reflect.hpp"

namespace engine {

// How the values of the two materials of a contact combine. When the two modes differ, the one listed later
// wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine
{
    Average = 0,
    Multiply = 1,
    Minimum = 2,
    Maximum = 3
};

class PhysicMaterial
{
public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string material_name) : name(std::move(material_name)) {}

    // The name the game indexes surfaces by ("Concrete", "Wood", ...).
    std::string name;
    // Friction while sliding, 0 (ice) and up. Bullet has one friction coefficient per contact: this is it.
    float dynamic_friction = 0.6f;
    // Friction at rest, kept for the game's data; contacts use dynamic_friction.
    float static_friction = 0.6f;
    // 0 (no bounce) to 1 (no energy lost).
    float bounciness = 0.0f;
    PhysicMaterialCombine friction_combine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounce_combine = PhysicMaterialCombine::Average;

    KV_FIELDS(PhysicMaterial, name, dynamic_friction, static_friction, bounciness, friction_combine, bounce_combine)

    // The combined value of a contact between a value of mode ma and one of mode mb.
    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
    // The values a collider without a material uses.
    static const PhysicMaterial& Default();
};

} // namespace engine
